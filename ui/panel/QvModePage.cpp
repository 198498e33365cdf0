#include "QvModePage.h"

#include "QvRoutines.h"

#include <QLineEdit>

TQvModePage::TQvModePage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent)
    : QWidget(Parent), FContext(Context), FInfo(Info) {
    setObjectName(QString::fromLatin1(Info.Name));
    SetHelpContext(this, Info.HelpContext);
}

void TQvModePage::CheckFields() const {
    // The number fields are the masked ones. A field the page hides (a coefficient the waveform
    // has not, the rows of symbols not used) is not read.
    for (const QLineEdit* field : findChildren<QLineEdit*>()) {
        if (field->validator() && field->isVisibleTo(this)) {
            FieldFloat(*field);
        }
    }
}

/*
 * Supplies the pieces the mode pages are built from. AddPageField lays a caption, a field and an
 * optional unit label out as one grid row. MakeMaskedEdit gives a validated decimal field that
 * rewrites the separator when editing ends. NoticeRefused puts a range notice in the main window's
 * status bar.
 */
#include "QvPageFields.h"

#include "QvApplication.h"
#include "QvRoutines.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpressionValidator>
#include <QStatusBar>

namespace {
// Milliseconds a refusal notice stays in the status bar: five seconds.
constexpr int NoticeMs = 5000;
}

QLabel* AddPageField(QGridLayout* Grid, int Row, const QString& Caption, QWidget* Field,
                     const char* LabelName, const QString& Unit, const char* UnitName) {
    auto* label = new QLabel(Caption);
    label->setObjectName(QString::fromLatin1(LabelName));
    label->setBuddy(Field);
    Field->setAccessibleName(Caption);
    Grid->addWidget(label, Row, 0);
    Grid->addWidget(Field, Row, 1);
    // A unit label is made when it has either text or a name, so a named unit label exists even
    // with empty text.
    if (!Unit.isEmpty() || UnitName) {
        auto* unit = new QLabel(Unit);
        if (UnitName) {
            unit->setObjectName(QString::fromLatin1(UnitName));
        }
        Grid->addWidget(unit, Row, 2);
    }
    return label;
}

QLineEdit* MakeMaskedEdit(const char* Name, const QString& Text, const QRegularExpression& Mask) {
    auto* edit = new QLineEdit(Text);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setValidator(new QRegularExpressionValidator(Mask, edit));
    QObject::connect(edit, &QLineEdit::editingFinished, edit, Guarded([edit] {
                         QString text = edit->text();
                         FixDecimalSeparator(text, LocaleDecimalSeparator());
                         // The text is written back only when a separator was actually replaced,
                         // so an untouched value is left as typed.
                         if (text != edit->text()) {
                             edit->setText(text);
                         }
                     }));
    return edit;
}

void NoticeRefused(QWidget* From, const QString& Label, double Min, double Max,
                   const QString& Unit) {
    auto* main = qobject_cast<QMainWindow*>(From->window());
    // A page whose top-level window is not a main window, such as a dialog, has no status bar here
    // and gets no notice.
    if (!main) {
        return;
    }
    QString text =
        QStringLiteral("%1: допустимо от %2 до %3").arg(Label, FloatToStr(Min), FloatToStr(Max));
    if (!Unit.isEmpty()) {
        text += QLatin1Char(' ') + Unit;
    }
    main->statusBar()->showMessage(text, NoticeMs);
}

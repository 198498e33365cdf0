/*
 * Builds the panels' number fields and reads them. Each masked edit gets a regular-expression
 * validator from MaskExpression and, except under the count mask, has its decimal separator
 * normalised when editing finishes. AddLabelledField lays out a caption, a field and an optional
 * unit as one grid row. TQvAllowedRange::Notice formats the refusal text shown when the model
 * keeps its old value.
 */
#include "QvPanelFields.h"

#include "QvApplication.h"
#include "QvRoutines.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

const QRegularExpression& MaskExpression(TQvMask Mask) {
    // The expressions are built once, on the first call. This one allows up to three integer
    // digits, then an optional point or comma with up to six decimals. Every part may be empty, so
    // an empty field or "12," passes while typing, but "1234" does not.
    static const QRegularExpression freqInMHz(
        QStringLiteral(R"([0-9]{0,3}(([\.,][0-9]{0,6})|[\.,])?)"));
    static const QRegularExpression timeInMilliSec(
        QStringLiteral(R"([0-9]{0,4}(([\.,][0-9]{0,3})|[\.,])?)"));
    static const QRegularExpression phaseInGrade(
        QStringLiteral(R"([0-9]{0,3}(([\.,][0-9]{0,3})|[\.,])?)"));
    // Unlike the other masks, this one requires at least one digit. It is also what any value
    // outside the listed cases gets.
    static const QRegularExpression rdsCnt(QStringLiteral("[0-9]{1,4}"));
    switch (Mask) {
    case TQvMask::FreqInMHz:
        return freqInMHz;
    case TQvMask::TimeInMilliSec:
        return timeInMilliSec;
    case TQvMask::PhaseInGrade:
        return phaseInGrade;
    case TQvMask::RdsCnt:
        break;
    }
    return rdsCnt;
}

QLineEdit* MakeMaskedEdit(const char* Name, TQvMask Mask, const QString& Text, QWidget* Parent) {
    auto* edit = new QLineEdit(Text, Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    // The validator is parented to the edit, so it is deleted together with the edit.
    edit->setValidator(new QRegularExpressionValidator(MaskExpression(Mask), edit));
    // A count has no decimal separator to normalise.
    if (Mask != TQvMask::RdsCnt) {
        NormaliseSeparatorOnLeave(*edit);
    }
    return edit;
}

void NormaliseDecimalSeparator(QLineEdit& Edit) {
    QString text = Edit.text();
    FixDecimalSeparator(text, LocaleDecimalSeparator());
    if (text != Edit.text()) {
        Edit.setText(text);
    }
}

void NormaliseSeparatorOnLeave(QLineEdit& Edit) {
    QObject::connect(&Edit, &QLineEdit::editingFinished, &Edit,
                     Guarded([&Edit] { NormaliseDecimalSeparator(Edit); }));
}

QLabel* AddLabelledField(QGridLayout& Grid, int Row, const QString& Caption, QWidget* Field,
                         const QString& Unit, const char* LabelName) {
    auto* label = new QLabel(Caption);
    label->setObjectName(QString::fromLatin1(LabelName));
    label->setBuddy(Field);
    Field->setAccessibleName(Caption);
    Grid.addWidget(label, Row, 0);
    Grid.addWidget(Field, Row, 1);
    if (!Unit.isEmpty()) {
        Grid.addWidget(new QLabel(Unit), Row, 2);
    }
    return label;
}

double FieldFloat(const QLineEdit& Field) {
    return StrToFloat(Field.text());
}

double FieldFloat(const QComboBox& Field) {
    return StrToFloat(Field.currentText());
}

int FieldInt(const QLineEdit& Field) {
    return StrToInt(Field.text());
}

QString TQvAllowedRange::Notice() const {
    // A count or a ratio has no unit: then the text ends with the number.
    if (!HasMin) {
        return QCoreApplication::translate("TQvAllowedRange", "%1: не выше %2 %3")
            .arg(Caption, FloatToStr(Max), Unit)
            .trimmed();
    }
    return QCoreApplication::translate("TQvAllowedRange", "%1: допустимо от %2 до %3 %4")
        .arg(Caption, FloatToStr(Min), FloatToStr(Max), Unit)
        .trimmed();
}

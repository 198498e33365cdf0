// What a channel panel and its mode pages need to build and read their fields alike: a field
// with its label (buddy, accessible name) and unit, the input masks, the decimal separator
// normalised when a field is left, a field's number read with the conversion error the operator
// sees, and the notice text for a value the model refused.
//
// How a mode page plugs into the panel: ui/panel/QvModePage.h. Its fields are built with
// MakeMaskedEdit and AddLabelledField, read with FieldFloat/FieldInt, and written with
// TQvPageContext::WriteChecked so that a refused value is reported.
#pragma once

#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRegularExpression;
class QWidget;

// The input masks of the panels: both separators and an empty text or a lone separator are let
// through; the toolkit refuses keystrokes that leave the pattern.
enum class TQvMask {
    FreqInMHz,      // cxEdRep_ChMask_FreqInMHz: 3 integer digits, 6 decimals (also depths, duty)
    TimeInMilliSec, // cxEdRep_ChMask_TimeInMilliSec: 4 integer digits, 3 decimals
    PhaseInGrade,   // cxEdRep_ChMask_PhaseInGrade: 3 integer digits, 3 decimals
    RdsCnt,         // cxEdRep_ChMask_RdsCnt: 1 to 4 digits (readings counts)
};
const QRegularExpression& MaskExpression(TQvMask Mask);

// A line edit named Name with the mask and the starting text. Fields with one of the three
// decimal masks normalise their separator when they are left (NormaliseDecimalSeparator).
QLineEdit* MakeMaskedEdit(const char* Name, TQvMask Mask, const QString& Text,
                          QWidget* Parent = nullptr);

// The panel's edtTextValidate: the other decimal separator becomes the locale's one. Never fails.
void NormaliseDecimalSeparator(QLineEdit& Edit);
// Hooks NormaliseDecimalSeparator to the field being left or confirmed.
void NormaliseSeparatorOnLeave(QLineEdit& Edit);

// Puts Field into row Row of Grid with its label (object name LabelName, buddy Field) in
// column 0 and, when Unit is not empty, the unit label in column 2; Caption becomes the field's
// accessible name. Returns the label.
QLabel* AddLabelledField(QGridLayout& Grid, int Row, const QString& Caption, QWidget* Field,
                         const QString& Unit, const char* LabelName);

// A field's number in the locale's form; anything else throws EQvConvertError
// ("'…' is not a valid floating point value", "'…' is not a valid integer value").
double FieldFloat(const QLineEdit& Field);
double FieldFloat(const QComboBox& Field);
int FieldInt(const QLineEdit& Field);

// What the model accepts for a field, in the field's unit, for the refusal notice. Min and Max
// come from the model's own limits.
struct TQvAllowedRange {
    QString Caption; // the field's label
    QString Unit;    // the field's unit label
    double Min = 0;
    double Max = 0;
    bool HasMin = true; // false: only an upper limit ("не выше")

    // "<Caption>: допустимо от <Min> до <Max> <Unit>", or "<Caption>: не выше <Max> <Unit>".
    QString Notice() const;
};

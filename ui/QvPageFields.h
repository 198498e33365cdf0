// Building blocks of the mode pages: a labelled row of a grid, decimal fields with their masks
// and separator normalisation, and the status-bar notice for a value the model refused.
#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QRegularExpression;
class QWidget;

// The grid of a page's group box, with the narrow margins the panel's width asks for.
QGridLayout* MakePageGrid(QWidget* Box);

// Adds Caption, Field and (when given) Unit as one row; the caption is the field's buddy and its
// accessible name. Returns the caption's label.
QLabel* AddPageField(QGridLayout* Grid, int Row, const QString& Caption, QWidget* Field,
                     const char* LabelName, const QString& Unit = {},
                     const char* UnitName = nullptr);

// A field that accepts what Mask allows and, when left or confirmed, turns the other decimal
// separator into the locale's.
QLineEdit* MakeMaskedEdit(const char* Name, const QString& Text, const QRegularExpression& Mask);

// Tells the operator in the main window's status bar, for a few seconds, that the value typed
// into Label was refused and which range is allowed.
void NoticeRefused(QWidget* From, const QString& Label, double Min, double Max,
                   const QString& Unit);

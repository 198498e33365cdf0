// The rows of the mode pages, laid out for the narrow channel panel: small margins, captions that
// keep their width, and fields without a unit taking the unit's column as well. (Masks, reading
// numbers and the refusal notice are the panel's own, in QvPanelFields.h.)
#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

// The grid of a page's group box, with the narrow margins the panel's width asks for.
QGridLayout* MakePageGrid(QWidget* Box);

// Adds Caption, Field and (when given) Unit as one row; the caption is the field's buddy and its
// accessible name. Returns the caption's label.
QLabel* AddPageField(QGridLayout* Grid, int Row, const QString& Caption, QWidget* Field,
                     const char* LabelName, const QString& Unit = {},
                     const char* UnitName = nullptr);

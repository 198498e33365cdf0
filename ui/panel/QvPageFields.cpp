#include "QvPageFields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {
constexpr int MinComboChars = 6; // the closed list shows at least this much of an item
} // namespace

QGridLayout* MakePageGrid(QWidget* Box) {
    auto* grid = new QGridLayout(Box);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    return grid;
}

QLabel* AddPageField(QGridLayout* Grid, int Row, const QString& Caption, QWidget* Field,
                     const char* LabelName, const QString& Unit, const char* UnitName) {
    auto* label = new QLabel(Caption);
    label->setObjectName(QString::fromLatin1(LabelName));
    // The caption keeps its width; a drop-down gives way instead (its list still opens wide).
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    if (auto* combo = qobject_cast<QComboBox*>(Field)) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(MinComboChars);
    }
    label->setBuddy(Field);
    Field->setAccessibleName(Caption);
    Grid->addWidget(label, Row, 0);
    const bool hasUnit = !Unit.isEmpty() || UnitName;
    // Without a unit the field takes the unit's column as well: the panel is narrow.
    Grid->addWidget(Field, Row, 1, 1, hasUnit ? 1 : 2);
    if (hasUnit) {
        auto* unit = new QLabel(Unit);
        if (UnitName) {
            unit->setObjectName(QString::fromLatin1(UnitName));
        }
        Grid->addWidget(unit, Row, 2);
    }
    return label;
}

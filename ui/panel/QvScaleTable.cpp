/*
 * Holds the range items and parameter captions as constant tables and maps drop-down indexes onto
 * them. A parameter index goes through QvScaleParams to its mode type, then to that type's range
 * items. A range index then leads to a depth code, with an empty list or 0 for any index outside.
 * FillScaleItems and ShowScaleChoice drive the pages' combo boxes from these tables: the first
 * refills a range box, the second selects a stored type and code.
 */
#include "QvScaleTable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<TQvScaleItem, 3> AmplItems{{
    {QT_TRANSLATE_NOOP("QvScaleTable", "±12,5%"), 18},
    {"±25%", 19},
    {"±50%", 20},
}};
constexpr std::array<TQvScaleItem, 5> PhaseItems{{
    {QT_TRANSLATE_NOOP("QvScaleTable", "±5,5°"), 15},
    {"±11°", 16},
    {QT_TRANSLATE_NOOP("QvScaleTable", "±22,5°"), 17},
    {"±45°", 18},
    {"±90°", 19},
}};
// The frequency codes are not consecutive, so an item's position and its code differ; lookups go
// through QvScaleCode, never through the index itself.
constexpr std::array<TQvScaleItem, 6> FreqItems{{
    {QT_TRANSLATE_NOOP("QvScaleTable", "±92 Гц"), 1},
    {QT_TRANSLATE_NOOP("QvScaleTable", "±750 Гц"), 4},
    {QT_TRANSLATE_NOOP("QvScaleTable", "±6 кГц"), 7},
    {QT_TRANSLATE_NOOP("QvScaleTable", "±48 кГц"), 10},
    {QT_TRANSLATE_NOOP("QvScaleTable", "±190 кГц"), 12},
    {QT_TRANSLATE_NOOP("QvScaleTable", "±750 кГц"), 14},
}};

constexpr TQvParamCaptions FreqCaptions{QT_TRANSLATE_NOOP("QvScaleTable", "Частота"),
                                        QT_TRANSLATE_NOOP("QvScaleTable", "Девиация частоты"),
                                        QT_TRANSLATE_NOOP("QvScaleTable", "кГц")};
constexpr TQvParamCaptions AmplCaptions{QT_TRANSLATE_NOOP("QvScaleTable", "Амплитуда"),
                                        QT_TRANSLATE_NOOP("QvScaleTable", "Глубина модуляции"),
                                        "%"};
constexpr TQvParamCaptions PhaseCaptions{QT_TRANSLATE_NOOP("QvScaleTable", "Фаза"),
                                         QT_TRANSLATE_NOOP("QvScaleTable", "Девиация фазы"), "°"};

} // namespace

// A type outside the three cases gets an empty span; the spans point into static arrays and stay
// valid for the whole run.
std::span<const TQvScaleItem> QvScaleItems(TQvGen4AFPModes Type) {
    switch (Type) {
    case QGAFPms_ampl:
        return AmplItems;
    case QGAFPms_phase:
        return PhaseItems;
    case QGAFPms_freq:
        return FreqItems;
    }
    return {};
}

std::span<const TQvScaleItem> QvScaleItemsOf(int Parameter) {
    // A combo box with no selection reports -1, which lands here and yields no items.
    if (Parameter < 0 || Parameter >= static_cast<int>(std::size(QvScaleParams))) {
        return {};
    }
    return QvScaleItems(QvScaleParams[Parameter]);
}

// Example: QvScaleCode(2, 1) takes FreqItems[1] and gives 4; QvScaleCode(0, 3) gives 0, since
// amplitude has only three items.
std::int32_t QvScaleCode(int Parameter, int Item) {
    const auto items = QvScaleItemsOf(Parameter);
    if (Item < 0 || Item >= static_cast<int>(items.size())) {
        return 0;
    }
    return items[static_cast<std::size_t>(Item)].Scale;
}

// Any other type falls through to the frequency captions.
const TQvParamCaptions& QvParamCaptions(TQvGen4AFPModes Type) {
    switch (Type) {
    case QGAFPms_ampl:
        return AmplCaptions;
    case QGAFPms_phase:
        return PhaseCaptions;
    case QGAFPms_freq:
        break;
    }
    return FreqCaptions;
}

void FillScaleItems(QComboBox* Box, int Parameter) {
    {
        // Emptying and filling the list are no choice of the operator's.
        const QSignalBlocker quiet(Box);
        Box->clear();
        for (const TQvScaleItem& item : QvScaleItemsOf(Parameter)) {
            Box->addItem(QvScaleText(item.Caption));
        }
        // Leaving the index at -1 makes the next setCurrentIndex(0) a real change that emits
        // currentIndexChanged, even when item 0 was selected before.
        Box->setCurrentIndex(-1);
    }
    // Choosing the narrowest range is a change: the new parameter is written with it.
    Box->setCurrentIndex(0);
}

void ShowScaleChoice(QComboBox& By, QComboBox& Scale, TQvGen4AFPModes Type, std::int32_t Code) {
    const auto* at = std::find(std::begin(QvScaleParams), std::end(QvScaleParams), Type);
    if (at == std::end(QvScaleParams)) {
        return;
    }
    const int parameter = static_cast<int>(at - std::begin(QvScaleParams));
    // The loop below depends on Scale having been refilled by By's change reaction; when the index
    // is unchanged, Scale already holds this parameter's items.
    By.setCurrentIndex(parameter); // refills the range items
    for (int i = 0; i < Scale.count(); ++i) {
        // When no item carries Code, Scale keeps the item it already showed.
        if (QvScaleCode(parameter, i) == Code) {
            Scale.setCurrentIndex(i);
            break;
        }
    }
}

// The context must match the one in the QT_TRANSLATE_NOOP marks, or no translation is found and
// the source text comes back.
QString QvScaleText(const char* Text) {
    return QCoreApplication::translate("QvScaleTable", Text);
}

// The depth ranges the instrument offers for manual tuning and external modulation, and the
// captions of the three carrier parameters. Both are data, shared by the tuning, the internal- and
// the external-modulation pages.
#pragma once

#include "QvGen4Types.h"

#include <QString>

#include <cstdint>
#include <span>

class QComboBox;

// One item of a range drop-down: its text and the depth code (Scale) it stands for. Each step of
// the code doubles the depth.
struct TQvScaleItem {
    const char* Caption;
    std::int32_t Scale;
};

// What the pages call a parameter: its name, the caption of its depth or deviation field and the
// unit that field is entered in.
struct TQvParamCaptions {
    const char* Name;
    const char* Depth;
    const char* Unit;
};

// The parameter drop-downs of the tuning and external-modulation pages list amplitude, phase and
// frequency in this order; the internal-modulation page has its own order.
inline constexpr TQvGen4AFPModes QvScaleParams[] = {QGAFPms_ampl, QGAFPms_phase, QGAFPms_freq};

// The range items of a parameter, narrowest first.
std::span<const TQvScaleItem> QvScaleItems(TQvGen4AFPModes Type);
// The range items of an item of those drop-downs; none for any other index.
std::span<const TQvScaleItem> QvScaleItemsOf(int Parameter);
// The depth code of range item Item of parameter item Parameter; 0 when either is no item.
std::int32_t QvScaleCode(int Parameter, int Item);

const TQvParamCaptions& QvParamCaptions(TQvGen4AFPModes Type);
// A text of these tables in the program's language.
QString QvScaleText(const char* Text);

// Refills a range drop-down with the items of parameter item Parameter and selects the first,
// which starts the box's change reaction (a write pass) once; emptying and filling start nothing.
void FillScaleItems(QComboBox* Box, int Parameter);
// Shows a parameter drop-down By and its range drop-down Scale on the items of parameter Type and
// depth code Code (an opened set-up); each choice starts the boxes' change reactions as a click
// would. A parameter the drop-downs do not list changes nothing.
void ShowScaleChoice(QComboBox& By, QComboBox& Scale, TQvGen4AFPModes Type, std::int32_t Code);

// Every text the links give the operator, in one list: why a device could not be opened, written
// or read, and why a device choice is not understood. The links write them in Russian, as the
// model does, from these templates with their fields kept apart (TQvText), so that the window and
// the tool show them in the operator's language. "%1", "%2", … mark the fields: chip lines,
// device keys, the choice as typed, library error texts.
#pragma once

#include "QvGen4Messages.h"
#include "QvGen4ShownText.h"

#include <array>
#include <utility>
#include <vector>

namespace QvLinkText {
// Opening a USB chip.
inline constexpr const char* NoChip =
    QV_GEN4_TEXT("QvLink", "не найдено ни одного устройства FTDI");
inline constexpr const char* NoChipWith = QV_GEN4_TEXT("QvLink", "не найдено устройство FTDI с %1");
// Followed by one line per chip, as `qvgen4ctl devices` prints them.
inline constexpr const char* SeveralChips = QV_GEN4_TEXT(
    "QvLink", "подключено несколько устройств FTDI; выберите одно по серийному номеру, описанию "
              "или пути на шине:");
inline constexpr const char* ChipBusy =
    QV_GEN4_TEXT("QvLink", "устройство FTDI занято другой программой: %1");
inline constexpr const char* NoContext = QV_GEN4_TEXT("QvLink", "контекст libftdi недоступен");
// Transfers.
inline constexpr const char* NotOpen = QV_GEN4_TEXT("QvLink", "устройство не открыто");
inline constexpr const char* BulkWriteFailed = QV_GEN4_TEXT("QvLink", "ошибка записи по USB: %1");
inline constexpr const char* ReadTimedOut = QV_GEN4_TEXT("QvLink", "истекло время ожидания ответа");
// A device choice (--device, the INI file): %1 the forms it may take, %2 what was given.
inline constexpr const char* ExpectedDevice = QV_GEN4_TEXT("QvLink", "ожидалось %1, получено «%2»");
// The last two of a list of forms or devices.
inline constexpr const char* EitherOr = QV_GEN4_TEXT("QvLink", "%1 или %2");
inline constexpr const char* BothAnd = QV_GEN4_TEXT("QvLink", "%1 и %2");
// %1 the devices that take a chip, %2 what was given.
inline constexpr const char* NoChipChoice =
    QV_GEN4_TEXT("QvLink", "выбор микросхемы допускает только %1, получено «%2»");
inline constexpr const char* BadChipKey =
    QV_GEN4_TEXT("QvLink", "«%1» не является serial=…, desc=…, bus=…, vendor=HEX или product=HEX");
inline constexpr const char* KeyTwice = QV_GEN4_TEXT("QvLink", "%1 задан дважды");
inline constexpr const char* BadId =
    QV_GEN4_TEXT("QvLink", "%1 «%2» не является 16-битным шестнадцатеричным кодом");
} // namespace QvLinkText

// The whole list, for the translating side and its tests.
inline constexpr std::array QvLinkTexts{
    QvLinkText::NoChip,          QvLinkText::NoChipWith,   QvLinkText::SeveralChips,
    QvLinkText::ChipBusy,        QvLinkText::NoContext,    QvLinkText::NotOpen,
    QvLinkText::BulkWriteFailed, QvLinkText::ReadTimedOut, QvLinkText::ExpectedDevice,
    QvLinkText::EitherOr,        QvLinkText::BothAnd,      QvLinkText::NoChipChoice,
    QvLinkText::BadChipKey,      QvLinkText::KeyTwice,     QvLinkText::BadId,
};

// A text of this list with its fields.
inline TQvText QvLinkSay(const char* Template, std::vector<TQvText> Fields = {}) {
    return TQvText("QvLink", Template, std::move(Fields));
}

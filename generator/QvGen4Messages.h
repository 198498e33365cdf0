// Every text the model gives the operator, in one list. The model throws them in Russian; the
// windows and the tools translate a message where they show it, by finding its template here.
// "%1", "%2", … mark the fields: numbers, field names, or another text of this list.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Marks a text for Qt's translation tools (run with QT_TRANSLATE_NOOP aliased to it); the model
// itself only sees the text.
#define QV_GEN4_TEXT(Context, Text) Text

namespace QvGen4Text {
// The link to the generator.
inline constexpr const char* WriteCommand =
    QV_GEN4_TEXT("QvGen4", "Ошибка при записи команды в FTPort");
inline constexpr const char* WriteData =
    QV_GEN4_TEXT("QvGen4", "Ошибка при записи данных в FTPort");
inline constexpr const char* ReadData =
    QV_GEN4_TEXT("QvGen4", "Ошибка при чтении данных из FTPort");
inline constexpr const char* NoTimer = QV_GEN4_TEXT("QvGen4", "Невозможно создать таймер!");
inline constexpr const char* DividerOverflow =
    QV_GEN4_TEXT("QvGen4", "Переполнение делителя! (> FF80 или > FF00 )");
// The clock.
inline constexpr const char* ClockNotSet =
    QV_GEN4_TEXT("QvGen4", "Частота генератора не задана. %1");
inline constexpr const char* RefFreqRange =
    QV_GEN4_TEXT("QvGen4", "Опорная частота должна быть от 0,000001 до 999,999999 МГц");
inline constexpr const char* FreqScaleRange =
    QV_GEN4_TEXT("QvGen4", "Множитель опорной частоты должен быть от %1 до %2");
// Set-up files.
inline constexpr const char* FileOpen = QV_GEN4_TEXT("QvGen4", "Ошибка при открытии файла");
inline constexpr const char* FileWrite = QV_GEN4_TEXT("QvGen4", "Ошибка при записи файла");
inline constexpr const char* FileRead = QV_GEN4_TEXT("QvGen4", "Ошибка при чтении файла");
inline constexpr const char* FileShort = QV_GEN4_TEXT(
    "QvGen4", "Файл настроек генератора повреждён: запись обрывается после %1 из %2 байт");
// Value %1 of field %2; the second form says what the field allows (%3, a range below).
inline constexpr const char* FileBadValue =
    QV_GEN4_TEXT("QvGen4", "Файл настроек генератора повреждён: недопустимое значение %1 поля %2");
inline constexpr const char* FileBadValueAllowed = QV_GEN4_TEXT(
    "QvGen4",
    "Файл настроек генератора повреждён: недопустимое значение %1 поля %2 (допустимо %3)");
// What a field of a set-up file allows.
inline constexpr const char* RangeCarrierFreq = QV_GEN4_TEXT("QvGen4", "от 400 до 200000 кГц");
inline constexpr const char* RangeCarrierAmpl =
    QV_GEN4_TEXT("QvGen4", "больше 0 и не больше 100 %");
inline constexpr const char* RangePhase = QV_GEN4_TEXT("QvGen4", "от 0 до 360°, 360 не включая");
inline constexpr const char* RangeShape = QV_GEN4_TEXT("QvGen4", "от 0 до 1");
inline constexpr const char* RangeInterval = QV_GEN4_TEXT("QvGen4", "от 0 мс");
inline constexpr const char* RangeIntModFm = QV_GEN4_TEXT("QvGen4", "от 1 до 20000 Гц");
inline constexpr const char* RangePercent = QV_GEN4_TEXT("QvGen4", "от 0 до 100 %");
inline constexpr const char* RangeDeviation = QV_GEN4_TEXT("QvGen4", "от 0 до 2000000 Гц");
inline constexpr const char* RangeHalfTurn = QV_GEN4_TEXT("QvGen4", "от 0 до 180°");
inline constexpr const char* RangeSweepTime =
    QV_GEN4_TEXT("QvGen4", "от 10 до 10000000 мкс (или 0, пока не задано)");
inline constexpr const char* RangeDwell = QV_GEN4_TEXT("QvGen4", "от 20 до 1300000 нс");
inline constexpr const char* RangeKeyingFm = QV_GEN4_TEXT("QvGen4", "от 200 до 1500000 Гц");
inline constexpr const char* RangeReadings = QV_GEN4_TEXT("QvGen4", "от 16 до 1024");
inline constexpr const char* RangeSweepTop =
    QV_GEN4_TEXT("QvGen4", "от несущей (%1) до 200000 кГц");
inline constexpr const char* RangeBuiltInScale =
    QV_GEN4_TEXT("QvGen4", "с встроенной опорной частотой только 16");
inline constexpr const char* RangeBuiltInRef =
    QV_GEN4_TEXT("QvGen4", "с встроенной опорной частотой только 25 МГц");
inline constexpr const char* RangeRefFreq = QV_GEN4_TEXT("QvGen4", "от 0,000001 до 999,999999 МГц");
inline constexpr const char* RangeFreqScale = QV_GEN4_TEXT("QvGen4", "от 4 до 20");
// Units of the tuning reading.
inline constexpr const char* UnitKilohertz = QV_GEN4_TEXT("QvGen4", "кГц");
inline constexpr const char* UnitHertz = QV_GEN4_TEXT("QvGen4", "Гц");
} // namespace QvGen4Text

// The whole list, for the translating side and its tests.
inline constexpr std::array QvGen4Texts{
    QvGen4Text::WriteCommand,      QvGen4Text::WriteData,
    QvGen4Text::ReadData,          QvGen4Text::NoTimer,
    QvGen4Text::DividerOverflow,   QvGen4Text::ClockNotSet,
    QvGen4Text::RefFreqRange,      QvGen4Text::FreqScaleRange,
    QvGen4Text::FileOpen,          QvGen4Text::FileWrite,
    QvGen4Text::FileRead,          QvGen4Text::FileShort,
    QvGen4Text::FileBadValue,      QvGen4Text::FileBadValueAllowed,
    QvGen4Text::RangeCarrierFreq,  QvGen4Text::RangeCarrierAmpl,
    QvGen4Text::RangePhase,        QvGen4Text::RangeShape,
    QvGen4Text::RangeInterval,     QvGen4Text::RangeIntModFm,
    QvGen4Text::RangePercent,      QvGen4Text::RangeDeviation,
    QvGen4Text::RangeHalfTurn,     QvGen4Text::RangeSweepTime,
    QvGen4Text::RangeDwell,        QvGen4Text::RangeKeyingFm,
    QvGen4Text::RangeReadings,     QvGen4Text::RangeSweepTop,
    QvGen4Text::RangeBuiltInScale, QvGen4Text::RangeBuiltInRef,
    QvGen4Text::RangeRefFreq,      QvGen4Text::RangeFreqScale,
    QvGen4Text::UnitKilohertz,     QvGen4Text::UnitHertz,
};

// Template with its fields filled: "%1" by the first of Fields, and so on (up to nine).
std::string QvGen4Message(std::string_view Template,
                          std::initializer_list<std::string_view> Fields);
std::string QvGen4Fill(std::string_view Template, const std::vector<std::string>& Fields);

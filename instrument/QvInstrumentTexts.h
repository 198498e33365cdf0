// Every text of the virtual instrument's protocol monitor, in one list. The instrument writes its
// lines in Russian from these templates and keeps each line's template and fields apart
// (TQvText), so that the window and the tool show them in the operator's language. "%1", "%2", …
// mark the fields: numbers, codes, output names, or another text of this list. A text that starts
// with ", " or " " is a piece appended to a line: its translation keeps that start.
#pragma once

#include "QvGen4Messages.h"

#include <array>

namespace QvInstrumentText {
// A number with its integer part and its fraction: the decimal mark is the language's.
//: A decimal number: %1 is its integer part, %2 its fraction. Write the decimal mark of the
//: language.
inline constexpr const char* DecimalNumber = QV_GEN4_TEXT("QvInstrument", "%1,%2");
// What a parameter frame changes, in the genitive: "Подстройка частоты".
inline constexpr const char* OfAmplitude = QV_GEN4_TEXT("QvInstrument", "амплитуды");
inline constexpr const char* OfPhase = QV_GEN4_TEXT("QvInstrument", "фазы");
inline constexpr const char* OfFrequency = QV_GEN4_TEXT("QvInstrument", "частоты");
// Two outputs reached by one frame: "A и B".
inline constexpr const char* BothOutputs = QV_GEN4_TEXT("QvInstrument", "%1 и %2");
inline constexpr const char* DepthHz = QV_GEN4_TEXT("QvInstrument", "±%1 Гц");
// Parameter, scale and depth of a modulation: "частоты, масштаб 3 (±1,000 Гц)".
inline constexpr const char* Modulation = QV_GEN4_TEXT("QvInstrument", "%1, масштаб %2 (%3)");
inline constexpr const char* IntModRate =
    QV_GEN4_TEXT("QvInstrument", "%1, делитель %2 (%3 отсчётов/с)");
inline constexpr const char* IntModRateTable =
    QV_GEN4_TEXT("QvInstrument", "%1, делитель %2 (%3 отсчётов/с, %4 отсчётов → %5 Гц)");
// A segment of the synthesizer memory, then how it is played.
inline constexpr const char* Profile = QV_GEN4_TEXT("QvInstrument", "шаг %1 × 10 нс, слова %2–%3");
inline constexpr const char* ProfileLoop = QV_GEN4_TEXT("QvInstrument", ", по кругу");
inline constexpr const char* ProfileUpDown = QV_GEN4_TEXT("QvInstrument", ", вниз и вверх");
inline constexpr const char* ProfileSymbol = QV_GEN4_TEXT("QvInstrument", ", символ (%1 нс)");
inline constexpr const char* ProfileMode = QV_GEN4_TEXT("QvInstrument", ", режим %1");
// Protocol errors: the line, then why.
inline constexpr const char* ProtocolError = QV_GEN4_TEXT("QvInstrument", "ОШИБКА ПРОТОКОЛА: %1");
inline constexpr const char* UnknownCode = QV_GEN4_TEXT("QvInstrument", "неизвестный код %1");
inline constexpr const char* BlockEndsBeforeStart =
    QV_GEN4_TEXT("QvInstrument", "конец блока раньше начала: %1–%2");
inline constexpr const char* SegmentOutOfRange =
    QV_GEN4_TEXT("QvInstrument", "номер сегмента вне 0–3");
inline constexpr const char* UnknownModParameter =
    QV_GEN4_TEXT("QvInstrument", "неизвестный параметр модуляции %1");
inline constexpr const char* TableTooBig =
    QV_GEN4_TEXT("QvInstrument", "таблица не помещается в ОЗУ МК: %1+%2 байт");
inline constexpr const char* BlockTooBig =
    QV_GEN4_TEXT("QvInstrument", "блок не помещается в ОЗУ ЦВС: слово %1+%2 байт");
inline constexpr const char* CutShort = QV_GEN4_TEXT("QvInstrument", "кадр или блок оборван");
// The bytes of a line that were not all shown.
inline constexpr const char* MoreBytes = QV_GEN4_TEXT("QvInstrument", " … (%1 байт)");
// The whole instrument and the carrier.
inline constexpr const char* Reset = QV_GEN4_TEXT("QvInstrument", "Сброс прибора");
inline constexpr const char* OutputOn = QV_GEN4_TEXT("QvInstrument", "Выход включён");
inline constexpr const char* OutputOff = QV_GEN4_TEXT("QvInstrument", "Выход выключен");
inline constexpr const char* Frequency =
    QV_GEN4_TEXT("QvInstrument", "Частота несущей: %1 Гц (%2)");
inline constexpr const char* Amplitude = QV_GEN4_TEXT("QvInstrument", "Амплитуда: %1 % (код %2)");
inline constexpr const char* Phase = QV_GEN4_TEXT("QvInstrument", "Фаза: %1° (код %2)");
inline constexpr const char* ExternalClock =
    QV_GEN4_TEXT("QvInstrument", "Внешний опорный %1 МГц × %2 = тактовая %3 МГц");
inline constexpr const char* UpdateBoth = QV_GEN4_TEXT("QvInstrument", "Обновление синтезаторов");
inline constexpr const char* UpdateOne = QV_GEN4_TEXT("QvInstrument", "Обновление синтезатора");
// The control frame: its two bytes, then what they switch on.
inline constexpr const char* Control = QV_GEN4_TEXT("QvInstrument", "Управление %1 %2:");
inline constexpr const char* ControlMemory = QV_GEN4_TEXT("QvInstrument", " ОЗУ ЦВС → %1");
inline constexpr const char* ToPhase = QV_GEN4_TEXT("QvInstrument", "фаза");
inline constexpr const char* ToFrequency = QV_GEN4_TEXT("QvInstrument", "частота");
inline constexpr const char* ControlKeying2 =
    QV_GEN4_TEXT("QvInstrument", ", манипуляция 2 символа");
inline constexpr const char* ControlKeying4 =
    QV_GEN4_TEXT("QvInstrument", ", манипуляция 4 символа");
inline constexpr const char* ControlNoKeying =
    QV_GEN4_TEXT("QvInstrument", ", без перебора символов");
inline constexpr const char* ControlSweep = QV_GEN4_TEXT("QvInstrument", " ЛЧМ");
inline constexpr const char* ControlPlain = QV_GEN4_TEXT("QvInstrument", " обычный режим");
// Sweep and the synthesizer memory's segments.
inline constexpr const char* SweepTop =
    QV_GEN4_TEXT("QvInstrument", "Верхняя частота ЛЧМ: %1 Гц (%2)");
inline constexpr const char* SweepRiseStep =
    QV_GEN4_TEXT("QvInstrument", "Нарастание ЛЧМ: +%1 к слову каждые %2 × 10 нс");
inline constexpr const char* SweepFallStep =
    QV_GEN4_TEXT("QvInstrument", "Спад ЛЧМ: +%1 к слову каждые %2 × 10 нс");
inline constexpr const char* SweepStepHz = QV_GEN4_TEXT("QvInstrument", " (%1 Гц за %2 нс)");
inline constexpr const char* Segment = QV_GEN4_TEXT("QvInstrument", "Сегмент %1 ОЗУ ЦВС: %2");
inline constexpr const char* SweepStartNone =
    QV_GEN4_TEXT("QvInstrument", "Пуск ЛЧМ: ни один канал не настроен на ЛЧМ");
inline constexpr const char* SweepStart = QV_GEN4_TEXT("QvInstrument", "Пуск ЛЧМ: %1");
inline constexpr const char* SweepRiseTime =
    QV_GEN4_TEXT("QvInstrument", "Нарастание и верх ЛЧМ: %1 мкс");
inline constexpr const char* SweepFallTime = QV_GEN4_TEXT("QvInstrument", "Спад и низ ЛЧМ: %1 мкс");
// Memories.
inline constexpr const char* TableHeaderA =
    QV_GEN4_TEXT("QvInstrument", "Заголовок таблицы ОЗУ МК: %1 байт с адреса 0");
inline constexpr const char* TableHeaderB =
    QV_GEN4_TEXT("QvInstrument", "Заголовок таблицы ОЗУ МК: адреса %1–%2 (%3 байт)");
inline constexpr const char* MemoryHeader =
    QV_GEN4_TEXT("QvInstrument", "Заголовок блока ОЗУ ЦВС: %1 байт в сегмент %2 (с слова %3)");
inline constexpr const char* CentreValue =
    QV_GEN4_TEXT("QvInstrument", "Центральное значение: %1 (как частота %2 Гц; как код %3)");
inline constexpr const char* SegmentSelect =
    QV_GEN4_TEXT("QvInstrument", "Выбор сегмента ОЗУ ЦВС: %1");
inline constexpr const char* Table =
    QV_GEN4_TEXT("QvInstrument", "Таблица ОЗУ МК: %1 байт с адреса %2");
inline constexpr const char* MemoryBlock =
    QV_GEN4_TEXT("QvInstrument", "Блок ОЗУ ЦВС: %1 слов с адреса %2");
inline constexpr const char* MemoryFirstWord = QV_GEN4_TEXT("QvInstrument", ", первое %1");
// Tuning from the ADC.
inline constexpr const char* Tuning = QV_GEN4_TEXT("QvInstrument", "Подстройка %1 от АЦП");
inline constexpr const char* AdcQuery = QV_GEN4_TEXT("QvInstrument", "Запрос АЦП → %1");
// Internal modulation.
inline constexpr const char* IntModPrepared =
    QV_GEN4_TEXT("QvInstrument", "Внутренняя модуляция %1: ждёт общего пуска");
inline constexpr const char* IntModStart =
    QV_GEN4_TEXT("QvInstrument", "Пуск внутренней модуляции %1");
inline constexpr const char* IntModDuplex =
    QV_GEN4_TEXT("QvInstrument", "Пуск одинаковой внутренней модуляции A и B: %1");
inline constexpr const char* IntModStop = QV_GEN4_TEXT("QvInstrument", "Стоп внутренней модуляции");
inline constexpr const char* IntModCommonNone =
    QV_GEN4_TEXT("QvInstrument", "Общий пуск внутренней модуляции: нет подготовленных каналов");
inline constexpr const char* IntModCommonStart =
    QV_GEN4_TEXT("QvInstrument", "Общий пуск внутренней модуляции: %1");
inline constexpr const char* IntModCommonStop =
    QV_GEN4_TEXT("QvInstrument", "Общий стоп внутренней модуляции");
// External modulation.
inline constexpr const char* ExtModInput1 =
    QV_GEN4_TEXT("QvInstrument", "Пуск внешней модуляции %1, вход 1");
inline constexpr const char* ExtModInput2 =
    QV_GEN4_TEXT("QvInstrument", "Пуск внешней модуляции %1, вход 2");
inline constexpr const char* ExtModA12 =
    QV_GEN4_TEXT("QvInstrument", "Пуск внешней модуляции A от входов 1 и 2: %1; вход 2: %2");
inline constexpr const char* ExtModAB1 =
    QV_GEN4_TEXT("QvInstrument", "Пуск внешней модуляции A и B от входа 1: %1");
inline constexpr const char* ExtModDouble = QV_GEN4_TEXT(
    "QvInstrument", "Пуск внешней модуляции обоих каналов: A — %1, вход 1; B — %2, вход 2");
inline constexpr const char* ExtTimes =
    QV_GEN4_TEXT("QvInstrument", "Символы манипуляции переключают внешние входы");
inline constexpr const char* ExtTimesNone =
    QV_GEN4_TEXT("QvInstrument", "Внешнее переключение символов: нет канала с ОЗУ ЦВС");
// The link to the virtual instrument: %1 the operation (Open, Close, Write, Read), %2 the
// driver's status.
inline constexpr const char* LinkReturned =
    QV_GEN4_TEXT("QvInstrument", "виртуальный прибор: %1 вернул %2");
inline constexpr const char* LinkShortWrite =
    QV_GEN4_TEXT("QvInstrument", "виртуальный прибор: Write передал %1 из %2 байт");
inline constexpr const char* OtherFrame = QV_GEN4_TEXT("QvInstrument", "Кадр %1");
} // namespace QvInstrumentText

// The whole list, for the translating side and its tests.
inline constexpr std::array QvInstrumentTexts{
    QvInstrumentText::DecimalNumber,
    QvInstrumentText::OfAmplitude,
    QvInstrumentText::OfPhase,
    QvInstrumentText::OfFrequency,
    QvInstrumentText::BothOutputs,
    QvInstrumentText::DepthHz,
    QvInstrumentText::Modulation,
    QvInstrumentText::IntModRate,
    QvInstrumentText::IntModRateTable,
    QvInstrumentText::Profile,
    QvInstrumentText::ProfileLoop,
    QvInstrumentText::ProfileUpDown,
    QvInstrumentText::ProfileSymbol,
    QvInstrumentText::ProfileMode,
    QvInstrumentText::ProtocolError,
    QvInstrumentText::UnknownCode,
    QvInstrumentText::BlockEndsBeforeStart,
    QvInstrumentText::SegmentOutOfRange,
    QvInstrumentText::UnknownModParameter,
    QvInstrumentText::TableTooBig,
    QvInstrumentText::BlockTooBig,
    QvInstrumentText::CutShort,
    QvInstrumentText::MoreBytes,
    QvInstrumentText::Reset,
    QvInstrumentText::OutputOn,
    QvInstrumentText::OutputOff,
    QvInstrumentText::Frequency,
    QvInstrumentText::Amplitude,
    QvInstrumentText::Phase,
    QvInstrumentText::ExternalClock,
    QvInstrumentText::UpdateBoth,
    QvInstrumentText::UpdateOne,
    QvInstrumentText::Control,
    QvInstrumentText::ControlMemory,
    QvInstrumentText::ToPhase,
    QvInstrumentText::ToFrequency,
    QvInstrumentText::ControlKeying2,
    QvInstrumentText::ControlKeying4,
    QvInstrumentText::ControlNoKeying,
    QvInstrumentText::ControlSweep,
    QvInstrumentText::ControlPlain,
    QvInstrumentText::SweepTop,
    QvInstrumentText::SweepRiseStep,
    QvInstrumentText::SweepFallStep,
    QvInstrumentText::SweepStepHz,
    QvInstrumentText::Segment,
    QvInstrumentText::SweepStartNone,
    QvInstrumentText::SweepStart,
    QvInstrumentText::SweepRiseTime,
    QvInstrumentText::SweepFallTime,
    QvInstrumentText::TableHeaderA,
    QvInstrumentText::TableHeaderB,
    QvInstrumentText::MemoryHeader,
    QvInstrumentText::CentreValue,
    QvInstrumentText::SegmentSelect,
    QvInstrumentText::Table,
    QvInstrumentText::MemoryBlock,
    QvInstrumentText::MemoryFirstWord,
    QvInstrumentText::Tuning,
    QvInstrumentText::AdcQuery,
    QvInstrumentText::IntModPrepared,
    QvInstrumentText::IntModStart,
    QvInstrumentText::IntModDuplex,
    QvInstrumentText::IntModStop,
    QvInstrumentText::IntModCommonNone,
    QvInstrumentText::IntModCommonStart,
    QvInstrumentText::IntModCommonStop,
    QvInstrumentText::ExtModInput1,
    QvInstrumentText::ExtModInput2,
    QvInstrumentText::ExtModA12,
    QvInstrumentText::ExtModAB1,
    QvInstrumentText::ExtModDouble,
    QvInstrumentText::ExtTimes,
    QvInstrumentText::ExtTimesNone,
    QvInstrumentText::OtherFrame,
    QvInstrumentText::LinkReturned,
    QvInstrumentText::LinkShortWrite,
};

/*
 * Builds and downloads the internal-modulation table of one channel. Each setter checks its range
 * and, when the value changes, asks the owner channel to UpdateMode. WriteReadings runs
 * CreateReadings, which sizes the table from ReadingsCount and sets the wave's centre and swing
 * from the carrier and the chosen deviation. It then runs OutputReadings, which sends one header
 * frame with the data block and stores the timer reload La from GetLa. The start frames carry the
 * La stored by the last OutputReadings.
 */
#include "QvGen4IntModulation.h"
#include "QvGen4Messages.h"

#include "QvGen4.h"
#include "QvGen4Errors.h"
#include "QvGen4Property.h"

#include <algorithm>
#include <cmath>

TQvGen4IntModulation::TQvGen4IntModulation(TQvGen4Channel& Owner) : FOwner(Owner) {
    // One full period of big-endian words in natural order, as the microcontroller plays them.
    FWave.SetHalfOfPeriod(false);
    FWave.SetDirectRdsBytes(false);
    FWave.SetDirectRdsOrder(true);
}

void TQvGen4IntModulation::SetType(TQvGen4AFPModes Value) {
    if (AssignProperty(FType, Value)) {
        FOwner.UpdateMode();
    }
}

// The int is compared as a double with FREQ_MOD_BOT..FREQ_MOD_TOP, 1 to 20000 Hz inclusive; a
// refused Fm leaves FFm as it was and skips the update.
void TQvGen4IntModulation::SetFm(std::int32_t Value) {
    const auto inRange = [](std::int32_t v) {
        return static_cast<double>(v) >= FREQ_MOD_BOT && static_cast<double>(v) <= FREQ_MOD_TOP;
    };
    if (AssignProperty(FFm, Value, inRange)) {
        FOwner.UpdateMode();
    }
}

void TQvGen4IntModulation::SetdA(std::int32_t Value) {
    if (AssignProperty(FdA, Value, [](std::int32_t v) { return v >= 0 && v <= DEVIAT_AMPL_MAX; })) {
        FOwner.UpdateMode();
    }
}

void TQvGen4IntModulation::SetdF(std::int32_t Value) {
    if (AssignProperty(FdF, Value, [](std::int32_t v) { return v >= 0 && v <= DEVIAT_FREQ_MAX; })) {
        FOwner.UpdateMode();
    }
}

void TQvGen4IntModulation::SetdPh(std::int32_t Value) {
    if (AssignProperty(FdPh, Value,
                       [](std::int32_t v) { return v >= 0 && v <= DEVIAT_PHASE_MAX; })) {
        FOwner.UpdateMode();
    }
}

void TQvGen4IntModulation::SetCC(double Value) {
    if (Value != FWave.CC()) {
        FWave.Set_CC(Value);
        FOwner.UpdateMode();
    }
}

void TQvGen4IntModulation::SetMathFuncType(TMathFuncsTypes Value) {
    if (Value != FWave.FunctionType()) {
        FWave.SetFunctionType(Value);
        FOwner.UpdateMode();
    }
}

// Takes the values without range checks and without UpdateMode, so nothing here rebuilds the
// table.
void TQvGen4IntModulation::LoadStored(const TStored& Value) {
    FType = Value.Type;
    FFm = Value.Fm;
    FdA = Value.dA;
    FdF = Value.dF;
    FdPh = Value.dPh;
}

void TQvGen4IntModulation::WriteReadings(bool Whole) {
    CreateReadings(Whole);
    OutputReadings(Whole);
}

void TQvGen4IntModulation::CreateReadings(bool Whole) {
    // Automatic regeneration of the wave is held off while bytes per reading, centre, swing and
    // count change, and is turned back on only after all four are set.
    FWave.SetAutoUpdate(false);
    const bool freq = IsFreq();
    // A frequency reading is a 4-byte DDS word; amplitude and phase readings take 2 bytes.
    const std::int32_t width = freq ? 4 : 2;
    FWave.SetBytesPerReading(freq ? BPR_4 : BPR_2);
    // E.g. whole memory, frequency, Fm = 1000 Hz gives 172 readings, so FRdsBytes = 4 * 172 = 688.
    FRdsCnt = static_cast<std::int32_t>(ReadingsCount(Whole));
    FRdsBytes = width * FRdsCnt;

    // The readings are DDS words: centre and swing are codes, taken as unsigned 32-bit numbers.
    const TQvGen4& gen = FOwner.Owner();
    // Reinterprets the 32 bits of a code as unsigned before widening, so a code of -1 becomes
    // 4294967295 rather than a negative centre.
    const auto word = [](std::int32_t Code) {
        return static_cast<double>(static_cast<std::uint32_t>(Code));
    };
    FWave.Set_CA(word(FOwner.CarrierCode(FType)));
    switch (FType) {
    case QGAFPms_freq:
        FWave.Set_CB(word(gen.Conv_FreqToCode(FdF)));
        break;
    case QGAFPms_ampl:
        // The swing is dA percent of the channel's Amplitude: dA = 50 at Amplitude 80 asks
        // Conv_AmplToCode for 40.
        FWave.Set_CB(word(TQvGen4::Conv_AmplToCode(FdA * FOwner.Amplitude() * 0.01)));
        break;
    case QGAFPms_phase:
        FWave.Set_CB(word(TQvGen4::Conv_PhaseToCode(FdPh)));
        break;
    }
    FWave.SetReadingsCount(FRdsCnt);
    FWave.SetAutoUpdate(true);
}

std::uint32_t TQvGen4IntModulation::ReadingsCount(bool Whole) const {
    // The lesser of the memory's room and the timer's limit: whole memory, frequency words, Fm =
    // 1000 Hz gives min(8192 / 4, 172) = 172.
    const std::uint32_t bytes = Whole ? MEMORY_WHOLE : MEMORY_SHARED;
    const std::uint32_t width = IsFreq() ? 4 : 2;
    return std::min(bytes / width,
                    GetMaxReadingsCnt(static_cast<std::uint32_t>(FFm), Whole, IsFreq()));
}

void TQvGen4IntModulation::CheckDivider(bool Whole) const {
    // The result is dropped; the call exists for its exception, computed with the same count
    // CreateReadings would use, so it can run before any frame is sent.
    GetLa(static_cast<std::uint32_t>(FFm), Whole, IsFreq(), ReadingsCount(Whole));
}

void TQvGen4IntModulation::OutputReadings(bool Whole) {
    TQvGen4& gen = FOwner.Owner();
    const TQvGen4ChNames ch = FOwner.ChannelType();
    const auto hi = [](std::int32_t v) { return static_cast<std::uint8_t>(v >> 8); };
    const auto lo = [](std::int32_t v) { return static_cast<std::uint8_t>(v); };
    // An empty table sends a null pointer with size 0 instead of the wave's memory.
    const std::uint8_t* data = FWave.ReadingsMemorySize() > 0 ? FWave.ReadingsMemory() : nullptr;
    const auto size = static_cast<std::uint32_t>(FWave.ReadingsMemorySize());
    // Channel A's header carries the table's byte count; channel B's carries start and end byte
    // addresses, e.g. shared with 688 bytes: 4096 to 4784.
    if (ch == QGCN_A) {
        gen.WriteBlockToFTPort(TQvGen4Cmd(ch, QGC_TableHeader, hi(FRdsBytes), lo(FRdsBytes)), data,
                               size);
    } else {
        // Channel B names its block by addresses: the upper half when the memory is shared.
        const std::int32_t start = Whole ? 0 : MEMORY_SHARED;
        const std::int32_t end = start + FRdsBytes;
        gen.WriteBlockToFTPort(
            TQvGen4Cmd(ch, QGC_TableHeader, hi(start), lo(start), hi(end), lo(end)), data, size);
    }
    // La is derived from the count just sent, so it matches the downloaded table and is kept for
    // the start frame.
    FLa = GetLa(static_cast<std::uint32_t>(FFm), Whole, IsFreq(),
                static_cast<std::uint32_t>(FRdsCnt));
}

std::uint32_t TQvGen4IntModulation::GetMaxReadingsCnt(std::uint32_t Fm, bool Whole, bool Freq) {
    // Minimum timer ticks per reading: 512 for a frequency word, 288 otherwise, doubled when
    // shared. E.g. Fm = 1000, whole, frequency: 88473600 / 512000 = 172.8, truncated to 172.
    const std::uint64_t minTicks = (Freq ? 512u : 288u) * (Whole ? 1u : 2u);
    const std::uint64_t perReading = std::uint64_t{Fm} * minTicks;
    if (perReading == 0) {
        return 0; // no modulation frequency: nothing can be played
    }
    return static_cast<std::uint32_t>(F_Ftimer / perReading);
}

std::uint32_t TQvGen4IntModulation::GetLa(std::uint32_t Fm, bool Whole, bool Freq,
                                          std::uint32_t Count) {
    // A count of 0 stands for the most readings Fm allows.
    if (Count == 0) {
        Count = GetMaxReadingsCnt(Fm, Whole, Freq);
    }
    const double ticks =
        std::ceil(static_cast<double>(F_Ftimer) / (static_cast<double>(Fm) * Count));
    // Ticks per reading are rounded up and subtracted from 65536: Fm = 1000 with 172 readings
    // needs ceil(514.4) = 515 ticks, so la = 65021. Shared frequency words at Fm = 1 give 1024
    // readings and 86400 ticks, la = -20864, which throws.
    const double la = 65536.0 - ticks;
    // A reading needing more than 65536 ticks gives a negative value, which as an unsigned
    // reload value is beyond any limit; so does an empty table (infinite ticks).
    const double limit = Whole ? 0xFF80 : 0xFF00;
    // The negated comparison also catches NaN and negative infinity.
    if (!(la >= 0) || la > limit) {
        throw EQvGen4Error(QvGen4Text::DividerOverflow);
    }
    return static_cast<std::uint32_t>(la);
}

void TQvGen4IntModulation::StartModulationCmd(TQvGen4Commands Code) {
    // The frame carries La's high byte then its low byte, a fixed 8, and the selector of the
    // modulated parameter.
    FOwner.Owner().WriteCmdFTPort(
        TQvGen4Cmd(FOwner.ChannelType(), Code, static_cast<std::uint8_t>(FLa >> 8),
                   static_cast<std::uint8_t>(FLa), 8, QvGen4AFPSelector(FType)));
}

void TQvGen4IntModulation::StartSingleModulation() {
    StartModulationCmd(QGC_IntModStart);
}

void TQvGen4IntModulation::StopSingleModulation() {
    FOwner.Owner().WriteCmdFTPort(TQvGen4Cmd(FOwner.ChannelType(), QGC_IntModStop));
}

void TQvGen4IntModulation::StartDoubleModulation() {
    // Always addressed to channel A, whichever channel owns this object.
    FOwner.Owner().WriteCmdFTPort(TQvGen4Cmd(QGCN_A, QGC_IntModDoubleStart));
}

void TQvGen4IntModulation::StopDoubleModulation() {
    FOwner.Owner().WriteCmdFTPort(TQvGen4Cmd(QGCN_A, QGC_IntModDoubleStop));
}

void TQvGen4IntModulation::StartDuplexModulation() {
    // Same frame as a single start, with the duplex command code.
    StartModulationCmd(QGC_IntModDuplex);
}

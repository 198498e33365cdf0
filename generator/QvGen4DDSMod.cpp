/*
 * Programs one channel's waveform-memory keying and modulation. The setters check and store symbol
 * frequencies, phases, dwell times and user-mode settings, then ask the channel to re-apply its
 * mode. StartDDSMod writes the carrier and then one of two frame sequences to the generator's
 * port. Keying writes a memory control frame, then each symbol's dwell frame, an update, each
 * symbol's word into its memory segment and finally the run control. The user mode picks a
 * readings count and a step time, fills the waveform object's table around the carrier, and writes
 * that table as one block.
 */
#include "QvGen4DDSMod.h"

#include "QvGen4.h"
#include "QvGen4Property.h"

#include <algorithm>
#include <cmath>

namespace {

// A dwell of 1000 ns becomes 1000 * 0.05 = 50 counts.
constexpr double DwellCountsPerNs = 0.05;   // the dwell counter steps every 20 ns
constexpr double TenNsStepsPerSecond = 1e8; // Tau is counted in 10-ns steps

std::uint8_t Byte(std::uint32_t Value, int Shift) {
    return static_cast<std::uint8_t>(Value >> Shift);
}

// A phase word of the synthesizer memory: the 14-bit phase code in the top bits.
std::uint32_t PhaseWord(double Degrees) {
    // 90° gives code 4096 (90 * 45.51), which is shifted to 0x40000000.
    return static_cast<std::uint32_t>(TQvGen4::Conv_PhaseToCode(Degrees)) << 18;
}

} // namespace

// Fixes the table layout once; the half-period flag is set again on each user-mode start.
TQvGen4DDSMod::TQvGen4DDSMod(TQvGen4Channel& Owner) : FOwner(Owner) {
    FWaveform.SetHalfOfPeriod(FContBidiRamp);
    FWaveform.SetBytesPerReading(BPR_4);
    FWaveform.SetDirectRdsBytes(false); // most significant byte first
    FWaveform.SetDirectRdsOrder(false); // the memory plays the table from its end
}

// --- Setters ---

void TQvGen4DDSMod::SetF(int Index, double Value) {
    // Index must be 0..3, which the SetF1..SetF4 wrappers supply.
    if (AssignProperty(FF[std::size_t(Index)], Value,
                       [this](double v) { return FOwner.CheckFreqRange(v); })) {
        FOwner.UpdateMode();
    }
}

void TQvGen4DDSMod::SetPh(int Index, double Value) {
    if (AssignProperty(FPh[std::size_t(Index)], Value,
                       [this](double v) { return FOwner.CheckPhaseRange(v); })) {
        FOwner.UpdateMode();
    }
}

void TQvGen4DDSMod::SetT(int Index, double Value) {
    if (AssignProperty(FT[std::size_t(Index)], Value,
                       [this](double v) { return CheckTimeRange(v); })) {
        FOwner.UpdateMode();
    }
}

bool TQvGen4DDSMod::CheckTimeRange(double Value) {
    return FOwner.ReportIfRefused(Value >= TIME_BOT && Value <= TIME_TOP, QGP_DwellTime, Value);
}

void TQvGen4DDSMod::SetMode(TQvGen4DDSmodModes Value) {
    if (AssignProperty(FMode, Value)) {
        FOwner.UpdateMode();
    }
}

void TQvGen4DDSMod::SetType(TQvGen4AFPModes Value) {
    // The synthesizer memory holds frequency or phase words; there is no amplitude keying.
    if (AssignProperty(FType, Value, [](TQvGen4AFPModes v) { return v != QGAFPms_ampl; })) {
        FOwner.UpdateMode();
    }
}

void TQvGen4DDSMod::SetUseExtTimes(bool Value) {
    if (AssignProperty(FUseExtTimes, Value)) {
        FOwner.UpdateMode();
    }
}

void TQvGen4DDSMod::Set_dF(double Value) {
    if (AssignProperty(FdF, Value, [](double v) { return v >= 0 && v <= FREQ_DEVIAT_MAX; })) {
        FOwner.UpdateMode();
    }
}

void TQvGen4DDSMod::Set_dPh(double Value) {
    if (AssignProperty(FdPh, Value, [](double v) { return v >= 0 && v <= PHASE_DEVIAT_MAX; })) {
        FOwner.UpdateMode();
    }
}

void TQvGen4DDSMod::SetFm(double Value) {
    if (AssignProperty(FFm, Value,
                       [](double v) { return v >= FREQ_MOD_BOT && v <= FREQ_MOD_TOP; })) {
        FOwner.UpdateMode();
    }
}

void TQvGen4DDSMod::SetContBidiRamp(bool Value) {
    if (AssignProperty(FContBidiRamp, Value)) {
        FOwner.UpdateMode();
    }
}

void TQvGen4DDSMod::SetReadingsCntMin(std::int32_t Value) {
    if (AssignProperty(FReadingsCntMin, Value,
                       [](std::int32_t v) { return v >= READINGS_MIN && v <= READINGS_MAX; })) {
        FOwner.UpdateMode();
    }
}

void TQvGen4DDSMod::SetMathFuncType(TMathFuncsTypes Value) {
    // The function type is kept only inside the waveform object, so the new value is compared
    // against it.
    if (Value != FWaveform.FunctionType()) {
        FWaveform.SetFunctionType(Value);
        FOwner.UpdateMode();
    }
}

void TQvGen4DDSMod::SetCC(double Value) {
    if (Value != FWaveform.CC()) {
        FWaveform.Set_CC(Value); // the waveform ignores values outside 0..1
        FOwner.UpdateMode();
    }
}

// --- Start sequences ---

void TQvGen4DDSMod::WriteControl(std::uint8_t Control) {
    FOwner.Owner().WriteCmdFTPort(
        TQvGen4Cmd::Control(FOwner.ChannelType(), Control, TQvGen4Control::Memory2));
}

void TQvGen4DDSMod::WriteSynthUpdate() {
    FOwner.Owner().WriteCmdFTPort(TQvGen4Cmd(FOwner.ChannelType(), QGC_NoUpdateDDSs));
}

void TQvGen4DDSMod::StartDDSMod() {
    // The carrier frames go out before either sequence on every start.
    FOwner.WriteAFPtoGen();
    if (FMode == QGTMs_User) {
        StartUserMode();
    } else {
        Start_xSK();
    }
}

void TQvGen4DDSMod::Start_xSK() {
    TQvGen4& gen = FOwner.Owner();
    const TQvGen4ChNames ch = FOwner.ChannelType();
    // Every mode other than QxSK keys two symbols, so only the first two dwell times and words are
    // written.
    const bool quad = FMode == QGTMs_QxSK;
    const int symbols = quad ? 4 : 2;
    std::uint8_t control = MemoryControl();
    WriteControl(control);
    // Dwell counts in 20-ns steps, least significant byte first, each with its segment bytes.
    static constexpr std::uint8_t Codes[4] = {QGC_Ramp0, QGC_Ramp1, QGC_Symbol2, QGC_Symbol3};
    static constexpr std::uint8_t Segments[4][2] = {{1, 0}, {3, 8}, {5, 16}, {7, 24}};
    for (int s = 0; s < symbols; ++s) {
        // T = 1000 ns gives 50 counts; only the low 16 bits go out, in parameter bytes 1 and 2.
        const std::uint32_t t = Low32(std::trunc(FT[std::size_t(s)] * DwellCountsPerNs));
        gen.WriteCmdFTPort(
            TQvGen4Cmd(ch, Codes[s], Byte(t, 0), Byte(t, 8), Segments[s][0], Segments[s][1]));
    }
    WriteSynthUpdate();
    for (int s = 0; s < symbols; ++s) {
        OutputReading(s);
    }
    control |= quad ? TQvGen4Control::RunFourSymbols : TQvGen4Control::RunTwoSymbols;
    // With external times the instrument gets QGC_ExtTimes, and neither the run control nor the
    // final update is sent.
    if (FUseExtTimes) {
        gen.WriteCmdFTPort(TQvGen4Cmd(ch, QGC_ExtTimes));
        return;
    }
    WriteControl(control);
    WriteSynthUpdate();
}

void TQvGen4DDSMod::OutputReading(int Symbol) {
    TQvGen4& gen = FOwner.Owner();
    const TQvGen4ChNames ch = FOwner.ChannelType();
    // Symbol 2 is selected with bytes 1 and 0; the mask keeps any index within the four stored
    // symbols.
    const auto s = static_cast<std::size_t>(Symbol & 3);
    gen.WriteCmdFTPort(TQvGen4Cmd(ch, QGC_SymbolSelect, (s >> 1) & 1, s & 1));
    const std::uint32_t word =
        IsPhase() ? PhaseWord(FPh[s])
                  : static_cast<std::uint32_t>(gen.Conv_FreqToCode(TQvGen4::KHzToHz(FF[s])));
    // The 32-bit word appears twice in the 8-byte block, most significant byte first each time.
    const std::uint8_t block[8] = {Byte(word, 24), Byte(word, 16), Byte(word, 8), Byte(word, 0),
                                   Byte(word, 24), Byte(word, 16), Byte(word, 8), Byte(word, 0)};
    gen.WriteBlockToFTPort(TQvGen4Cmd(ch, QGC_DDSMemHeader, 0, 8), block, sizeof block);
}

void TQvGen4DDSMod::Calc_N_Tau() {
    // For Fm = 1000 Hz the period is 1e8 / 1000 = 100000 steps of 10 ns. N = 1024 gives Tau 98
    // with an error of 352. The downward search then finds N = 1000 with Tau 100 and no error.
    // Later exact fits such as 800 never replace it, because the comparison is strict.
    double period = TenNsStepsPerSecond / FFm;
    if (Half()) {
        period *= 0.5;
    }
    std::int32_t n = READINGS_MAX;
    double tau = std::nearbyint(period / n);
    double err = std::fabs(n * tau - period);
    // A count below 1 cannot be a table; the setter keeps the minimum at 16 or more, a loaded
    // set-up may not.
    const std::int32_t lowest = std::max<std::int32_t>(FReadingsCntMin, 1);
    for (std::int32_t i = READINGS_MAX - 1; i >= lowest; --i) {
        const double t = std::nearbyint(period / i);
        const double e = std::fabs(i * t - period);
        if (e < err) { // on a tie the larger count, found first, stays
            n = i;
            tau = t;
            err = e;
        }
    }
    FN = n;
    // Tau is counted in 10-ns steps, and Low32 keeps its low 32 bits.
    FTau = Low32(tau);
}

void TQvGen4DDSMod::StartUserMode() {
    TQvGen4& gen = FOwner.Owner();
    const TQvGen4ChNames ch = FOwner.ChannelType();
    Calc_N_Tau();
    const bool half = Half();
    // The waveform learns here, not in the setters, whether to play half a period.
    FWaveform.SetHalfOfPeriod(half);
    std::uint32_t centre = 0, swing = 0;
    // Centre and swing are register words: either the carrier phase and dPh as top-aligned phase
    // words, or the carrier's frequency code and dF converted from Hz.
    if (IsPhase()) {
        centre = PhaseWord(FOwner.Phase());
        swing = PhaseWord(FdPh);
    } else {
        centre = static_cast<std::uint32_t>(FOwner.CarrierCode(QGAFPms_freq));
        swing = static_cast<std::uint32_t>(gen.Conv_FreqToCode(FdF));
    }
    FWaveform.Set_CA(centre);
    FWaveform.Set_CB(swing);
    FWaveform.SetReadingsCount(FN);

    WriteControl(MemoryControl());
    gen.WriteCmdFTPort(TQvGen4Cmd(ch, QGC_SymbolSelect));
    // The last reading index goes out in two bytes, the upper one masked to two bits; N = 1000
    // gives 0xE7 and 0x03.
    const auto last = static_cast<std::uint32_t>(FN - 1);
    gen.WriteCmdFTPort(TQvGen4Cmd(ch, QGC_Ramp0, Byte(FTau, 0), Byte(FTau, 8), Byte(last, 0),
                                  Byte(last, 8) & 3, half ? 0x60 : 0x80));
    WriteSynthUpdate();
    // The table is written after the ramp frame, with an update frame before it and after it.
    OutputUserReading();
    WriteSynthUpdate();
}

void TQvGen4DDSMod::OutputUserReading() {
    TQvGen4& gen = FOwner.Owner();
    // The header carries the table size in bytes, high byte first.
    const auto size = static_cast<std::uint32_t>(FWaveform.ReadingsMemorySize());
    gen.WriteBlockToFTPort(
        TQvGen4Cmd(FOwner.ChannelType(), QGC_DDSMemHeader, Byte(size, 8), Byte(size, 0)),
        FWaveform.ReadingsMemory(), size);
}

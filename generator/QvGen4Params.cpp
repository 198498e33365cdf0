/*
 * Builds one static table of named properties, generator-wide ones first and then each channel's
 * under the prefixes ChA. and ChB. Each row carries a unit, bounds, a default, and get and set
 * functions that reach the right sub-object from a TQvGen4. The table is built on first use and
 * only read afterwards; lookup by name scans it in order. Defaults become values of the row's
 * kind, and each unit maps to a power of ten.
 */
#include "QvGen4Params.h"

#include "QvGen4.h"

#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace {

using U = TQvGen4Unit;

// What a row says besides its name and accessors.
struct TInfo {
    // None when the value has no physical unit, as for modes, flags and scales.
    TQvGen4Unit Unit = U::None;
    // An empty bound means the row states no limit on that side.
    std::optional<double> Min = std::nullopt;
    std::optional<double> Max = std::nullopt;
    // Mark an open end: Amplitude excludes its minimum and every phase row excludes its maximum.
    bool MinExcluded = false;
    bool MaxExcluded = false;
    // Left empty, QvGen4DefaultValue falls back to 0.
    std::optional<double> Default = std::nullopt;
};

// A row from a getter and a setter of the object Pick selects. The kind of the value follows the
// getter's type, so the table cannot disagree with the model about it.
template <class Pick, class Obj, class G, class R, class S>
TQvGen4Param Row(std::string Name, const TInfo& Info, Pick P, G (Obj::*Get)() const,
                 R (Obj::*Set)(S)) {
    using TGet = std::remove_cvref_t<G>;
    using TSet = std::remove_cvref_t<S>;
    // Get calls the getter on the object Pick returns and wraps the result by the getter's type.
    // Set unwraps the value by that same type and then casts it to the setter's parameter type, so
    // both directions agree on one kind.
    return {.Name = std::move(Name),
            .Type = QvGen4TypeOf<TGet>(),
            .Unit = Info.Unit,
            .Min = Info.Min,
            .Max = Info.Max,
            .MinExcluded = Info.MinExcluded,
            .MaxExcluded = Info.MaxExcluded,
            .Default = Info.Default,
            .Get = [P, Get](TQvGen4& Gen) { return QvGen4ToValue<TGet>((P(Gen).*Get)()); },
            .Set =
                [P, Set](TQvGen4& Gen, const TQvGen4Value& V) {
                    (P(Gen).*Set)(static_cast<TSet>(QvGen4FromValue<TGet>(V)));
                }};
}

using TChannelPick = TQvGen4Channel& (*)(TQvGen4&);

// Every pick lambda captures only the Chan function pointer, so the ChA and ChB rows differ in
// that pointer and in the name prefix, e.g. ChA.Tuner.Type.
void AddChannel(std::vector<TQvGen4Param>& Rows, const std::string& Prefix, TChannelPick Chan) {
    using C = TQvGen4Channel;
    auto ch = [Chan](TQvGen4& g) -> C& { return Chan(g); };
    // Captures Rows and Prefix by reference; it is called only within this function.
    auto add = [&](const char* Name, const TInfo& Info, auto Pick, auto Get, auto Set) {
        Rows.push_back(Row(Prefix + Name, Info, Pick, Get, Set));
    };
    // Shared by Frequency and the four DDSMod carriers, so all five get the same band and a
    // default of 1000 kHz.
    const TInfo carrier{
        .Unit = U::KiloHertz, .Min = C::FREQUENCY_BOT, .Max = C::FREQUENCY_TOP, .Default = 1000};
    // A phase row runs from PHASE_BOT up to PHASE_TOP, with the top excluded; only the default
    // differs, as for Ph1 to Ph4 at 0, 180, 90 and 270.
    const auto phase = [](double Default) {
        return TInfo{.Unit = U::Degree,
                     .Min = C::PHASE_BOT,
                     .Max = C::PHASE_TOP,
                     .MaxExcluded = true,
                     .Default = Default};
    };
    // Wave shape as a fraction from 0 to 1, defaulting to 0.5, used by both waveform owners.
    const TInfo shape{.Unit = U::Fraction, .Min = 0, .Max = 1, .Default = 0.5};
    // Enum defaults are stored as doubles and rounded back by QvGen4DefaultValue.
    add("Mode", {.Default = QGMdC_off}, ch, &C::Mode, &C::SetMode);
    add("Frequency", carrier, ch, &C::Frequency, &C::Set_sinFrequency);
    add("Amplitude",
        {.Unit = U::Percent,
         .Min = C::AMPL_BOT,
         .Max = C::AMPL_TOP,
         .MinExcluded = true,
         .Default = C::AMPL_TOP},
        ch, &C::Amplitude, &C::Set_sinAmplitude);
    add("Phase", phase(0), ch, &C::Phase, &C::SetPhase);

    using T = TQvGen4Tuner;
    auto tuner = [Chan](TQvGen4& g) -> T& { return Chan(g).Tuner; };
    add("Tuner.Type", {.Default = QGAFPms_freq}, tuner, &T::Type, &T::SetType);
    add("Tuner.Scale", {.Default = 0}, tuner, &T::Scale, &T::SetScale);
    add("Tuner.ADCTimerEnabled", {.Default = true}, tuner, &T::ADCTimerEnabled,
        &T::SetADCTimerEnabled);
    add("Tuner.ADCTimerInterval", {.Unit = U::Millisecond, .Min = 0, .Default = 500}, tuner,
        &T::ADCTimerInterval, &T::SetADCTimerInterval);

    using I = TQvGen4IntModulation;
    auto im = [Chan](TQvGen4& g) -> I& { return Chan(g).IntModulation; };
    add("IntModulation.Type", {.Default = QGAFPms_freq}, im, &I::Type, &I::SetType);
    add("IntModulation.Fm",
        {.Unit = U::Hertz, .Min = I::FREQ_MOD_BOT, .Max = I::FREQ_MOD_TOP, .Default = 1000}, im,
        &I::Fm, &I::SetFm);
    add("IntModulation.dA",
        {.Unit = U::Percent, .Min = 0, .Max = I::DEVIAT_AMPL_MAX, .Default = 50}, im, &I::dA,
        &I::SetdA);
    add("IntModulation.dF", {.Unit = U::Hertz, .Min = 0, .Max = I::DEVIAT_FREQ_MAX, .Default = 100},
        im, &I::dF, &I::SetdF);
    add("IntModulation.dPh",
        {.Unit = U::Degree, .Min = 0, .Max = I::DEVIAT_PHASE_MAX, .Default = 90}, im, &I::dPh,
        &I::SetdPh);
    add("IntModulation.CC", shape, im, &I::CC, &I::SetCC);
    add("IntModulation.MathFuncType", {.Default = QMFT_sin}, im, &I::MathFuncType,
        &I::SetMathFuncType);

    using E = TQvGen4ExtModulation;
    auto em = [Chan](TQvGen4& g) -> E& { return Chan(g).ExtModulation; };
    add("ExtModulation.Type", {.Default = QGAFPms_freq}, em, &E::Type, &E::SetType);
    add("ExtModulation.Scale", {.Default = 0}, em, &E::Scale, &E::SetScale);

    using L = TQvGen4LFM;
    auto lfm = [Chan](TQvGen4& g) -> L& { return Chan(g).LFM; };
    // The top follows the carrier up; the times start unset until the sweep is chosen.
    const TInfo time{.Unit = U::Microsecond, .Min = L::TIME_BOT, .Max = L::TIME_TOP};
    // No Min and no Default: SetFreqTop's lower limit is the channel's current Frequency, which a
    // fixed bound cannot hold, and the default falls to 0.
    add("LFM.FreqTop", {.Unit = U::KiloHertz, .Max = C::FREQUENCY_TOP}, lfm, &L::FreqTop,
        &L::SetFreqTop);
    // The time rows have no Default, so QvGen4DefaultValue gives 0, below TIME_BOT.
    add("LFM.Tinc0", time, lfm, &L::Tinc0, &L::SetTinc0);
    add("LFM.Tinc1", time, lfm, &L::Tinc1, &L::SetTinc1);
    add("LFM.Tdec0", time, lfm, &L::Tdec0, &L::SetTdec0);
    add("LFM.Tdec1", time, lfm, &L::Tdec1, &L::SetTdec1);

    using D = TQvGen4DDSMod;
    auto dds = [Chan](TQvGen4& g) -> D& { return Chan(g).DDSMod; };
    const TInfo dwell{
        .Unit = U::Nanosecond, .Min = D::TIME_BOT, .Max = D::TIME_TOP, .Default = 1000};
    add("DDSMod.F1", carrier, dds, &D::F1, &D::SetF1);
    add("DDSMod.F2", carrier, dds, &D::F2, &D::SetF2);
    add("DDSMod.F3", carrier, dds, &D::F3, &D::SetF3);
    add("DDSMod.F4", carrier, dds, &D::F4, &D::SetF4);
    add("DDSMod.dF", {.Unit = U::Hertz, .Min = 0, .Max = D::FREQ_DEVIAT_MAX, .Default = 1000}, dds,
        &D::dF, &D::Set_dF);
    add("DDSMod.Ph1", phase(0), dds, &D::Ph1, &D::SetPh1);
    add("DDSMod.Ph2", phase(180), dds, &D::Ph2, &D::SetPh2);
    add("DDSMod.Ph3", phase(90), dds, &D::Ph3, &D::SetPh3);
    add("DDSMod.Ph4", phase(270), dds, &D::Ph4, &D::SetPh4);
    add("DDSMod.dPh", {.Unit = U::Degree, .Min = 0, .Max = D::PHASE_DEVIAT_MAX, .Default = 90}, dds,
        &D::dPh, &D::Set_dPh);
    add("DDSMod.T1", dwell, dds, &D::T1, &D::SetT1);
    add("DDSMod.T2", dwell, dds, &D::T2, &D::SetT2);
    add("DDSMod.T3", dwell, dds, &D::T3, &D::SetT3);
    add("DDSMod.T4", dwell, dds, &D::T4, &D::SetT4);
    add("DDSMod.Mode", {.Default = QGTMs_BxSK}, dds, &D::Mode, &D::SetMode);
    add("DDSMod.Type", {.Default = QGAFPms_freq}, dds, &D::Type, &D::SetType);
    add("DDSMod.UseExtTimes", {.Default = false}, dds, &D::UseExtTimes, &D::SetUseExtTimes);
    add("DDSMod.ContBidiRamp", {.Default = true}, dds, &D::ContBidiRamp, &D::SetContBidiRamp);
    add("DDSMod.Fm",
        {.Unit = U::Hertz, .Min = D::FREQ_MOD_BOT, .Max = D::FREQ_MOD_TOP, .Default = 1000}, dds,
        &D::Fm, &D::SetFm);
    add("DDSMod.MathFuncType", {.Default = QMFT_sin}, dds, &D::MathFuncType, &D::SetMathFuncType);
    add("DDSMod.CC", shape, dds, &D::CC, &D::SetCC);
    // A plain count with no unit, bounded by READINGS_MIN and READINGS_MAX.
    add("DDSMod.ReadingsCntMin", {.Min = D::READINGS_MIN, .Max = D::READINGS_MAX, .Default = 32},
        dds, &D::ReadingsCntMin, &D::SetReadingsCntMin);
}

// Row order is the table's order: reference clock, options, then all ChA rows, then all ChB rows.
std::vector<TQvGen4Param> BuildParams() {
    std::vector<TQvGen4Param> rows;
    // The generator-wide rows pick the generator itself or its Options.
    auto gen = [](TQvGen4& g) -> TQvGen4& { return g; };
    auto opt = [](TQvGen4& g) -> TQvGen4Options& { return g.Options; };
    using G = TQvGen4;
    using O = TQvGen4Options;
    rows.push_back(Row("UseExtRefFreq", {.Default = G::USEEXTREFFREQ_DEF}, gen, &G::UseExtRefFreq,
                       &G::SetUseExtRefFreq));
    rows.push_back(Row("RefFreq",
                       {.Unit = U::MegaHertz,
                        .Min = G::REFFREQ_MIN,
                        .Max = G::REFFREQ_MAX,
                        .Default = G::REFFREQ_DEF},
                       gen, &G::RefFreq, &G::SetRefFreq));
    rows.push_back(
        Row("FreqScale",
            {.Min = G::FREQSCALE_MIN, .Max = G::FREQSCALE_MAX, .Default = G::FREQSCALE_DEF}, gen,
            &G::FreqScale, &G::SetFreqScale));
    rows.push_back(Row("Options.EnableDuplexIntMod", {.Default = false}, opt,
                       &O::EnableDuplexIntMod, &O::SetEnableDuplexIntMod));
    rows.push_back(Row("Options.OverModulationNotify", {.Default = true}, opt,
                       &O::OverModulationNotify, &O::SetOverModulationNotify));
    AddChannel(rows, "ChA.", [](TQvGen4& g) -> TQvGen4Channel& { return g.ChA; });
    AddChannel(rows, "ChB.", [](TQvGen4& g) -> TQvGen4Channel& { return g.ChB; });
    return rows;
}

} // namespace

// Built once on first call by a function-local static; the vector is never changed afterwards, so
// row pointers and references handed out stay valid for the program's life.
const std::vector<TQvGen4Param>& QvGen4Params() {
    static const std::vector<TQvGen4Param> rows = BuildParams();
    return rows;
}

// A linear scan that returns the first row with exactly that name, or nullptr when none matches.
const TQvGen4Param* QvGen4FindParam(std::string_view Name) {
    for (const auto& row : QvGen4Params()) {
        if (row.Name == Name) {
            return &row;
        }
    }
    return nullptr;
}

// An unknown name throws std::logic_error with the name in its text.
const TQvGen4Param& QvGen4Param(std::string_view Name) {
    if (const TQvGen4Param* row = QvGen4FindParam(Name)) {
        return *row;
    }
    throw std::logic_error("no property " + std::string(Name));
}

// A row without Default becomes 0 of its kind.
TQvGen4Value QvGen4DefaultValue(const TQvGen4Param& Param) {
    const double v = Param.Default.value_or(0);
    switch (Param.Type.Kind) {
    case TQvGen4Kind::Bool:
        return v != 0;
    case TQvGen4Kind::Int:
    case TQvGen4Kind::Enum:
        // Rounded to the nearest whole number, with halves away from zero, so 0.5 would give 1.
        return static_cast<std::int64_t>(std::llround(v));
    case TQvGen4Kind::Double:
        return v;
    }
    return v;
}

// The power of ten from the row's unit to its base unit: KiloHertz gives 3, since 1000 kHz is 10^6
// Hz, and Microsecond gives -6.
int QvGen4UnitExponent(TQvGen4Unit Unit) {
    switch (Unit) {
    case U::KiloHertz:
        return 3;
    case U::MegaHertz:
        return 6;
    case U::Millisecond:
        return -3;
    case U::Microsecond:
        return -6;
    case U::Nanosecond:
        return -9;
    case U::Fraction:
        return 2;
    case U::None:
    case U::Hertz:
    case U::Percent:
    case U::Degree:
        return 0;
    }
    return 0;
}

// The reference clock and the conversions between physical values and register codes.
#include "QvGen4.h"
#include "QvGen4Errors.h"
#include "QvGen4Messages.h"
#include "QvGen4Property.h"

#include "QvMathFun.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The register code of a value already scaled to code units: rounded half to even, never below
// 0 (a negative code would go out with all its low bits set, i.e. as full scale), and only its
// low 32 bits kept, as the registers take them.
std::int32_t ToCode(double Scaled) {
    const double r = std::nearbyint(Scaled);
    if (!(r > 0)) { // also NaN
        return 0;
    }
    return static_cast<std::int32_t>(Low32(r)); // infinity has no low bits to keep: 0
}

// Conversion factors. The frequency word is 32 bits per generator clock (GenFreq, in MHz);
// amplitude and phase codes are 14 bits per full scale and per turn.
constexpr double FreqCodePerHzMHz = 4294.967296;         // 2^32 / 10^6
constexpr double HzMHzPerFreqCode = 0.000232830643654;   // 10^6 / 2^32
constexpr double AmplCodePerPercent = 163.84;            // 2^14 / 100
constexpr double PercentPerAmplCode = 0.0061035156;      // 100 / 2^14
constexpr double PhaseCodePerDegree = 45.51111111111111; // 2^14 / 360
constexpr double DegreesPerPhaseCode = 0.0219726563;     // 360 / 2^14
constexpr double AmplRatioPerdB = 1.1220184543019633;    // 10^(1/20)

} // namespace

void TQvGen4::CalcGenFreq() {
    FGenFreq = static_cast<double>(FFreqScale) * FRefFreq;
}

void TQvGen4::SetUseExtRefFreq(bool Value) {
    if (!AssignProperty(FUseExtRefFreq, Value)) {
        return;
    }
    if (!Value) {
        FRefFreq = REFFREQ_DEF;
        FFreqScale = FREQSCALE_DEF;
        CalcGenFreq();
    }
    TryUpdateMode();
}

TQvGen4::TClockCheck TQvGen4::CheckClock(double RefFreq, int FreqScale) {
    // NaN fails both comparisons.
    if (!(RefFreq >= REFFREQ_MIN && RefFreq <= REFFREQ_MAX)) {
        return {TClockFault::RefFreq, QvGen4Text::RefFreqRange};
    }
    if (FreqScale < FREQSCALE_MIN || FreqScale > FREQSCALE_MAX) {
        return {TClockFault::FreqScale,
                QvGen4Message(QvGen4Text::FreqScaleRange,
                              {std::to_string(FREQSCALE_MIN), std::to_string(FREQSCALE_MAX)})};
    }
    return {};
}

void TQvGen4::SetRefFreq(double Value) {
    if (FUseExtRefFreq && AssignProperty(FRefFreq, Value, [this](double v) {
            return CheckClock(v, FFreqScale).Fault == TClockFault::None;
        })) {
        CalcGenFreq();
    }
}

void TQvGen4::SetFreqScale(int Value) {
    if (FUseExtRefFreq && AssignProperty(FFreqScale, std::min(Value, FREQSCALE_MAX), [this](int v) {
            return CheckClock(FRefFreq, v).Fault == TClockFault::None;
        })) {
        CalcGenFreq();
    }
}

void TQvGen4::WriteExtFreqScale() {
    WriteCmdFTPort(TQvGen4Cmd(QGCN_A, QGC_FreqScale, static_cast<std::uint8_t>(FFreqScale)));
}

std::int32_t TQvGen4::Conv_FreqToCode(double Hz) const {
    // The setters keep the clock usable; should it not be, refuse to make up a frequency word
    // rather than send one the instrument would misread, and say which part is wrong.
    if (const TClockCheck check = CheckClock(FRefFreq, FFreqScale);
        check.Fault != TClockFault::None) {
        throw EQvGen4Error(QvGen4Message(QvGen4Text::ClockNotSet, {check.Message}));
    }
    const double factor = FreqCodePerHzMHz / FGenFreq;
    return ToCode(Hz * factor - 1);
}

double TQvGen4::Conv_CodeToFreq(double Code) const {
    const double factor = HzMHzPerFreqCode * FGenFreq;
    return (Code + 1) * factor;
}

std::int32_t TQvGen4::Conv_AmplToCode(double Percent) {
    return ToCode(Percent * AmplCodePerPercent - 1);
}

double TQvGen4::Conv_CodeToAmpl(double Code) {
    return (Code + 1) * PercentPerAmplCode;
}

std::int32_t TQvGen4::Conv_PhaseToCode(double Degrees) {
    return ToCode(Degrees * PhaseCodePerDegree);
}

double TQvGen4::Conv_CodeToPhase(double Code) {
    const double p = Code * DegreesPerPhaseCode;
    return p >= 360 ? p - 1080 : p;
}

double TQvGen4::Conv_AmplTodB(double Percent) {
    return 20 * std::log10(Percent * 0.01);
}

double TQvGen4::Conv_AdBToAmpl(double dB) {
    return 100 * std::pow(AmplRatioPerdB, dB);
}

double TQvGen4::Conv_Value(double Value, double From, double To) {
    const double q = From / To;
    return Value * q;
}

double TQvGen4::Conv_Value(double Value, double From, double To, signed char Digits) {
    const double unit = std::pow(10.0, Digits);
    return std::nearbyint(Conv_Value(Value, From, To) / unit) * unit;
}

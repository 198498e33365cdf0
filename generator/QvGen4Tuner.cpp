/*
 * Holds a channel's tuning settings and turns them into instrument traffic. The Type and Scale
 * setters ask the owning channel to update its mode, and the SetMode…Tune calls send a
 * centre-value frame followed by a depth frame. The polling timer is created lazily from the
 * generator; each tick queries the ADC word and hands the channel to OnADCTimer. Reading converts
 * that word through the generator's code conversions, and ShownReading rounds the result for
 * display.
 */
#include "QvGen4Tuner.h"
#include "QvGen4Messages.h"

#include "QvGen4.h"
#include "QvGen4Errors.h"
#include "QvGen4Property.h"

#include <cmath>

TQvGen4Tuner::~TQvGen4Tuner() {
    // Only the timer is touched: the generator may already be half gone.
    FADCTimerEnabled = false;
    ReleaseADCTimer();
}

void TQvGen4Tuner::SetType(TQvGen4AFPModes Value) {
    if (AssignProperty(FType, Value)) {
        FOwner.UpdateMode();
    }
}

void TQvGen4Tuner::SetScale(std::int32_t Value) {
    if (AssignProperty(FScale, Value)) {
        FOwner.UpdateMode();
    }
}

// Frequency needs the owning generator's conversion, while amplitude and phase use static ones;
// any type other than frequency or amplitude falls through to the phase conversion.
double TQvGen4Tuner::Reading() const {
    const auto code = static_cast<double>(FADCValue);
    switch (FType) {
    case QGAFPms_freq:
        return FOwner.Owner().Conv_CodeToFreq(code);
    case QGAFPms_ampl:
        return TQvGen4::Conv_AmplTodB(TQvGen4::Conv_CodeToAmpl(code));
    case QGAFPms_phase:
        break;
    }
    return TQvGen4::Conv_CodeToPhase(code);
}

TQvGen4Tuner::TShownReading TQvGen4Tuner::ShownReading() const {
    const double value = Reading();
    // + 0.0: a reading rounded to -0 shows as 0 (a full-scale level reads "0 dB").
    switch (FType) {
    case QGAFPms_freq:
        // From depth code 10 up, the value is shown in whole kHz, so a reading of 12345.6 Hz shows
        // as 12 kHz; below that depth it shows as 12346 Hz.
        if (FScale >= KILOHERTZ_SCALE) {
            return {std::nearbyint(value / 1000) + 0.0, QvGen4Text::UnitKilohertz};
        }
        return {std::nearbyint(value) + 0.0, QvGen4Text::UnitHertz};
    case QGAFPms_ampl:
        return {TQvGen4::Conv_Value(value, 1, 1, -3) + 0.0, "dB"};
    case QGAFPms_phase:
        break;
    }
    return {TQvGen4::Conv_Value(value, 1, 1, -2) + 0.0, "°"};
}

void TQvGen4Tuner::SetADCTimerEnabled(bool Value) {
    if (AssignProperty(FADCTimerEnabled, Value)) {
        UpdateADCTimer();
    }
}

void TQvGen4Tuner::SetADCTimerInterval(std::int32_t Value) {
    if (AssignProperty(FADCTimerInterval, Value, [](std::int32_t v) { return v >= 0; })) {
        UpdateADCTimer();
    }
}

void TQvGen4Tuner::LoadStored(const TStored& Value) {
    FType = Value.Type;
    FScale = Value.Scale;
    FADCTimerEnabled = Value.ADCTimerEnabled;
    FADCTimerInterval = Value.ADCTimerInterval;
}

// The centre frame goes out before the depth frame. Scale is cut to its low byte, so a Scale of
// 300 is sent as 44.
void TQvGen4Tuner::SendTuneFrames(TQvGen4AFPModes Param, TQvGen4Commands DepthCode) {
    TQvGen4& gen = FOwner.Owner();
    gen.WriteCmdFTPort(FOwner.CentreValueFrame(Param));
    gen.WriteCmdFTPort(
        TQvGen4Cmd(FOwner.ChannelType(), DepthCode, static_cast<std::uint8_t>(FScale)));
}

void TQvGen4Tuner::SetModeFreqTune() {
    SendTuneFrames(QGAFPms_freq, QGC_TuneFreq);
}

void TQvGen4Tuner::SetModeAmplTune() {
    SendTuneFrames(QGAFPms_ampl, QGC_TuneAmpl);
}

void TQvGen4Tuner::SetModePhaseTune() {
    SendTuneFrames(QGAFPms_phase, QGC_TunePhase);
}

void TQvGen4Tuner::UpdateADCTimer() {
    // Stopping first means that every early return below leaves the timer disarmed, so a change
    // that no longer allows polling also stops it.
    if (FTimer) {
        FTimer->Stop();
    }
    TQvGen4& gen = FOwner.Owner();
    if (FADCTimerInterval <= 0 || !FADCTimerEnabled || !gen.Active() ||
        FOwner.Mode() != QGMdC_tuning) {
        return;
    }
    // The timer is made once and then kept; after ReleaseADCTimer drops it, the next call here
    // takes a new one.
    if (!FTimer) {
        FTimer = gen.CreateTimer([this] { ADCTimer(); });
    }
    // A factory that gives no timer and a timer that refuses to start both end in the same
    // exception.
    if (!FTimer || !FTimer->Start(static_cast<std::uint32_t>(FADCTimerInterval))) {
        throw EQvGen4OutOfResources(QvGen4Text::NoTimer);
    }
}

void TQvGen4Tuner::ReleaseADCTimer() {
    if (FTimer) {
        FTimer->Stop();
        FTimer.reset();
    }
}

void TQvGen4Tuner::ADCTimer() {
    try {
        GetADCValue();
    } catch (...) {
        // A failed poll rethrows its error unchanged, and OnADCTimer is not raised for it.
        if (FTimer) {
            FTimer->Stop();
        }
        throw;
    }
    TQvGen4& gen = FOwner.Owner();
    if (gen.OnADCTimer) {
        gen.OnADCTimer(FOwner);
    }
}

void TQvGen4Tuner::GetADCValue() {
    TQvGen4& gen = FOwner.Owner();
    // The query has no channel-B variant and goes out as its code byte alone.
    if (!gen.WriteCmdFTPort(TQvGen4Cmd(FOwner.ChannelType(), QGC_ADCQuery, 0, 0, 0, 0, 0, 1))) {
        return;
    }
    std::uint8_t r[4] = {};
    if (!gen.ReadBytesFromFTPort(r, sizeof r)) {
        return;
    }
    // The answer is big-endian, so the bytes 12 34 56 78 give 0x12345678.
    std::uint32_t v =
        std::uint32_t{r[0]} << 24 | std::uint32_t{r[1]} << 16 | std::uint32_t{r[2]} << 8 | r[3];
    if (FType == QGAFPms_ampl || FType == QGAFPms_phase) {
        // Amplitude and phase words sit in the upper half, so 0x12345678 becomes 0x1234.
        v >>= 16;
    }
    FADCValue = v;
}

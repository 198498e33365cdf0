/*
 * Keeps one channel's carrier settings and turns them into command frames. Each setter
 * range-checks a frequency in kHz, an amplitude in percent or a phase in degrees. It stores the
 * value only when it is accepted and has changed, then asks the owning generator to re-apply its
 * mode. The frequency and phase checks report refusals through the generator's OnParamValueError
 * handler, if one is set. The stored values become register codes through the generator's
 * conversions and go out as frames built for this channel's type: frequency first, then amplitude,
 * then phase.
 */
#include "QvGen4Channel.h"

#include "QvGen4.h"
#include "QvGen4Property.h"

// Members are initialised in declaration order, so the sub-objects receive this channel before the
// carrier gets its 1000 kHz, 100 % and 0° defaults.
TQvGen4Channel::TQvGen4Channel(TQvGen4& Owner, TQvGen4ChNames Type)
    : FOwner(Owner), IntModulation(*this), ExtModulation(*this), Tuner(*this), LFM(*this),
      DDSMod(*this), FFrequency(1000), FAmplitude(100), FPhase(0), FChannelType(Type) {}

void TQvGen4Channel::UpdateMode() {
    FOwner.TryUpdateMode();
}

// Only channel A maps to ChB; any other type maps to ChA.
TQvGen4Channel& TQvGen4Channel::GetOtherCh() const {
    if (FChannelType == QGCN_A) {
        return FOwner.ChB;
    }
    return FOwner.ChA;
}

void TQvGen4Channel::Set_sinFrequency(double Value) {
    // A false result means the value was unchanged or refused, and then neither the sweep top nor
    // the mode is touched.
    if (!AssignProperty(FFrequency, Value, [this](double v) { return CheckFreqRange(v); })) {
        return;
    }
    // The sweep never starts above its top: raise the top with the carrier, in whole kHz.
    if (LFM.FFreqTop < FFrequency) {
        LFM.FFreqTop = static_cast<std::int32_t>(FFrequency);
    }
    UpdateMode();
}

void TQvGen4Channel::Set_sinAmplitude(double Value) {
    // Zero is refused and 100 is accepted; a refused amplitude goes unreported because this check
    // bypasses ReportIfRefused.
    if (AssignProperty(FAmplitude, Value, [](double v) { return v > AMPL_BOT && v <= AMPL_TOP; })) {
        UpdateMode();
    }
}

void TQvGen4Channel::SetPhase(double Value) {
    if (AssignProperty(FPhase, Value, [this](double v) { return CheckPhaseRange(v); })) {
        UpdateMode();
    }
}

bool TQvGen4Channel::CheckFreqRange(double Value) {
    return ReportIfRefused(Value >= FREQUENCY_BOT && Value <= FREQUENCY_TOP, QGP_Frequency, Value);
}

bool TQvGen4Channel::CheckPhaseRange(double Value) {
    // 359.9 passes; 360 is refused, since a full turn is the same as 0.
    return ReportIfRefused(Value >= PHASE_BOT && Value < PHASE_TOP, QGP_Phase, Value);
}

bool TQvGen4Channel::ReportIfRefused(bool InRange, TQvGen4Parameters Param, double Value) {
    if (!InRange && FOwner.OnParamValueError) {
        FOwner.OnParamValueError(*this, Param, Value);
    }
    return InRange;
}

// The frequency is converted from kHz to Hz first, and that conversion throws if the reference
// clock settings are unusable.
std::int32_t TQvGen4Channel::CarrierCode(TQvGen4AFPModes Type) const {
    switch (Type) {
    case QGAFPms_freq:
        return FOwner.Conv_FreqToCode(TQvGen4::KHzToHz(FFrequency));
    case QGAFPms_ampl:
        return TQvGen4::Conv_AmplToCode(FAmplitude);
    case QGAFPms_phase:
        return TQvGen4::Conv_PhaseToCode(FPhase);
    }
    return 0;
}

TQvGen4Cmd TQvGen4Channel::CarrierFrame(std::uint8_t Code, TQvGen4AFPModes Type) const {
    // Amplitude and phase codes are cut to their low 16 bits; 100 % gives 16384 - 1 = 16383, which
    // fits.
    const auto code = static_cast<std::uint32_t>(CarrierCode(Type));
    if (Type == QGAFPms_freq) {
        return TQvGen4Cmd::With32(FChannelType, Code, code);
    }
    return TQvGen4Cmd::With16(FChannelType, Code, static_cast<std::uint16_t>(code));
}

void TQvGen4Channel::SetOpened(bool Value) {
    // The output command is written on every call, even when the state does not change.
    FOpened = Value;
    FOwner.WriteCmdFTPort(TQvGen4Cmd(FChannelType, Value ? QGC_OutputOn : QGC_OutputOff));
}

void TQvGen4Channel::WriteAFPtoGen() {
    FOwner.WriteCmdFTPort(CarrierFrame(QGC_Frequency, QGAFPms_freq));
    FOwner.WriteCmdFTPort(CarrierFrame(QGC_Amplitude, QGAFPms_ampl));
    FOwner.WriteCmdFTPort(CarrierFrame(QGC_Phase, QGAFPms_phase));
}

void TQvGen4Channel::SetModeSinGeneration() {
    SetOpened(true);
    WriteAFPtoGen();
}

void TQvGen4Channel::UpdateDependentTimers() {
    Tuner.UpdateADCTimer();
}

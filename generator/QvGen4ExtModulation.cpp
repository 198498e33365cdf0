/*
 * Drives a channel's external modulation by writing frames to the owning generator's port. The
 * setters store Type or Scale and ask the channel to update its mode, while LoadStored restores
 * both without any update. The SetMode calls send the centre-value frame for their parameter
 * first, and a start frame only when Start is set. Start frames carry Scale cut to its low byte
 * and the selector from GetTypeAsInt. The static starters read both channels' fields directly and
 * address their one frame to channel A.
 */
#include "QvGen4ExtModulation.h"

#include "QvGen4.h"
#include "QvGen4Property.h"

void TQvGen4ExtModulation::SetType(TQvGen4AFPModes Value) {
    // UpdateMode runs only when AssignProperty reports a change, so repeating the current type
    // triggers no update.
    if (AssignProperty(FType, Value)) {
        FOwner.UpdateMode();
    }
}

void TQvGen4ExtModulation::SetScale(std::int32_t Value) {
    if (AssignProperty(FScale, Value)) {
        FOwner.UpdateMode();
    }
}

// Unlike the setters, no UpdateMode follows here.
void TQvGen4ExtModulation::LoadStored(const TStored& Value) {
    FType = Value.Type;
    FScale = Value.Scale;
}

void TQvGen4ExtModulation::SetModeMod(TQvGen4AFPModes Param, bool Start, bool SumInputs) {
    // The centre value goes out before any start frame.
    FOwner.Owner().WriteCmdFTPort(FOwner.CentreValueFrame(Param));
    if (Start) {
        StartSingleModulation(SumInputs);
    }
}

void TQvGen4ExtModulation::SetModeFreqMod(bool Start, bool SumInputs) {
    SetModeMod(QGAFPms_freq, Start, SumInputs);
}

void TQvGen4ExtModulation::SetModeAmplMod(bool Start, bool SumInputs) {
    SetModeMod(QGAFPms_ampl, Start, SumInputs);
}

void TQvGen4ExtModulation::SetModePhaseMod(bool Start, bool SumInputs) {
    SetModeMod(QGAFPms_phase, Start, SumInputs);
}

void TQvGen4ExtModulation::StartSingleModulation(bool SumInputs) {
    // Only the low byte is sent: a Scale of 300 goes out as 44, and -1 as 255.
    const auto scale = static_cast<std::uint8_t>(FScale);
    const TQvGen4ChNames ch = FOwner.ChannelType();
    if (!SumInputs) {
        FOwner.Owner().WriteCmdFTPort(TQvGen4Cmd(ch, QGC_ExtModStart, scale, GetTypeAsInt()));
        return;
    }
    // The summing start has one code for either channel (no channel-B variant) and carries
    // both depths.
    const auto other = static_cast<std::uint8_t>(FOwner.GetOtherCh().ExtModulation.Scale());
    FOwner.Owner().WriteCmdFTPort(TQvGen4Cmd(ch, QGC_ExtModA12, scale, other, GetTypeAsInt()));
}

void TQvGen4ExtModulation::StartDoubleModulation(TQvGen4Channel& A, TQvGen4Channel& B) {
    const TQvGen4ExtModulation& a = A.ExtModulation;
    const TQvGen4ExtModulation& b = B.ExtModulation;
    // One frame carries A's depth and selector, then B's.
    A.Owner().WriteCmdFTPort(TQvGen4Cmd(QGCN_A, QGC_ExtModDouble,
                                        static_cast<std::uint8_t>(a.FScale), a.GetTypeAsInt(),
                                        static_cast<std::uint8_t>(b.FScale), b.GetTypeAsInt()));
}

void TQvGen4ExtModulation::StartDuplexModulation(TQvGen4Channel& A) {
    const TQvGen4ExtModulation& a = A.ExtModulation;
    A.Owner().WriteCmdFTPort(TQvGen4Cmd(QGCN_A, QGC_ExtModDuplex,
                                        static_cast<std::uint8_t>(a.FScale), a.GetTypeAsInt()));
}

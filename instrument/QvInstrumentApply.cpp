// What each frame and data block does to the instrument, and the monitor line that says so.
#include "QvVirtualInstrument.h"

#include "QvInstrumentTexts.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

namespace T = QvInstrumentText;

// A line of the monitor from a template of the instrument's list and its fields.
TQvText Say(const char* Template, std::vector<TQvText> Fields = {}) {
    // Every monitor line and error reason built in this file goes through here, so all of them
    // come from the same QvInstrument text list, with Fields filling the template's places in
    // order.
    return TQvText("QvInstrument", Template, std::move(Fields));
}

// A number as the operator reads it: with a decimal comma in Russian, the decimal mark of the
// language the line is shown in otherwise.
TQvText Num(double Value, int Decimals) {
    char buf[64];
    // With Decimals 0 no point is printed and the plain digits are returned as they are; otherwise
    // the two parts go to the DecimalNumber template, e.g. Num(2.5, 1) prints "2.5" and passes "2"
    // and "5".
    std::snprintf(buf, sizeof buf, "%.*f", Decimals, Value);
    const std::string text = buf;
    const auto point = text.find('.');
    if (point == std::string::npos) {
        return text;
    }
    return Say(T::DecimalNumber, {text.substr(0, point), text.substr(point + 1)});
}

std::string Hex(std::uint32_t Value, int Digits) {
    char buf[16];
    // Digits is a minimum width padded with zeros: Hex(5, 8) gives "0x00000005" and Hex(0xAB, 2)
    // gives "0xAB"; ten characters fit the buffer.
    std::snprintf(buf, sizeof buf, "0x%0*X", Digits, Value);
    return buf;
}

const char* OutputName(TQvGen4ChNames Out) {
    // Any value other than B is shown as A.
    return Out == QGCN_B ? "B" : "A";
}

std::uint32_t U32(const std::uint8_t* b) {
    // Parameter bytes are read most significant first: 12 34 56 78 gives 0x12345678. U16 and U24
    // below read the same way.
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}
std::uint16_t U16(const std::uint8_t* b) {
    return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
}
std::uint32_t U24(const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 16 | std::uint32_t{b[1]} << 8 | b[2];
}

// The parameter selector of the start frames: 3 frequency, 1 amplitude, 2 phase.
std::optional<TQvGen4AFPModes> Selector(std::uint8_t Value) {
    switch (Value) {
    case 3:
        return QGAFPms_freq;
    case 1:
        return QGAFPms_ampl;
    case 2:
        return QGAFPms_phase;
    default:
        // Any other value is no known parameter, and every caller rejects its frame on it.
        return std::nullopt;
    }
}

// Any value other than amplitude or phase is named as frequency.
TQvText ParamGenitive(TQvGen4AFPModes P) {
    switch (P) {
    case QGAFPms_ampl:
        return Say(T::OfAmplitude);
    case QGAFPms_phase:
        return Say(T::OfPhase);
    default:
        return Say(T::OfFrequency);
    }
}

// Clears tuning, both the running and the prepared state of internal modulation, and external
// modulation. Sweep, memory and the carrier registers are left as they are, so callers that need
// those cleared do it themselves.
void StopModes(TQvOutputState& Out) {
    Out.Tuning.Active = false;
    Out.IntMod.Running = false;
    Out.IntMod.Prepared = false;
    Out.ExtMod.Running = false;
}

// "A", "B" or "A и B": the outputs a common start reached.
void AddOutputName(TQvText& Who, TQvGen4ChNames Out) {
    Who = Who.Empty() ? TQvText(OutputName(Out)) : Say(T::BothOutputs, {Who, OutputName(Out)});
}

} // namespace

namespace {

// The code count comes from QvDepthCodes. 16384 codes stand for 100 % of amplitude or 360° of
// phase, so 8192 codes give ±50.000 %. For frequency the codes are tuning-word steps of
// clock/2^32: 1000 codes at a 100 MHz clock give about 23.283 Hz.
TQvText DepthText(const TQvVirtualInstrument& I, TQvGen4AFPModes P, std::uint8_t Scale) {
    const double codes = QvDepthCodes(P, Scale);
    switch (P) {
    case QGAFPms_ampl:
        return "±" + Num(codes * 100.0 / 16384, 3) + " %";
    case QGAFPms_phase:
        return "±" + Num(codes * 360.0 / 16384, 3) + "°";
    default:
        return Say(T::DepthHz, {Num(codes * I.GeneratorClockMHz() * 1e6 / 4294967296.0, 3)});
    }
}

// The modulated parameter, the raw scale byte and the depth it gives, in one line.
TQvText ModText(const TQvVirtualInstrument& I, TQvGen4AFPModes P, std::uint8_t Scale) {
    return Say(T::Modulation, {ParamGenitive(P), std::to_string(Scale), DepthText(I, P, Scale)});
}

TQvText IntModText(const TQvIntModState& M) {
    // When the output holds a table, the line adds its reading count and the modulation frequency
    // that follows from it; without a table only the reading rate can be given.
    if (const std::size_t n = M.Readings()) {
        return Say(T::IntModRateTable,
                   {ParamGenitive(M.Parameter), std::to_string(M.Divider),
                    Num(M.ReadingRateHz(), 1), std::to_string(n), Num(M.ModulationHz(), 3)});
    }
    return Say(T::IntModRate,
               {ParamGenitive(M.Parameter), std::to_string(M.Divider), Num(M.ReadingRateHz(), 1)});
}

TQvText ProfileText(const TQvProfile& P) {
    TQvText s = Say(T::Profile,
                    {std::to_string(P.StepTime), std::to_string(P.Start), std::to_string(P.End)});
    // The playback byte picks the ending. For 0x00 the duration is StepTime·10·(End−Start+1), e.g.
    // StepTime 5 over words 0 to 9 gives 500. Any other value is printed as a hex byte.
    switch (P.Playback) {
    case 0x80:
        return s + Say(T::ProfileLoop);
    case 0x60:
        return s + Say(T::ProfileUpDown);
    case 0x00:
        return s + Say(T::ProfileSymbol, {Num(P.StepTime * 10.0 * (P.End - P.Start + 1), 0)});
    default:
        return s + Say(T::ProfileMode, {Hex(P.Playback, 2)});
    }
}

} // namespace

// One frame on its way through the handler table: its parameter bytes, the output it addresses
// and the monitor line it fills in. Nested in the instrument, so that the handlers reach its state.
struct TQvVirtualInstrument::TFrame {
    using THandler = void (*)(TFrame&);

    // The instrument whose state the handlers change and whose log they fill.
    TQvVirtualInstrument& I;
    const TQvStreamItem& Item;
    TQvGen4Commands Base;   // the channel-A code of the frame
    TQvGen4ChNames OutName; // the output it addresses; A for frames of the whole instrument
    // FState of OutName, so a handler writing Out changes the output the code addresses. Frames of
    // the whole instrument see A here.
    TQvOutputState& Out;
    const std::uint8_t* P; // parameter bytes 1 to 5 at P[0] to P[4]
    // Starts as the output's name, or "—" when the code names none. Handlers that act on both
    // outputs, or on A alone, replace it before the line is logged.
    std::string Channel;   // of the monitor line
    // Filled by the handler; ApplyFrame logs it unless the frame was rejected.
    TQvText Text{};
    // Set only by Reject, so that ApplyFrame does not log a second line for a frame whose error is
    // already logged.
    bool Rejected = false;

    TQvInstrumentState& State() { return I.FState; }
    TQvOutputState& A() { return I.FState[QGCN_A]; }
    TQvOutputState& B() { return I.FState[QGCN_B]; }
    // The frame is a protocol error: it changes nothing and its line is the error's.
    void Reject(TQvText Why) {
        // The error carries the frame's offset and its raw bytes. Each handler that calls this
        // returns at once, before changing any state.
        I.ProtocolError(Item.Offset, Channel, std::move(Why), Item.Bytes);
        Rejected = true;
    }

    static THandler HandlerFor(TQvGen4Commands Base);

    // The handlers, in the order of the table below.
    static void Reset(TFrame& F);
    static void OutputSwitch(TFrame& F);
    static void Frequency(TFrame& F);
    static void Amplitude(TFrame& F);
    static void Phase(TFrame& F);
    static void FreqScale(TFrame& F);
    static void Update(TFrame& F);
    static void Control(TFrame& F);
    static void SweepTop(TFrame& F);
    static void RampOrSegment(TFrame& F);
    static void TableHeader(TFrame& F);
    static void DDSMemHeader(TFrame& F);
    static void CentreValue(TFrame& F);
    static void SymbolSelect(TFrame& F);
    static void Tune(TFrame& F);
    static void SweepStart(TFrame& F);
    static void SweepTiming(TFrame& F);
    static void IntModStart(TFrame& F);
    static void IntModStop(TFrame& F);
    static void IntModDoubleStart(TFrame& F);
    static void IntModDoubleStop(TFrame& F);
    static void ExtModStart(TFrame& F);
    static void ExtModDouble(TFrame& F);
    static void ExtTimes(TFrame& F);
    static void ADCQuery(TFrame& F);
    static void Unhandled(TFrame& F);

private:
    static void Ramp(TFrame& F, TQvRamp& R, bool Rise);
    static void Segment(TFrame& F, std::size_t Index);
};

// Several codes share one handler, which then tells them apart by F.Base.
TQvVirtualInstrument::TFrame::THandler
TQvVirtualInstrument::TFrame::HandlerFor(TQvGen4Commands Base) {
    struct TEntry {
        TQvGen4Commands Code;
        THandler Handler;
    };
    static constexpr TEntry entries[] = {
        {QGC_Reset, Reset},
        {QGC_OutputOn, OutputSwitch},
        {QGC_OutputOff, OutputSwitch},
        {QGC_Frequency, Frequency},
        {QGC_Amplitude, Amplitude},
        {QGC_Phase, Phase},
        {QGC_FreqScale, FreqScale},
        {QGC_UpdateDDSs, Update},
        {QGC_NoUpdateDDSs, Update},
        {QGC_Control, Control},
        {QGC_SweepTop, SweepTop},
        {QGC_Ramp0, RampOrSegment},
        {QGC_Ramp1, RampOrSegment},
        {QGC_Symbol2, RampOrSegment},
        {QGC_Symbol3, RampOrSegment},
        {QGC_TableHeader, TableHeader},
        {QGC_DDSMemHeader, DDSMemHeader},
        {QGC_CentreValue, CentreValue},
        {QGC_SymbolSelect, SymbolSelect},
        {QGC_TuneFreq, Tune},
        {QGC_TuneAmpl, Tune},
        {QGC_TunePhase, Tune},
        {QGC_SweepStart, SweepStart},
        {QGC_SweepRise, SweepTiming},
        {QGC_SweepFall, SweepTiming},
        {QGC_IntModStart, IntModStart},
        {QGC_IntModDoubleCmd, IntModStart},
        {QGC_IntModDuplex, IntModStart},
        {QGC_IntModStop, IntModStop},
        {QGC_IntModDoubleStart, IntModDoubleStart},
        {QGC_IntModDoubleStop, IntModDoubleStop},
        {QGC_ExtModStart, ExtModStart},
        {QGC_ExtModA12, ExtModStart},
        {QGC_ExtModDuplex, ExtModStart},
        {QGC_ExtModDouble, ExtModDouble},
        {QGC_ExtTimes, ExtTimes},
        {QGC_ADCQuery, ADCQuery},
    };
    // Built once, on the first call. Each of the 256 code bytes starts as Unhandled and is then
    // overwritten by its entry, so a code missing from the list is still logged, with its hex
    // byte.
    static const std::array<THandler, 256> byCode = [] {
        std::array<THandler, 256> table;
        table.fill(Unhandled);
        for (const TEntry& e : entries) {
            table[e.Code] = e.Handler;
        }
        return table;
    }();
    return byCode[Base];
}

void TQvVirtualInstrument::ApplyFrame(const TQvStreamItem& Item) {
    const std::uint8_t* f = Item.Bytes.data();
    // A code that cannot be decoded gets no handler; its error line names no output.
    if (Item.Kind == TQvStreamItem::UnknownCode) {
        ProtocolError(Item.Offset, "—", Say(T::UnknownCode, {Hex(f[0], 2)}), Item.Bytes);
        return;
    }
    // Any item other than UnknownCode is taken to carry a decodable code, so the optional is
    // dereferenced without a check.
    const TQvFrameCode code = *QvDecodeCode(f[0]);
    // Codes that name no output act on A's state.
    const TQvGen4ChNames outName = code.Output.value_or(QGCN_A);
    // A block header whose end lies before its start: the two numbers are header bytes 1–2 and
    // 3–4.
    if (Item.Kind == TQvStreamItem::BadHeader) {
        ProtocolError(
            Item.Offset, OutputName(outName),
            Say(T::BlockEndsBeforeStart, {std::to_string(U16(f + 1)), std::to_string(U16(f + 3))}),
            Item.Bytes);
        return;
    }
    TFrame frame{*this,
                 Item,
                 code.Base,
                 outName,
                 FState[outName],
                 f + 1,
                 code.Output ? OutputName(*code.Output) : "—"};
    TFrame::HandlerFor(code.Base)(frame);
    // A rejected frame's error line is already logged by Reject.
    if (!frame.Rejected) {
        Log(frame.Channel, frame.Text, f, Item.Bytes.size());
    }
}

// --- The whole instrument and the carrier ---

void TQvVirtualInstrument::TFrame::Reset(TFrame& F) {
    // PowerOn returns the whole instrument to its initial state.
    F.I.PowerOn();
    F.Text = Say(T::Reset);
}

void TQvVirtualInstrument::TFrame::OutputSwitch(TFrame& F) {
    // Both codes come here; On becomes true only for QGC_OutputOn.
    F.Out.On = F.Base == QGC_OutputOn;
    F.Text = Say(F.Out.On ? T::OutputOn : T::OutputOff);
}

void TQvVirtualInstrument::TFrame::Frequency(TFrame& F) {
    // A 32-bit tuning word from bytes 1–4, shown both in hertz and as hex.
    F.Out.FreqWord = U32(F.P);
    F.Text = Say(T::Frequency, {Num(F.I.WordToHz(F.Out.FreqWord), 3), Hex(F.Out.FreqWord, 8)});
}

void TQvVirtualInstrument::TFrame::Amplitude(TFrame& F) {
    // A 16-bit word from bytes 1–2; Phase below reads its word the same way.
    F.Out.AmplWord = U16(F.P);
    F.Text =
        Say(T::Amplitude, {Num(CodeToPercent(F.Out.AmplWord), 3), std::to_string(F.Out.AmplWord)});
}

void TQvVirtualInstrument::TFrame::Phase(TFrame& F) {
    F.Out.PhaseWord = U16(F.P);
    F.Text =
        Say(T::Phase, {Num(CodeToDegrees(F.Out.PhaseWord), 3), std::to_string(F.Out.PhaseWord)});
}

void TQvVirtualInstrument::TFrame::FreqScale(TFrame& F) {
    // Any such frame switches the instrument to the external reference; nothing in this file sets
    // it back to false.
    F.State().Multiplier = F.P[0];
    F.State().ExternalReference = true;
    F.Text = Say(T::ExternalClock,
                 {Num(F.I.FExtRefMHz, 3), std::to_string(F.P[0]), Num(F.I.GeneratorClockMHz(), 3)});
}

void TQvVirtualInstrument::TFrame::Update(TFrame& F) {
    // Both codes come here; the frame changes no state and only gives its line.
    F.Text = Say(F.Base == QGC_UpdateDDSs ? T::UpdateBoth : T::UpdateOne);
}

void TQvVirtualInstrument::TFrame::Control(TFrame& F) {
    TQvOutputState& out = F.Out;
    // Bytes 1–5 become the output's control bytes, which MemoryEnabled, SweepEnabled,
    // MemoryToPhase and KeyingProgram read.
    std::copy(F.P, F.P + 5, out.Control.begin());
    // A control frame ends whatever the output was running. It clears the sweep start and the
    // external keying times too, so those must be sent again after it.
    StopModes(out);
    out.Sweep.Started = false;
    out.Memory.ExternalTimes = false;
    // ExtTimes acts on the output recorded here.
    F.I.FLastControlled = F.OutName;
    F.Text = Say(T::Control, {Hex(F.P[0], 2), Hex(F.P[1], 2)});
    if (out.MemoryEnabled()) {
        F.Text += Say(T::ControlMemory, {Say(out.MemoryToPhase() ? T::ToPhase : T::ToFrequency)});
        // Program 2 is described with ControlKeying2 and program 3 with ControlKeying4; any other
        // program gets ControlNoKeying.
        const int prog = out.KeyingProgram();
        F.Text += Say(prog == 2   ? T::ControlKeying2
                      : prog == 3 ? T::ControlKeying4
                                  : T::ControlNoKeying);
    }
    if (out.SweepEnabled()) {
        F.Text += Say(T::ControlSweep);
    }
    if (!out.MemoryEnabled() && !out.SweepEnabled()) {
        F.Text += Say(T::ControlPlain);
    }
}

// --- Sweep and the synthesizer memory's segments ---

void TQvVirtualInstrument::TFrame::SweepTop(TFrame& F) {
    F.Out.Sweep.TopWord = U32(F.P);
    F.Text =
        Say(T::SweepTop, {Num(F.I.WordToHz(F.Out.Sweep.TopWord), 3), Hex(F.Out.Sweep.TopWord, 8)});
}

// Frames 07 and 08 set the ramps while the memory is off; with the memory on, they and 09, 0A set
// its four segments.
void TQvVirtualInstrument::TFrame::RampOrSegment(TFrame& F) {
    // Relies on Ramp0, Ramp1, Symbol2 and Symbol3 being consecutive codes, which makes the index 0
    // to 3. Only indexes 0 and 1 can be ramps: 0 sets the fall ramp and 1 the rise ramp.
    const int index = F.Base - QGC_Ramp0;
    if (index < 2 && !F.Out.MemoryEnabled()) {
        Ramp(F, index == 0 ? F.Out.Sweep.Fall : F.Out.Sweep.Rise, index == 1);
    } else {
        Segment(F, static_cast<std::size_t>(index));
    }
}

void TQvVirtualInstrument::TFrame::Ramp(TFrame& F, TQvRamp& R, bool Rise) {
    // The rate comes from byte 1 and the 32-bit step from bytes 2–5.
    R.Rate = F.P[0];
    R.Step = U32(F.P + 1);
    const int ticks = R.Ticks();
    F.Text = Say(Rise ? T::SweepRiseStep : T::SweepFallStep,
                 {std::to_string(R.Step), std::to_string(ticks)});
    // With zero ticks, only the step and the tick count are shown. Otherwise the step is converted
    // to hertz, e.g. 4295 at a 100 MHz clock is about 100.001 Hz, and the time is ticks·10.
    if (ticks) {
        F.Text +=
            Say(T::SweepStepHz, {Num(R.Step * F.I.GeneratorClockMHz() * 1e6 / 4294967296.0, 3),
                                 std::to_string(ticks * 10)});
    }
}

void TQvVirtualInstrument::TFrame::Segment(TFrame& F, std::size_t Index) {
    TQvProfile& prof = F.Out.Memory.Profiles[Index];
    prof.Set = true;
    // Unlike the registers, the step time is read least significant byte first from bytes 1–2.
    prof.StepTime = static_cast<std::uint16_t>(F.P[0] | F.P[1] << 8);
    // End has 10 bits: byte 3 and the low two bits of byte 4. Start is the upper six bits of byte
    // 4, so it is 0 to 63. Bytes 0x10, 0x0D give End 0x110 = 272 and Start 3.
    prof.End = static_cast<std::uint16_t>(F.P[2] | (F.P[3] & 3) << 8);
    prof.Start = static_cast<std::uint16_t>(F.P[3] >> 2);
    prof.Playback = F.P[4];
    F.Text = Say(T::Segment, {std::to_string(Index), ProfileText(prof)});
}

// A frame of the whole instrument. It starts the sweep on every output whose sweep is on and whose
// memory is off, and names the outputs it reached.
void TQvVirtualInstrument::TFrame::SweepStart(TFrame& F) {
    TQvText who;
    for (const TQvGen4ChNames o : {QGCN_A, QGCN_B}) {
        TQvOutputState& s = F.State()[o];
        if (s.SweepEnabled() && !s.MemoryEnabled()) {
            s.Sweep.Started = true;
            AddOutputName(who, o);
        }
    }
    F.Text = who.Empty() ? Say(T::SweepStartNone) : Say(T::SweepStart, {who});
}

void TQvVirtualInstrument::TFrame::SweepTiming(TFrame& F) {
    const bool rise = F.Base == QGC_SweepRise;
    // The 24-bit half time from bytes 1–3 is stored once for both outputs and shown doubled, e.g.
    // 256 is shown as 512.
    const std::uint32_t v = U24(F.P);
    (rise ? F.State().RiseHalf : F.State().FallHalf) = v;
    F.Text = Say(rise ? T::SweepRiseTime : T::SweepFallTime, {std::to_string(v * 2)});
}

// --- Memories: headers (their blocks follow in ApplyBlock), centre word, segment choice ---

void TQvVirtualInstrument::TFrame::TableHeader(TFrame& F) {
    // The table data follows as a block, and ApplyBlock copies it. A's table always starts at 0,
    // so its header shows only the first number; B's header also gives the end and the length
    // between the two.
    const std::uint16_t first = U16(F.P);
    if (F.OutName == QGCN_A) {
        F.Text = Say(T::TableHeaderA, {std::to_string(first)});
    } else {
        const std::uint16_t end = U16(F.P + 2);
        F.Text = Say(T::TableHeaderB,
                     {std::to_string(first), std::to_string(end), std::to_string(end - first)});
    }
}

void TQvVirtualInstrument::TFrame::DDSMemHeader(TFrame& F) {
    const TQvMemoryState& mem = F.Out.Memory;
    // Shows the number in bytes 1–2 next to the selected segment and its start word, which is
    // where ApplyBlock will write the block that follows.
    F.Text = Say(T::MemoryHeader, {std::to_string(U16(F.P)), std::to_string(mem.Selected),
                                   std::to_string(mem.Profiles[mem.Selected].Start)});
}

void TQvVirtualInstrument::TFrame::CentreValue(TFrame& F) {
    F.Out.CentreWord = U32(F.P);
    F.Text = Say(T::CentreValue, {Hex(F.Out.CentreWord, 8), Num(F.I.WordToHz(F.Out.CentreWord), 3),
                                  std::to_string(F.Out.Centre16())});
}

void TQvVirtualInstrument::TFrame::SymbolSelect(TFrame& F) {
    // Each byte must be 0 or 1. On rejection the earlier selection stays.
    if (F.P[0] > 1 || F.P[1] > 1) {
        F.Reject(Say(T::SegmentOutOfRange));
        return;
    }
    // Two bits make the segment index 0 to 3: bytes 1, 0 select segment 2.
    F.Out.Memory.Selected = static_cast<std::uint8_t>(F.P[0] << 1 | F.P[1]);
    F.Text = Say(T::SegmentSelect, {std::to_string(F.Out.Memory.Selected)});
}

// --- Tuning from the ADC ---

void TQvVirtualInstrument::TFrame::Tune(TFrame& F) {
    // QGC_TunePhase is the only code left here, so it falls to phase.
    const TQvGen4AFPModes param = F.Base == QGC_TuneFreq   ? QGAFPms_freq
                                  : F.Base == QGC_TuneAmpl ? QGAFPms_ampl
                                                           : QGAFPms_phase;
    StopModes(F.Out);
    // Tuning replaces any running modulation: StopModes runs first, then the state becomes active
    // with the parameter and scale byte 1.
    F.Out.Tuning = {true, param, F.P[0]};
    F.Text = Say(T::Tuning, {ModText(F.I, param, F.P[0])});
}

void TQvVirtualInstrument::TFrame::ADCQuery(TFrame& F) {
    // The answer is queued as four bytes, most significant first, replacing any earlier one:
    // 0x01020304 becomes 01 02 03 04.
    const std::uint32_t v = F.I.AdcAnswer();
    F.I.FAnswer.clear();
    for (int shift = 24; shift >= 0; shift -= 8) {
        F.I.FAnswer.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    F.Text = Say(T::AdcQuery, {Hex(v, 8)});
}

// --- Internal modulation ---

// Alone (87), announced for the common start (97), or A's table on both outputs (B0). The table
// loaded before stays.
void TQvVirtualInstrument::TFrame::IntModStart(TFrame& F) {
    // The selector is byte 4. An unknown one rejects the frame before any state changes.
    const auto param = Selector(F.P[3]);
    if (!param) {
        F.Reject(Say(T::UnknownModParameter, {std::to_string(F.P[3])}));
        return;
    }
    // The duplex form always starts A, whichever output the code names.
    TQvOutputState& target = F.Base == QGC_IntModDuplex ? F.A() : F.Out;
    const TQvIntModState keep = target.IntMod;
    StopModes(target);
    TQvIntModState& m = target.IntMod;
    m.TableStart = keep.TableStart;
    m.TableBytes = keep.TableBytes;
    m.Parameter = *param;
    // The divider comes from bytes 1–2 and the timer byte from byte 3.
    m.Divider = U16(F.P);
    m.TimerByte = F.P[2];
    if (F.Base == QGC_IntModDoubleCmd) {
        // Only prepared: the output starts when IntModDoubleStart arrives.
        m.Prepared = true;
        F.Text = Say(T::IntModPrepared, {IntModText(m)});
    } else if (F.Base == QGC_IntModStart) {
        m.Running = true;
        m.Form = TQvStartForm::Single;
        F.Text = Say(T::IntModStart, {IntModText(m)});
    } else {
        m.Running = true;
        m.Form = TQvStartForm::Duplex;
        StopModes(F.B());
        // B takes a full copy of A's state, including TableStart and TableBytes, so both outputs
        // read the same bytes of McuMemory.
        F.B().IntMod = m; // B plays A's table with A's divider
        F.Channel = "AB";
        F.Text = Say(T::IntModDuplex, {IntModText(m)});
    }
}

void TQvVirtualInstrument::TFrame::IntModStop(TFrame& F) {
    // Affects only the addressed output; its form stays as it was.
    F.Out.IntMod.Running = false;
    F.Out.IntMod.Prepared = false;
    F.Text = Say(T::IntModStop);
}

void TQvVirtualInstrument::TFrame::IntModDoubleStart(TFrame& F) {
    F.Channel = "AB";
    TQvText who;
    for (const TQvGen4ChNames o : {QGCN_A, QGCN_B}) {
        TQvIntModState& m = F.State()[o].IntMod;
        // Only outputs prepared by the announcing code start. Their Prepared flag is cleared, so a
        // second common start finds none.
        if (m.Prepared) {
            m.Prepared = false;
            m.Running = true;
            m.Form = TQvStartForm::Double;
            AddOutputName(who, o);
        }
    }
    F.Text = who.Empty() ? Say(T::IntModCommonNone) : Say(T::IntModCommonStart, {who});
}

void TQvVirtualInstrument::TFrame::IntModDoubleStop(TFrame& F) {
    F.Channel = "AB";
    for (TQvOutputState& o : F.State().Outputs) {
        // Stops every output last started by the common start; an output restarted since then in
        // another form has a different Form and keeps running.
        if (o.IntMod.Form == TQvStartForm::Double) {
            o.IntMod.Running = false;
        }
    }
    F.Text = Say(T::IntModCommonStop);
}

// --- External modulation ---

// One output from its own input (8B), A from both inputs (91), or A and B from input 1 (B2).
void TQvVirtualInstrument::TFrame::ExtModStart(TFrame& F) {
    // The selector is byte 3 for the two-input form and byte 2 otherwise; byte 1 is always the
    // scale.
    const std::uint8_t sel = F.Base == QGC_ExtModA12 ? F.P[2] : F.P[1];
    const auto param = Selector(sel);
    if (!param) {
        F.Reject(Say(T::UnknownModParameter, {std::to_string(sel)}));
        return;
    }
    // Only the single form follows the addressed output; the two-input form and the AB1 form
    // always set A.
    TQvOutputState& target = F.Base == QGC_ExtModStart ? F.Out : F.A();
    StopModes(target);
    TQvExtModState& m = target.ExtMod;
    m.Running = true;
    m.Parameter = *param;
    m.Scale = F.P[0];
    // Cleared for every form; only the two-input form sets it again, from byte 2.
    m.ScaleInput2 = 0;
    if (F.Base == QGC_ExtModStart) {
        m.Form = TQvStartForm::Single;
        F.Text = Say(F.OutName == QGCN_A ? T::ExtModInput1 : T::ExtModInput2,
                     {ModText(F.I, m.Parameter, m.Scale)});
    } else if (F.Base == QGC_ExtModA12) {
        F.Channel = "A";
        m.Form = TQvStartForm::A12;
        m.ScaleInput2 = F.P[1];
        F.Text = Say(T::ExtModA12, {ModText(F.I, m.Parameter, m.Scale),
                                    ModText(F.I, m.Parameter, m.ScaleInput2)});
    } else {
        F.Channel = "AB";
        m.Form = TQvStartForm::AB1;
        StopModes(F.B());
        // B copies A's whole state, form included, so both are marked AB1.
        F.B().ExtMod = m;
        F.Text = Say(T::ExtModAB1, {ModText(F.I, m.Parameter, m.Scale)});
    }
}

void TQvVirtualInstrument::TFrame::ExtModDouble(TFrame& F) {
    const std::uint8_t* p = F.P;
    // A's selector is byte 2 with its scale in byte 1; B's selector is byte 4 with its scale in
    // byte 3.
    const auto pa = Selector(p[1]);
    const auto pb = Selector(p[3]);
    // Set before the check, so an error line for this frame also names both outputs.
    F.Channel = "AB";
    if (!pa || !pb) {
        // Names the first bad selector: if A's is valid, B's must be the bad one.
        F.Reject(Say(T::UnknownModParameter, {std::to_string(pa ? p[3] : p[1])}));
        return;
    }
    StopModes(F.A());
    StopModes(F.B());
    // Both outputs run in the double form, with no second-input scale.
    F.A().ExtMod = {true, TQvStartForm::Double, *pa, p[0], 0};
    F.B().ExtMod = {true, TQvStartForm::Double, *pb, p[2], 0};
    F.Text = Say(T::ExtModDouble, {ModText(F.I, *pa, p[0]), ModText(F.I, *pb, p[2])});
}

// The keying symbols of the last controlled output come from the external inputs.
void TQvVirtualInstrument::TFrame::ExtTimes(TFrame& F) {
    const auto& last = F.I.FLastControlled;
    // Empty until a control frame has been applied; only the line is given then.
    if (last) {
        F.State()[*last].Memory.ExternalTimes = true;
        F.Channel = OutputName(*last);
        F.Text = Say(T::ExtTimes);
    } else {
        F.Text = Say(T::ExtTimesNone);
    }
}

// A known code without a handler of its own is still shown.
void TQvVirtualInstrument::TFrame::Unhandled(TFrame& F) {
    // The line shows only the code byte; the frame changes no state.
    F.Text = Say(T::OtherFrame, {Hex(F.Item.Bytes[0], 2)});
}

void TQvVirtualInstrument::ApplyBlock(const TQvStreamItem& Item) {
    const auto& h = Item.Header;
    const TQvFrameCode code = *QvDecodeCode(h[0]);
    const TQvGen4ChNames outName = code.Output.value_or(QGCN_A);
    TQvOutputState& out = FState[outName];
    const std::string ch = OutputName(outName);
    const std::size_t n = Item.Bytes.size();
    // The error carries the header and the data together, so the whole block is shown.
    const auto reject = [&](TQvText Why) {
        std::vector<std::uint8_t> bytes(h.begin(), h.end());
        bytes.insert(bytes.end(), Item.Bytes.begin(), Item.Bytes.end());
        ProtocolError(Item.Offset, ch, std::move(Why), std::move(bytes));
    };
    TQvText text;
    if (code.Base == QGC_TableHeader) {
        // A's table always starts at 0. B's starts at the big-endian number in header bytes 1–2.
        const std::size_t start = outName == QGCN_A ? 0 : (std::size_t{h[1]} << 8 | h[2]);
        // The table must fit in the MCU memory: 512 bytes from 256 need at least 768.
        if (start + n > TQvInstrumentState::MCU_MEMORY) {
            reject(Say(T::TableTooBig, {std::to_string(start), std::to_string(n)}));
            return;
        }
        std::copy(Item.Bytes.begin(), Item.Bytes.end(), FState.McuMemory.begin() + start);
        // Recorded per output; IntModStart keeps these, and the reading count is derived from
        // them.
        out.IntMod.TableStart = static_cast<std::uint16_t>(start);
        out.IntMod.TableBytes = static_cast<std::uint16_t>(n);
        text = Say(T::Table, {std::to_string(n), std::to_string(start)});
    } else {
        // Synthesizer memory blocks go to the start word of the selected segment, at four bytes a
        // word: Start 3 with 16 bytes fills bytes 12–27, which are words 3 to 6.
        const std::size_t word = out.Memory.Profiles[out.Memory.Selected].Start;
        if (word * 4 + n > out.Memory.Bytes.size()) {
            reject(Say(T::BlockTooBig, {std::to_string(word), std::to_string(n)}));
            return;
        }
        std::copy(Item.Bytes.begin(), Item.Bytes.end(), out.Memory.Bytes.begin() + word * 4);
        // Counts whole words only, so n/4 drops trailing bytes; the first word is shown only when
        // there is at least one whole word.
        text = Say(T::MemoryBlock, {std::to_string(n / 4), std::to_string(word)});
        if (n >= 4) {
            text += Say(T::MemoryFirstWord, {Hex(out.Memory.Word(word), 8)});
        }
    }
    // Unlike the error line, the log shows the data bytes without the header.
    Log(ch, text, Item.Bytes.data(), n);
}

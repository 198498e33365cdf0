// The snapshot of the instrument as JSON, written by hand to need no library.
#include "QvVirtualInstrument.h"

#include "QvHexLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Builds the JSON text by appending. FFirst holds one flag per open container, saying whether its
// next member is the first one. Every Open must be followed by a Close with the matching bracket;
// the brackets are not checked.
class TJsonOut {
public:
    std::string Text;

    TJsonOut& Open(const char* Key, char Bracket) {
        Sep(Key);
        Text += Bracket;
        FFirst.push_back(true);
        return *this;
    }
    TJsonOut& Close(char Bracket) {
        Text += Bracket;
        FFirst.pop_back();
        return *this;
    }
    TJsonOut& Num(const char* Key, double V) {
        Sep(Key);
        // JSON has no NaN or infinity, so such values are written as null.
        if (!std::isfinite(V)) {
            Text += "null";
        } else {
            char buf[32];
            // Twelve significant digits: 23.283064365387 becomes 23.2830643654.
            std::snprintf(buf, sizeof buf, "%.12g", V);
            Text += buf;
        }
        return *this;
    }
    TJsonOut& Int(const char* Key, std::uint64_t V) {
        Sep(Key);
        Text += std::to_string(V);
        return *this;
    }
    TJsonOut& Bool(const char* Key, bool V) {
        Sep(Key);
        Text += V ? "true" : "false";
        return *this;
    }
    TJsonOut& Str(const char* Key, const std::string& V) {
        Sep(Key);
        Text += '"';
        for (const char c : V) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                Text += '\\';
                Text += c;
            } else if (u < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                Text += buf;
            } else {
                Text += c; // UTF-8 passes as it is
            }
        }
        Text += '"';
        return *this;
    }

private:
    // Writes a comma before every member except a container's first one. A null Key writes a bare
    // value, as array elements and the root object need.
    void Sep(const char* Key) {
        if (!FFirst.empty()) {
            if (!FFirst.back()) {
                Text += ',';
            }
            FFirst.back() = false;
        }
        if (Key) {
            Text += '"';
            Text += Key;
            Text += "\":";
        }
    }
    std::vector<bool> FFirst;
};

const char* ParamName(TQvGen4AFPModes P) {
    switch (P) {
    case QGAFPms_ampl:
        return "amplitude";
    case QGAFPms_phase:
        return "phase";
    default:
        return "frequency";
    }
}

const char* FormName(TQvStartForm F) {
    switch (F) {
    case TQvStartForm::Single:
        return "single";
    case TQvStartForm::Double:
        return "double";
    case TQvStartForm::Duplex:
        return "duplex";
    case TQvStartForm::A12:
        return "a12";
    case TQvStartForm::AB1:
        return "ab1";
    default:
        return "none";
    }
}

const char* ModeName(TQvOutputMode M) {
    switch (M) {
    case TQvOutputMode::Sine:
        return "sine";
    case TQvOutputMode::Tuning:
        return "tuning";
    case TQvOutputMode::IntModulation:
        return "int_modulation";
    case TQvOutputMode::ExtModulation:
        return "ext_modulation";
    case TQvOutputMode::Sweep:
        return "sweep";
    case TQvOutputMode::Keying:
        return "keying";
    case TQvOutputMode::MemoryTable:
        return "memory_table";
    default:
        return "off";
    }
}

// The whole instrument: its clock, the byte stream, the last protocol errors and the sweep timing
// shared by both outputs.
void CommonJson(TJsonOut& J, const TQvVirtualInstrument& I) {
    const TQvInstrumentState& st = I.State();
    J.Open("clock", '{')
        .Num("reference_mhz", I.ReferenceMHz())
        .Bool("external_reference", st.ExternalReference)
        .Int("multiplier", st.Multiplier)
        .Num("generator_mhz", I.GeneratorClockMHz())
        .Close('}');
    J.Open("stream", '{')
        .Int("bytes", I.ByteCount())
        .Int("frames", I.FrameCount())
        .Int("blocks", I.BlockCount())
        .Int("protocol_errors", I.ProtocolErrorCount())
        .Close('}');
    J.Open("errors", '[');
    for (const TQvProtocolError& e : I.ProtocolErrors()) {
        J.Open(nullptr, '{')
            .Int("offset", e.Offset)
            .Str("reason", e.Reason)
            .Int("size", e.Size)
            .Str("bytes", QvHexLine(e.Bytes.data(), std::min<std::size_t>(e.Bytes.size(), 64)))
            .Close('}');
    }
    J.Close(']');
    J.Open("sweep_timing", '{')
        .Int("rise_half", st.RiseHalf)
        .Int("fall_half", st.FallHalf)
        .Num("rise_half_us", st.RiseHalf * TQvVirtualInstrument::HALF_TICK_S * 1e6)
        .Num("fall_half_us", st.FallHalf * TQvVirtualInstrument::HALF_TICK_S * 1e6)
        .Close('}');
}

// The carrier registers and the last control frame of one output.
void CarrierJson(TJsonOut& J, const TQvVirtualInstrument& I, const TQvOutputState& O) {
    // Writes its members straight into the object OutputJson opened, without one of its own.
    J.Bool("on", O.On)
        .Str("mode", ModeName(O.Mode()))
        .Int("frequency_word", O.FreqWord)
        .Num("frequency_hz", I.WordToHz(O.FreqWord))
        .Int("amplitude_word", O.AmplWord)
        .Num("amplitude_percent", TQvVirtualInstrument::CodeToPercent(O.AmplWord))
        .Int("phase_word", O.PhaseWord)
        .Num("phase_deg", TQvVirtualInstrument::CodeToDegrees(O.PhaseWord))
        .Int("centre_word", O.CentreWord);
    J.Open("control", '[');
    for (const std::uint8_t c : O.Control) {
        J.Int(nullptr, c);
    }
    J.Close(']');
}

void TuningJson(TJsonOut& J, const TQvTuningState& T) {
    J.Open("tuning", '{')
        .Bool("active", T.Active)
        .Str("parameter", ParamName(T.Parameter))
        .Int("scale", T.Scale)
        .Close('}');
}

void IntModJson(TJsonOut& J, const TQvIntModState& M) {
    J.Open("int_modulation", '{')
        .Bool("running", M.Running)
        .Bool("prepared", M.Prepared)
        .Str("form", FormName(M.Form))
        .Str("parameter", ParamName(M.Parameter))
        .Int("divider", M.Divider)
        .Int("timer_byte", M.TimerByte)
        .Int("table_start", M.TableStart)
        .Int("table_bytes", M.TableBytes)
        .Int("readings", M.Readings())
        .Num("reading_rate_hz", M.ReadingRateHz())
        .Num("modulation_hz", M.ModulationHz())
        .Close('}');
}

void ExtModJson(TJsonOut& J, const TQvExtModState& M) {
    J.Open("ext_modulation", '{')
        .Bool("running", M.Running)
        .Str("form", FormName(M.Form))
        .Str("parameter", ParamName(M.Parameter))
        .Int("scale", M.Scale)
        .Int("scale_input2", M.ScaleInput2)
        .Close('}');
}

void SweepJson(TJsonOut& J, const TQvVirtualInstrument& I, const TQvOutputState& O) {
    const TQvSweepState& sw = O.Sweep;
    J.Open("sweep", '{')
        .Bool("enabled", O.SweepEnabled())
        .Bool("started", sw.Started)
        .Int("top_word", sw.TopWord)
        .Num("top_hz", I.WordToHz(sw.TopWord));
    // Rise and fall are objects nested in the sweep object, so they come before the Close that
    // ends it.
    J.Open("rise", '{').Int("rate", sw.Rise.Rate).Int("step", sw.Rise.Step).Close('}');
    J.Open("fall", '{').Int("rate", sw.Fall.Rate).Int("step", sw.Fall.Step).Close('}');
    J.Close('}');
}

void MemoryJson(TJsonOut& J, const TQvOutputState& O) {
    const TQvMemoryState& mem = O.Memory;
    J.Open("memory", '{')
        .Bool("enabled", O.MemoryEnabled())
        .Str("destination", O.MemoryToPhase() ? "phase" : "frequency")
        .Int("keying_program", O.KeyingProgram())
        .Bool("external_times", mem.ExternalTimes)
        .Int("selected", mem.Selected);
    J.Open("profiles", '[');
    for (const TQvProfile& p : mem.Profiles) {
        J.Open(nullptr, '{')
            .Bool("set", p.Set)
            .Int("step_time", p.StepTime)
            .Int("start", p.Start)
            .Int("end", p.End)
            .Int("playback", p.Playback)
            .Close('}');
    }
    J.Close(']');
    J.Open("symbols", '[');
    for (const TQvProfile& p : mem.Profiles) {
        // One word per segment: the memory word at that segment's End address.
        J.Int(nullptr, mem.Word(p.End));
    }
    J.Close(']');
    J.Open("table", '[');
    // Written only when the output plays a memory table; otherwise the array stays empty.
    if (O.Mode() == TQvOutputMode::MemoryTable) {
        const TQvProfile& p = mem.Profiles[0];
        // Counts down from End to Start inclusive: Start 2, End 4 gives words 4, 3, 2. Because the
        // test comes before the decrement, Start 0 does not wrap, and End below Start gives
        // nothing.
        for (std::size_t a = p.End + 1; a-- > p.Start;) { // in playing order
            J.Int(nullptr, mem.Word(a));
        }
    }
    J.Close(']');
    J.Close('}');
}

void OutputJson(TJsonOut& J, const TQvVirtualInstrument& I, TQvGen4ChNames Name) {
    const TQvOutputState& o = I.Output(Name);
    // Each output is an object under its name, holding the carrier members and then one object per
    // mode.
    J.Open(Name == QGCN_A ? "A" : "B", '{');
    CarrierJson(J, I, o);
    TuningJson(J, o.Tuning);
    IntModJson(J, o.IntMod);
    ExtModJson(J, o.ExtMod);
    SweepJson(J, I, o);
    MemoryJson(J, o);
    J.Close('}');
}

} // namespace

std::string TQvVirtualInstrument::SnapshotJson() const {
    TJsonOut j;
    // The root object holds clock, stream, errors, sweep_timing and an outputs object with A and
    // B.
    j.Open(nullptr, '{');
    CommonJson(j, *this);
    j.Open("outputs", '{');
    for (const TQvGen4ChNames name : {QGCN_A, QGCN_B}) {
        OutputJson(j, *this, name);
    }
    j.Close('}');
    j.Close('}');
    return j.Text;
}

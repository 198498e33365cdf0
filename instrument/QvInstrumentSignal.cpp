// What the outputs produce over time, worked out from the registers, the memories, the clock and
// the inputs; and the ADC answer.
#include "QvVirtualInstrument.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double TWO32 = 4294967296.0;

// Register values are worked out in double; the synthesizer keeps their low bits.
std::uint32_t Wrap32(double V) {
    // A NaN or infinite value becomes register value 0.
    if (!std::isfinite(V)) {
        return 0;
    }
    // The value is rounded first, and fmod keeps the sign of V, so negative results are moved up
    // by 2^32. For example, -1 gives 4294967295 (0xFFFFFFFF), the same as a two's-complement wrap.
    double w = std::fmod(std::nearbyint(V), TWO32);
    if (w < 0) {
        w += TWO32;
    }
    return static_cast<std::uint32_t>(w);
}

// Keeps the low 16 bits of the 32-bit wrap: -1 gives 0xFFFF, and 70000 gives 4464.
std::uint16_t Wrap16(double V) {
    return static_cast<std::uint16_t>(Wrap32(V) & 0xFFFF);
}

// The length counts both ends, so Start 10 and End 13 give 4 words. A segment with End below Start
// counts as one word, which keeps the later modulo and len - 1 from dividing by zero or going
// negative.
std::size_t SegmentLength(const TQvProfile& P) {
    return P.End >= P.Start ? std::size_t{P.End} - P.Start + 1 : 1;
}

} // namespace

// The checks run in a fixed order of precedence: off, memory, sweep, internal modulation, external
// modulation, tuning, then plain sine. Memory counts as a table only with keying program 0 or 1,
// no external times, and profile 0 set to loop (0x80) or to play down and up (0x60). Any other
// memory setup is keying.
TQvOutputMode TQvOutputState::Mode() const {
    if (!On) {
        return TQvOutputMode::Off;
    }
    if (MemoryEnabled()) {
        const std::uint8_t playback = Memory.Profiles[0].Playback;
        if (KeyingProgram() < 2 && !Memory.ExternalTimes &&
            (playback == 0x80 || playback == 0x60)) {
            return TQvOutputMode::MemoryTable;
        }
        return TQvOutputMode::Keying;
    }
    if (SweepEnabled()) {
        return TQvOutputMode::Sweep;
    }
    if (IntMod.Running || IntMod.Prepared) {
        return TQvOutputMode::IntModulation;
    }
    if (ExtMod.Running) {
        return TQvOutputMode::ExtModulation;
    }
    if (Tuning.Active) {
        return TQvOutputMode::Tuning;
    }
    return TQvOutputMode::Sine;
}

// The result is (word + 1) × clock / 2^32, so each word unit is one 2^32-th of the generator
// clock.
double TQvVirtualInstrument::WordToHz(double FreqWord) const {
    // Word 0 stands for one step, not for 0 Hz.
    return (FreqWord + 1) * GeneratorClockMHz() * 1e6 / TWO32;
}

// The code is read as signed, so 0xFFFF becomes -1, which gives 0 %.
double TQvVirtualInstrument::CodeToPercent(std::uint16_t Code) {
    return AmplitudeOf(static_cast<std::int16_t>(Code));
}

// Example: code 16383 gives 100 %, 8191 gives 50 %, and -1 gives 0 %.
double TQvVirtualInstrument::AmplitudeOf(double Code) {
    // The multiplier saturates: nothing below code -1 (silence), nothing above full scale. This
    // is what over-modulation does to the output.
    const double c = std::clamp(std::nearbyint(Code), -1.0, 16383.0);
    return (c + 1) * 100.0 / 16384;
}

// Example: 0x2000 (8192) gives 180°, and 0xC000 gives 0° because the top two bits are dropped.
double TQvVirtualInstrument::CodeToDegrees(std::uint16_t Code) {
    return (Code & 0x3FFF) * 360.0 / 16384; // 14-bit code, wraps at a full turn
}

// A missing signal, or one that returns NaN or infinity, reads as 0. Any other value is limited to
// ±1.
double TQvVirtualInstrument::Input(const TQvInputSignal& Signal, double Seconds) const {
    const double v = Signal ? Signal(Seconds) : 0.0;
    return std::isfinite(v) ? std::clamp(v, -1.0, 1.0) : 0.0;
}

// There are three playback cases: symbols picked by the external inputs, automatic keying over 2
// or 4 segments, or profile 0 on its own.
std::uint32_t TQvVirtualInstrument::MemoryWordAt(const TQvOutputState& Out, double Seconds) const {
    const TQvMemoryState& mem = Out.Memory;
    // The table was loaded upwards from the segment's start and is played from its end down.
    const auto at = [&](const TQvProfile& P, double Step) {
        // Step counts down from End, so End 9 and Step 2 read word 7.
        return mem.Word(P.End - static_cast<std::size_t>(Step));
    };
    // Gives the number of whole step times that have passed. A StepTime of 0 holds the segment at
    // step 0.
    const auto steps = [](const TQvProfile& P, double T) {
        const double tau = P.StepTime * TICK_S;
        return tau > 0 ? std::floor(T / tau) : 0.0;
    };
    // A positive input 1 sets bit 0 of the symbol. Input 2 sets bit 1 only when four symbols are
    // in use, so both inputs positive selects profile 3. The selected segment then plays in a
    // loop.
    if (mem.ExternalTimes) {
        int symbol = Input(FInput1, Seconds) > 0 ? 1 : 0;
        if (Out.SymbolCount() == 4 && Input(FInput2, Seconds) > 0) {
            symbol |= 2;
        }
        const TQvProfile& p = mem.Profiles[static_cast<std::size_t>(symbol)];
        return at(p, std::fmod(steps(p, Seconds), static_cast<double>(SegmentLength(p))));
    }
    // Keying visits the segments in order. Each one lasts its length × StepTime ticks, and the
    // cycle is the sum of these times.
    if (Out.KeyingProgram() >= 2) {
        const std::size_t symbols = Out.KeyingProgram() == 3 ? 4 : 2;
        double cycle = 0;
        for (std::size_t s = 0; s < symbols; ++s) {
            cycle += static_cast<double>(SegmentLength(mem.Profiles[s])) *
                     mem.Profiles[s].StepTime * TICK_S;
        }
        // When every segment has zero duration, the first word of profile 0 is held.
        if (cycle <= 0) {
            return at(mem.Profiles[0], 0);
        }
        double t = std::fmod(Seconds, cycle);
        for (std::size_t s = 0; s < symbols; ++s) {
            const TQvProfile& p = mem.Profiles[s];
            const double len = static_cast<double>(SegmentLength(p));
            const double dwell = len * p.StepTime * TICK_S;
            // The last symbol also takes any remaining t, and the step is limited to len - 1 so it
            // never reads outside its segment.
            if (t < dwell || s + 1 == symbols) {
                return at(p, std::min(steps(p, t), len - 1));
            }
            t -= dwell;
        }
    }
    const TQvProfile& p = mem.Profiles[0];
    const double len = static_cast<double>(SegmentLength(p));
    const double k = steps(p, Seconds);
    // Example with len 4. Loop (0x80): k = 5 gives step 1, which is word End - 1. Down and up
    // (0x60): the period is 8 steps, and k = 6 reads Start + 2. Any other playback value stays on
    // Start once len steps have passed.
    switch (p.Playback) {
    case 0x80:
        return at(p, std::fmod(k, len));
    case 0x60: {
        const double m = std::fmod(k, 2 * len);
        return m < len ? at(p, m) : mem.Word(p.Start + static_cast<std::size_t>(m - len));
    }
    default:
        return at(p, std::min(k, len - 1));
    }
}

// The sweep period is the rise time plus the fall time, from the shared RiseHalf and FallHalf. A
// zero period holds the bottom word.
double TQvVirtualInstrument::SweepWordAt(const TQvOutputState& Out, double Seconds) const {
    const double bottom = Out.FreqWord;
    const double top = Out.Sweep.TopWord;
    const double rise = FState.RiseHalf * HALF_TICK_S;
    const double fall = FState.FallHalf * HALF_TICK_S;
    const double period = rise + fall;
    if (period <= 0) {
        return bottom;
    }
    // The ramp adds its step every Ticks() ticks and stops at the limit.
    const auto move = [&](double W, const TQvRamp& R, double T, bool Up) {
        // A ramp with step 0, or one already at its limit, does not move. A tick count of 0 makes
        // n infinite, so the word jumps straight to the limit set by min or max.
        if (R.Step == 0 || (Up ? W >= top : W <= bottom)) {
            return W;
        }
        const int ticks = R.Ticks();
        const double n =
            ticks ? std::floor(T / (ticks * TICK_S)) : std::numeric_limits<double>::infinity();
        return Up ? std::min(top, W + n * R.Step) : std::max(bottom, W - n * R.Step);
    };
    const auto cycle = [&](double W) {
        return move(move(W, Out.Sweep.Rise, rise, true), Out.Sweep.Fall, fall, false);
    };
    // Each period starts where the last one ended; after a period or two that is a fixed point.
    const double k = std::floor(Seconds / period);
    double w = bottom;
    for (double i = 0; i < k && i < 100000; ++i) {
        const double next = cycle(w);
        if (next == w) {
            break;
        }
        w = next;
    }
    // Inside the current period, only the rise applies up to the rise time. After that, the full
    // rise is followed by t - rise of fall.
    const double t = Seconds - k * period;
    if (t < rise) {
        return move(w, Out.Sweep.Rise, t, true);
    }
    return move(move(w, Out.Sweep.Rise, rise, true), Out.Sweep.Fall, t - rise, false);
}

// Starts from the register words, with the amplitude read as signed. The current mode may replace
// one of the three words. All three are then wrapped to register width and converted to units.
TQvOutputSample TQvVirtualInstrument::Sample(TQvGen4ChNames Output, double Seconds) const {
    const TQvOutputState& o = FState[Output];
    // Before the start, and at times that are no times at all, the output is as it started.
    const double t = std::isfinite(Seconds) ? std::max(Seconds, 0.0) : 0.0;
    double fw = o.FreqWord;
    double aw = std::int16_t(o.AmplWord);
    double pw = o.PhaseWord;
    // Any parameter other than frequency or amplitude is taken as phase.
    const auto set = [&](TQvGen4AFPModes P, double V) {
        (P == QGAFPms_freq ? fw : P == QGAFPms_ampl ? aw : pw) = V;
    };
    const auto carrier = [&](TQvGen4AFPModes P) {
        return P == QGAFPms_freq ? fw : P == QGAFPms_ampl ? aw : pw;
    };
    // Frequency uses the whole centre word. Amplitude and phase use its upper half, read as
    // signed.
    const auto centre = [&](TQvGen4AFPModes P) {
        return P == QGAFPms_freq ? double(o.CentreWord) : double(std::int16_t(o.Centre16()));
    };
    switch (o.Mode()) {
    case TQvOutputMode::Keying:
    case TQvOutputMode::MemoryTable: {
        const std::uint32_t w = MemoryWordAt(o, t);
        if (o.MemoryToPhase()) {
            // Example: word 0x80000000 shifted right by 18 gives 0x2000, which is 180°.
            pw = w >> 18; // the phase code sits in the top 14 bits
        } else {
            fw = w;
        }
        break;
    }
    case TQvOutputMode::Sweep:
        // Until the sweep start frame arrives, the carrier word stays as it is.
        if (o.Sweep.Started) {
            fw = SweepWordAt(o, t);
        }
        break;
    case TQvOutputMode::IntModulation: {
        const TQvIntModState& m = o.IntMod;
        const std::size_t width = m.ReadingBytes();
        const std::size_t count = m.Readings();
        // A modulation that is only prepared, or a table too short to hold one reading, leaves the
        // registers unchanged.
        if (!m.Running || !count) {
            break;
        }
        // The index is the number of readings so far, taken modulo the table size. Bytes are read
        // most significant first, and addresses wrap at MCU_MEMORY. For example, TableStart 8190
        // with 4-byte readings reads bytes 8190, 8191, 0 and 1.
        const auto index =
            static_cast<std::size_t>(std::fmod(std::floor(t * m.ReadingRateHz()), double(count)));
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < width; ++i) {
            v = v << 8 |
                FState
                    .McuMemory[(m.TableStart + index * width + i) % TQvInstrumentState::MCU_MEMORY];
        }
        // Amplitude and phase words are 16-bit two's complement.
        set(m.Parameter, m.Parameter == QGAFPms_freq ? double(v) : double(std::int16_t(v)));
        break;
    }
    case TQvOutputMode::ExtModulation: {
        const TQvExtModState& m = o.ExtMod;
        // Channel B reads input 2, except under AB1, where it shares input 1. Channel A always
        // reads input 1.
        const bool ownInput2 = Output == QGCN_B && m.Form != TQvStartForm::AB1;
        const double in = Input(ownInput2 ? FInput2 : FInput1, t);
        // Under AB1 channel B swings around its own carrier.
        double v = (Output == QGCN_B && m.Form == TQvStartForm::AB1) ? carrier(m.Parameter)
                                                                     : centre(m.Parameter);
        // Under A12, input 2 is added on top with its own scale.
        v += in * QvDepthCodes(m.Parameter, m.Scale);
        if (m.Form == TQvStartForm::A12) {
            v += Input(FInput2, t) * QvDepthCodes(m.Parameter, m.ScaleInput2);
        }
        set(m.Parameter, v);
        break;
    }
    case TQvOutputMode::Tuning: {
        const TQvTuningState& m = o.Tuning;
        set(m.Parameter,
            centre(m.Parameter) + Input(FAdcInput, t) * QvDepthCodes(m.Parameter, m.Scale));
        break;
    }
    default:
        break;
    }
    TQvOutputSample s;
    s.Time = Seconds;
    s.On = o.On;
    s.FrequencyHz = WordToHz(Wrap32(fw));
    // An output that is off shows 0 % amplitude but still reports its frequency and phase.
    s.AmplitudePercent = o.On ? AmplitudeOf(aw) : 0.0;
    s.PhaseDeg = CodeToDegrees(Wrap16(pw));
    return s;
}

// Takes Count evenly spaced samples with both ends included: From 0, To 1 and Count 3 give times
// 0, 0.5 and 1. Count 1 samples From only, and Count 0 gives an empty vector.
std::vector<TQvOutputSample> TQvVirtualInstrument::Render(TQvGen4ChNames Output, double From,
                                                          double To, std::size_t Count) const {
    std::vector<TQvOutputSample> out;
    out.reserve(Count);
    for (std::size_t i = 0; i < Count; ++i) {
        const double t = Count == 1 ? From : From + (To - From) * double(i) / double(Count - 1);
        out.push_back(Sample(Output, t));
    }
    return out;
}

std::uint32_t TQvVirtualInstrument::AdcAnswer() const {
    // The first output with tuning active gives the answer, checking A before B. The value is
    // worked out at the instrument's current time.
    for (const TQvOutputState& o : FState.Outputs) {
        if (!o.Tuning.Active) {
            continue;
        }
        const TQvTuningState& m = o.Tuning;
        const double centre = m.Parameter == QGAFPms_freq ? double(o.CentreWord) : o.Centre16();
        const double v = centre + Input(FAdcInput, FTime) * QvDepthCodes(m.Parameter, m.Scale);
        // Amplitude and phase travel in the upper half, as 16-bit two's complement.
        return m.Parameter == QGAFPms_freq ? Wrap32(v) : std::uint32_t{Wrap16(v)} << 16;
    }
    return 0; // nothing tunes: the converter's value goes nowhere
}

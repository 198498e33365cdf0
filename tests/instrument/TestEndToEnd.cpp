// Model to frames to virtual instrument: for a table of configurations the generator runs one
// update cycle into the virtual instrument, which must take every byte without a protocol error
// and end up doing what the channel objects say. Each configuration is a test of its own.
#include "InstrumentFixture.h"
#include "QvTraceLink.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace {

constexpr double AMPL_CODE = 100.0 / 16384; // percent per amplitude code
constexpr double PHASE_CODE = 360.0 / 16384;
constexpr double IN1 = 0.5; // the external inputs and the ADC input, held constant
constexpr double IN2 = -0.25;

double StepHz(const TQvGen4& G) {
    return G.GenFreq() * 1e6 / 4294967296.0;
}

// Difference of two angles, -180 to 180 degrees.
double AngleDiff(double A, double B) {
    double d = std::fmod(A - B, 360.0);
    if (d > 180) {
        d -= 360;
    } else if (d < -180) {
        d += 360;
    }
    return d;
}

// The modulating waveform, -1 to 1, at some readings of a table of N, with CC the point of the
// triangle's top as a fraction of the period (0.25 and 0.5 where the set-up leaves the default) and
// Half for a half-period table played down and up. Literal values, worked out once with python
// from the waveforms' definitions: sine sin(2πk/N) (sin(πk/N) for a half period); triangle
// rising straight from -1 at k = 0 to +1 at k = CC·N and falling straight back to -1 at k = N;
// rectangle +1 for k below CC·N rounded to the nearest and -1 from there. The readings are every
// N/16th (internal modulation) or N/8th (user mode); for Half, K counts playing steps, and steps
// N to 2N - 1 replay readings N - 1 down to 0. N is the reading count the model chooses for the
// configuration; a configuration without its table fails.
struct TWavePoint {
    double K, Value;
};
struct TWaveTable {
    TMathFuncsTypes Type;
    double N, CC;
    bool Half;
    std::vector<TWavePoint> Points;
};
const TWaveTable WaveTables[] = {
    // clang-format off
    {QMFT_sin, 172, 0.25, false, {
        {0, 0}, {10, 0.35723089}, {20, 0.667318811}, {30, 0.889342149}, {40, 0.994000975},
        {50, 0.967483697}, {60, 0.813289741}, {70, 0.551767741}, {80, 0.217430176},
        {90, -0.145601168}, {100, -0.489417848}, {110, -0.76864714}, {120, -0.946439773},
        {130, -0.999332848}, {140, -0.920346184}, {150, -0.719903474}, {160, -0.424456699},
        {170, -0.072995315}}},
    {QMFT_triangle, 172, 0.25, false, {
        {0, -1}, {10, -0.534883721}, {20, -0.069767442}, {30, 0.395348837}, {40, 0.860465116},
        {50, 0.891472868}, {60, 0.736434109}, {70, 0.581395349}, {80, 0.426356589},
        {90, 0.271317829}, {100, 0.11627907}, {110, -0.03875969}, {120, -0.19379845},
        {130, -0.348837209}, {140, -0.503875969}, {150, -0.658914729}, {160, -0.813953488},
        {170, -0.968992248}}},
    {QMFT_rect, 172, 0.25, false, {
        {0, 1}, {10, 1}, {20, 1}, {30, 1}, {40, 1}, {50, -1}, {60, -1}, {70, -1}, {80, -1},
        {90, -1}, {100, -1}, {110, -1}, {120, -1}, {130, -1}, {140, -1}, {150, -1}, {160, -1},
        {170, -1}}},
    {QMFT_sin, 307, 0.25, false, {
        {0, 0}, {19, 0.379135282}, {38, 0.701659035}, {57, 0.919412822}, {76, 0.999882194},
        {95, 0.931051667}, {114, 0.723198842}, {133, 0.407359781}, {152, 0.03069478},
        {171, -0.350553488}, {190, -0.679457989}, {209, -0.906907529}, {228, -0.998939914},
        {247, -0.941813097}, {266, -0.744057113}, {285, -0.435200389}, {304, -0.061360634}}},
    {QMFT_triangle, 307, 0.25, false, {
        {0, -1}, {19, -0.504885993}, {38, -0.009771987}, {57, 0.48534202}, {76, 0.980456026},
        {95, 0.841476656}, {114, 0.676438654}, {133, 0.511400651}, {152, 0.346362649},
        {171, 0.181324647}, {190, 0.016286645}, {209, -0.148751357}, {228, -0.313789359},
        {247, -0.478827362}, {266, -0.643865364}, {285, -0.808903366}, {304, -0.973941368}}},
    {QMFT_rect, 307, 0.25, false, {
        {0, 1}, {19, 1}, {38, 1}, {57, 1}, {76, 1}, {95, -1}, {114, -1}, {133, -1}, {152, -1},
        {171, -1}, {190, -1}, {209, -1}, {228, -1}, {247, -1}, {266, -1}, {285, -1}, {304, -1}}},
    {QMFT_sin, 43, 0.5, false, {
        {0, 0}, {2, 0.288099099}, {4, 0.551767741}, {6, 0.76864714}, {8, 0.920346184},
        {10, 0.994000975}, {12, 0.983365677}, {14, 0.889342149}, {16, 0.719903474},
        {18, 0.489417848}, {20, 0.217430176}, {22, -0.072995315}, {24, -0.35723089},
        {26, -0.611173714}, {28, -0.813289741}, {30, -0.946439773}, {32, -0.999332848},
        {34, -0.967483697}, {36, -0.853593089}, {38, -0.667318811}, {40, -0.424456699},
        {42, -0.145601168}}},
    {QMFT_sin, 76, 0.5, false, {
        {0, 0}, {4, 0.324699469}, {8, 0.614212713}, {12, 0.837166478}, {16, 0.969400266},
        {20, 0.996584493}, {24, 0.915773327}, {28, 0.735723911}, {32, 0.475947393},
        {36, 0.16459459}, {40, -0.16459459}, {44, -0.475947393}, {48, -0.735723911},
        {52, -0.915773327}, {56, -0.996584493}, {60, -0.969400266}, {64, -0.837166478},
        {68, -0.614212713}, {72, -0.324699469}}},
    {QMFT_triangle, 512, 0.5, false, {
        {0, -1}, {32, -0.75}, {64, -0.5}, {96, -0.25}, {128, 0}, {160, 0.25}, {192, 0.5},
        {224, 0.75}, {256, 1}, {288, 0.75}, {320, 0.5}, {352, 0.25}, {384, 0}, {416, -0.25},
        {448, -0.5}, {480, -0.75}}},
    {QMFT_triangle, 8, 0.5, false, {
        {0, -1}, {1, -0.5}, {2, 0}, {3, 0.5}, {4, 1}, {5, 0.5}, {6, 0}, {7, -0.5}}},
    {QMFT_triangle, 15, 0.5, false, {
        {0, -1}, {1, -0.733333333}, {2, -0.466666667}, {3, -0.2}, {4, 0.066666667},
        {5, 0.333333333}, {6, 0.6}, {7, 0.866666667}, {8, 0.866666667}, {9, 0.6},
        {10, 0.333333333}, {11, 0.066666667}, {12, -0.2}, {13, -0.466666667}, {14, -0.733333333}}},
    {QMFT_sin, 813, 0.5, false, {
        {0, 0}, {101, 0.703683045}, {202, 0.999953338}, {303, 0.717278685}, {404, 0.019319786},
        {505, -0.689824728}, {606, -0.999580066}, {707, -0.730606573}, {808, -0.03863236}}},
    {QMFT_sin, 641, 0.5, true, {
        {0, 0}, {80, 0.38211736}, {160, 0.706239854}, {240, 0.923174637}, {320, 0.999996997},
        {400, 0.925047423}, {480, 0.709701189}, {560, 0.386641908}, {640, 0.004901061},
        {720, 0.38211736}, {800, 0.706239854}, {880, 0.923174637}, {960, 0.999996997},
        {1040, 0.925047423}, {1120, 0.709701189}, {1200, 0.386641908}, {1280, 0.004901061}}},
    {QMFT_triangle, 157, 0.3, false, {
        {0, -1}, {19, -0.193205945}, {38, 0.61358811}, {57, 0.819836215}, {76, 0.474067334},
        {95, 0.128298453}, {114, -0.217470428}, {133, -0.563239308}, {152, -0.909008189}}},
    {QMFT_rect, 1000, 0.5, false, {
        {0, 1}, {125, 1}, {250, 1}, {375, 1}, {500, -1}, {625, -1}, {750, -1}, {875, -1}}},
    {QMFT_rect, 67, 0.5, false, {
        {0, 1}, {8, 1}, {16, 1}, {24, 1}, {32, 1}, {40, -1}, {48, -1}, {56, -1}, {64, -1}}},
    // The tables that fill the microcontroller's memory (8192 bytes, or half of it each).
    {QMFT_sin, 1024, 0.5, false, {
        {0, 0}, {64, 0.382683432}, {128, 0.707106781}, {192, 0.923879533}, {256, 1},
        {320, 0.923879533}, {384, 0.707106781}, {448, 0.382683432}, {512, 0},
        {576, -0.382683432}, {640, -0.707106781}, {704, -0.923879533}, {768, -1},
        {832, -0.923879533}, {896, -0.707106781}, {960, -0.382683432}}},
    {QMFT_sin, 2048, 0.5, false, {
        {0, 0}, {128, 0.382683432}, {256, 0.707106781}, {384, 0.923879533}, {512, 1},
        {640, 0.923879533}, {768, 0.707106781}, {896, 0.382683432}, {1024, 0},
        {1152, -0.382683432}, {1280, -0.707106781}, {1408, -0.923879533}, {1536, -1},
        {1664, -0.923879533}, {1792, -0.707106781}, {1920, -0.382683432}}},
    {QMFT_sin, 4096, 0.5, false, {
        {0, 0}, {256, 0.382683432}, {512, 0.707106781}, {768, 0.923879533}, {1024, 1},
        {1280, 0.923879533}, {1536, 0.707106781}, {1792, 0.382683432}, {2048, 0},
        {2304, -0.382683432}, {2560, -0.707106781}, {2816, -0.923879533}, {3072, -1},
        {3328, -0.923879533}, {3584, -0.707106781}, {3840, -0.382683432}}},
    // clang-format on
};

const std::vector<TWavePoint>& WavePoints(TMathFuncsTypes Type, double N, double CC,
                                          bool Half = false) {
    for (const TWaveTable& t : WaveTables) {
        if (t.Type == Type && t.N == N && (Type == QMFT_sin || t.CC == CC) && t.Half == Half) {
            return t.Points;
        }
    }
    ADD_FAILURE() << "no wave table for type " << Type << ", " << N << " readings, CC " << CC;
    static const std::vector<TWavePoint> none;
    return none;
}

struct TExpected {
    double Hz, Percent, Deg;
};

TExpected Carrier(const TQvGen4Channel& Ch) {
    return {Ch.Frequency() * 1000, Ch.Amplitude(), Ch.Phase()};
}

// One carrier parameter moved by Value (Hz, percent or degrees).
TExpected Moved(TExpected C, TQvGen4AFPModes P, double Value) {
    (P == QGAFPms_freq ? C.Hz : P == QGAFPms_ampl ? C.Percent : C.Deg) += Value;
    return C;
}

void ExpectOutput(const TQvGen4& G, const TQvOutputSample& S, const TExpected& E,
                  double Codes = 1) {
    EXPECT_NEAR(S.FrequencyHz, E.Hz, Codes * StepHz(G)) << "at " << S.Time << " s";
    EXPECT_NEAR(S.AmplitudePercent, E.Percent, Codes * AMPL_CODE) << "at " << S.Time << " s";
    EXPECT_NEAR(AngleDiff(S.PhaseDeg, E.Deg), 0, Codes * PHASE_CODE) << "at " << S.Time << " s";
}

// Nominal depths the panel offers, per Scale (Hz and degrees).
const std::map<int, double> FreqDepthHz = {{1, 92},     {4, 750},     {7, 6000},
                                           {10, 48000}, {12, 190000}, {14, 750000}};
const std::map<int, double> PhaseDepthDeg = {{15, 5.5}, {16, 11}, {17, 22.5}, {18, 45}, {19, 90}};
// Amplitude depths, exact: 100 · 2^(Scale - 21) percent.
const std::map<int, double> AmplDepthPercent = {{19, 25}, {20, 50}};

// The instrument's swing of a parameter at full input: measured from the samples at input 0
// and 1, and compared with the depth the model's Scale stands for.
void ExpectDepth(TQvVirtualInstrument& I, TQvGen4ChNames Out, TQvGen4AFPModes P, int Scale,
                 std::function<void(TQvVirtualInstrument&, double)> SetInput) {
    SetInput(I, 0);
    const TQvOutputSample at0 = I.Sample(Out, 0);
    SetInput(I, 1);
    const TQvOutputSample at1 = I.Sample(Out, 0);
    SetInput(I, IN1);
    switch (P) {
    case QGAFPms_ampl:
        EXPECT_NEAR(at1.AmplitudePercent - at0.AmplitudePercent, AmplDepthPercent.at(Scale),
                    AMPL_CODE);
        break;
    case QGAFPms_phase: // the panel rounds its labels to a few percent
        EXPECT_NEAR(AngleDiff(at1.PhaseDeg, at0.PhaseDeg) / PhaseDepthDeg.at(Scale), 1, 0.05);
        break;
    default:
        EXPECT_NEAR((at1.FrequencyHz - at0.FrequencyHz) / FreqDepthHz.at(Scale), 1, 0.05);
    }
}

// Internal modulation of Ch's output Out: the table played at its divider's rate gives Fm within
// the divider's rounding, and each reading is the carrier moved by the deviation times the wave,
// within the rounding of the carrier, the deviation and the reading (the deviation's code also
// carries the conversion's offset of one code).
void ExpectIntModulation(const TQvGen4& G, const TQvVirtualInstrument& I, const TQvGen4Channel& Ch,
                         TQvGen4ChNames Out) {
    const TQvGen4IntModulation& m = Ch.IntModulation;
    const TQvIntModState& st = I.Output(Out).IntMod;
    ASSERT_TRUE(st.Running);
    ASSERT_EQ(st.Parameter, m.Type());
    const double rate = st.ReadingRateHz();
    const double n = static_cast<double>(st.Readings());
    ASSERT_GT(n, 0);
    EXPECT_NEAR(st.ModulationHz(), m.Fm(), m.Fm() / 128.0); // at least 128 timer ticks per reading
    const double dev = m.Type() == QGAFPms_freq   ? m.dF()
                       : m.Type() == QGAFPms_ampl ? m.dA() * Ch.Amplitude() * 0.01
                                                  : m.dPh();
    for (const TWavePoint& w : WavePoints(m.MathFuncType(), n, m.CC())) {
        const auto s = I.Sample(Out, (w.K + 0.5) / rate);
        ExpectOutput(G, s, Moved(Carrier(Ch), m.Type(), dev * w.Value), 3);
    }
}

// Frequency or phase played from the synthesizer memory: N readings of Tau each, N * Tau as close
// to the period as the step allows, reading k at step k (and back down for half a period).
void ExpectUserMode(const TQvGen4& G, const TQvVirtualInstrument& I, const TQvGen4Channel& Ch) {
    const TQvGen4DDSMod& d = Ch.DDSMod;
    const TQvOutputState& o = I.Output(Ch.ChannelType());
    ASSERT_EQ(o.Mode(), TQvOutputMode::MemoryTable);
    const TQvProfile& p = o.Memory.Profiles[0];
    const double n = p.End - p.Start + 1;
    const bool half = p.Playback == 0x60;
    EXPECT_EQ(half, d.ContBidiRamp() && d.MathFuncType() == QMFT_sin);
    EXPECT_EQ(n, d.N());
    EXPECT_EQ(p.StepTime, d.Tau());
    const double tau = p.StepTime * TQvVirtualInstrument::TICK_S;
    EXPECT_NEAR(n * tau * (half ? 2 : 1), 1 / d.Fm(), n * TQvVirtualInstrument::TICK_S);
    const double dev = d.Type() == QGAFPms_freq ? d.dF() : d.dPh();
    for (const TWavePoint& w : WavePoints(d.MathFuncType(), n, d.CC(), half)) {
        const auto s = I.Sample(Ch.ChannelType(), (w.K + 0.5) * tau);
        ExpectOutput(G, s, Moved(Carrier(Ch), d.Type(), dev * w.Value), 3);
    }
}

// Symbols held for their dwell times, one after the other. The dwell is T rounded down to 20 ns;
// Keying() sets T1 to T4 to 1000, 260, 20 and 1300000 ns, all multiples of 20 ns already.
void ExpectKeying(const TQvGen4& G, const TQvVirtualInstrument& I, const TQvGen4Channel& Ch) {
    const TQvGen4DDSMod& d = Ch.DDSMod;
    const int symbols = d.Mode() == QGTMs_QxSK ? 4 : 2;
    const double f[] = {d.F1(), d.F2(), d.F3(), d.F4()};
    const double ph[] = {d.Ph1(), d.Ph2(), d.Ph3(), d.Ph4()};
    const double dwellNs[] = {1000, 260, 20, 1300000};
    const double ns = 1e-9;
    double start = 0;
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int s = 0; s < symbols; ++s) {
            const double dwell = dwellNs[s] * ns;
            TExpected e = Carrier(Ch);
            (d.Type() == QGAFPms_freq ? e.Hz : e.Deg) =
                d.Type() == QGAFPms_freq ? f[s] * 1000 : ph[s];
            ExpectOutput(G, I.Sample(Ch.ChannelType(), start + 0.5 * ns), e);
            ExpectOutput(G, I.Sample(Ch.ChannelType(), start + dwell - 0.5 * ns), e);
            start += dwell;
        }
    }
}

// With the symbol times from outside, the inputs choose the symbol: input 1 above zero gives
// bit 0, input 2 bit 1 (four symbols only).
void ExpectExternalKeying(const TQvGen4& G, TQvVirtualInstrument& I, const TQvGen4Channel& Ch) {
    const TQvGen4DDSMod& d = Ch.DDSMod;
    const double f[] = {d.F1(), d.F2(), d.F3(), d.F4()};
    const double ph[] = {d.Ph1(), d.Ph2(), d.Ph3(), d.Ph4()};
    const bool four = d.Mode() == QGTMs_QxSK;
    for (int s = 0; s < (four ? 4 : 2); ++s) {
        I.SetInput1(QvConstantInput(s & 1 ? 1 : -1));
        I.SetInput2(QvConstantInput(s & 2 ? 1 : -1));
        TExpected e = Carrier(Ch);
        (d.Type() == QGAFPms_freq ? e.Hz : e.Deg) = d.Type() == QGAFPms_freq ? f[s] * 1000 : ph[s];
        ExpectOutput(G, I.Sample(Ch.ChannelType(), 1e-3), e);
    }
}

// The trapezoid: bottom at the start, the top reached after Tinc0 and held, the bottom reached
// again Tdec0 after the first half ends.
void ExpectSweep(const TQvGen4& G, const TQvVirtualInstrument& I, const TQvGen4Channel& Ch) {
    const TQvGen4LFM& l = Ch.LFM;
    const TQvGen4ChNames out = Ch.ChannelType();
    ASSERT_TRUE(I.Output(out).Sweep.Started);
    const double us = 1e-6;
    const double bottom = Ch.Frequency() * 1000;
    const double top = l.FreqTop() * 1000.0;
    const double rise = l.Tinc0() * us;
    const double half = (l.Tinc0() + l.Tinc1()) * us;
    const double fall = l.Tdec0() * us;
    const auto hz = [&](double T) { return I.Sample(out, T).FrequencyHz; };
    const double step = StepHz(G);
    EXPECT_NEAR(hz(0), bottom, step);
    EXPECT_NEAR(hz(rise + l.Tinc1() * us / 2), top, step);
    EXPECT_NEAR(hz(half + fall + l.Tdec1() * us / 2), bottom, step);
    // Ramp times: when the frequency reaches its limit, within the approximation and the 2 µs
    // timing unit.
    const auto reach = [&](double From, double To, double Limit) {
        const double dt = (To - From) / 2000;
        for (double t = From; t < To; t += dt) {
            if (std::abs(hz(t) - Limit) <= step) {
                return t - From;
            }
        }
        return To - From;
    };
    EXPECT_NEAR(reach(0, half, top), rise, rise * 0.01 + 3 * us);
    EXPECT_NEAR(reach(half, 2 * half + fall + l.Tdec1() * us, bottom), fall, fall * 0.01 + 3 * us);
    // Midway up the ramp: halfway between bottom and top, within one step of the ramp.
    const double rampStep = I.Output(out).Sweep.Rise.Step * step;
    EXPECT_NEAR(hz(rise / 2), (bottom + top) / 2, (top - bottom) * 0.01 + rampStep);
}

struct TConfig {
    std::string Name; // unique, it names the test
    std::function<void(TQvGen4&)> Setup;
    std::function<void(TQvGen4&, TQvVirtualInstrument&)> Check;
    std::function<void(TQvVirtualInstrument&)> Bench = {}; // what is wired to the instrument
};

void IntMod(TQvGen4Channel& Ch, TQvGen4AFPModes Type, TMathFuncsTypes Wave, int Fm) {
    Ch.SetMode(QGMdC_IntModulation);
    Ch.IntModulation.SetType(Type);
    Ch.IntModulation.SetMathFuncType(Wave);
    Ch.IntModulation.SetFm(Fm);
    Ch.Set_sinAmplitude(60); // room for the default depth of 50 %
}

// GoogleTest's name of a configuration: its words joined by underscores.
std::string TestName(const std::string& Name) {
    std::string out;
    for (const char c : Name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += c;
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') {
        out.pop_back();
    }
    return out;
}

const char* ParamName(TQvGen4AFPModes P) {
    return P == QGAFPms_freq ? "frequency" : P == QGAFPms_ampl ? "amplitude" : "phase";
}

const char* WaveName(TMathFuncsTypes W) {
    return W == QMFT_sin ? "sine" : W == QMFT_triangle ? "triangle" : "rectangle";
}

void Keying(TQvGen4Channel& Ch, TQvGen4DDSmodModes Mode, TQvGen4AFPModes Type, bool Ext) {
    Ch.SetMode(QGMdC_DDSMod);
    auto& d = Ch.DDSMod;
    d.SetMode(Mode);
    d.SetType(Type);
    d.SetUseExtTimes(Ext);
    d.SetF1(1000);
    d.SetF2(2000.5);
    d.SetF3(3000);
    d.SetF4(40000.25);
    d.SetPh1(0);
    d.SetPh2(90);
    d.SetPh3(180.5);
    d.SetPh4(271);
    d.SetT1(1000);
    d.SetT2(260);
    d.SetT3(20);
    d.SetT4(1300000);
}

void UserMode(TQvGen4Channel& Ch, TQvGen4AFPModes Type, TMathFuncsTypes Wave, bool Bidi,
              double Fm) {
    Ch.SetMode(QGMdC_DDSMod);
    auto& d = Ch.DDSMod;
    d.SetMode(QGTMs_User);
    d.SetType(Type);
    d.SetMathFuncType(Wave);
    d.SetContBidiRamp(Bidi);
    d.SetFm(Fm);
    d.Set_dF(25000);
    d.Set_dPh(45);
}

void Sweep(TQvGen4Channel& Ch, double Bottom, int Top, int Tinc0, int Tinc1, int Tdec0, int Tdec1) {
    Ch.SetMode(QGMdC_LFM);
    Ch.Set_sinFrequency(Bottom);
    Ch.LFM.SetFreqTop(Top);
    Ch.LFM.SetTinc0(Tinc0);
    Ch.LFM.SetTinc1(Tinc1);
    Ch.LFM.SetTdec0(Tdec0);
    Ch.LFM.SetTdec1(Tdec1);
}

void ExtMod(TQvGen4Channel& Ch, TQvGen4ModesCommon Mode, TQvGen4AFPModes Type, int Scale) {
    Ch.SetMode(Mode);
    Ch.ExtModulation.SetType(Type);
    Ch.ExtModulation.SetScale(Scale);
}

TQvGen4Channel& Channel(TQvGen4& G, TQvGen4ChNames Out) {
    return Out == QGCN_A ? static_cast<TQvGen4Channel&>(G.ChA) : G.ChB;
}

const auto In1 = [](TQvVirtualInstrument& I, double V) { I.SetInput1(QvConstantInput(V)); };
const auto In2 = [](TQvVirtualInstrument& I, double V) { I.SetInput2(QvConstantInput(V)); };

std::vector<TConfig> Configs() {
    std::vector<TConfig> c;
    c.push_back({"sine on both outputs",
                 [](TQvGen4& G) {
                     G.ChA.SetMode(QGMdC_gen);
                     G.ChA.Set_sinFrequency(123456.789);
                     G.ChA.Set_sinAmplitude(12.5);
                     G.ChA.SetPhase(359.99);
                     G.ChB.SetMode(QGMdC_gen);
                     G.ChB.Set_sinFrequency(400);
                 },
                 [](TQvGen4& G, TQvVirtualInstrument& I) {
                     ExpectOutput(G, I.Sample(QGCN_A, 0.3), Carrier(G.ChA));
                     ExpectOutput(G, I.Sample(QGCN_B, 0.3), Carrier(G.ChB));
                 }});
    c.push_back({"sine on B with an external reference of 10 MHz times 20",
                 [](TQvGen4& G) {
                     G.SetUseExtRefFreq(true);
                     G.SetRefFreq(10);
                     G.SetFreqScale(20);
                     G.ChB.SetMode(QGMdC_gen);
                     G.ChB.Set_sinFrequency(150000);
                 },
                 [](TQvGen4& G, TQvVirtualInstrument& I) {
                     EXPECT_DOUBLE_EQ(I.GeneratorClockMHz(), 200);
                     ExpectOutput(G, I.Sample(QGCN_B, 0), Carrier(G.ChB));
                 },
                 [](TQvVirtualInstrument& I) { I.SetExternalReferenceMHz(10); }});

    // Tuning: the ADC answer, decoded by the tuner, is what the output produces. The output at
    // the ADC inputs 0, 0.5 and -0.6, worked out by hand: the carrier (1 MHz, 40 %, 10°) plus the
    // input times the depth, which is 2^(10+9) words = 48828.125 Hz at 400 MHz for frequency
    // Scale 10, 2^(20-7) codes = 50 % for amplitude Scale 20, 2^(19-7) codes = 90° for phase
    // Scale 19.
    struct TTuned {
        TQvGen4AFPModes Type;
        int Scale;
        std::array<double, 3> Output; // Hz, percent or degrees
    };
    for (const TTuned& tuned :
         {TTuned{QGAFPms_freq, 10, {1000000, 1024414.0625, 970703.125}},
          TTuned{QGAFPms_ampl, 20, {40, 65, 10}}, TTuned{QGAFPms_phase, 19, {10, 55, -44}}}) {
        const TQvGen4AFPModes type = tuned.Type;
        const int scale = tuned.Scale;
        const auto literal = tuned.Output;
        c.push_back({std::string("tuning, ") + ParamName(type),
                     [type, scale](TQvGen4& G) {
                         G.ChB.SetMode(QGMdC_tuning);
                         G.ChB.Set_sinAmplitude(40);
                         G.ChB.SetPhase(10);
                         G.ChB.Tuner.SetType(type);
                         G.ChB.Tuner.SetScale(scale);
                     },
                     [type, scale, literal](TQvGen4& G, TQvVirtualInstrument& I) {
                         const auto adc = [](TQvVirtualInstrument& J, double V) {
                             J.SetAdcInput(QvConstantInput(V));
                         };
                         ExpectDepth(I, QGCN_B, type, scale, adc);
                         const double inputs[] = {0.0, IN1, -0.6};
                         for (std::size_t i = 0; i < 3; ++i) {
                             adc(I, inputs[i]);
                             G.ChB.Tuner.GetADCValue();
                             const auto s = I.Sample(QGCN_B, 0);
                             const double v = G.ChB.Tuner.ADCValue();
                             if (type == QGAFPms_freq) {
                                 EXPECT_NEAR(G.Conv_CodeToFreq(v), s.FrequencyHz, StepHz(G));
                                 EXPECT_NEAR(s.FrequencyHz, literal[i], 2 * StepHz(G));
                             } else if (type == QGAFPms_ampl) {
                                 EXPECT_NEAR(G.Conv_CodeToAmpl(v), s.AmplitudePercent, AMPL_CODE);
                                 EXPECT_NEAR(s.AmplitudePercent, literal[i], 2 * AMPL_CODE);
                             } else {
                                 EXPECT_NEAR(AngleDiff(G.Conv_CodeToPhase(v), s.PhaseDeg), 0,
                                             PHASE_CODE);
                                 EXPECT_NEAR(AngleDiff(s.PhaseDeg, literal[i]), 0, 2 * PHASE_CODE);
                             }
                         }
                         adc(I, 0);
                         ExpectOutput(G, I.Sample(QGCN_B, 0), Carrier(G.ChB));
                     }});
    }

    // Internal modulation of each parameter by each waveform, alone, double and duplex.
    for (const TQvGen4AFPModes type : {QGAFPms_freq, QGAFPms_ampl, QGAFPms_phase}) {
        for (const TMathFuncsTypes wave : {QMFT_sin, QMFT_triangle, QMFT_rect}) {
            c.push_back({std::string("internal modulation alone, ") + ParamName(type) + ", " +
                             WaveName(wave),
                         [type, wave](TQvGen4& G) {
                             IntMod(G.ChB, type, wave, 1000);
                             G.ChB.IntModulation.SetCC(0.25);
                             G.ChB.IntModulation.SetdF(150000);
                         },
                         [](TQvGen4& G, TQvVirtualInstrument& I) {
                             ExpectIntModulation(G, I, G.ChB, QGCN_B);
                         }});
        }
        c.push_back({std::string("internal modulation double, A ") + ParamName(type),
                     [type](TQvGen4& G) {
                         IntMod(G.ChA, type, QMFT_sin, 2000);
                         IntMod(G.ChB, QGAFPms_phase, QMFT_triangle, 300);
                         G.ChB.Set_sinFrequency(7000);
                     },
                     [](TQvGen4& G, TQvVirtualInstrument& I) {
                         EXPECT_EQ(I.Output(QGCN_B).IntMod.TableStart, 4096);
                         ExpectIntModulation(G, I, G.ChA, QGCN_A);
                         ExpectIntModulation(G, I, G.ChB, QGCN_B);
                     }});
        c.push_back({std::string("internal modulation duplex, ") + ParamName(type),
                     [type](TQvGen4& G) {
                         G.Options.SetEnableDuplexIntMod(true);
                         IntMod(G.ChA, type, QMFT_triangle, 20000);
                         IntMod(G.ChB, type, QMFT_triangle, 20000);
                         G.ChB.Set_sinFrequency(3000);
                     },
                     [type](TQvGen4& G, TQvVirtualInstrument& I) {
                         ExpectIntModulation(G, I, G.ChA, QGCN_A);
                         // B's modulated parameter follows A's table word for word.
                         for (double t = 0; t < 1e-4; t += 3.7e-6) {
                             const auto a = I.Sample(QGCN_A, t);
                             const auto b = I.Sample(QGCN_B, t);
                             TExpected e = Carrier(G.ChB);
                             (type == QGAFPms_freq   ? e.Hz
                              : type == QGAFPms_ampl ? e.Percent
                                                     : e.Deg) = type == QGAFPms_freq ? a.FrequencyHz
                                                                : type == QGAFPms_ampl
                                                                    ? a.AmplitudePercent
                                                                    : a.PhaseDeg;
                             ExpectOutput(G, b, e);
                         }
                     }});
    }

    // The lowest modulation frequencies: the table fills the microcontroller's memory to its
    // last byte (below about 84 Hz for frequency words, 75 Hz for amplitude and phase), alone
    // from address 0 on either output, double in two halves that end where the memory ends.
    struct TLowest {
        TQvGen4ChNames Out;
        TQvGen4AFPModes Type;
        int Fm;
    };
    for (const TLowest& low :
         {TLowest{QGCN_A, QGAFPms_freq, 50}, TLowest{QGCN_B, QGAFPms_freq, 84},
          TLowest{QGCN_A, QGAFPms_ampl, 1}, TLowest{QGCN_B, QGAFPms_phase, 75}}) {
        c.push_back({std::string("internal modulation filling the memory, ") +
                         (low.Out == QGCN_A ? "A " : "B ") + ParamName(low.Type) + " at " +
                         std::to_string(low.Fm) + " Hz",
                     [low](TQvGen4& G) { IntMod(Channel(G, low.Out), low.Type, QMFT_sin, low.Fm); },
                     [low](TQvGen4& G, TQvVirtualInstrument& I) {
                         const TQvIntModState& m = I.Output(low.Out).IntMod;
                         EXPECT_EQ(m.TableStart, 0);
                         EXPECT_EQ(m.TableBytes, TQvInstrumentState::MCU_MEMORY);
                         ExpectIntModulation(G, I, Channel(G, low.Out), low.Out);
                     }});
    }
    c.push_back({"internal modulation double filling the memory, frequency at 50 Hz",
                 [](TQvGen4& G) {
                     IntMod(G.ChA, QGAFPms_freq, QMFT_sin, 50);
                     IntMod(G.ChB, QGAFPms_freq, QMFT_sin, 50);
                     G.ChB.Set_sinFrequency(3000);
                 },
                 [](TQvGen4& G, TQvVirtualInstrument& I) {
                     EXPECT_EQ(I.Output(QGCN_A).IntMod.TableBytes, 4096);
                     EXPECT_EQ(I.Output(QGCN_B).IntMod.TableStart, 4096);
                     EXPECT_EQ(I.Output(QGCN_B).IntMod.TableBytes, 4096);
                     ExpectIntModulation(G, I, G.ChA, QGCN_A);
                     ExpectIntModulation(G, I, G.ChB, QGCN_B);
                 }});

    // External modulation in its four forms; input 1 at IN1, input 2 at IN2.
    c.push_back({"external modulation alone on A, frequency",
                 [](TQvGen4& G) { ExtMod(G.ChA, QGMdC_ExtModulation, QGAFPms_freq, 7); },
                 [](TQvGen4& G, TQvVirtualInstrument& I) {
                     ExpectDepth(I, QGCN_A, QGAFPms_freq, 7, In1);
                     In1(I, 0);
                     ExpectOutput(G, I.Sample(QGCN_A, 0), Carrier(G.ChA));
                 }});
    c.push_back({"external modulation alone on B, phase, from input 2",
                 [](TQvGen4& G) { ExtMod(G.ChB, QGMdC_ExtModulation, QGAFPms_phase, 17); },
                 [](TQvGen4& G, TQvVirtualInstrument& I) {
                     ExpectDepth(I, QGCN_B, QGAFPms_phase, 17, In2);
                     In2(I, 0);
                     ExpectOutput(G, I.Sample(QGCN_B, 0), Carrier(G.ChB));
                 }});
    c.push_back({"external modulation double",
                 [](TQvGen4& G) {
                     ExtMod(G.ChA, QGMdC_ExtModulation, QGAFPms_ampl, 19);
                     G.ChA.Set_sinAmplitude(70);
                     ExtMod(G.ChB, QGMdC_ExtModulation, QGAFPms_freq, 12);
                 },
                 [](TQvGen4& G, TQvVirtualInstrument& I) {
                     ExpectDepth(I, QGCN_A, QGAFPms_ampl, 19, In1);
                     ExpectDepth(I, QGCN_B, QGAFPms_freq, 12, In2);
                     ExpectOutput(G, I.Sample(QGCN_A, 0),
                                  Moved(Carrier(G.ChA), QGAFPms_ampl, IN1 * 25));
                 }});
    c.push_back({"external modulation of A from inputs 1 and 2",
                 [](TQvGen4& G) {
                     ExtMod(G.ChA, QGMdC_ExtModulationA12, QGAFPms_ampl, 20);
                     G.ChA.Set_sinAmplitude(40);
                     G.ChB.ExtModulation.SetScale(18);
                 },
                 [](TQvGen4& G, TQvVirtualInstrument& I) {
                     ExpectOutput(G, I.Sample(QGCN_A, 0),
                                  Moved(Carrier(G.ChA), QGAFPms_ampl, IN1 * 50 + IN2 * 12.5));
                 }});
    c.push_back({"external modulation of A and B from input 1",
                 [](TQvGen4& G) {
                     ExtMod(G.ChA, QGMdC_ExtModulationAB1, QGAFPms_phase, 18);
                     G.ChB.SetPhase(100);
                 },
                 [](TQvGen4& G, TQvVirtualInstrument& I) {
                     EXPECT_EQ(G.ChB.Mode(), QGMdC_ExtModulationAB1);
                     ExpectDepth(I, QGCN_A, QGAFPms_phase, 18, In1);
                     ExpectDepth(I, QGCN_B, QGAFPms_phase, 18, In1);
                     ExpectOutput(G, I.Sample(QGCN_B, 0),
                                  Moved(Carrier(G.ChB), QGAFPms_phase, IN1 * 45), 2);
                 }});

    // Sweeps, single and synchronised.
    c.push_back({"sweep on A", [](TQvGen4& G) { Sweep(G.ChA, 1000, 2000, 1000, 200, 500, 300); },
                 [](TQvGen4& G, TQvVirtualInstrument& I) { ExpectSweep(G, I, G.ChA); }});
    c.push_back({"sweep on B with a fractional bottom",
                 [](TQvGen4& G) { Sweep(G.ChB, 10000.5, 150000, 10, 10, 50000, 10); },
                 [](TQvGen4& G, TQvVirtualInstrument& I) { ExpectSweep(G, I, G.ChB); }});
    c.push_back({"synchronised sweep",
                 [](TQvGen4& G) {
                     Sweep(G.ChA, 5000, 6000, 300, 100, 300, 100);
                     Sweep(G.ChB, 5500, 6500, 300, 100, 300, 100);
                 },
                 [](TQvGen4& G, TQvVirtualInstrument& I) {
                     ExpectSweep(G, I, G.ChA);
                     ExpectSweep(G, I, G.ChB);
                 }});

    // Keying: the four modes with fixed and external times.
    for (const auto mode : {QGTMs_BxSK, QGTMs_QxSK}) {
        for (const auto type : {QGAFPms_freq, QGAFPms_phase}) {
            const std::string kind =
                std::string(mode == QGTMs_BxSK ? "two" : "four") + " symbols of " + ParamName(type);
            c.push_back({"keying with fixed times, " + kind,
                         [mode, type](TQvGen4& G) { Keying(G.ChA, mode, type, false); },
                         [](TQvGen4& G, TQvVirtualInstrument& I) { ExpectKeying(G, I, G.ChA); }});
            c.push_back(
                {"keying with external times, " + kind,
                 [mode, type](TQvGen4& G) { Keying(G.ChB, mode, type, true); },
                 [](TQvGen4& G, TQvVirtualInstrument& I) { ExpectExternalKeying(G, I, G.ChB); }});
        }
    }

    // The user mode of both parameters, both waveform kinds and both playbacks.
    c.push_back({"user mode, frequency, sine, whole period",
                 [](TQvGen4& G) { UserMode(G.ChA, QGAFPms_freq, QMFT_sin, false, 3000); },
                 [](TQvGen4& G, TQvVirtualInstrument& I) { ExpectUserMode(G, I, G.ChA); }});
    c.push_back({"user mode, frequency, sine, up and down",
                 [](TQvGen4& G) { UserMode(G.ChB, QGAFPms_freq, QMFT_sin, true, 3000); },
                 [](TQvGen4& G, TQvVirtualInstrument& I) { ExpectUserMode(G, I, G.ChB); }});
    c.push_back({"user mode, phase, triangle",
                 [](TQvGen4& G) {
                     UserMode(G.ChA, QGAFPms_phase, QMFT_triangle, true, 7000);
                     G.ChA.DDSMod.SetCC(0.3);
                 },
                 [](TQvGen4& G, TQvVirtualInstrument& I) { ExpectUserMode(G, I, G.ChA); }});
    // 1e8 / 244.140625 Hz is 400 steps of 10 ns for each of 1024 readings: the table fills the
    // synthesizer memory to word 1023.
    c.push_back({"user mode filling the synthesizer memory",
                 [](TQvGen4& G) { UserMode(G.ChB, QGAFPms_freq, QMFT_sin, false, 244.140625); },
                 [](TQvGen4& G, TQvVirtualInstrument& I) {
                     EXPECT_EQ(G.ChB.DDSMod.N(), 1024);
                     EXPECT_EQ(I.Output(QGCN_B).Memory.Profiles[0].End, 1023);
                     ExpectUserMode(G, I, G.ChB);
                 }});
    c.push_back({"user mode on both outputs, rectangle",
                 [](TQvGen4& G) {
                     UserMode(G.ChA, QGAFPms_freq, QMFT_rect, false, 200);
                     UserMode(G.ChB, QGAFPms_phase, QMFT_rect, false, 1500000);
                 },
                 [](TQvGen4& G, TQvVirtualInstrument& I) {
                     ExpectUserMode(G, I, G.ChA);
                     ExpectUserMode(G, I, G.ChB);
                 }});
    return c;
}

// Names the configuration in GoogleTest's messages.
void PrintTo(const TConfig& Config, std::ostream* Out) {
    *Out << Config.Name;
}

class EndToEnd : public ::testing::TestWithParam<TConfig> {};

} // namespace

TEST_P(EndToEnd, TheInstrumentDoesWhatTheChannelsSay) {
    const TConfig& config = GetParam();
    TBytes session; // outlives the generator, whose destruction still writes a frame
    TGenOnInstrument g;
    g.Gen->SetLink(std::make_unique<TQvTraceLink>(
        QvMakeVirtualLink(g.Instr), [&session](const std::uint8_t* Data, std::uint32_t Count) {
            session.insert(session.end(), Data, Data + Count);
        }));
    g.Instr->SetInput1(QvConstantInput(IN1));
    g.Instr->SetInput2(QvConstantInput(IN2));
    g.Instr->SetAdcInput(QvConstantInput(IN1));
    if (config.Bench) {
        config.Bench(*g.Instr);
    }
    g.Gen->SetAutoUpdate(false);
    config.Setup(*g.Gen);
    g.Gen->SetActive(true);
    g.Gen->SetAutoUpdate(true); // one update cycle
    ASSERT_TRUE(g.Gen->Active());
    EXPECT_EQ(g.Instr->ProtocolErrorCount(), 0u);
    for (const TQvGen4Channel* ch :
         {static_cast<TQvGen4Channel*>(&g.Gen->ChA), static_cast<TQvGen4Channel*>(&g.Gen->ChB)}) {
        EXPECT_EQ(g.Instr->Output(ch->ChannelType()).On, ch->Mode() != QGMdC_off);
    }
    config.Check(*g.Gen, *g.Instr);
    // The same session, byte by byte and in one block, leaves the same state.
    for (const std::size_t chunk : {std::size_t{1}, session.size()}) {
        TQvVirtualInstrument replay;
        if (config.Bench) {
            config.Bench(replay);
        }
        Feed(replay, session, chunk);
        EXPECT_EQ(replay.SnapshotJson(), g.Instr->SnapshotJson()) << "chunk " << chunk;
    }
    if (HasFailure()) {
        for (const auto& line : g.Instr->MonitorText()) {
            std::printf("  %s\n", line.c_str());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Configurations, EndToEnd, ::testing::ValuesIn(Configs()),
                         [](const ::testing::TestParamInfo<TConfig>& Info) {
                             return TestName(Info.param.Name);
                         });

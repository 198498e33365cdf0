#include "QvGen4Errors.h"
#include "QvGen4Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <limits>

TEST(Conversions, CodesAtTheDefaultClock) {
    TQvGen4 gen;
    struct TCase {
        double Hz;
        std::int32_t Code;
    };
    const TCase freq[] = {
        {1000000, 10737417},     // 1000 kHz
        {400000, 4294966},       // 400 kHz
        {200000000, 0x7FFFFFFF}, // 200000 kHz
        {0, 0},                  // would round to -1: no frequency word is negative
    };
    for (const auto& c : freq) {
        EXPECT_EQ(gen.Conv_FreqToCode(c.Hz), c.Code) << c.Hz;
    }
    EXPECT_DOUBLE_EQ(TQvGen4::Conv_Value(1000, 1000, 1), 1000000);
    EXPECT_DOUBLE_EQ(gen.Conv_CodeToFreq(10737417), 999999.9776488182);
}

TEST(Conversions, AmplitudeAndPhaseCodes) {
    struct TCase {
        double Value;
        std::int32_t Code;
    };
    const TCase ampl[] = {{100, 16383}, {50, 8191},
                          {1, 163},     {0.5 / 163.84, 0},
                          {0.001, 0},   {std::numeric_limits<double>::infinity(), 0}};
    for (const auto& c : ampl) {
        EXPECT_EQ(TQvGen4::Conv_AmplToCode(c.Value), c.Code) << c.Value;
    }
    const TCase phase[] = {{90, 4096}, {359.99, 16384}, {0, 0}, {-1, 0}};
    for (const auto& c : phase) {
        EXPECT_EQ(TQvGen4::Conv_PhaseToCode(c.Value), c.Code) << c.Value;
    }
    EXPECT_DOUBLE_EQ(TQvGen4::Conv_CodeToAmpl(16383), 99.9999995904);
    EXPECT_DOUBLE_EQ(TQvGen4::Conv_CodeToPhase(8192), 180.0000004096);
    // ADC phase words beyond 14 bits fold back below zero: two turns (720°, with the factor's
    // rounding 720.0000016384) less 1080.
    EXPECT_DOUBLE_EQ(TQvGen4::Conv_CodeToPhase(32768), -359.9999983616);
}

TEST(Conversions, LevelsAndScaling) {
    EXPECT_DOUBLE_EQ(TQvGen4::Conv_AmplTodB(50), -6.020599913279624);
    EXPECT_DOUBLE_EQ(TQvGen4::Conv_AdBToAmpl(-20), 10.000000000000018);
    EXPECT_DOUBLE_EQ(TQvGen4::Conv_AdBToAmpl(0), 100);
    EXPECT_DOUBLE_EQ(TQvGen4::Conv_Value(1234.5678, 1000, 1000000, -3), 1.235);
    EXPECT_DOUBLE_EQ(TQvGen4::Conv_Value(2.5, 1000000, 1000), 2500);
}

TEST(Conversions, RoundingIsHalfToEven) {
    // 0.5 + 1 and 1.5 + 1 codes below: the amplitude (code + 1) / 163.84.
    EXPECT_EQ(TQvGen4::Conv_AmplToCode(1.5 / 163.84), 0); // 0.5 -> 0
    EXPECT_EQ(TQvGen4::Conv_AmplToCode(2.5 / 163.84), 2); // 1.5 -> 2
    EXPECT_EQ(TQvGen4::Conv_AmplToCode(3.5 / 163.84), 2); // 2.5 -> 2
}

TEST(ReferenceClock, SettersFollowTheExternalReference) {
    TGenOnRecorder r;
    TQvGen4& gen = *r.Gen;
    gen.SetActive(true);
    // Only switching the reference reprograms the instrument; the start-up code sets the clock
    // in three steps and relies on that.
    int cycles = 0;
    gen.AfterUpdate = [&](TQvGen4&) { ++cycles; };
    gen.SetRefFreq(10);
    gen.SetFreqScale(8);
    EXPECT_EQ(gen.RefFreq(), 25.0);
    EXPECT_EQ(gen.FreqScale(), 16);
    EXPECT_EQ(gen.GenFreq(), 400.0);

    gen.SetUseExtRefFreq(true);
    gen.SetFreqScale(25);
    EXPECT_EQ(gen.FreqScale(), 20);
    EXPECT_EQ(gen.GenFreq(), 500.0);
    gen.SetRefFreq(10);
    EXPECT_EQ(gen.GenFreq(), 200.0);
    gen.SetFreqScale(2); // no clock below 4: refused
    EXPECT_EQ(gen.FreqScale(), 20);
    EXPECT_EQ(gen.GenFreq(), 200.0);
    EXPECT_EQ(cycles, 1);

    gen.SetUseExtRefFreq(false);
    EXPECT_EQ(gen.RefFreq(), 25.0);
    EXPECT_EQ(gen.FreqScale(), 16);
    EXPECT_EQ(gen.GenFreq(), 400.0);
    EXPECT_EQ(cycles, 2);
}

// One rule says which clocks the model can use; the setters refuse the others, and the
// message names the part that is wrong.
TEST(ReferenceClock, NoFrequencyWordWithoutAGeneratorClock) {
    const std::string ref = "Опорная частота должна быть от 0,000001 до 999,999999 МГц";
    const std::string scale = "Множитель опорной частоты должен быть от 4 до 20";
    using F = TQvGen4::TClockFault;
    struct TCase {
        double RefFreq;
        int FreqScale;
        F Fault;
    };
    const TCase cases[] = {
        {25, 16, F::None},
        {0.000001, 4, F::None},
        {999.999999, 20, F::None},
        {0, 14, F::RefFreq},
        {-25e6, 16, F::RefFreq},
        {1e-300, 16, F::RefFreq},
        {1e308 * 1e3, 16, F::RefFreq}, // GHz taken as MHz: infinite
        {1000, 16, F::RefFreq},
        {std::nan(""), 16, F::RefFreq},
        {25, 3, F::FreqScale},
        {25, 0, F::FreqScale},
        {25, 21, F::FreqScale},
        {0, 0, F::RefFreq}, // the reference first, as the dialog's field comes first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.RefFreq) + " x " + std::to_string(c.FreqScale));
        const auto check = TQvGen4::CheckClock(c.RefFreq, c.FreqScale);
        EXPECT_EQ(check.Fault, c.Fault);
        EXPECT_EQ(check.Message, c.Fault == F::None ? "" : c.Fault == F::RefFreq ? ref : scale);

        // The setters refuse what the rule refuses; a multiplier above 20 is taken as 20.
        TQvGen4 gen;
        gen.SetUseExtRefFreq(true);
        gen.SetRefFreq(c.RefFreq);
        gen.SetFreqScale(c.FreqScale);
        const bool refOk = TQvGen4::CheckClock(c.RefFreq, 16).Fault == F::None;
        EXPECT_EQ(gen.RefFreq(), refOk ? c.RefFreq : 25.0);
        EXPECT_EQ(gen.FreqScale(), c.FreqScale >= 4 ? std::min(c.FreqScale, 20) : 16);
        EXPECT_EQ(TQvGen4::CheckClock(gen.RefFreq(), gen.FreqScale()).Fault, F::None);
        EXPECT_NO_THROW(gen.Conv_FreqToCode(1000000));
    }
    TQvGen4 gen;
    gen.SetUseExtRefFreq(true);
    gen.SetFreqScale(4);
    EXPECT_EQ(gen.GenFreq(), 100.0);
    EXPECT_EQ(gen.Conv_FreqToCode(1000000), 42949672); // 42949671.96 rounded
}

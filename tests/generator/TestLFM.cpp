// The sweep: its rational ramp approximation, the frames of one channel and the setters' checks.
#include "QvGen4Fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// 2^30 scales a frequency in kHz into the X of the ramp cases below, as in 1000 * 2^30 for 1000
// kHz against a Y of 1e10.
constexpr double TwoPow30 = 1073741824.0;

// Open, AutoUpdate off, nothing recorded yet.
void OpenQuiet(TGenOnRecorder& R) {
    // Auto update goes off before activation, so activating pushes no mode frames and each test
    // sees only the frames its own calls cause.
    R.Gen->SetAutoUpdate(false);
    R.Gen->SetActive(true);
    R.Link->ClearWrites();
}

} // namespace

// Each expected pair is a continued-fraction convergent of X/Y whose A stays within MaxA and B
// within MaxB, where a bound of 0 means no limit. For pi with MaxB 255 the convergents run 3/1,
// 22/7, 333/106, 355/113, and the next one, 103993/33102, breaks the bound, so 355/113 is kept.
TEST(LFM, XYtoABKeepsTheLastConvergentWithinTheBounds) {
    struct TCase {
        const char* Name;
        double X, Y, MaxA, MaxB;
        double A, B;
    };
    const TCase cases[] = {
        {"10/3", 10, 3, 0, 255, 10, 3},
        {"pi", std::numbers::pi * 1e6, 1e6, 0, 255, 355, 113},
        {"1000 kHz in 1000 us", 1000 * TwoPow30, 1e10, 0, 255, 16643, 155},
        {"92 kHz in 1000 us", 92 * TwoPow30, 1e10, 0, 255, 2519, 255},
        {"X zero", 0, 5, 0, 255, 0, 0},
        {"Y zero", 5, 0, 0, 255, 0, 0},
        {"first quotient above MaxA", 1000, 1, 500, 0, 0, 0},
        // Inputs the plain expansion never finished on:
        {"negative difference", -0.5 * TwoPow30, 10 * 1e7, 0, 255, 0, 0},
        {"negative, large ratio", -3e9, 1, 0, 0, 0, 0},
        {"quotient beyond 32 bits", 1e20, 1, 0, 0, 0, 0},
        {"NaN", std::nan(""), 1, 0, 255, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starting at -1 shows that the zero results are written by XYtoAB itself and are not left
        // over from initialisation.
        double a = -1, b = -1;
        TQvGen4LFM::XYtoAB(c.X, c.Y, c.MaxA, c.MaxB, a, b);
        EXPECT_EQ(a, c.A);
        EXPECT_EQ(b, c.B);
    }
}

// With both bounds 0 the expansion must still stop once a term would leave 32 bits, and the ratio
// it stops at is already within 1e-15 of pi.
TEST(LFM, XYtoABWithoutBoundsEndsWithin32Bits) {
    double a = 0, b = 0;
    TQvGen4LFM::XYtoAB(std::numbers::pi, 1, 0, 0, a, b);
    EXPECT_LE(a, 4294967295.0);
    EXPECT_LE(b, 4294967295.0);
    EXPECT_NEAR(a / b, std::numbers::pi, 1e-15);
}

TEST(LFM, StartFramesOfEachChannel) {
    TGenOnRecorder r;
    OpenQuiet(r);
    for (TQvGen4Channel* ch :
         {static_cast<TQvGen4Channel*>(&r.Gen->ChA), static_cast<TQvGen4Channel*>(&r.Gen->ChB)}) {
        // Both channels get the same times, so B's frames differ from A's only in the channel's
        // address bits.
        ch->LFM.SetFreqTop(2000);
        ch->LFM.SetTinc0(1000);
        ch->LFM.SetTinc1(500);
        ch->LFM.SetTdec0(2000);
        ch->LFM.SetTdec1(301);
    }
    // Starting with true adds the pair's timing frames after the ramp: 85 carries (1000 + 500) / 2
    // = 750 = 0x2EE, 86 carries (2000 + 301) / 2 truncated to 1150 = 0x47E, and 83 follows them.
    r.Gen->ChA.LFM.StartLFM(true);
    EXPECT_THAT(r.Lines(),
                ElementsAre("00 06 A0 02 40 00", "08 9C 00 00 41 03", "07 94 00 00 1E D4",
                            "06 01 47 AE 13 00", "80 00 00 00 00 00", "85 00 02 EE 00 00",
                            "86 00 04 7E 00 00", "83 00 00 00 00 00"));
    r.Link->ClearWrites();
    r.Gen->ChB.LFM.StartLFM(false); // the timing and start frames belong to the pair's start
    EXPECT_THAT(r.Lines(),
                ElementsAre("10 06 A0 02 42 00", "18 9C 00 00 41 03", "17 94 00 00 1E D4",
                            "16 01 47 AE 13 00", "80 00 00 00 00 00"));
}

TEST(LFM, RampFramesAtTheEdges) {
    struct TCase {
        const char* Name;
        double Bottom; // kHz
        std::int32_t Top, Tinc0;
        const char* Ramp;
    };
    const TCase cases[] = {
        // B = 255 goes out as B + 1 in one byte: 0.
        {"denominator 255", 1000, 1092, 1000, "08 00 00 00 09 D7"},
        {"times never set", 1000, 2000, 0, "08 01 00 00 00 00"},
        {"top equal to bottom", 1000, 1000, 1000, "08 01 00 00 00 00"},
        // The carrier raises the top to whole kHz, so the top may lie below a fractional
        // bottom: the negative difference gives a still ramp.
        {"top below bottom", 1000.5, 1000, 10, "08 01 00 00 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGenOnRecorder r;
        OpenQuiet(r);
        r.Gen->ChA.LFM.SetFreqTop(c.Top);
        r.Gen->ChA.Set_sinFrequency(c.Bottom);
        // A Tinc0 of 0 leaves the rise time unset, which is the case "times never set".
        if (c.Tinc0) {
            r.Gen->ChA.LFM.SetTinc0(c.Tinc0);
        }
        // The top is kept as it was set, even when it lies below a fractional bottom.
        EXPECT_EQ(r.Gen->ChA.LFM.FreqTop(), c.Top);
        r.Gen->ChA.LFM.StartLFM(false);
        // The ramp is the second frame, so the assertion stops the test before an out-of-range
        // index is read.
        ASSERT_GE(r.Lines().size(), 2u);
        EXPECT_EQ(r.Lines()[1], c.Ramp);
    }
}

TEST(LFM, SettersRefuseOutOfRangeValues) {
    TGenOnRecorder r;
    std::vector<std::pair<int, double>> reports;
    // Each refusal is recorded as a parameter id and the refused value.
    r.Gen->OnParamValueError = [&](TQvGen4Channel&, TQvGen4Parameters p, const double& v) {
        reports.emplace_back(p, v);
    };
    OpenQuiet(r);
    r.Gen->SetAutoUpdate(true);
    r.Link->ClearWrites();
    auto& lfm = r.Gen->ChA.LFM;
    using TSetter = void (TQvGen4LFM::*)(std::int32_t);
    using TGetter = std::int32_t (TQvGen4LFM::*)() const;
    // Member pointers let a single loop check the range of all four times.
    const std::pair<TSetter, TGetter> times[] = {{&TQvGen4LFM::SetTinc0, &TQvGen4LFM::Tinc0},
                                                 {&TQvGen4LFM::SetTinc1, &TQvGen4LFM::Tinc1},
                                                 {&TQvGen4LFM::SetTdec0, &TQvGen4LFM::Tdec0},
                                                 {&TQvGen4LFM::SetTdec1, &TQvGen4LFM::Tdec1}};
    for (const auto& [set, get] : times) {
        // Reports and writes are cleared for each setter, so the counts below belong to that
        // setter alone.
        reports.clear();
        r.Link->ClearWrites();
        (lfm.*set)(9);
        (lfm.*set)(10000001);
        // It is still 0 because no accepted value has reached this time yet.
        EXPECT_EQ((lfm.*get)(), 0);
        EXPECT_THAT(reports, ElementsAre(std::pair<int, double>{11, 9.0},
                                         std::pair<int, double>{11, 10000001.0}));
        EXPECT_TRUE(r.Link->Writes().empty());
        (lfm.*set)(10);
        EXPECT_EQ((lfm.*get)(), 10);
        (lfm.*set)(10000000);
        EXPECT_EQ((lfm.*get)(), 10000000);
        EXPECT_EQ(r.Link->Writes().size(), 2u); // one cycle (the reset alone) per accepted time
    }

    reports.clear();
    r.Link->ClearWrites();
    lfm.SetFreqTop(999);         // below the 1000 kHz carrier: ignored silently
    EXPECT_EQ(lfm.FreqTop(), 0); // never raised: the carrier was not set
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(r.Link->Writes().empty());
    // 1500 kHz is at or above the carrier, so it is accepted and sends exactly one frame.
    lfm.SetFreqTop(1500);
    EXPECT_EQ(lfm.FreqTop(), 1500);
    EXPECT_EQ(r.Link->Writes().size(), 1u);

    // Above the band the frequency word would wrap (1717986 kHz went out as 117.986 MHz).
    r.Link->ClearWrites();
    // Values above 200000 kHz are refused and the previous top of 1500 stays in place.
    for (std::int32_t top : {200001, 1717986, 2147483647}) {
        lfm.SetFreqTop(top);
        EXPECT_EQ(lfm.FreqTop(), 1500) << top;
    }
    EXPECT_TRUE(r.Link->Writes().empty());
    // 200000 kHz is the highest top that is still accepted.
    lfm.SetFreqTop(200000);
    EXPECT_EQ(lfm.FreqTop(), 200000);
}

TEST(LFM, SingleAndSynchronisedSweepCycles) {
    // Only the second rise time and the second hold time vary between channels, so each channel's
    // own frames stay the same while the shared timing frames change.
    auto setUp = [](TQvGen4Channel& Ch, std::int32_t Rise, std::int32_t Hold) {
        Ch.LFM.SetFreqTop(2000);
        Ch.LFM.SetTinc0(1000);
        Ch.LFM.SetTinc1(Rise);
        Ch.LFM.SetTdec0(2000);
        Ch.LFM.SetTdec1(Hold);
        Ch.SetMode(QGMdC_LFM);
    };
    const std::vector<std::string> a = {
        "F1 00 00 00 00 00", "04 00 A3 D7 09 00", "02 3F FF 00 00 00",
        "05 00 00 00 00 00", "00 06 A0 02 40 00", "08 9C 00 00 41 03",
        "07 94 00 00 1E D4", "06 01 47 AE 13 00", "80 00 00 00 00 00"};
    const std::vector<std::string> b = {
        "F9 00 00 00 00 00", "14 00 A3 D7 09 00", "12 3F FF 00 00 00",
        "15 00 00 00 00 00", "10 06 A0 02 42 00", "18 9C 00 00 41 03",
        "17 94 00 00 1E D4", "16 01 47 AE 13 00", "80 00 00 00 00 00"};
    // Concatenates the expected blocks in order, giving one flat list of frames.
    auto join = [](std::initializer_list<std::vector<std::string>> Parts) {
        std::vector<std::string> out;
        for (const auto& p : Parts) {
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    };
    {
        SCOPED_TRACE("channel A alone");
        TGenOnRecorder r;
        OpenQuiet(r);
        setUp(r.Gen->ChA, 500, 301);
        r.Gen->SetAutoUpdate(true);
        // A alone sends one global reset, its own block, and then timing frames built from A's
        // times.
        EXPECT_THAT(r.Lines(), ElementsAreArray(join({{"F0 00 00 00 00 00"},
                                                      a,
                                                      {"85 00 02 EE 00 00", "86 00 04 7E 00 00",
                                                       "83 00 00 00 00 00"}})));
    }
    {
        SCOPED_TRACE("both channels: started once, from B, with B's times");
        TGenOnRecorder r;
        OpenQuiet(r);
        setUp(r.Gen->ChA, 500, 301);
        setUp(r.Gen->ChB, 100, 1000); // (1000 + 100) / 2 = 550, (2000 + 1000) / 2 = 1500
        r.Gen->SetAutoUpdate(true);
        // With both channels in the sweep, the reset and the timing frames go out once, after both
        // blocks, and they carry B's averages: 550 = 0x226 and 1500 = 0x5DC.
        EXPECT_THAT(r.Lines(), ElementsAreArray(join({{"F0 00 00 00 00 00"},
                                                      a,
                                                      b,
                                                      {"85 00 02 26 00 00", "86 00 05 DC 00 00",
                                                       "83 00 00 00 00 00"}})));
    }
}

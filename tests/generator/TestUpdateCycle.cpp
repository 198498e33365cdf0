// The update cycle for the sine carrier, the carrier setters and their checks.
#include "QvGen4Errors.h"
#include "QvGen4Fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Open, with the given modes, and the writes of activation forgotten.
void Prepare(TGenOnRecorder& R, TQvGen4ModesCommon A, TQvGen4ModesCommon B) {
    // AutoUpdate goes off first, so neither the mode changes nor the activation run a cycle.
    // ClearWrites drops whatever activation recorded, so the link starts empty for the test's own
    // expectations.
    R.Gen->SetAutoUpdate(false);
    R.Gen->ChA.SetMode(A);
    R.Gen->ChB.SetMode(B);
    R.Gen->SetActive(true);
    R.Link->ClearWrites();
}

} // namespace

TEST(UpdateCycle, SineFramesForEachChannelCombination) {
    struct TCase {
        TQvGen4ModesCommon A, B;
        std::vector<std::string> Lines;
    };
    // F0 opens every cycle and 7F closes one that sent channel frames. Each channel in sine mode
    // adds four frames, A's starting with F1 and B's with F9.
    const std::string F0 = "F0 00 00 00 00 00", Up = "7F 00 00 00 00 00";
    const std::vector<std::string> carrierA = {"F1 00 00 00 00 00", "04 00 A3 D7 09 00",
                                               "02 3F FF 00 00 00", "05 00 00 00 00 00"};
    const std::vector<std::string> carrierB = {"F9 00 00 00 00 00", "14 00 A3 D7 09 00",
                                               "12 3F FF 00 00 00", "15 00 00 00 00 00"};
    auto join = [&](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts) {
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    };
    const TCase cases[] = {
        {QGMdC_gen, QGMdC_gen, join({{F0}, carrierA, carrierB, {Up}})},
        {QGMdC_gen, QGMdC_off, join({{F0}, carrierA, {Up}})},
        {QGMdC_off, QGMdC_gen, join({{F0}, carrierB, {Up}})},
        {QGMdC_off, QGMdC_off, {F0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.A) << "/" << int(c.B));
        TGenOnRecorder r;
        Prepare(r, c.A, c.B);
        int after = 0;
        r.Gen->AfterUpdate = [&](TQvGen4&) { ++after; };
        // Turning AutoUpdate on runs the single cycle checked below.
        r.Gen->SetAutoUpdate(true);
        EXPECT_THAT(r.Lines(), ElementsAreArray(c.Lines));
        EXPECT_EQ(after, 1);
    }
}

TEST(UpdateCycle, ExternalReferenceSendsTheMultiplierAfterTheReset) {
    TGenOnRecorder r;
    Prepare(r, QGMdC_gen, QGMdC_off);
    r.Gen->SetUseExtRefFreq(true); // AutoUpdate off: no cycle yet
    r.Gen->SetRefFreq(20);
    r.Gen->SetFreqScale(10); // 200 MHz: the 1000 kHz word doubles
    EXPECT_TRUE(r.Link->Writes().empty());
    r.Gen->SetAutoUpdate(true);
    // The multiplier frame goes right after the reset and before any channel frame, and A's
    // frequency frame differs from carrierA's in the first test.
    EXPECT_THAT(r.Lines(),
                ElementsAre("F0 00 00 00 00 00", "E5 0A 00 00 00 00", "F1 00 00 00 00 00",
                            "04 01 47 AE 13 00", "02 3F FF 00 00 00", "05 00 00 00 00 00",
                            "7F 00 00 00 00 00"));
}

TEST(UpdateCycle, ActivationProgramsTheInstrumentOnlyWithAutoUpdate) {
    TGenOnRecorder r;
    r.Gen->ChA.SetMode(QGMdC_gen); // inactive: stored only
    EXPECT_TRUE(r.Link->Writes().empty());
    r.Gen->SetActive(true);
    // Six writes: F0, A's four sine frames and the closing 7F.
    EXPECT_EQ(r.Link->Writes().size(), 6u);

    TGenOnRecorder quiet;
    quiet.Gen->SetAutoUpdate(false);
    quiet.Gen->ChA.SetMode(QGMdC_gen);
    quiet.Gen->SetActive(true);
    EXPECT_TRUE(quiet.Link->Writes().empty());
    quiet.Gen->ChA.Set_sinFrequency(2000);
    // Changes made while AutoUpdate is off are stored without any write; switching it on sends
    // them all in one cycle of the same six writes.
    EXPECT_TRUE(quiet.Link->Writes().empty());
    quiet.Gen->SetAutoUpdate(true);
    EXPECT_EQ(quiet.Link->Writes().size(), 6u);
}

TEST(UpdateCycle, EveryAcceptedChangeRunsOneCycle) {
    TGenOnRecorder r;
    Prepare(r, QGMdC_gen, QGMdC_off);
    r.Gen->SetAutoUpdate(true);
    int cycles = 0;
    r.Gen->AfterUpdate = [&](TQvGen4&) { ++cycles; };
    r.Gen->ChA.Set_sinFrequency(2500);
    r.Gen->ChA.Set_sinFrequency(2500); // unchanged
    r.Gen->ChA.Set_sinAmplitude(50);
    r.Gen->ChA.SetPhase(90);
    r.Gen->ChA.Set_sinAmplitude(0); // refused
    // Five calls give three cycles, because the repeated 2500 and the refused amplitude 0 run
    // none.
    EXPECT_EQ(cycles, 3);
}

TEST(UpdateCycle, AFrameFailureEndsTheCycleWithoutAfterUpdate) {
    TGenOnRecorder r;
    Prepare(r, QGMdC_gen, QGMdC_gen);
    int after = 0;
    r.Gen->AfterUpdate = [&](TQvGen4&) { ++after; };
    r.Link->FailWrite(6, FT_IO_ERROR); // F0, A's four frames, F9, then B's frequency frame
    EXPECT_ANY_THROW(r.Gen->SetAutoUpdate(true));
    EXPECT_EQ(after, 0);
    EXPECT_EQ(r.Gen->ChB.Frequency(), 1000);
    // Seven writes were attempted, the seventh being the one that failed. The exception leaves
    // AfterUpdate unfired and B's stored frequency at 1000.
    EXPECT_EQ(r.Link->Writes().size(), 7u);
}

TEST(CarrierSetters, RangesAndReports) {
    TGenOnRecorder r;
    std::vector<std::pair<int, double>> refused;
    // Collects each refusal reported for channel B as its parameter code and value; the handler
    // must never be called for channel A.
    r.Gen->OnParamValueError = [&](TQvGen4Channel& ch, TQvGen4Parameters p, const double& v) {
        EXPECT_EQ(&ch, &r.Gen->ChB);
        refused.emplace_back(p, v);
    };
    auto& ch = r.Gen->ChB;
    ch.Set_sinFrequency(399.999);
    ch.Set_sinFrequency(200000.001);
    EXPECT_EQ(ch.Frequency(), 1000);
    ch.Set_sinFrequency(400);
    EXPECT_EQ(ch.Frequency(), 400);
    ch.Set_sinFrequency(200000);
    EXPECT_EQ(ch.Frequency(), 200000);

    ch.SetPhase(360);
    ch.SetPhase(-0.001);
    ch.SetPhase(359.999);
    EXPECT_EQ(ch.Phase(), 359.999);
    ch.SetPhase(0);
    EXPECT_EQ(ch.Phase(), 0);

    // An amplitude outside the range produces no report: 0 is dropped and 100.5 is held at 100. So
    // only the frequency and phase refusals appear below.
    ch.Set_sinAmplitude(0);
    ch.Set_sinAmplitude(100.5);
    EXPECT_EQ(ch.Amplitude(), 100);
    ch.Set_sinAmplitude(0.01);
    ch.Set_sinAmplitude(100);
    EXPECT_EQ(ch.Amplitude(), 100);

    // Codes 2 and 3 are the values the handler receives for frequency and phase. Values exactly at
    // the limits (400, 200000, 0 and 359.999) are accepted without a report.
    EXPECT_THAT(refused,
                ElementsAre(std::pair<int, double>{2, 399.999},
                            std::pair<int, double>{2, 200000.001}, std::pair<int, double>{3, 360},
                            std::pair<int, double>{3, -0.001}));
}

TEST(CarrierSetters, FrequencyRaisesTheSweepTop) {
    TQvGen4 gen;
    EXPECT_EQ(gen.ChA.LFM.FreqTop(), 0) << "sub-objects exist before the carrier";
    // The sweep top follows the carrier's whole part, and only upward: 5000.7 gives 5000, and a
    // later 3000 leaves it at 5000.
    gen.ChA.Set_sinFrequency(5000.7);
    EXPECT_EQ(gen.ChA.LFM.FreqTop(), 5000);
    gen.ChA.Set_sinFrequency(3000);
    EXPECT_EQ(gen.ChA.LFM.FreqTop(), 5000);
}

TEST(CarrierSetters, QuietestLevelIsNotSentAsFullScale) {
    TGenOnRecorder r;
    Prepare(r, QGMdC_gen, QGMdC_off);
    r.Gen->ChA.Set_sinAmplitude(0.001); // below -90.3 dB
    r.Gen->SetAutoUpdate(true);
    ASSERT_GE(r.Lines().size(), 4u);
    EXPECT_EQ(r.Lines()[3], "02 00 00 00 00 00");
}

TEST(Options, DuplexSwitchUpdatesOnlyWithBothChannelsInInternalModulation) {
    TGenOnRecorder r;
    Prepare(r, QGMdC_IntModulation, QGMdC_gen);
    r.Gen->SetAutoUpdate(true);
    int cycles = 0;
    r.Gen->AfterUpdate = [&](TQvGen4&) { ++cycles; };
    // With only A in internal modulation, switching duplex stores the value but runs no cycle.
    r.Gen->Options.SetEnableDuplexIntMod(true);
    EXPECT_EQ(cycles, 0);
    EXPECT_TRUE(r.Gen->Options.EnableDuplexIntMod());
}

TEST(Generator, DestructionResetsAndCloses) {
    auto link = std::make_unique<TQvRecordingLink>();
    // raw is valid only while the generator owns the link, so it is read only inside the callback
    // below, before the link is destroyed.
    auto* raw = link.get();
    std::vector<std::vector<std::uint8_t>> writes;
    {
        TQvGen4 gen(std::move(link), std::make_unique<TQvGen4ManualTicks>());
        gen.SetAutoUpdate(false);
        gen.SetActive(true);
        EXPECT_TRUE(raw->IsOpen());
        raw->ClearWrites();
        // The link dies with the generator; look at it from inside the close.
        gen.OnChangeActiveState = [&](TQvGen4&) { writes = raw->Writes(); };
    }
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][0], 0xF0);
}

TEST(UpdateBatch, PutsAutoUpdateBackAsItWasWithOneCycleAtMost) {
    for (const bool autoUpdate : {true, false}) {
        SCOPED_TRACE(autoUpdate ? "on before" : "off before");
        TGenOnRecorder r;
        Prepare(r, QGMdC_gen, QGMdC_off);
        r.Gen->SetAutoUpdate(autoUpdate);
        r.Link->ClearWrites();
        int cycles = 0;
        r.Gen->AfterUpdate = [&](TQvGen4&) { ++cycles; };
        {
            // The batch turns AutoUpdate off when built. When it is destroyed, it restores the
            // earlier setting and runs one cycle only if that setting was on.
            TQvGen4UpdateBatch batch(*r.Gen);
            EXPECT_FALSE(r.Gen->AutoUpdate());
            r.Gen->ChA.Set_sinFrequency(2000);
            r.Gen->ChA.SetPhase(90);
            EXPECT_EQ(cycles, 0);
        }
        EXPECT_EQ(r.Gen->AutoUpdate(), autoUpdate);
        EXPECT_EQ(cycles, autoUpdate ? 1 : 0);
        // Six writes when on: both changes go out in that one cycle.
        EXPECT_EQ(r.Link->Writes().size(), autoUpdate ? 6u : 0u);
    }
}

TEST(UpdateBatch, AnErrorInTheBatchStillPutsAutoUpdateBackAndRunsTheCycle) {
    TGenOnRecorder r;
    Prepare(r, QGMdC_gen, QGMdC_off);
    r.Gen->SetAutoUpdate(true);
    r.Link->ClearWrites();
    int cycles = 0;
    r.Gen->AfterUpdate = [&](TQvGen4&) { ++cycles; };
    try {
        // The exception passes through the batch's destructor, which still restores AutoUpdate and
        // runs the cycle with the frequency set before the throw.
        TQvGen4UpdateBatch batch(*r.Gen);
        r.Gen->ChA.Set_sinFrequency(2000);
        throw std::runtime_error("a field that is no number");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "a field that is no number");
    }
    EXPECT_TRUE(r.Gen->AutoUpdate());
    EXPECT_EQ(cycles, 1); // what was set before the error reaches the instrument
    EXPECT_EQ(r.Lines().at(2), "04 01 47 AE 13 00"); // 2000 kHz at 400 MHz

    // When the cycle fails too, the error that was first under way is the one that arrives.
    try {
        // IntModulation.Fm of 1 on both channels makes the closing cycle throw. The destructor
        // runs during unwinding, where a second exception escaping would end the program through
        // std::terminate. So the cycle's error is dropped and "first" arrives.
        TQvGen4UpdateBatch batch(*r.Gen);
        // No divider for 1 Hz from half the memory: the cycle throws.
        for (TQvGen4Channel* ch : {static_cast<TQvGen4Channel*>(&r.Gen->ChA),
                                   static_cast<TQvGen4Channel*>(&r.Gen->ChB)}) {
            ch->IntModulation.SetFm(1);
            ch->SetMode(QGMdC_IntModulation);
        }
        throw std::runtime_error("first");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_TRUE(r.Gen->AutoUpdate());
}

TEST(UpdateBatch, AnErrorOfTheClosingCycleReachesTheCaller) {
    TGenOnRecorder r;
    Prepare(r, QGMdC_gen, QGMdC_off);
    r.Gen->SetAutoUpdate(true);
    // With no exception under way, the closing cycle's error leaves the destructor and reaches the
    // caller as EQvGen4Error, with AutoUpdate restored all the same.
    const auto batchThatBreaksTheClock = [&] {
        TQvGen4UpdateBatch batch(*r.Gen);
        // No divider for 1 Hz from half the memory.
        for (TQvGen4Channel* ch : {static_cast<TQvGen4Channel*>(&r.Gen->ChA),
                                   static_cast<TQvGen4Channel*>(&r.Gen->ChB)}) {
            ch->IntModulation.SetFm(1);
            ch->SetMode(QGMdC_IntModulation);
        }
    };
    EXPECT_THROW(batchThatBreaksTheClock(), EQvGen4Error);
    EXPECT_TRUE(r.Gen->AutoUpdate());
}

// qvgen4ctl as scripts use it: output, messages and exit status of the built binary.
#include "QvCtlRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>

#include <sys/stat.h>

using ::testing::ContainsRegex;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> Parts) {
    std::vector<std::string> out;
    for (const auto& p : Parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

const std::string Reset = "F0 00 00 00 00 00";
const std::string Update = "7F 00 00 00 00 00";

} // namespace

TEST(CtlShow, PrintsTheStartStateInPathOrder) {
    const auto r = RunCtl({"show"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_THAT(r.Err, IsEmpty());
    const std::vector<std::string> generator = {
        "UseExtRefFreq=false",
        "RefFreq=25",
        "FreqScale=16",
        "Options.EnableDuplexIntMod=false",
        "Options.OverModulationNotify=true",
    };
    auto channel = [](const std::string& Ch) {
        std::vector<std::string> lines = {
            "Mode=QGMdC_off",
            "Frequency=1000",
            "Amplitude=100",
            "Phase=0",
            "Tuner.Type=QGAFPms_freq",
            "Tuner.Scale=0",
            "Tuner.ADCTimerEnabled=true",
            "Tuner.ADCTimerInterval=500",
            "IntModulation.Type=QGAFPms_freq",
            "IntModulation.Fm=1000",
            "IntModulation.dA=50",
            "IntModulation.dF=100",
            "IntModulation.dPh=90",
            "IntModulation.CC=0.5",
            "IntModulation.MathFuncType=QMFT_sin",
            "ExtModulation.Type=QGAFPms_freq",
            "ExtModulation.Scale=0",
            // The carrier's start value equals its default, so the sweep top keeps its 0.
            "LFM.FreqTop=0",
            "LFM.Tinc0=0",
            "LFM.Tinc1=0",
            "LFM.Tdec0=0",
            "LFM.Tdec1=0",
            "DDSMod.F1=1000",
            "DDSMod.F2=1000",
            "DDSMod.F3=1000",
            "DDSMod.F4=1000",
            "DDSMod.dF=1000",
            "DDSMod.Ph1=0",
            "DDSMod.Ph2=180",
            "DDSMod.Ph3=90",
            "DDSMod.Ph4=270",
            "DDSMod.dPh=90",
            "DDSMod.T1=1000",
            "DDSMod.T2=1000",
            "DDSMod.T3=1000",
            "DDSMod.T4=1000",
            "DDSMod.Mode=QGTMs_BxSK",
            "DDSMod.Type=QGAFPms_freq",
            "DDSMod.UseExtTimes=false",
            "DDSMod.ContBidiRamp=true",
            "DDSMod.Fm=1000",
            "DDSMod.MathFuncType=QMFT_sin",
            "DDSMod.CC=0.5",
            "DDSMod.ReadingsCntMin=32",
        };
        for (auto& l : lines) {
            l = Ch + "." + l;
        }
        return lines;
    };
    EXPECT_THAT(r.OutLines(),
                ElementsAreArray(Concat({generator, channel("ChA"), channel("ChB")})));
}

TEST(CtlShow, DoublesInShortestFixedNotation) {
    const auto r = RunCtl({"show", "ChA.Amplitude=0.0005", "ChA.Phase=12.25",
                           "ChB.Frequency=200000", "ChB.Phase=1e2"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_THAT(r.OutLines(), testing::IsSupersetOf({"ChA.Amplitude=0.0005", "ChA.Phase=12.25",
                                                     "ChB.Frequency=200000", "ChB.Phase=100"}));
}

TEST(CtlFrames, SineCarriers) {
    struct TCase {
        std::vector<std::string> Args;
        std::vector<std::string> Lines;
    };
    const std::vector<std::string> carrierA = {"F1 00 00 00 00 00", "04 00 A3 D7 09 00",
                                               "02 3F FF 00 00 00", "05 00 00 00 00 00"};
    const std::vector<std::string> carrierB = {"F9 00 00 00 00 00", "14 00 A3 D7 09 00",
                                               "12 3F FF 00 00 00", "15 00 00 00 00 00"};
    const TCase cases[] = {
        {{"ChA.Mode=QGMdC_gen", "ChB.Mode=QGMdC_gen"},
         Concat({{Reset}, carrierA, carrierB, {Update}})},
        // 2500 kHz, 50 % and 90 degrees on channel B only.
        {{"ChB.Mode=QGMdC_gen", "ChB.Frequency=2500", "ChB.Amplitude=50", "ChB.Phase=90"},
         {Reset, "F9 00 00 00 00 00", "14 01 99 99 99 00", "12 1F FF 00 00 00", "15 10 00 00 00 00",
          Update}},
        // The external reference sends its multiplier right after the reset.
        {{"UseExtRefFreq=true", "FreqScale=8", "ChA.Mode=QGMdC_gen"},
         Concat({{Reset, "E5 08 00 00 00 00", "F1 00 00 00 00 00", "04 01 47 AE 13 00",
                  "02 3F FF 00 00 00", "05 00 00 00 00 00", Update}})},
        {{}, {Reset}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        std::vector<std::string> args{"frames"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const auto r = RunCtl(args);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_THAT(r.Err, IsEmpty());
        EXPECT_THAT(r.OutLines(), ElementsAreArray(c.Lines));
    }
}

// A data block line of Count bytes; its contents are the sample tables' business.
testing::Matcher<std::string> Block(std::size_t Count) {
    return testing::AllOf(SizeIs(Count * 3 - 1), testing::ContainsRegex("^[0-9A-F ]+$"));
}

TEST(CtlFrames, EachMode) {
    using M = testing::Matcher<std::string>;
    struct TCase {
        std::vector<std::string> Args;
        std::vector<M> Lines;
    };
    const std::vector<M> sineA = {"F1 00 00 00 00 00", "04 00 A3 D7 09 00", "02 3F FF 00 00 00",
                                  "05 00 00 00 00 00"};
    const std::vector<M> sineB = {"F9 00 00 00 00 00", "14 00 A3 D7 09 00", "12 3F FF 00 00 00",
                                  "15 00 00 00 00 00"};
    auto lines = [](std::initializer_list<std::vector<M>> Parts) {
        std::vector<M> out{M(Reset)};
        for (const auto& p : Parts) {
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    };
    const TCase cases[] = {
        // Manual tuning of channel B's frequency, depth 10.
        {{"ChB.Mode=QGMdC_tuning", "ChB.Tuner.Scale=10"},
         lines({sineB, {"2A 00 A3 D7 09 00", "E1 0A 00 00 00 00"}})},
        // Internal frequency modulation at 1 kHz, whole memory: 172 readings, divider 0xFDFD.
        {{"ChA.Mode=QGMdC_IntModulation"},
         lines({sineA, {"20 02 B0 00 00 00", Block(688), "87 FD FD 08 03 00"}})},
        // Channel B alone also loads from address 0.
        {{"ChB.Mode=QGMdC_IntModulation"},
         lines({sineB, {"21 00 00 02 B0 00", Block(688), "89 FD FD 08 03 00"}})},
        // Both channels independently at 2 Hz: half the memory each, divider 22336.
        {{"ChA.Mode=QGMdC_IntModulation", "ChB.Mode=QGMdC_IntModulation", "ChA.IntModulation.Fm=2",
          "ChB.IntModulation.Fm=2"},
         lines({sineA,
                {"20 10 00 00 00 00", Block(4096), "97 57 40 08 03 00"},
                sineB,
                {"21 10 00 20 00 00", Block(4096), "99 57 40 08 03 00", "9A 00 00 00 00 00"}})},
        // Identical amplitude modulation on both: channel A's table (307 readings) drives both.
        {{"Options.EnableDuplexIntMod=true", "ChA.Mode=QGMdC_IntModulation",
          "ChB.Mode=QGMdC_IntModulation", "ChA.IntModulation.Type=QGAFPms_ampl",
          "ChA.Amplitude=50"},
         lines({{"F1 00 00 00 00 00", "04 00 A3 D7 09 00", "02 1F FF 00 00 00", "05 00 00 00 00 00",
                 "20 02 66 00 00 00", Block(614)},
                sineB,
                {"B0 FE DF 08 01 00"}})},
        // External phase modulation of channel A alone, ±22,5°.
        {{"ChA.Mode=QGMdC_ExtModulation", "ChA.ExtModulation.Type=QGAFPms_phase",
          "ChA.ExtModulation.Scale=17", "ChA.Phase=90"},
         lines({{"F1 00 00 00 00 00", "04 00 A3 D7 09 00", "02 3F FF 00 00 00", "05 10 00 00 00 00",
                 "29 10 00 00 00 00", "8B 11 02 00 00 00"}})},
        // Both channels from their own inputs: one start frame.
        {{"ChA.Mode=QGMdC_ExtModulation", "ChB.Mode=QGMdC_ExtModulation",
          "ChA.ExtModulation.Scale=4", "ChB.ExtModulation.Type=QGAFPms_ampl",
          "ChB.ExtModulation.Scale=18", "ChB.Amplitude=50"},
         lines({sineA,
                {"29 00 A3 D7 09 00", "F9 00 00 00 00 00", "14 00 A3 D7 09 00", "12 1F FF 00 00 00",
                 "15 00 00 00 00 00", "2A 1F FF 00 00 00", "8F 04 03 12 01 00"}})},
        // Channel A from inputs 1 and 2: its own depth, then channel B's.
        {{"ChA.Mode=QGMdC_ExtModulationA12", "ChA.ExtModulation.Type=QGAFPms_ampl",
          "ChA.ExtModulation.Scale=19", "ChB.ExtModulation.Scale=18", "ChA.Amplitude=50"},
         lines({{"F1 00 00 00 00 00", "04 00 A3 D7 09 00", "02 1F FF 00 00 00", "05 00 00 00 00 00",
                 "29 1F FF 00 00 00", "91 13 12 01 00 00"}})},
        // Input 1 drives both outputs; channel B is pulled into the mode.
        {{"ChA.Mode=QGMdC_ExtModulationAB1", "ChA.ExtModulation.Scale=7"},
         lines({sineB, sineA, {"29 00 A3 D7 09 00", "B2 07 03 00 00 00"}})},
        // Sweep from 1000 to 2000 kHz in 1000 µs, held 500 µs at each end.
        {{"ChA.Mode=QGMdC_LFM", "ChA.LFM.FreqTop=2000", "ChA.LFM.Tinc0=1000", "ChA.LFM.Tinc1=500",
          "ChA.LFM.Tdec0=1000", "ChA.LFM.Tdec1=500"},
         lines({sineA,
                {"00 06 A0 02 40 00", "08 9C 00 00 41 03", "07 9C 00 00 41 03", "06 01 47 AE 13 00",
                 "80 00 00 00 00 00", "85 00 02 EE 00 00", "86 00 02 EE 00 00",
                 "83 00 00 00 00 00"}})},
        // Synchronised sweeps: channel B's times go out and one start frame starts both. A
        // 92 kHz rise in 1000 µs has the denominator 255, sent as 0.
        {{"ChA.Mode=QGMdC_LFM", "ChB.Mode=QGMdC_LFM", "ChA.LFM.FreqTop=2000", "ChA.LFM.Tinc0=1000",
          "ChB.LFM.FreqTop=1092", "ChB.LFM.Tinc0=1000", "ChB.LFM.Tdec0=1000", "ChB.LFM.Tinc1=100",
          "ChB.LFM.Tdec1=300"},
         lines({sineA,
                {"00 06 A0 02 40 00", "08 9C 00 00 41 03", "07 01 00 00 00 00", "06 01 47 AE 13 00",
                 "80 00 00 00 00 00"},
                sineB,
                {"10 06 A0 02 42 00", "18 00 00 00 09 D7", "17 00 00 00 09 D7", "16 00 B2 E9 CC 00",
                 "80 00 00 00 00 00", "85 00 02 26 00 00", "86 00 02 8A 00 00",
                 "83 00 00 00 00 00"}})},
        // BPSK at 90° and 180°, dwell times at both ends of their range (1 and 65000 counts).
        {{"ChA.Mode=QGMdC_DDSMod", "ChA.DDSMod.Type=QGAFPms_phase", "ChA.DDSMod.Ph1=90",
          "ChA.DDSMod.Ph2=180", "ChA.DDSMod.T1=20", "ChA.DDSMod.T2=1300000"},
         lines({sineA,
                {"00 C6 80 02 40 00", "07 01 00 01 00 00", "08 E8 FD 03 08 00", "80 00 00 00 00 00",
                 "40 00 00 00 00 00", "30 00 08 00 00 00", "40 00 00 00 40 00 00 00",
                 "40 00 01 00 00 00", "30 00 08 00 00 00", "80 00 00 00 80 00 00 00",
                 "00 E6 80 02 40 00", "80 00 00 00 00 00"}})},
        // QFSK on channel B with external times: four symbols, then 0xE6 instead of the start.
        {{"ChB.Mode=QGMdC_DDSMod", "ChB.DDSMod.Mode=QGTMs_QxSK", "ChB.DDSMod.UseExtTimes=true",
          "ChB.DDSMod.F2=2000"},
         lines({sineB,
                {"10 86 80 02 42 00", "17 32 00 01 00 00", "18 32 00 03 08 00", "19 32 00 05 10 00",
                 "1A 32 00 07 18 00", "80 00 00 00 00 00", "50 00 00 00 00 00", "31 00 08 00 00 00",
                 "00 A3 D7 09 00 A3 D7 09", "50 00 01 00 00 00", "31 00 08 00 00 00",
                 "01 47 AE 13 01 47 AE 13", "50 01 00 00 00 00", "31 00 08 00 00 00",
                 "00 A3 D7 09 00 A3 D7 09", "50 01 01 00 00 00", "31 00 08 00 00 00",
                 "00 A3 D7 09 00 A3 D7 09", "E6 00 00 00 00 00"}})},
        // Frequency modulation from the synthesizer memory: a half sine of 1000 readings
        // played up and down at 500 ns a step.
        {{"ChA.Mode=QGMdC_DDSMod", "ChA.DDSMod.Mode=QGTMs_User"},
         lines({sineA,
                {"00 86 80 02 40 00", "40 00 00 00 00 00", "07 32 00 E7 03 60", "80 00 00 00 00 00",
                 "30 0F A0 00 00 00", Block(4000), "80 00 00 00 00 00"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        std::vector<std::string> args{"frames"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const auto r = RunCtl(args);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_THAT(r.OutLines(), ElementsAreArray(c.Lines));
    }
}

TEST(CtlFrames, OverModulationIsReportedAndLeftAsAssigned) {
    // Amplitude tuning of ±50 % leaves room up to 50 %; the carrier stays at 60 %.
    const auto r = RunCtl({"frames", "ChA.Mode=QGMdC_tuning", "ChA.Tuner.Type=QGAFPms_ampl",
                           "ChA.Tuner.Scale=20", "ChA.Amplitude=60"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_THAT(r.ErrLines(), ElementsAreArray<std::string>(
                                  {"qvgen4ctl: ChA: over-modulation: Amplitude 60 is above the "
                                   "limit 50; not corrected"}));
    EXPECT_THAT(r.OutLines(),
                ElementsAreArray<std::string>({Reset, "F1 00 00 00 00 00", "04 00 A3 D7 09 00",
                                               "02 26 65 00 00 00", "05 00 00 00 00 00",
                                               "29 26 65 00 00 00", "82 14 00 00 00 00"}));
}

TEST(CtlAssign, RefusedValuesAreReportedAndTheRunGoesOn) {
    // 100 kHz is below the carrier range; FreqScale is fixed while the built-in reference is
    // used; keying takes frequency or phase, never amplitude.
    const auto r = RunCtl({"frames", "ChA.Frequency=100", "ChA.Mode=QGMdC_gen", "FreqScale=8",
                           "ChA.DDSMod.Type=QGAFPms_ampl", "ChA.Amplitude=50"});
    EXPECT_EQ(r.Status, 3);
    EXPECT_THAT(r.ErrLines(),
                ElementsAreArray<std::string>(
                    {"qvgen4ctl: refused: ChA.Frequency=100 (keeps 1000)",
                     "qvgen4ctl: refused: FreqScale=8 (keeps 16)",
                     "qvgen4ctl: refused: ChA.DDSMod.Type=QGAFPms_ampl (keeps QGAFPms_freq)"}));
    // Everything after the refusals was still applied and the cycle ran in full.
    EXPECT_THAT(r.OutLines(),
                ElementsAreArray<std::string>({Reset, "F1 00 00 00 00 00", "04 00 A3 D7 09 00",
                                               "02 1F FF 00 00 00", "05 00 00 00 00 00", Update}));
}

// Values whose frequency word or clock the model cannot use are refused by the setters, so by
// every front end: a sweep top above the band, a reference the clock cannot run on.
TEST(CtlAssign, SweepTopAndClockOutOfRangeAreRefused) {
    const auto r =
        RunCtl({"apply", "--device", "virtual", "ChA.Mode=QGMdC_LFM", "ChA.LFM.FreqTop=1717986",
                "ChA.LFM.Tinc0=1000", "ChA.LFM.Tdec0=1000", "UseExtRefFreq=true", "RefFreq=0",
                "RefFreq=1e308", "RefFreq=-25", "FreqScale=3"});
    EXPECT_EQ(r.Status, 3);
    EXPECT_THAT(r.ErrLines(), ElementsAreArray<std::string>(
                                  {"qvgen4ctl: refused: ChA.LFM.FreqTop=1717986 (keeps 0)",
                                   "qvgen4ctl: refused: RefFreq=0 (keeps 25)",
                                   "qvgen4ctl: refused: RefFreq=1e308 (keeps 25)",
                                   "qvgen4ctl: refused: RefFreq=-25 (keeps 25)",
                                   "qvgen4ctl: refused: FreqScale=3 (keeps 16)"}));
}

TEST(CtlAssign, LaterAssignmentsOverrideEarlierOnes) {
    const auto r = RunCtl(
        {"show", "ChA.Phase=10", "ChA.Phase=20", "ChA.Mode=QGMdC_gen", "ChA.Mode=QGMdC_off"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_THAT(r.OutLines(), testing::IsSupersetOf({"ChA.Phase=20", "ChA.Mode=QGMdC_off"}));
}

TEST(CtlUsage, EachMistakeExitsTwoWithAOneLineReason) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"launch"},
        {"show", "ChC.Frequency=1000"},
        {"show", "ChA.Frequency"},
        {"show", "ChA.Frequency=1,5"},
        {"show", "ChA.Frequency=1000kHz"},
        {"show", "ChA.Frequency="},
        {"show", "ChA.Frequency=nan"},
        {"show", "FreqScale=4.5"},
        {"show", "FreqScale=99999999999"},
        {"show", "UseExtRefFreq=1"},
        {"show", "ChA.Mode=QGAFPms_ampl"}, // an enumerator of another type
        {"show", "ChA.Mode=gen"},
        {"show", "--load"},
        {"show", "--trace"},
        {"frames", "--device", "virtual"},
        {"apply", "--device", "serial"},
        {"adc", "--count", "0"},
        {"adc", "--count", "x"},
        {"adc", "--device", "virtual"}, // no channel in tuning: nothing to read
        {"save"},
        // Stages belong to the commands that run cycles or print the model.
        {"save", CtlTempPath("never.qvg"), "ChA.Phase=10", "--", "ChA.Phase=20"},
        {"adc", "--device", "virtual", "ChA.Mode=QGMdC_tuning", "--"},
        // A file named after a "--" would seem to load at that stage.
        {"frames", "ChA.Mode=QGMdC_gen", "--", "--load", CtlTempPath("never.qvg")},
        {"show", "--", "ChA.Frequency=2000", "--", "ChA.Nothing=1"},
        // Faults: a kind of its own, on the virtual instrument only, N and K positive.
        {"apply", "--device", "virtual", "--fault", "unplugged"},
        {"apply", "--fault", "write-error@2"},
        {"apply", "--device", "virtual", "--fault", "write-error@0"},
        {"apply", "--device", "virtual", "--fault", "short-write:x@2"},
        {"apply", "--device", "virtual", "--fault", "silent-reads@2"},
        {"frames", "--fault", "no-device"},
        // A usage error anywhere stops the run before anything is done.
        {"save", CtlTempPath("never.qvg"), "ChA.Phase=10", "ChA.Nothing=1"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto r = RunCtl(args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_THAT(r.Out, IsEmpty());
        EXPECT_THAT(r.ErrLines(), SizeIs(1));
    }
    EXPECT_EQ(ReadWholeFile(CtlTempPath("never.qvg")), "");
}

TEST(CtlUsage, HelpDescribesTheContract) {
    for (const char* arg : {"--help", "-h"}) {
        const auto r = RunCtl({"show", "ChZ=1", arg});
        EXPECT_EQ(r.Status, 0);
        EXPECT_THAT(r.Out, HasSubstr("Usage: qvgen4ctl COMMAND"));
        for (const char* word :
             {"frames", "show", "save FILE2", "apply", "adc", "--load", "--device usb|virtual",
              "--trace", "--count", "--fault KIND[@N]", "no-device", "write-error@N",
              "short-write:K@N", "silent-reads", "pull-out@N", "noise@N", "[-- ASSIGNMENT ...]",
              "Stages", "Exit status"}) {
            EXPECT_THAT(r.Out, HasSubstr(word));
        }
    }
}

TEST(CtlFailures, ExitStatusOfEachFailureKind) {
    // A multiplier that leaves no generator clock is refused (it was stored as 0 and stopped the
    // cycle): the run goes on with the clock it had.
    const auto cycle =
        RunCtl({"frames", "UseExtRefFreq=true", "FreqScale=3", "ChA.Mode=QGMdC_gen"});
    EXPECT_EQ(cycle.Status, 3);
    EXPECT_THAT(cycle.OutLines(), SizeIs(7));
    EXPECT_EQ(cycle.OutLines()[1], "E5 10 00 00 00 00");
    EXPECT_THAT(cycle.ErrLines(),
                ElementsAreArray<std::string>({"qvgen4ctl: refused: FreqScale=3 (keeps 16)"}));

    // A divider overflow is refused before the reset: nothing goes out.
    const auto divider = RunCtl({"frames", "--lang", "ru", "ChA.Mode=QGMdC_IntModulation",
                                 "ChB.Mode=QGMdC_IntModulation", "ChA.IntModulation.Fm=1"});
    EXPECT_EQ(divider.Status, 1);
    EXPECT_THAT(divider.OutLines(), IsEmpty());
    EXPECT_THAT(
        divider.ErrLines(),
        ElementsAreArray<std::string>({"qvgen4ctl: Переполнение делителя! (> FF80 или > FF00 )"}));

    // Settings files: missing, of another kind, cut short, or not writable.
    const std::string text = CtlTempPath("text.qvg");
    std::ofstream(text) << "not a settings file\n";
    const std::string good = CtlTempPath("good.qvg");
    ASSERT_EQ(RunCtl({"save", good}).Status, 0);
    const std::string shortFile = CtlTempPath("short.qvg");
    std::ofstream(shortFile, std::ios::binary) << ReadWholeFile(good).substr(0, 100);
    // A carrier of 1e308 kHz, which no setter takes (it went out as 0.093 Hz).
    const std::string hugeCarrier = CtlTempPath("huge.qvg");
    {
        std::string bytes = ReadWholeFile(good);
        const auto bits = std::bit_cast<std::uint64_t>(1e308);
        for (int i = 0; i < 8; ++i) {
            bytes[std::size_t(21 + 4 + i)] = static_cast<char>(bits >> (8 * i));
        }
        std::ofstream(hugeCarrier, std::ios::binary) << bytes;
    }
    const std::vector<std::vector<std::string>> fileCases = {
        {"show", "--load", CtlTempPath("missing.qvg")},
        {"show", "--load", text},
        {"frames", "--load", shortFile, "ChA.Mode=QGMdC_gen"},
        {"save", CtlTempPath("no/such/dir.qvg")},
        {"apply", "--device", "virtual", "--load", hugeCarrier, "ChA.Mode=QGMdC_gen"},
    };
    for (const auto& args : fileCases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto r = RunCtl(args);
        EXPECT_EQ(r.Status, 1);
        EXPECT_THAT(r.Out, IsEmpty());
        EXPECT_THAT(r.ErrLines(), SizeIs(1));
    }
    EXPECT_THAT(RunCtl({"show", "--lang", "ru", "--load", hugeCarrier}).Err,
                HasSubstr("недопустимое значение 1e+308 поля ChA.Frequency (допустимо от 400 до "
                          "200000 кГц)"));
    for (const auto& f : {text, good, shortFile, hugeCarrier}) {
        std::remove(f.c_str());
    }

    const auto usb = RunCtl({"apply", "--device", "usb", "ChA.Mode=QGMdC_gen"});
    if (usb.Status == 0) {
        GTEST_SKIP() << "an FTDI device is attached";
    }
    EXPECT_EQ(usb.Status, 1);
    EXPECT_THAT(usb.Out, IsEmpty());
    EXPECT_THAT(usb.Err, HasSubstr("cannot open the device"));
    // The link's own words follow: the same text the program shows under its message.
    EXPECT_THAT(usb.Err, ContainsRegex("cannot open the device \\(status [0-9]+\\): [^\n]+\n"));
}

// The model's messages in English with --lang en (or an English locale), as thrown with ru; the
// output stays as it is.
TEST(CtlLanguage, ModelMessagesFollowTheLanguage) {
    const std::vector<std::string> divider = {"frames", "ChA.Mode=QGMdC_IntModulation",
                                              "ChB.Mode=QGMdC_IntModulation",
                                              "ChA.IntModulation.Fm=1"};
    const auto with = [&](std::vector<std::string> Args, const char* Lang) {
        Args.insert(Args.begin() + 1, {"--lang", Lang});
        return RunCtl(Args);
    };
    EXPECT_EQ(with(divider, "en").Err, "qvgen4ctl: Divider overflow! (> FF80 or > FF00 )\n");
    EXPECT_EQ(with(divider, "ru").Err, "qvgen4ctl: Переполнение делителя! (> FF80 или > FF00 )\n");
    const std::string missing = CtlTempPath("no/such/dir.qvg");
    EXPECT_EQ(with({"save", missing}, "en").Err,
              "qvgen4ctl: " + missing + ": Error opening the file\n");
    // The output of a run does not depend on the language.
    const std::vector<std::string> sine = {"frames", "ChA.Mode=QGMdC_gen", "ChA.Frequency=5"};
    const auto plain = with(sine, "ru");
    const auto english = with(sine, "en");
    EXPECT_EQ(english.Out, plain.Out);
    EXPECT_EQ(english.Status, plain.Status);
    // 5 kHz is below the carrier range; the message is the tool's, in each language.
    EXPECT_EQ(english.Err, "qvgen4ctl: refused: ChA.Frequency=5 (keeps 1000)\n");
    EXPECT_EQ(plain.Err, "qvgen4ctl: отклонено: ChA.Frequency=5 (остаётся 1000)\n");
    const auto bad = with({"show"}, "de");
    EXPECT_EQ(bad.Status, 2);
    EXPECT_EQ(bad.Err, "qvgen4ctl: --lang: expected ru or en, got 'de'\n");
}

// The tool's own messages follow --lang, else the system's locale, with their fields as given;
// a usage error too, although it is found before --lang is read. The output is the same in both
// languages.
TEST(CtlLanguage, TheToolsOwnMessagesFollowTheLanguage) {
    const std::string text = CtlTempPath("lang-text.qvg");
    std::ofstream(text) << "not a settings file\n";
    const std::vector<std::string> russianLocale = {"LC_ALL=", "LC_MESSAGES=", "LANG=ru_RU.UTF-8"};
    struct TCase {
        std::vector<std::string> Args; // --lang LANG is added after the command
        int Status;
        std::string Russian, English;
    };
    const TCase cases[] = {
        {{"frames", "ChA.Frequency"},
         2,
         "qvgen4ctl: ожидалось Путь=Значение, получено «ChA.Frequency»\n",
         "qvgen4ctl: expected Path=Value, got 'ChA.Frequency'\n"},
        {{"bogus"},
         2,
         "qvgen4ctl: неизвестная команда «bogus» (см. --help)\n",
         "qvgen4ctl: unknown command 'bogus' (try --help)\n"},
        {{"show", "--count", "2"},
         2,
         "qvgen4ctl: неизвестный параметр «--count» для show\n",
         "qvgen4ctl: unknown option '--count' for show\n"},
        {{"frames", "ChA.Mode=QGMdC_gen", "--", "ChA.Frequency=100"},
         3,
         "qvgen4ctl: этап 2: отклонено: ChA.Frequency=100 (остаётся 1000)\n",
         "qvgen4ctl: stage 2: refused: ChA.Frequency=100 (keeps 1000)\n"},
        {{"show", "--load", text},
         1,
         "qvgen4ctl: " + text + ": не файл настроек этого генератора (подпись или версия)\n",
         "qvgen4ctl: " + text + ": not a settings file of this generator (signature or version)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        const auto with = [&](const char* Lang) {
            std::vector<std::string> args = c.Args;
            args.insert(args.begin() + 1, {"--lang", Lang});
            return RunCtl(args);
        };
        const auto russian = with("ru");
        const auto english = with("en");
        const auto locale = RunCtl(c.Args, russianLocale);
        EXPECT_EQ(russian.Status, c.Status);
        EXPECT_EQ(russian.Err, c.Russian);
        EXPECT_EQ(english.Status, c.Status);
        EXPECT_EQ(english.Err, c.English);
        EXPECT_EQ(locale.Status, c.Status);
        EXPECT_EQ(locale.Err, c.Russian);
        EXPECT_EQ(russian.Out, english.Out);
        EXPECT_EQ(locale.Out, english.Out);
    }
    std::remove(text.c_str());
}

// Every line of the Russian --help is Russian, but for the names it keeps (commands, options,
// paths, enumerators, examples): no run of English words is left in it. Its first line is the
// synopsis the manual page takes.
TEST(CtlLanguage, RussianHelpLeavesNoEnglishProse) {
    const auto russian = RunCtl({"--help", "--lang", "ru"});
    const auto english = RunCtl({"--help", "--lang", "en"});
    ASSERT_EQ(russian.Status, 0);
    ASSERT_EQ(english.Status, 0);
    const std::regex prose("\\b[a-z]{2,} [a-z]{2,} [a-z]{2,}\\b");
    const auto proseLines = [&](const TCtlResult& R) {
        std::vector<std::string> lines;
        for (const std::string& line : R.OutLines()) {
            // Cyrillic letters are 0xD0 or 0xD1 and a second byte in UTF-8.
            const bool cyrillic =
                line.find('\xD0') != std::string::npos || line.find('\xD1') != std::string::npos;
            if (!cyrillic && std::regex_search(line, prose)) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    EXPECT_THAT(proseLines(russian), IsEmpty());
    EXPECT_THAT(proseLines(english), SizeIs(testing::Gt(40u))); // the check sees English prose
    EXPECT_THAT(russian.OutLines().at(0), testing::StartsWith("Использование: qvgen4ctl "));
    // The names stay as they are.
    for (const char* word :
         {"--device usb|virtual", "short-write:K@N", "write-error@N", "ChB.DDSMod.T3=2000",
          "QGTMs_QxSK", "Tuner.Type|Scale|ADCTimerEnabled|ADCTimerInterval", "127.0.0.1:5025"}) {
        EXPECT_THAT(russian.Out, HasSubstr(word));
    }
}

namespace {

// The JSON object that follows "Key": in the one-line snapshot, up to its closing brace.
std::string JsonObject(const std::string& Json, const std::string& Key) {
    const auto start = Json.find("\"" + Key + "\":{");
    if (start == std::string::npos) {
        return {};
    }
    int depth = 0;
    for (auto i = Json.find('{', start); i < Json.size(); ++i) {
        depth += Json[i] == '{' ? 1 : Json[i] == '}' ? -1 : 0;
        if (depth == 0) {
            return Json.substr(start, i - start + 1);
        }
    }
    return {};
}

double JsonNumber(const std::string& Object, const std::string& Key) {
    const auto at = Object.find("\"" + Key + "\":");
    return at == std::string::npos ? -1 : std::stod(Object.substr(at + Key.size() + 3));
}

} // namespace

TEST(CtlApply, VirtualInstrumentKeepsRunningAsAssigned) {
    const auto r = RunCtl({"apply", "--device", "virtual", "ChA.Mode=QGMdC_gen",
                           "ChA.Frequency=2500", "ChA.Amplitude=50", "ChB.Mode=QGMdC_LFM",
                           "ChB.LFM.FreqTop=2000", "ChB.LFM.Tinc0=1000", "ChB.LFM.Tdec0=1000",
                           "ChB.LFM.Tinc1=10", "ChB.LFM.Tdec1=10"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    ASSERT_THAT(r.OutLines(), SizeIs(1));
    const std::string json = r.OutLines()[0];
    const std::string outputs = JsonObject(json, "outputs");
    // No reset frame at the end: both outputs still do what the cycle set up.
    const std::string a = JsonObject(outputs, "A");
    EXPECT_THAT(a, HasSubstr("\"on\":true,\"mode\":\"sine\""));
    EXPECT_NEAR(JsonNumber(a, "frequency_hz"), 2500000, 0.1);
    EXPECT_NEAR(JsonNumber(a, "amplitude_percent"), 50, 0.01);
    const std::string b = JsonObject(outputs, "B");
    EXPECT_THAT(b, HasSubstr("\"on\":true,\"mode\":\"sweep\""));
    EXPECT_NEAR(JsonNumber(b, "frequency_hz"), 1000000, 0.1);
    EXPECT_NEAR(JsonNumber(JsonObject(b, "sweep"), "top_hz"), 2000000, 0.1);
    EXPECT_THAT(JsonObject(json, "stream"), HasSubstr("\"protocol_errors\":0"));
}

TEST(CtlApply, TraceShowsEachFrameWithItsDecodedLine) {
    const auto r = RunCtl({"apply", "--device", "virtual", "--trace", "ChA.Mode=QGMdC_gen"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    const auto lines = r.OutLines();
    const std::vector<std::string> frames = {
        Reset, "F1 00 00 00 00 00", "04 00 A3 D7 09 00", "02 3F FF 00 00 00", "05 00 00 00 00 00",
        Update};
    ASSERT_THAT(lines, SizeIs(frames.size() * 2 + 1));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(lines[2 * i], frames[i]);
        // The monitor's line names the same bytes.
        EXPECT_THAT(lines[2 * i + 1], testing::EndsWith("| " + frames[i]));
    }
    EXPECT_THAT(lines.back(), testing::StartsWith("{\"clock\":"));
}

TEST(CtlAdc, ReadingsAsThePanelShowsThem) {
    struct TCase {
        std::vector<std::string> Args;
        std::string Reading;
    };
    // The virtual instrument's ADC input sits at its centre at these instants, so each reading
    // is the carrier itself.
    const TCase cases[] = {
        {{"ChA.Tuner.Type=QGAFPms_ampl", "ChA.Tuner.Scale=19", "ChA.Amplitude=50"}, "-6.021 dB"},
        // Full scale is a hair below 0 dB and rounds to zero: shown without a minus sign.
        {{"ChA.Tuner.Type=QGAFPms_ampl", "ChA.Tuner.Scale=19"}, "0 dB"},
        {{"ChA.Tuner.Type=QGAFPms_phase", "ChA.Tuner.Scale=17", "ChA.Phase=45"}, "45 °"},
        {{"ChA.Tuner.Scale=4", "ChA.Frequency=1500"}, "1500000 Гц"},
        {{"ChA.Tuner.Scale=10", "ChA.Frequency=1500"}, "1500 кГц"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        std::vector<std::string> args{"adc",
                                      "--lang",
                                      "ru",
                                      "--device",
                                      "virtual",
                                      "--count",
                                      "2",
                                      "ChA.Mode=QGMdC_tuning",
                                      "ChA.Tuner.ADCTimerInterval=10"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const auto r = RunCtl(args);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_THAT(r.OutLines(), ElementsAreArray({c.Reading, c.Reading}));
    }
    // The unit in the language asked for.
    const auto english =
        RunCtl({"adc", "--device", "virtual", "--lang", "en", "ChA.Mode=QGMdC_tuning",
                "ChA.Tuner.ADCTimerInterval=10", "ChA.Tuner.Scale=10", "ChA.Frequency=1500"});
    EXPECT_EQ(english.Out, "1500 kHz\n") << english.Err;
}

TEST(CtlFile, ShowAfterLoadingASavedFileGivesTheSameLines) {
    // Values off their defaults on every sub-object, a mode that compatibility rules reach, a
    // ratio with a long binary expansion, and an interval of 10 ms whose byte 0x0A the file
    // stores as a line break.
    const std::vector<std::string> setup = {
        "UseExtRefFreq=true",
        "RefFreq=10.5",
        "FreqScale=12",
        "Options.EnableDuplexIntMod=true",
        "Options.OverModulationNotify=false",
        "ChA.Mode=QGMdC_ExtModulationAB1",
        "ChA.Frequency=1234.567",
        "ChA.Amplitude=0.0005",
        "ChA.Phase=359.99",
        "ChA.Tuner.Type=QGAFPms_phase",
        "ChA.Tuner.Scale=17",
        "ChA.Tuner.ADCTimerEnabled=false",
        "ChA.Tuner.ADCTimerInterval=10",
        "ChA.IntModulation.Type=QGAFPms_ampl",
        "ChA.IntModulation.Fm=20000",
        "ChA.IntModulation.dA=100",
        "ChA.IntModulation.dF=2000000",
        "ChA.IntModulation.dPh=180",
        "ChA.IntModulation.CC=0.1",
        "ChA.IntModulation.MathFuncType=QMFT_rect",
        "ChA.ExtModulation.Type=QGAFPms_ampl",
        "ChA.ExtModulation.Scale=19",
        "ChA.LFM.FreqTop=150000",
        "ChA.LFM.Tinc0=10",
        "ChA.LFM.Tinc1=10000000",
        "ChA.LFM.Tdec0=2570",
        "ChA.LFM.Tdec1=13",
        "ChB.Frequency=200000",
        "ChB.DDSMod.F1=400",
        "ChB.DDSMod.F2=200000",
        "ChB.DDSMod.F3=1000.001",
        "ChB.DDSMod.F4=2570",
        "ChB.DDSMod.dF=0",
        "ChB.DDSMod.Ph1=10",
        "ChB.DDSMod.Ph2=20",
        "ChB.DDSMod.Ph3=30",
        "ChB.DDSMod.Ph4=40",
        "ChB.DDSMod.dPh=180",
        "ChB.DDSMod.T1=20",
        "ChB.DDSMod.T2=1300000",
        "ChB.DDSMod.T3=2000",
        "ChB.DDSMod.T4=33.3",
        "ChB.DDSMod.Mode=QGTMs_User",
        "ChB.DDSMod.Type=QGAFPms_phase",
        "ChB.DDSMod.UseExtTimes=true",
        "ChB.DDSMod.ContBidiRamp=false",
        "ChB.DDSMod.Fm=1500000",
        "ChB.DDSMod.MathFuncType=QMFT_triangle",
        "ChB.DDSMod.CC=0.75",
        "ChB.DDSMod.ReadingsCntMin=1024",
    };
    const std::string file = CtlTempPath("roundtrip.qvg");
    std::vector<std::string> save{"save", file};
    save.insert(save.end(), setup.begin(), setup.end());
    const auto saved = RunCtl(save);
    ASSERT_EQ(saved.Status, 0) << saved.Err;

    std::vector<std::string> show{"show"};
    show.insert(show.end(), setup.begin(), setup.end());
    const auto before = RunCtl(show);
    ASSERT_EQ(before.Status, 0) << before.Err;
    EXPECT_THAT(before.OutLines(), testing::Contains("ChB.Mode=QGMdC_ExtModulationAB1"));

    const auto after = RunCtl({"show", "--load", file});
    EXPECT_EQ(after.Status, 0) << after.Err;
    EXPECT_EQ(after.Out, before.Out);
    // The record holds 0x0A at least once, so the file is longer than the record.
    EXPECT_GT(ReadWholeFile(file).size(), 475u);
    std::remove(file.c_str());
}

namespace {

// Stages, one argument list each, joined by "--" after the command and its options.
std::vector<std::string> Staged(std::vector<std::string> Head,
                                std::initializer_list<std::vector<std::string>> Stages) {
    bool first = true;
    for (const auto& s : Stages) {
        if (!first) {
            Head.push_back("--");
        }
        first = false;
        Head.insert(Head.end(), s.begin(), s.end());
    }
    return Head;
}

const std::vector<std::string> SweepTimes = {"ChA.LFM.Tinc0=1000", "ChA.LFM.Tinc1=500",
                                             "ChA.LFM.Tdec0=1000", "ChA.LFM.Tdec1=500"};

// Channel A sweeping at 1000 µs a ramp with 500 µs holds: the carrier and the top in kHz.
std::vector<std::string> SweepArgs(const std::string& Carrier) {
    return Concat({{"ChA.Mode=QGMdC_LFM", "ChA.Frequency=" + Carrier}, SweepTimes});
}

// A sweep that stays at 2000 kHz: both ramps have nothing to climb.
const std::vector<std::string> FlatSweepAt2000 = {Reset,
                                                  "F1 00 00 00 00 00",
                                                  "04 01 47 AE 13 00",
                                                  "02 3F FF 00 00 00",
                                                  "05 00 00 00 00 00",
                                                  "00 06 A0 02 40 00",
                                                  "08 01 00 00 00 00",
                                                  "07 01 00 00 00 00",
                                                  "06 01 47 AE 13 00",
                                                  "80 00 00 00 00 00",
                                                  "85 00 02 EE 00 00",
                                                  "86 00 02 EE 00 00",
                                                  "83 00 00 00 00 00"};

// From 1000 to 2000 kHz, as in CtlFrames.EachMode.
const std::vector<std::string> Sweep1000To2000 = {Reset,
                                                  "F1 00 00 00 00 00",
                                                  "04 00 A3 D7 09 00",
                                                  "02 3F FF 00 00 00",
                                                  "05 00 00 00 00 00",
                                                  "00 06 A0 02 40 00",
                                                  "08 9C 00 00 41 03",
                                                  "07 9C 00 00 41 03",
                                                  "06 01 47 AE 13 00",
                                                  "80 00 00 00 00 00",
                                                  "85 00 02 EE 00 00",
                                                  "86 00 02 EE 00 00",
                                                  "83 00 00 00 00 00"};

const std::vector<std::string> SineA = {
    Reset, "F1 00 00 00 00 00", "04 00 A3 D7 09 00", "02 3F FF 00 00 00", "05 00 00 00 00 00",
    Update};

} // namespace

TEST(CtlStages, EachCycleStartsFromWhatTheStagesBeforeLeft) {
    // The carrier at 2000 kHz raises the top with it; lowered again in stage 2, it leaves the top
    // where it is, so the second cycle sweeps up to 2000 kHz.
    const auto staged = RunCtl(Staged({"frames"}, {SweepArgs("2000"), {"ChA.Frequency=1000"}}));
    EXPECT_EQ(staged.Status, 0) << staged.Err;
    EXPECT_THAT(staged.Err, IsEmpty());
    EXPECT_THAT(staged.OutLines(),
                ElementsAreArray(Concat({FlatSweepAt2000, {"--"}, Sweep1000To2000})));

    // The same set-up from the start never raised the top: it sweeps to another one.
    const auto fresh = RunCtl(Concat({{"frames"}, SweepArgs("1000")}));
    EXPECT_EQ(fresh.Status, 0) << fresh.Err;
    EXPECT_THAT(fresh.OutLines(), SizeIs(Sweep1000To2000.size()));
    EXPECT_THAT(fresh.OutLines(), testing::Not(testing::Contains("06 01 47 AE 13 00")));

    // show prints the model after the last stage.
    const auto shown = RunCtl(Staged({"show"}, {SweepArgs("2000"), {"ChA.Frequency=1000"}}));
    EXPECT_EQ(shown.Status, 0) << shown.Err;
    EXPECT_THAT(shown.OutLines(),
                testing::IsSupersetOf({"ChA.Frequency=1000", "ChA.LFM.FreqTop=2000"}));
}

TEST(CtlStages, MessagesNameTheirStage) {
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::vector<std::string> Err;
        std::size_t Cycles;
    };
    const TCase cases[] = {
        // A top below the carrier that stage 1 set: refused only because of that stage.
        {Staged({"frames"}, {SweepArgs("2000"), {"ChA.LFM.FreqTop=1500"}}),
         3,
         {"qvgen4ctl: stage 2: refused: ChA.LFM.FreqTop=1500 (keeps 2000)"},
         2},
        // Refusals in two stages; the stage between them and the ones after still run.
        {Staged({"frames"}, {{"ChA.Frequency=100"}, {"ChA.Mode=QGMdC_gen"}, {"FreqScale=8"}, {}}),
         3,
         {"qvgen4ctl: stage 1: refused: ChA.Frequency=100 (keeps 1000)",
          "qvgen4ctl: stage 3: refused: FreqScale=8 (keeps 16)"},
         4},
        // Amplitude tuning of ±50 % leaves room up to 50 %: the level raised in stage 2 is over.
        {Staged({"frames"}, {{"ChA.Mode=QGMdC_tuning", "ChA.Tuner.Type=QGAFPms_ampl",
                              "ChA.Tuner.Scale=20", "ChA.Amplitude=40"},
                             {"ChA.Amplitude=60"}}),
         0,
         {"qvgen4ctl: stage 2: ChA: over-modulation: Amplitude 60 is above the limit 50; not "
          "corrected"},
         2},
        {Staged({"show"}, {SweepArgs("2000"), {"ChA.LFM.FreqTop=1500"}}),
         3,
         {"qvgen4ctl: stage 2: refused: ChA.LFM.FreqTop=1500 (keeps 2000)"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        const auto r = RunCtl(c.Args);
        EXPECT_EQ(r.Status, c.Status);
        EXPECT_THAT(r.ErrLines(), ElementsAreArray(c.Err));
        if (c.Args[0] == "frames") {
            const auto lines = r.OutLines();
            EXPECT_EQ(std::count(lines.begin(), lines.end(), "--"), c.Cycles - 1);
        }
    }
}

TEST(CtlStages, AFailingCycleStopsTheRunAfterTheCyclesBeforeIt) {
    // Stage 2's tables need a divider out of range: its cycle is refused before the reset, and
    // stage 3 never runs.
    const auto frames =
        RunCtl(Staged({"frames"}, {{"ChA.Mode=QGMdC_gen"},
                                   {"ChA.Mode=QGMdC_IntModulation", "ChB.Mode=QGMdC_IntModulation",
                                    "ChA.IntModulation.Fm=1"},
                                   {"ChB.Mode=QGMdC_gen"}}));
    EXPECT_EQ(frames.Status, 1);
    EXPECT_THAT(frames.OutLines(), ElementsAreArray(Concat({SineA, {"--"}})));
    EXPECT_THAT(frames.ErrLines(),
                ElementsAreArray<std::string>(
                    {"qvgen4ctl: stage 2: Divider overflow! (> FF80 or > FF00 )"}));

    // On the instrument: a divider overflow in stage 2. The trace shows stage 1 in full; no
    // snapshot follows a failure.
    const auto apply = RunCtl(Staged({"apply", "--device", "virtual", "--trace"},
                                     {{"ChA.Mode=QGMdC_gen"},
                                      {"ChA.Mode=QGMdC_IntModulation",
                                       "ChB.Mode=QGMdC_IntModulation", "ChA.IntModulation.Fm=1"}}));
    EXPECT_EQ(apply.Status, 1);
    EXPECT_THAT(apply.ErrLines(),
                ElementsAreArray<std::string>(
                    {"qvgen4ctl: stage 2: Divider overflow! (> FF80 or > FF00 )"}));
    const auto lines = apply.OutLines();
    const auto split = std::find(lines.begin(), lines.end(), "--");
    ASSERT_NE(split, lines.end());
    std::vector<std::string> written; // the frame lines of stage 1, without their decoded lines
    for (auto it = lines.begin(); it != split; it += 2) {
        written.push_back(*it);
    }
    EXPECT_THAT(written, ElementsAreArray(SineA));
    EXPECT_THAT(apply.Out, testing::Not(HasSubstr("{\"clock\":")));
}

TEST(CtlStages, ApplyKeepsTheInstrumentBetweenCycles) {
    const std::string file = CtlTempPath("sineA.qvg");
    ASSERT_EQ(RunCtl({"save", file, "ChA.Mode=QGMdC_gen"}).Status, 0);
    // Loaded before stage 1; stage 2 adds channel B at 2500 kHz.
    const auto r = RunCtl(Staged({"apply", "--device", "virtual", "--load", file},
                                 {{}, {"ChB.Mode=QGMdC_gen", "ChB.Frequency=2500"}}));
    std::remove(file.c_str());
    EXPECT_EQ(r.Status, 0) << r.Err;
    ASSERT_THAT(r.OutLines(), SizeIs(1));
    const std::string json = r.OutLines()[0];
    const std::string outputs = JsonObject(json, "outputs");
    EXPECT_THAT(JsonObject(outputs, "A"), HasSubstr("\"on\":true,\"mode\":\"sine\""));
    const std::string b = JsonObject(outputs, "B");
    EXPECT_THAT(b, HasSubstr("\"on\":true,\"mode\":\"sine\""));
    EXPECT_NEAR(JsonNumber(b, "frequency_hz"), 2500000, 0.1);
    // 6 frames, then 10, and nothing between them such as the reset that disconnecting sends.
    EXPECT_THAT(JsonObject(json, "stream"), HasSubstr("\"frames\":16,"));
}

TEST(CtlFaults, EachKindFailsAsTheDeviceWould) {
    struct TCase {
        std::vector<std::string> Args;
        std::vector<std::string> Err;
    };
    const std::string WriteCmd = "Error writing a command to FTPort";
    // After the model's message, the link's own reason (a short write with success has none).
    const std::string WriteFailed = WriteCmd + ": virtual instrument: Write returned FT_IO_ERROR";
    const TCase cases[] = {
        {{"apply", "--device", "virtual", "--fault", "no-device", "ChA.Mode=QGMdC_gen"},
         {"qvgen4ctl: cannot open the device (status 2): virtual instrument: Open returned "
          "FT_DEVICE_NOT_FOUND"}},
        {{"apply", "--device", "virtual", "--fault=write-error@4", "ChA.Mode=QGMdC_gen"},
         {"qvgen4ctl: " + WriteFailed}},
        {{"apply", "--device", "virtual", "--fault", "short-write:2@1", "ChA.Mode=QGMdC_gen"},
         {"qvgen4ctl: " + WriteCmd}},
        // Writes count from the first of the session, across stages: stage 1 has 6.
        {Staged({"apply", "--device", "virtual", "--fault", "write-error@8"},
                {{"ChA.Mode=QGMdC_gen"}, {"ChA.Frequency=2000"}}),
         {"qvgen4ctl: stage 2: " + WriteFailed}},
        // Gone after two frames: every later stage fails too, each reported.
        {Staged({"apply", "--device", "virtual", "--fault", "pull-out@2"},
                {{"ChA.Mode=QGMdC_gen"}, {}}),
         {"qvgen4ctl: stage 1: " + WriteFailed, "qvgen4ctl: stage 2: " + WriteFailed}},
        {{"adc", "--device", "virtual", "--fault", "silent-reads", "ChA.Mode=QGMdC_tuning"},
         {"qvgen4ctl: Error reading data from FTPort: virtual instrument: Read returned "
          "FT_IO_ERROR"}},
        // The server opens its device as apply does, faults and all: it stops at once.
        {{"serve", "--listen", "127.0.0.1:0", "--vxi11", "off", "--portmap", "off", "--device",
          "virtual", "--fault", "no-device"},
         {"qvgen4ctl: cannot open the device (status 2): virtual instrument: Open returned "
          "FT_DEVICE_NOT_FOUND"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        const auto r = RunCtl(c.Args);
        EXPECT_EQ(r.Status, 1);
        EXPECT_THAT(r.ErrLines(), ElementsAreArray(c.Err));
    }
}

// Bytes the virtual instrument refused mean it does not do what was asked: the run fails and
// says why, however the cycles went. A table that fills its memory to the last byte (internal
// modulation at 50 Hz) is no such case.
TEST(CtlFaults, AProtocolErrorOfTheInstrumentFailsTheRun) {
    // Write 2 is A's output-on frame: it arrives as an unknown code, and A stays off.
    const auto one =
        RunCtl({"apply", "--device", "virtual", "--fault", "noise@2", "ChA.Mode=QGMdC_gen"});
    EXPECT_EQ(one.Status, 1);
    EXPECT_THAT(one.ErrLines(),
                ElementsAreArray({"qvgen4ctl: protocol error at byte 6: unknown code 0x33"}));
    ASSERT_THAT(one.OutLines(), SizeIs(1));
    EXPECT_THAT(JsonObject(one.OutLines()[0], "stream"), HasSubstr("\"protocol_errors\":1}"));
    EXPECT_THAT(JsonObject(JsonObject(one.OutLines()[0], "outputs"), "A"),
                HasSubstr("\"on\":false"));

    // A garbled table header: the table's bytes are read as frames. The first ten errors are
    // listed, then how many there were.
    const auto many = RunCtl(
        {"apply", "--device", "virtual", "--fault", "noise@6", "ChA.Mode=QGMdC_IntModulation"});
    EXPECT_EQ(many.Status, 1);
    ASSERT_THAT(many.ErrLines(), SizeIs(11));
    EXPECT_EQ(many.ErrLines()[0], "qvgen4ctl: protocol error at byte 30: unknown code 0x33");
    EXPECT_THAT(many.ErrLines()[10], ContainsRegex("^qvgen4ctl: [0-9]+ protocol errors in all$"));

    const auto full = RunCtl({"apply", "--device", "virtual", "ChA.Mode=QGMdC_IntModulation",
                              "ChA.IntModulation.Fm=50"});
    EXPECT_EQ(full.Status, 0) << full.Err;
    ASSERT_THAT(full.OutLines(), SizeIs(1));
    EXPECT_THAT(full.OutLines()[0], HasSubstr("\"table_bytes\":8192,"));
    EXPECT_THAT(JsonObject(full.OutLines()[0], "stream"), HasSubstr("\"protocol_errors\":0}"));
}

// A write cut in stage 1 leaves the instrument mid-frame or mid-block; stage 2 must still
// program exactly its set-up, as a run without the fault does.
TEST(CtlFaults, ACleanStageAfterAFaultProgramsExactlyItsSetUp) {
    struct TCase {
        const char* Fault;
        std::vector<std::string> Setup;
    };
    const std::vector<std::string> sines = {"ChA.Mode=QGMdC_gen", "ChB.Mode=QGMdC_gen"};
    // F0, F1, 04, 02, 05, the table header (write 6), then the table (write 7).
    const std::vector<std::string> table = {"ChA.Mode=QGMdC_IntModulation"};
    const TCase cases[] = {
        {"short-write:1@3", sines}, {"short-write:5@8", sines},  {"write-error@2", sines},
        {"short-write:3@6", table}, {"short-write:10@7", table},
    };
    const std::vector<std::string> change = {"ChA.Frequency=2000", "ChA.Amplitude=50"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fault);
        const auto clean = RunCtl(Staged({"apply", "--device", "virtual"}, {c.Setup, change}));
        ASSERT_EQ(clean.Status, 0) << clean.Err;
        const auto faulty =
            RunCtl(Staged({"apply", "--device", "virtual", "--fault", c.Fault}, {c.Setup, change}));
        EXPECT_EQ(faulty.Status, 1);
        EXPECT_THAT(faulty.ErrLines(), SizeIs(1));
        EXPECT_THAT(faulty.Err, HasSubstr("stage 1: Error writing"));
        ASSERT_THAT(faulty.OutLines(), SizeIs(1));
        const std::string json = faulty.OutLines()[0];
        EXPECT_THAT(JsonObject(json, "stream"), HasSubstr("\"protocol_errors\":0}"));
        EXPECT_EQ(JsonObject(json, "outputs"), JsonObject(clean.OutLines().at(0), "outputs"));
    }
}

TEST(CtlFile, AFifoIsRefusedAtOnce) {
    const std::string fifo = CtlTempPath("fifo");
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto load = RunCtl({"show", "--lang", "ru", "--load", fifo});
    const auto save = RunCtl({"save", fifo, "--lang", "ru", "ChA.Mode=QGMdC_gen"});
    std::remove(fifo.c_str());
    EXPECT_EQ(load.Status, 1);
    EXPECT_THAT(load.ErrLines(),
                ElementsAreArray({"qvgen4ctl: " + fifo + ": Ошибка при открытии файла"}));
    EXPECT_EQ(save.Status, 1);
    EXPECT_THAT(save.ErrLines(),
                ElementsAreArray({"qvgen4ctl: " + fifo + ": Ошибка при открытии файла"}));
}

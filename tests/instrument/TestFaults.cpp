// Faults of the virtual instrument as the generator meets them: the status it keeps, OnFTError,
// the message of the exception, and a model that keeps the values it was given.
#include "InstrumentFixture.h"

#include "QvGen4Errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const char* const WriteCmd = "Ошибка при записи команды в FTPort";
const char* const WriteData = "Ошибка при записи данных в FTPort";
const char* const ReadData = "Ошибка при чтении данных из FTPort";

} // namespace

TEST(Faults, NoDeviceAtOpen) {
    TGenOnInstrument g;
    int ftErrors = 0;
    g.Gen->OnFTError = [&](TQvGen4&) { ++ftErrors; };
    g.Instr->FailOpen();
    g.Gen->ChA.SetMode(QGMdC_gen);
    g.Gen->SetActive(true);
    EXPECT_FALSE(g.Gen->Active());
    EXPECT_EQ(g.Gen->Status(), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(ftErrors, 1);
    EXPECT_EQ(g.Instr->ByteCount(), 0u);

    g.Instr->ClearFaults();
    g.Gen->SetActive(true);
    EXPECT_TRUE(g.Gen->Active());
    EXPECT_TRUE(g.A().On);
}

TEST(Faults, EachFaultReachesTheGeneratorAndTheModelKeepsItsValues) {
    struct TCase {
        const char* Name;
        std::function<void(TQvGen4&)> Setup;
        std::function<void(TQvVirtualInstrument&)> Arm;
        std::function<void(TQvGen4&)> Act;
        FT_STATUS Status;
        const char* Message;
    };
    const auto sine = [](TQvGen4& G) { G.ChA.SetMode(QGMdC_gen); };
    const auto newCarrier = [](TQvGen4& G) { G.ChA.Set_sinFrequency(2500); };
    const TCase cases[] = {
        {"failed command write", sine, [](auto& I) { I.FailWrite(3, FT_IO_ERROR); }, newCarrier,
         FT_IO_ERROR, WriteCmd},
        {"short command write", sine, [](auto& I) { I.FailWrite(3, FT_OK, 2); }, newCarrier, FT_OK,
         WriteCmd},
        {"failed data block", [](TQvGen4& G) { G.ChA.SetMode(QGMdC_IntModulation); },
         // F0, F1, 04, 02, 05, the table header, then the table
         [](auto& I) { I.FailWrite(7, FT_INSUFFICIENT_RESOURCES); }, newCarrier,
         FT_INSUFFICIENT_RESOURCES, WriteData},
        {"pulled out after two frames", sine, [](auto& I) { I.PullOutAfterFrames(2); }, newCarrier,
         FT_IO_ERROR, WriteCmd},
        {"read never answered", [](TQvGen4& G) { G.ChA.SetMode(QGMdC_tuning); },
         [](auto& I) { I.SilenceReads(true); },
         [](TQvGen4& G) {
             G.ChA.Set_sinFrequency(2500);
             G.ChA.Tuner.GetADCValue();
         },
         FT_IO_ERROR, ReadData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGenOnInstrument g;
        c.Setup(*g.Gen);
        g.Gen->SetActive(true);
        ASSERT_TRUE(g.Gen->Active());
        const std::uint32_t adcBefore = g.Gen->ChA.Tuner.ADCValue();
        int ftErrors = 0;
        FT_STATUS seen = 0xFF;
        g.Gen->OnFTError = [&](TQvGen4& G) {
            ++ftErrors;
            seen = G.Status(); // the status of the failed call, before the exception
        };
        c.Arm(*g.Instr);
        try {
            c.Act(*g.Gen);
            ADD_FAILURE() << "no exception";
        } catch (const EQvGen4Error& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
        EXPECT_EQ(ftErrors, 1);
        EXPECT_EQ(seen, c.Status);
        EXPECT_EQ(g.Gen->Status(), c.Status);
        EXPECT_TRUE(g.Gen->Active());
        EXPECT_DOUBLE_EQ(g.Gen->ChA.Frequency(), 2500);
        EXPECT_EQ(g.Gen->ChA.Tuner.ADCValue(), adcBefore);
        g.Gen->OnFTError = {};
        g.Instr->ClearFaults();
        g.Instr->Close(); // the generator's handle died with the fault; let it go quietly
    }
}

TEST(Faults, PulledOutDeviceIsGoneUntilPluggedInAgain) {
    TQvVirtualInstrument I;
    Feed(I, Frame(0xF1));
    I.PullOutAfterFrames(1);
    const TBytes two = Join({Frame(0xF2), Frame(0xF9)});
    std::uint32_t written = 0;
    EXPECT_EQ(I.Write(two.data(), 12, written), FT_IO_ERROR);
    EXPECT_EQ(written, 6u); // the first frame went through before the plug came out
    EXPECT_FALSE(I.Output(QGCN_A).On);
    EXPECT_FALSE(I.Output(QGCN_B).On);
    std::uint8_t r[4];
    EXPECT_EQ(I.Read(r, 4, written), FT_IO_ERROR);
    I.Close();
    EXPECT_EQ(I.Open(), FT_DEVICE_NOT_FOUND);

    I.PlugIn();
    EXPECT_EQ(I.Open(), FT_OK);
    EXPECT_EQ(I.Output(QGCN_A).Mode(), TQvOutputMode::Off); // it starts from power-on
}

// A write cut short leaves the instrument waiting for the rest of a frame or data block. The
// failed cycle reports its error; the next one must first complete what was cut, so that the
// instrument reads every later frame where it starts and ends up exactly as after a clean cycle.
struct TCutCase {
    const char* Name;
    void (*Setup)(TQvGen4&);
    FT_STATUS Status;        // what the cut write returns
    std::uint32_t Delivered; // bytes of it that reach the instrument
};

void PrintTo(const TCutCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class CutWrite : public ::testing::TestWithParam<TCutCase> {};

namespace {

// The instrument after a clean cycle of the set-up, without the byte-stream counters.
std::string CleanState(const TQvVirtualInstrument& I) {
    std::string json = I.SnapshotJson();
    const std::size_t from = json.find("\"stream\"");
    const std::size_t to = json.find("\"sweep_timing\"");
    return json.erase(from, to - from);
}

void TwoSines(TQvGen4& G) {
    G.ChA.SetMode(QGMdC_gen);
    G.ChA.Set_sinFrequency(1000);
    G.ChB.SetMode(QGMdC_gen);
    G.ChB.Set_sinFrequency(2500);
    G.ChB.Set_sinAmplitude(50);
}

void TwoTables(TQvGen4& G) {
    G.ChA.SetMode(QGMdC_IntModulation);
    G.ChB.SetMode(QGMdC_IntModulation);
}

} // namespace

TEST_P(CutWrite, TheNextCycleProgramsExactlyTheSetUp) {
    const TCutCase& c = GetParam();
    TGenOnInstrument clean;
    c.Setup(*clean.Gen);
    clean.Gen->SetActive(true);
    ASSERT_EQ(clean.Instr->ProtocolErrorCount(), 0u);
    const std::string expected = CleanState(*clean.Instr);
    const std::uint64_t writesPerCycle = clean.Instr->FrameCount() + clean.Instr->BlockCount();

    std::uint64_t positions = 0;
    for (std::uint32_t n = 1;; ++n) {
        SCOPED_TRACE("cut at write " + std::to_string(n));
        TGenOnInstrument g;
        c.Setup(*g.Gen);
        g.Gen->SetActive(true);
        g.Instr->FailWrite(n, c.Status, c.Delivered);
        try {
            g.Gen->UpdateMode();
            break; // the cycle has fewer writes: every position is done
        } catch (const EQvGen4Error& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what == WriteCmd || what == WriteData) << what;
        }
        EXPECT_EQ(g.Gen->Status(), c.Status);
        ++positions;
        g.Gen->UpdateMode();
        EXPECT_EQ(g.Instr->ProtocolErrorCount(), 0u);
        EXPECT_EQ(CleanState(*g.Instr), expected);
    }
    EXPECT_EQ(positions, writesPerCycle);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CutWrite,
    ::testing::Values(TCutCase{"SinesShortWriteOfOneByte", TwoSines, FT_OK, 1},
                      TCutCase{"SinesIoErrorAfterFiveBytes", TwoSines, FT_IO_ERROR, 5},
                      TCutCase{"TablesShortWriteOfOneByte", TwoTables, FT_OK, 1},
                      TCutCase{"TablesIoErrorAfterThreeBytes", TwoTables, FT_IO_ERROR, 3},
                      TCutCase{"TablesIoErrorWithNothingDelivered", TwoTables, FT_IO_ERROR, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The USB path for real: qvgen4ctl and the USB link on libftdi1 and libusb-1.0, talking usbdevfs
// to an emulated FT232R whose bulk OUT feeds a virtual instrument. What the chip received must be
// exactly what `qvgen4ctl frames` prints for the same set-up.
#include "QvCtlRunner.h"
#include "QvEmulatedFtdi.h"
#include "QvFtdiLink.h"
#include "QvGen4.h"
#include "QvGen4Errors.h"
#include "QvGen4StartValues.h"
#include "QvScpiClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The bytes of `frames` output, every line's hexadecimal bytes in order ("--" lines skipped).
std::vector<std::uint8_t> FrameBytes(const std::vector<std::string>& Args) {
    std::vector<std::string> all{"frames"};
    all.insert(all.end(), Args.begin(), Args.end());
    const TCtlResult r = RunCtl(all);
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<std::uint8_t> bytes;
    std::istringstream in(r.Out);
    for (std::string hex; in >> hex;) {
        if (hex != "--") {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
        }
    }
    return bytes;
}

std::vector<std::string> With(std::vector<std::string> Head, const std::vector<std::string>& Tail) {
    Head.insert(Head.end(), Tail.begin(), Tail.end());
    return Head;
}

// A set-up of every mode; the exact frames of each are pinned by the tool's own tests.
const std::vector<std::vector<std::string>> SetUps = {
    {"ChA.Mode=QGMdC_gen", "ChB.Mode=QGMdC_gen", "ChB.Frequency=2500"},
    {"ChB.Mode=QGMdC_tuning", "ChB.Tuner.Scale=10"},
    {"ChA.Mode=QGMdC_IntModulation", "ChB.Mode=QGMdC_IntModulation", "ChA.IntModulation.Fm=2",
     "ChB.IntModulation.Fm=2"},
    {"ChA.Mode=QGMdC_ExtModulation", "ChA.ExtModulation.Type=QGAFPms_phase",
     "ChA.ExtModulation.Scale=17"},
    {"ChA.Mode=QGMdC_ExtModulationA12", "ChA.ExtModulation.Type=QGAFPms_ampl",
     "ChA.ExtModulation.Scale=19"},
    {"ChA.Mode=QGMdC_ExtModulationAB1", "ChA.ExtModulation.Scale=7"},
    {"ChA.Mode=QGMdC_LFM", "ChB.Mode=QGMdC_LFM", "ChA.LFM.FreqTop=2000", "ChB.LFM.FreqTop=1092"},
    {"ChB.Mode=QGMdC_DDSMod", "ChB.DDSMod.Mode=QGTMs_QxSK", "ChB.DDSMod.F2=2000"},
    {"ChA.Mode=QGMdC_DDSMod", "ChA.DDSMod.Mode=QGTMs_User"},
};

TEST(UsbTool, ApplyWritesExactlyTheFramesOfEveryMode) {
    TQvEmulatedFtdi usb;
    const int chip = usb.AddChip();
    for (const auto& setUp : SetUps) {
        SCOPED_TRACE(testing::PrintToString(setUp));
        usb.ClearReceived(chip);
        const TCtlResult r = RunCtl(With({"apply", "--device", "usb"}, setUp));
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(usb.Received(chip), FrameBytes(setUp));
        usb.WithInstrument(chip,
                           [](TQvVirtualInstrument& I) { EXPECT_EQ(I.ProtocolErrorCount(), 0u); });
    }
    // The serial driver was detached, the chip reset, and its latency timer set by us.
    const auto requests = usb.Requests(chip);
    EXPECT_THAT(requests,
                ::testing::IsSupersetOf({"detach ftdi_sio", "claim", "reset", "latency 2"}));
    EXPECT_EQ(usb.LatencyMs(chip), 2);
}

TEST(UsbTool, AdcReadsTheInstrumentsAnswerEvenInPiecesAndAfterStaleBytes) {
    TQvEmulatedFtdi usb;
    const int chip = usb.AddChip();
    const std::vector<std::string> setUp = {"ChA.Mode=QGMdC_tuning", "ChA.Tuner.Scale=10"};
    struct TCase {
        double Level; // of the ADC input, -1 to 1 across the tuning depth
        bool Split;
    };
    std::vector<std::string> seen;
    for (const TCase& c : {TCase{0.0, false}, TCase{0.5, true}, TCase{-0.5, false}}) {
        usb.WithInstrument(
            chip, [&](TQvVirtualInstrument& I) { I.SetAdcInput(QvConstantInput(c.Level)); });
        usb.SetSplitAnswers(chip, c.Split);
        usb.ClearReceived(chip);
        const TCtlResult r = RunCtl(With({"adc", "--device", "usb"}, setUp));
        ASSERT_EQ(r.Status, 0) << r.Err;
        std::vector<std::uint8_t> expected = FrameBytes(setUp);
        expected.push_back(0xFD); // the query
        EXPECT_EQ(usb.Received(chip), expected);
        // The same level read through the virtual instrument in-process: the same text.
        const TCtlResult v = RunCtl(With({"adc", "--device", "virtual"}, setUp));
        seen.push_back(r.Out);
        if (c.Level == 0.0) {
            EXPECT_EQ(r.Out, v.Out);
        }
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    // Before each query whatever waits in the chip is thrown away.
    EXPECT_THAT(usb.Requests(chip), ::testing::Contains("purge rx"));
}

TEST(UsbTool, ChoosesTheInstrumentByIdentity) {
    TQvEmulatedFtdi usb;
    const int a = usb.AddChip({.Serial = "QV4TN001", .Port = 2});
    const int b = usb.AddChip({.Serial = "A5XK3RJT", .Description = "USB-Serial Cable", .Port = 3});
    const int held = usb.AddChip({.Serial = "HELD0001", .Port = 4, .Busy = true});

    const TCtlResult list = RunCtl({"devices"});
    EXPECT_EQ(list.Status, 0) << list.Err;
    EXPECT_THAT(list.OutLines(),
                ElementsAre("1-2  0403:6001  FTDI  FT232R USB UART  serial QV4TN001",
                            "1-3  0403:6001  FTDI  USB-Serial Cable  serial A5XK3RJT",
                            "1-4  0403:6001  FTDI  FT232R USB UART  serial HELD0001  (in use by "
                            "another program)"));

    // Several candidates and no choice: nothing is opened, the operator gets the list.
    const TCtlResult none = RunCtl({"apply", "--device", "usb"});
    EXPECT_EQ(none.Status, 1);
    EXPECT_THAT(none.Err, HasSubstr("подключено несколько устройств FTDI"));
    EXPECT_THAT(none.Err, HasSubstr("1-3  0403:6001  FTDI  USB-Serial Cable  serial A5XK3RJT"));

    struct TCase {
        const char* Device;
        int Chip;
    };
    for (const TCase& c : {TCase{"usb:serial=QV4TN001", a}, TCase{"usb:desc=USB-Serial Cable", b},
                           TCase{"usb:bus=1-3", b}}) {
        SCOPED_TRACE(c.Device);
        for (int i : {a, b, held}) {
            usb.ClearReceived(i);
        }
        const TCtlResult r = RunCtl({"apply", "--device", c.Device, "ChA.Mode=QGMdC_gen"});
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(usb.Received(c.Chip), FrameBytes({"ChA.Mode=QGMdC_gen"}));
        EXPECT_TRUE(usb.Received(c.Chip == a ? b : a).empty());
    }
    // A held chip is named as such, and no other is taken in its place.
    usb.ClearReceived(a);
    usb.ClearReceived(b);
    const TCtlResult busy = RunCtl({"apply", "--device", "usb:serial=HELD0001"});
    EXPECT_EQ(busy.Status, 1);
    EXPECT_THAT(busy.Err, HasSubstr("занято другой программой: 1-4"));
    EXPECT_TRUE(usb.Received(a).empty());
    EXPECT_TRUE(usb.Received(b).empty());
    EXPECT_TRUE(usb.Received(held).empty());

    const TCtlResult missing = RunCtl({"apply", "--device", "usb:serial=NOSUCH"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_THAT(missing.Err, HasSubstr("не найдено устройство FTDI с serial=NOSUCH"));
    // A product id of its own: the instrument's chip is looked for by it.
    usb.AddChip({.Serial = "OWNPID01", .Port = 5, .Product = 0x6015});
    const TCtlResult byId = RunCtl({"devices", "--device", "usb:vendor=0403,product=6015"});
    EXPECT_THAT(byId.OutLines(),
                ElementsAre("1-5  0403:6015  FTDI  FT232R USB UART  serial OWNPID01"));
}

// The cable pulled in the middle of a frame: the tool stops with the model's message and the
// library's reason; the bytes before the cut are all the chip got.
TEST(UsbTool, APulledCableIsReportedWithItsReason) {
    TQvEmulatedFtdi usb;
    const int chip = usb.AddChip();
    usb.FailWrite(chip, 3, 2, true);
    const TCtlResult r = RunCtl({"apply", "--device", "usb", "ChA.Mode=QGMdC_gen"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_THAT(r.Err, HasSubstr("Ошибка при записи команды в FTPort: ошибка записи по USB: "
                                 "LIBUSB_ERROR_NO_DEVICE"));
    const auto frames = FrameBytes({"ChA.Mode=QGMdC_gen"});
    EXPECT_EQ(usb.Received(chip), std::vector<std::uint8_t>(frames.begin(), frames.begin() + 14));
}

TEST(UsbServe, ServesThroughTheChipAndNeverTakesALateAnswerForTheNextOne) {
    TQvEmulatedFtdi usb;
    const int chip = usb.AddChip();
    usb.WithInstrument(chip, [](TQvVirtualInstrument& I) { I.SetAdcInput(QvConstantInput(0.5)); });
    const std::vector<std::string> setUp = {"ChA.Mode=QGMdC_tuning", "ChA.Tuner.Scale=10",
                                            "ChA.Tuner.ADCTimerEnabled=false"};
    TServeProcess serve(With({"--device", "usb"}, setUp));
    ASSERT_GT(serve.Port, 0) << serve.Err();
    TScpiSocket c(serve.Port);
    EXPECT_EQ(c.Query("*OPC?"), "1");
    EXPECT_EQ(usb.Received(chip), FrameBytes(setUp));

    const std::string full = c.Query("TUN:READ?");
    // The answer to the next query comes after the read gave up: an error, and the late answer
    // must not pass for the answer to the query after it.
    usb.WithInstrument(chip, [](TQvVirtualInstrument& I) { I.SetAdcInput(QvConstantInput(0.0)); });
    usb.SetAnswerDelay(chip, 1100ms);
    c.Send("TUN:READ?");
    EXPECT_THAT(c.Query("SYST:ERR?"),
                HasSubstr("Ошибка при чтении данных из FTPort: истекло время ожидания ответа"));
    usb.SetAnswerDelay(chip, 0ms);
    usb.WithInstrument(chip, [](TQvVirtualInstrument& I) { I.SetAdcInput(QvConstantInput(-0.5)); });
    const std::string quarter = c.Query("TUN:READ?");
    EXPECT_EQ(c.Query("SYST:ERR?"), "0,\"No error\"");
    c.Close();
    EXPECT_EQ(serve.Stop(), 0);

    // What that input reads as when nothing is late.
    TServeProcess again(With({"--device", "usb"}, setUp));
    TScpiSocket d(again.Port);
    EXPECT_EQ(d.Query("TUN:READ?"), quarter);
    EXPECT_NE(quarter, full);
}

TQvFtdiLink::TSettings LinkSettings(std::uint8_t LatencyMs, std::uint32_t DeadlineMs) {
    TQvFtdiLink::TSettings s;
    s.LatencyTimer = LatencyMs;
    s.ReadTimeoutMs = DeadlineMs;
    return s;
}

std::vector<std::uint8_t> Query(TQvFtdiLink& Link, FT_STATUS& Status) {
    const std::uint8_t query = 0xFD;
    std::uint32_t n = 0;
    std::vector<std::uint8_t> answer(4);
    Status = Link.Write(&query, 1, n);
    if (Status == FT_OK) {
        Status = Link.Read(answer.data(), 4, n);
    }
    answer.resize(n);
    return answer;
}

// The read deadline holds whatever the latency timer: a chip that holds back short answers for
// 150 ms still answers within the 1000 ms deadline.
TEST(UsbLink, TheReadDeadlineDoesNotDependOnTheLatencyTimer) {
    TQvEmulatedFtdi usb;
    const int chip = usb.AddChip();
    TQvFtdiLink link(LinkSettings(150, 1000));
    ASSERT_EQ(link.Open(), FT_OK) << link.LastErrorText();
    EXPECT_EQ(usb.LatencyMs(chip), 150);
    FT_STATUS status = FT_OK;
    EXPECT_EQ(Query(link, status).size(), 4u);
    EXPECT_EQ(status, FT_OK) << link.LastErrorText();
}

TEST(UsbLink, ALateAnswerIsDroppedAndTheNextQueryGetsItsOwn) {
    TQvEmulatedFtdi usb;
    const int chip = usb.AddChip();
    TQvFtdiLink link(LinkSettings(2, 200));
    ASSERT_EQ(link.Open(), FT_OK) << link.LastErrorText();
    const auto tuning = FrameBytes({"ChA.Mode=QGMdC_tuning", "ChA.Tuner.Scale=10"});
    std::uint32_t n = 0;
    ASSERT_EQ(link.Write(tuning.data(), static_cast<std::uint32_t>(tuning.size()), n), FT_OK);
    FT_STATUS status = FT_OK;
    usb.WithInstrument(chip, [](TQvVirtualInstrument& I) { I.SetAdcInput(QvConstantInput(0.5)); });
    const auto high = Query(link, status);
    usb.WithInstrument(chip, [](TQvVirtualInstrument& I) { I.SetAdcInput(QvConstantInput(-0.5)); });
    const auto quiet = Query(link, status);
    ASSERT_NE(high, quiet);

    usb.WithInstrument(chip, [](TQvVirtualInstrument& I) { I.SetAdcInput(QvConstantInput(0.5)); });
    usb.SetAnswerDelay(chip, 300ms);
    Query(link, status);
    EXPECT_EQ(status, FT_IO_ERROR);
    EXPECT_EQ(link.LastErrorText(), "истекло время ожидания ответа");
    usb.SetAnswerDelay(chip, 0ms);
    usb.WithInstrument(chip, [](TQvVirtualInstrument& I) { I.SetAdcInput(QvConstantInput(-0.5)); });
    EXPECT_EQ(Query(link, status), quiet);
    EXPECT_EQ(status, FT_OK);
}

// A stalled write that took part of a frame: the model sends the rest first, and the instrument
// sees whole frames again.
TEST(UsbLink, AWriteCutShortIsCompletedBeforeTheNextFrame) {
    TQvEmulatedFtdi usb;
    const int chip = usb.AddChip();
    TQvGen4 gen(std::make_unique<TQvFtdiLink>(), std::make_unique<TQvGen4SystemTicks>());
    QvGen4ApplyStartValues(gen);
    gen.ChA.SetMode(QGMdC_gen);
    gen.SetActive(true);
    ASSERT_TRUE(gen.Active());
    usb.FailWrite(chip, 2, 3, false);
    EXPECT_THROW(gen.SetAutoUpdate(true), EQvGen4Error);
    gen.SetAutoUpdate(false);
    gen.SetAutoUpdate(true);
    usb.WithInstrument(chip, [](TQvVirtualInstrument& I) {
        EXPECT_EQ(I.ProtocolErrorCount(), 0u);
        EXPECT_TRUE(I.Output(QGCN_A).On);
    });
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (const std::string why = TQvEmulatedFtdi::Unavailable(); !why.empty()) {
        std::printf("skipped: %s\n", why.c_str());
        return 77;
    }
    return RUN_ALL_TESTS();
}

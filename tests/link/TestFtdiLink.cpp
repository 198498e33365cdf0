// The USB link against a fake of the libftdi1 calls and of the clock: what each failure returns and
// says, and that a read of a silent device ends at its deadline.
#include "QvFtdiCalls.h"
#include "QvFtdiLink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One FTDI chip as libftdi would show it. Every field is a knob of a test.
struct TFakeFtdi {
    bool NoContext = false; // ftdi_new fails
    int Found = 1;          // what ftdi_usb_find_all returns
    int OpenRc = 0, BaudRc = 0, LatencyRc = 0, CloseRc = 0, WriteRc = 0;
    const char* ErrorString = nullptr; // what ftdi_get_error_string says
    // Each read call takes ReadTakes of the fake clock and returns the next entry (0 when none
    // are left: nothing arrived within libftdi's own USB time-out).
    std::vector<int> ReadRcs;
    std::chrono::milliseconds ReadTakes = 100ms;

    int Contexts = 0; // alive: made by ftdi_new and not yet freed
    int Reads = 0;
    int Closes = 0;
    int Baudrate = 0;
    std::chrono::steady_clock::time_point Time{};

    ftdi_context Ctx{};
    ftdi_device_list Device{};
    TQvFtdiCalls Calls;

    TFakeFtdi() {
        Calls.New = [this]() -> ftdi_context* {
            if (NoContext) {
                return nullptr;
            }
            ++Contexts;
            return &Ctx;
        };
        Calls.Free = [this](ftdi_context*) { --Contexts; };
        Calls.UsbFindAll = [this](ftdi_context*, ftdi_device_list** List, int, int) {
            *List = Found > 0 ? &Device : nullptr;
            return Found;
        };
        Calls.ListFree = [](ftdi_device_list** List) { *List = nullptr; };
        Calls.UsbOpenDev = [this](ftdi_context*, libusb_device*) { return OpenRc; };
        Calls.SetBaudrate = [this](ftdi_context*, int Rate) {
            Baudrate = Rate;
            return BaudRc;
        };
        Calls.SetLatencyTimer = [this](ftdi_context*, unsigned char) { return LatencyRc; };
        Calls.UsbClose = [this](ftdi_context*) {
            ++Closes;
            return CloseRc;
        };
        Calls.WriteData = [this](ftdi_context*, const unsigned char*, int Size) {
            return WriteRc ? WriteRc : Size;
        };
        Calls.ReadData = [this](ftdi_context*, unsigned char* Buf, int Size) {
            if (Reads == 100) {
                ADD_FAILURE() << "still reading long after the deadline";
                return -1; // ends a link that would read for ever
            }
            Time += ReadTakes;
            const int rc = Reads < static_cast<int>(ReadRcs.size()) ? ReadRcs[Reads] : 0;
            ++Reads;
            for (int i = 0; i < std::min(rc, Size); ++i) {
                Buf[i] = static_cast<unsigned char>(0xA0 + i);
            }
            return rc;
        };
        Calls.GetErrorString = [this](ftdi_context*) { return ErrorString; };
        Calls.Now = [this] { return Time; };
    }
};

TQvFtdiLink::TSettings Settings() {
    TQvFtdiLink::TSettings s;
    s.ReadTimeoutMs = 1000;
    return s;
}

struct TOpenCase {
    const char* Name;
    std::function<void(TFakeFtdi&)> Arrange;
    FT_STATUS Status;
    std::string Text;
    int Closes; // ftdi_usb_close calls: only a port that was opened is closed again
};

class FtdiOpen : public ::testing::TestWithParam<TOpenCase> {};

TEST_P(FtdiOpen, FailureReturnsItsStatusAndTheLibrarysWords) {
    const TOpenCase& c = GetParam();
    TFakeFtdi fake;
    c.Arrange(fake);
    TQvFtdiLink::TSettings settings = Settings();
    settings.BaudRate = 115200;
    TQvFtdiLink link(settings, fake.Calls);
    EXPECT_EQ(link.Open(), c.Status);
    EXPECT_EQ(link.LastErrorText(), c.Text);
    EXPECT_EQ(fake.Closes, c.Closes);
    EXPECT_EQ(fake.Contexts, 0) << "a failed open keeps no context";
    std::uint32_t written = 7;
    const std::uint8_t byte = 0xF0;
    EXPECT_EQ(link.Write(&byte, 1, written), FT_INVALID_HANDLE);
    EXPECT_EQ(written, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FtdiOpen,
    ::testing::Values(TOpenCase{"NoContext", [](TFakeFtdi& f) { f.NoContext = true; },
                                FT_INSUFFICIENT_RESOURCES, "libftdi context unavailable", 0},
                      // libftdi finds nothing without setting an error text.
                      TOpenCase{"NoDevice", [](TFakeFtdi& f) { f.Found = 0; }, FT_DEVICE_NOT_FOUND,
                                "no FTDI device found", 0},
                      TOpenCase{"SearchFails",
                                [](TFakeFtdi& f) {
                                    f.Found = -5;
                                    f.ErrorString = "libusb_get_device_list() failed";
                                },
                                FT_DEVICE_NOT_FOUND, "libusb_get_device_list() failed", 0},
                      TOpenCase{"OpenFails",
                                [](TFakeFtdi& f) {
                                    f.OpenRc = -8;
                                    f.ErrorString = "usb_open() failed";
                                },
                                FT_DEVICE_NOT_OPENED, "usb_open() failed", 0},
                      TOpenCase{"BaudRateRefused",
                                [](TFakeFtdi& f) {
                                    f.BaudRc = -1;
                                    f.ErrorString = "setting new baudrate failed";
                                },
                                FT_IO_ERROR, "setting new baudrate failed", 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FtdiLink, OpenUsesTheSettingsAndCloseFreesTheContext) {
    TFakeFtdi fake;
    TQvFtdiLink::TSettings settings = Settings();
    settings.BaudRate = 115200;
    TQvFtdiLink link(settings, fake.Calls);
    ASSERT_EQ(link.Open(), FT_OK);
    EXPECT_EQ(fake.Baudrate, 115200);
    EXPECT_EQ(fake.Contexts, 1);
    EXPECT_EQ(link.LastErrorText(), "");
    EXPECT_EQ(link.Close(), FT_OK);
    EXPECT_EQ(fake.Closes, 1);
    EXPECT_EQ(fake.Contexts, 0);
}

TEST(FtdiLink, FailedTransfersSayWhatTheLibrarySaid) {
    TFakeFtdi fake;
    TQvFtdiLink link(Settings(), fake.Calls);
    ASSERT_EQ(link.Open(), FT_OK);
    const std::uint8_t frame[] = {0x04, 0x00, 0xA3, 0xD7, 0x09, 0x00};
    std::uint32_t done = 99;

    fake.WriteRc = -1;
    // A failure libftdi gives no words for still gets a reason.
    EXPECT_EQ(link.Write(frame, sizeof frame, done), FT_IO_ERROR);
    EXPECT_EQ(link.LastErrorText(), "FT_IO_ERROR");

    fake.ErrorString = "usb bulk write failed";
    EXPECT_EQ(link.Write(frame, sizeof frame, done), FT_IO_ERROR);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(link.LastErrorText(), "usb bulk write failed");

    fake.ReadRcs = {-1};
    fake.ErrorString = "usb bulk read failed";
    std::uint8_t answer[4] = {};
    EXPECT_EQ(link.Read(answer, 4, done), FT_IO_ERROR);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(link.LastErrorText(), "usb bulk read failed");

    fake.CloseRc = -1;
    fake.ErrorString = "usb_release failed";
    EXPECT_EQ(link.Close(), FT_IO_ERROR);
    EXPECT_EQ(link.LastErrorText(), "usb_release failed");
    EXPECT_EQ(fake.Contexts, 0);
}

struct TReadCase {
    const char* Name;
    std::vector<int> ReadRcs; // bytes each libftdi read call brings (0: nothing came)
    std::chrono::milliseconds ReadTakes;
    FT_STATUS Status;
    std::uint32_t Received;
    int Reads;                         // libftdi read calls made
    std::chrono::milliseconds Elapsed; // on the fake clock when Read returned
};

class FtdiRead : public ::testing::TestWithParam<TReadCase> {};

// Four bytes asked for, with a deadline of 1000 ms.
TEST_P(FtdiRead, EndsWhenAllCameOrAtTheDeadline) {
    const TReadCase& c = GetParam();
    TFakeFtdi fake;
    fake.ReadRcs = c.ReadRcs;
    fake.ReadTakes = c.ReadTakes;
    TQvFtdiLink link(Settings(), fake.Calls);
    ASSERT_EQ(link.Open(), FT_OK);
    const auto start = fake.Time;
    std::uint8_t answer[4] = {};
    std::uint32_t received = 99;
    EXPECT_EQ(link.Read(answer, 4, received), c.Status);
    EXPECT_EQ(received, c.Received);
    EXPECT_EQ(fake.Reads, c.Reads);
    EXPECT_EQ(fake.Time - start, c.Elapsed);
    EXPECT_EQ(link.LastErrorText(), c.Status == FT_OK ? "" : "read timed out");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FtdiRead,
    ::testing::Values(
        TReadCase{"AllAtOnce", {4}, 100ms, FT_OK, 4, 1, 100ms},
        TReadCase{"ByteByByte", {1, 1, 1, 1}, 100ms, FT_OK, 4, 4, 400ms},
        // The last byte came after the deadline, but it came: the answer is whole.
        TReadCase{"LastByteLate", {1, 1, 1, 1}, 300ms, FT_OK, 4, 4, 1200ms},
        // A silent device: empty reads until the deadline, and not one after it.
        TReadCase{"Silent", {}, 100ms, FT_IO_ERROR, 0, 10, 1000ms},
        TReadCase{"SilentAfterTwoBytes", {2}, 100ms, FT_IO_ERROR, 2, 10, 1000ms},
        // Each empty read waits out libftdi's own time-out; the deadline is checked after it.
        TReadCase{"SlowEmptyReads", {}, 400ms, FT_IO_ERROR, 0, 3, 1200ms}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace

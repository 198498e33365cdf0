// The USB link against a fake of the libftdi1 calls and of the clock: what each failure returns and
// says, and that a read of a silent device ends at its deadline.
#include "QvFtdiCalls.h"
#include "QvFtdiLink.h"
#include "QvGen4.h"
#include "QvGen4Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// FTDI chips as libftdi would show them. Every field is a knob of a test.
struct TFakeFtdi {
    bool NoContext = false; // ftdi_new fails
    int Found = 1;          // what ftdi_usb_find_all returns: <0 fails, else the chips found
    // The chips plugged in; the first Found of them are listed.
    std::vector<TQvUsbChip> Chips{{.BusPath = "1-2",
                                   .Vendor = 0x0403,
                                   .Product = 0x6001,
                                   .Manufacturer = "FTDI",
                                   .Description = "FT232R USB UART",
                                   .Serial = "QV1"}};
    int OpenRc = 0, BaudRc = 0, LatencyRc = 0, CloseRc = 0;
    int WriteRc = 0;                   // libusb's status of a bulk write
    std::optional<int> WriteTransfers; // bytes it took; all when unset
    std::vector<std::vector<std::uint8_t>> Writes;
    int Flushes = 0;
    int Latency = -1;
    libusb_device* Opened = nullptr;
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
    std::vector<ftdi_device_list> Devices{8};
    std::uint8_t NextByte = 0xA0; // each byte read is one more: pieces show their order
    TQvFtdiCalls Calls;

    static libusb_device* DeviceOf(std::size_t I) {
        return reinterpret_cast<libusb_device*>(I + 1); // never dereferenced
    }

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
            const int n = std::min<int>(Found, static_cast<int>(Chips.size()));
            for (int i = 0; i < n; ++i) {
                Devices[i].dev = DeviceOf(static_cast<std::size_t>(i));
                Devices[i].next = i + 1 < n ? &Devices[i + 1] : nullptr;
            }
            *List = n > 0 ? Devices.data() : nullptr;
            return Found;
        };
        Calls.ListFree = [](ftdi_device_list** List) { *List = nullptr; };
        Calls.Identify = [this](ftdi_context*, libusb_device* Dev) {
            return Chips[reinterpret_cast<std::uintptr_t>(Dev) - 1];
        };
        Calls.UsbOpenDev = [this](ftdi_context*, libusb_device* Dev) {
            Opened = Dev;
            return OpenRc;
        };
        Calls.SetBaudrate = [this](ftdi_context*, int Rate) {
            Baudrate = Rate;
            return BaudRc;
        };
        Calls.SetLatencyTimer = [this](ftdi_context*, unsigned char Ms) {
            Latency = Ms;
            return LatencyRc;
        };
        Calls.TciFlush = [this](ftdi_context*) {
            ++Flushes;
            return 0;
        };
        Calls.UsbClose = [this](ftdi_context*) {
            ++Closes;
            return CloseRc;
        };
        Calls.BulkWrite = [this](ftdi_context*, const unsigned char* Buf, int Size,
                                 int& Transferred) {
            Transferred = std::min(Size, WriteTransfers.value_or(Size));
            Writes.emplace_back(Buf, Buf + Transferred);
            return WriteRc;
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
                Buf[i] = NextByte++;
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
                                FT_INSUFFICIENT_RESOURCES, "контекст libftdi недоступен", 0},
                      // libftdi finds nothing without setting an error text.
                      TOpenCase{"NoDevice", [](TFakeFtdi& f) { f.Found = 0; }, FT_DEVICE_NOT_FOUND,
                                "не найдено ни одного устройства FTDI", 0},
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
                                FT_IO_ERROR, "setting new baudrate failed", 1},
                      // Never a guess between chips: the operator gets the list to choose from.
                      TOpenCase{
                          "SeveralChips",
                          [](TFakeFtdi& f) {
                              f.Found = 2;
                              f.Chips.push_back(f.Chips[0]);
                              f.Chips[1].BusPath = "1-3";
                              f.Chips[1].Serial = "A5XK3RJT";
                          },
                          FT_DEVICE_NOT_OPENED,
                          "подключено несколько устройств FTDI; выберите одно по серийному номеру, "
                          "описанию или пути на шине:\n"
                          "  1-2  0403:6001  FTDI  FT232R USB UART  serial QV1\n"
                          "  1-3  0403:6001  FTDI  FT232R USB UART  serial A5XK3RJT",
                          0},
                      TOpenCase{"HeldByAnotherProgram",
                                [](TFakeFtdi& f) { f.Chips[0].Busy = true; }, FT_DEVICE_NOT_OPENED,
                                "устройство FTDI занято другой программой: 1-2  0403:6001  "
                                "FTDI  FT232R USB UART  serial QV1  (in use by another program)",
                                0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FtdiLink, OpensTheChipTheSelectionNames) {
    TFakeFtdi fake;
    fake.Found = 3;
    fake.Chips = {fake.Chips[0], fake.Chips[0], fake.Chips[0]};
    fake.Chips[1].Serial = "QV2";
    fake.Chips[1].BusPath = "1-4.1";
    fake.Chips[2].Description = "Cable";
    fake.Chips[2].Serial = "QV3";
    struct TCase {
        const char* Select;
        std::size_t Chip;
    };
    for (const TCase& c : {TCase{"serial=QV2", 1}, TCase{"bus=1-4.1", 1}, TCase{"desc=Cable", 2},
                           TCase{"serial=QV1,desc=FT232R USB UART", 0}}) {
        TQvText error;
        TQvFtdiLink::TSettings settings = Settings();
        settings.Select = *TQvUsbSelect::Parse(c.Select, error);
        TQvFtdiLink link(settings, fake.Calls);
        EXPECT_EQ(link.Open(), FT_OK) << c.Select << ": " << link.LastErrorText();
        EXPECT_EQ(fake.Opened, TFakeFtdi::DeviceOf(c.Chip)) << c.Select;
    }
    TQvText error;
    TQvFtdiLink::TSettings settings = Settings();
    settings.Select = *TQvUsbSelect::Parse("serial=QV9", error);
    TQvFtdiLink link(settings, fake.Calls);
    EXPECT_EQ(link.Open(), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(link.LastErrorText(), "не найдено устройство FTDI с serial=QV9");
}

TEST(FtdiLink, SelectionText) {
    struct TCase {
        const char* Text;
        const char* Canonical; // nullptr: refused
    };
    for (const TCase& c :
         {TCase{"", ""}, TCase{"serial=QV1", "serial=QV1"},
          TCase{"product=6015,bus=1-2,vendor=0403", "bus=1-2,vendor=0403,product=6015"},
          TCase{"desc=FT232R USB UART", "desc=FT232R USB UART"}, TCase{"serial=", nullptr},
          TCase{"port=2", nullptr}, TCase{"serial=A,serial=B", nullptr},
          TCase{"vendor=10000", nullptr}, TCase{"vendor=xyz", nullptr},
          TCase{"vendor=0", nullptr}}) {
        TQvText error;
        const auto select = TQvUsbSelect::Parse(c.Text, error);
        if (!c.Canonical) {
            EXPECT_FALSE(select) << c.Text;
            EXPECT_FALSE(error.Empty()) << c.Text;
            continue;
        }
        ASSERT_TRUE(select) << c.Text << ": " << error.Source();
        EXPECT_EQ(select->Text(), c.Canonical);
    }
}

// A bridge that takes only part of a write: the link says exactly how much went out, and the
// model sends the rest before anything else, so the instrument sees whole frames again.
TEST(FtdiLink, AWriteCutShortReportsWhatWentOutAndTheRestGoesFirst) {
    TFakeFtdi fake;
    auto link = std::make_unique<TQvFtdiLink>(Settings(), fake.Calls);
    TQvFtdiLink& usb = *link;
    const std::uint8_t frame[] = {0x04, 0x00, 0xA3, 0xD7, 0x09, 0x00};
    ASSERT_EQ(usb.Open(), FT_OK);
    fake.WriteRc = LIBUSB_ERROR_PIPE;
    fake.WriteTransfers = 4;
    std::uint32_t written = 0;
    EXPECT_EQ(usb.Write(frame, sizeof frame, written), FT_IO_ERROR);
    EXPECT_EQ(written, 4u);
    ASSERT_EQ(usb.Close(), FT_OK);

    fake.WriteRc = 0;
    fake.WriteTransfers.reset();
    TQvGen4 gen(std::move(link), std::make_unique<TQvGen4ManualTicks>());
    gen.SetActive(true);
    ASSERT_TRUE(gen.Active());
    fake.Writes.clear();
    fake.WriteRc = LIBUSB_ERROR_PIPE;
    fake.WriteTransfers = 4;
    EXPECT_THROW(gen.WriteCmdFTPort(TQvGen4Cmd(QGCN_A, QGC_Reset)), EQvGen4Error);
    fake.WriteRc = 0;
    fake.WriteTransfers.reset();
    gen.WriteCmdFTPort(TQvGen4Cmd(QGCN_A, QGC_UpdateDDSs));
    EXPECT_EQ(fake.Writes, (std::vector<std::vector<std::uint8_t>>{
                               {0xF0, 0, 0, 0}, {0, 0}, {0x7F, 0, 0, 0, 0, 0}}));
}

TEST(FtdiLink, OpenUsesTheSettingsAndCloseFreesTheContext) {
    TFakeFtdi fake;
    TQvFtdiLink::TSettings settings = Settings();
    settings.BaudRate = 115200;
    TQvFtdiLink link(settings, fake.Calls);
    ASSERT_EQ(link.Open(), FT_OK);
    EXPECT_EQ(fake.Baudrate, 115200);
    EXPECT_EQ(fake.Latency, 2) << "the link sets the chip's latency timer itself";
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

    fake.WriteRc = LIBUSB_ERROR_NO_DEVICE;
    fake.WriteTransfers = 0;
    EXPECT_EQ(link.Write(frame, sizeof frame, done), FT_IO_ERROR);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(link.LastErrorText(), "ошибка записи по USB: LIBUSB_ERROR_NO_DEVICE");

    fake.ReadRcs = {-1};
    fake.ErrorString = "usb bulk read failed";
    std::uint8_t answer[4] = {};
    EXPECT_EQ(link.Read(answer, 4, done), FT_IO_ERROR);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(link.LastErrorText(), "usb bulk read failed");

    // A chip pulled out cannot release its interface, but libftdi has closed the handle all
    // the same: the port is closed, and it can be opened again.
    fake.CloseRc = -1;
    fake.ErrorString = "usb_release failed";
    EXPECT_EQ(link.Close(), FT_OK);
    EXPECT_EQ(fake.Contexts, 0);
    EXPECT_EQ(link.Open(), FT_OK);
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
    EXPECT_EQ(link.LastErrorText(), c.Status == FT_OK ? "" : "истекло время ожидания ответа");
    if (c.Status == FT_OK) {
        // Each piece lands after the one before.
        EXPECT_EQ(std::vector<std::uint8_t>(answer, answer + 4),
                  (std::vector<std::uint8_t>{0xA0, 0xA1, 0xA2, 0xA3}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FtdiRead,
    ::testing::Values(
        TReadCase{"AllAtOnce", {4}, 100ms, FT_OK, 4, 1, 100ms},
        TReadCase{"InTwoPieces", {3, 1}, 100ms, FT_OK, 4, 2, 200ms},
        // A USB transfer that timed out within the deadline only means nothing came yet.
        TReadCase{"TransferTimedOut", {LIBUSB_ERROR_TIMEOUT, 4}, 100ms, FT_OK, 4, 2, 200ms},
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

// The device factory both programs use, and the words each link gives for its last failure.
#include "QvDevice.h"
#include "QvFtdiLink.h"
#include "QvRecordingLink.h"
#include "QvTraceLink.h"
#include "QvVirtualInstrument.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(DeviceFactory, NamesAndLinks) {
    EXPECT_STREQ(DeviceKey(TQvDevice::Usb), "usb");
    EXPECT_STREQ(DeviceKey(TQvDevice::Virtual), "virtual");
    // The INI file is read leniently, a command line exactly.
    EXPECT_EQ(DeviceFromKey("Virtual"), TQvDevice::Virtual);
    EXPECT_EQ(DeviceFromKey("usb"), TQvDevice::Usb);
    // Under the lenient reading an unknown key such as "serial" gives Usb rather than failing.
    EXPECT_EQ(DeviceFromKey("serial"), TQvDevice::Usb);
    EXPECT_EQ(DeviceFromExactKey("virtual"), TQvDevice::Virtual);
    EXPECT_EQ(DeviceFromExactKey("usb"), TQvDevice::Usb);
    // The exact reading is case-sensitive and refuses an empty key with nullopt.
    EXPECT_EQ(DeviceFromExactKey("Virtual"), std::nullopt);
    EXPECT_EQ(DeviceFromExactKey(""), std::nullopt);

    const auto usb = MakeDeviceLink(TQvDevice::Usb);
    // The factory returns a base-class pointer; the cast shows that usb builds an FTDI link.
    EXPECT_NE(dynamic_cast<TQvFtdiLink*>(usb.get()), nullptr);
    // Each virtual link has an instrument of its own.
    const auto v1 = MakeDeviceLink(TQvDevice::Virtual);
    const auto v2 = MakeDeviceLink(TQvDevice::Virtual);
    auto* l1 = dynamic_cast<TQvVirtualLink*>(v1.get());
    auto* l2 = dynamic_cast<TQvVirtualLink*>(v2.get());
    ASSERT_TRUE(l1 && l2);
    // The two instruments differ, so a fault set on one virtual link cannot reach another.
    EXPECT_NE(l1->Instrument(), l2->Instrument());
}

// Every row of the table is reachable by its key, and the refusals name what the table holds.
TEST(DeviceTable, KeysChoicesAndRefusals) {
    for (const TQvDeviceRow& row : QvDevices()) {
        SCOPED_TRACE(row.Key);
        // QvDeviceRow must return the very row stored in the table, so the addresses are compared,
        // not the contents.
        EXPECT_EQ(&QvDeviceRow(row.Device), &row);
        TQvText error;
        const auto plain = TQvDeviceChoice::Parse(row.Key, error);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->Device, row.Device);
        EXPECT_EQ(plain->Text(), row.Key);
        // A chip selection after a colon parses only for rows with TakesChip set, and Text() gives
        // back key and selection unchanged.
        const auto chip = TQvDeviceChoice::Parse(std::string(row.Key) + ":serial=QV1", error);
        EXPECT_EQ(chip.has_value(), row.TakesChip);
        if (chip) {
            EXPECT_EQ(chip->Text(), std::string(row.Key) + ":serial=QV1");
        }
    }
    // The real instrument needs its pause after each frame; the virtual one does not.
    EXPECT_TRUE(QvDeviceRow(TQvDevice::Usb).PacesFrames);
    EXPECT_FALSE(QvDeviceRow(TQvDevice::Virtual).PacesFrames);

    TQvText error;
    EXPECT_FALSE(TQvDeviceChoice::Parse("serial", error));
    // The same error object is reused, and a failed Parse replaces its text rather than appending
    // to it, as the next check shows.
    EXPECT_EQ(error.Source(), "ожидалось usb, usb:KEY=VALUE,… или virtual, получено «serial»");
    EXPECT_FALSE(TQvDeviceChoice::Parse("virtual:bus=1-2", error));
    // A chip selection on a key that takes none is refused with its own message, which quotes the
    // whole input.
    EXPECT_EQ(error.Source(), "выбор микросхемы допускает только usb, получено «virtual:bus=1-2»");
}

TEST(LastErrorText, RecordingLinkNamesItsInjectedFault) {
    TQvRecordingLink link;
    EXPECT_EQ(link.LastErrorText(), "");
    link.SetOpenStatus(FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(link.Open(), FT_DEVICE_NOT_FOUND);
    // Before any fault the text is empty; afterwards it names the injected status by its enum
    // name.
    EXPECT_EQ(link.LastErrorText(), "injected fault: Open returned FT_DEVICE_NOT_FOUND");

    link.SetOpenStatus(FT_OK);
    ASSERT_EQ(link.Open(), FT_OK);
    // Faults are set per write in order after the open. Write 0 is cut to 2 bytes yet returns
    // FT_OK, and write 1 fails outright.
    link.FailWrite(0, FT_OK, 2);
    link.FailWrite(1, FT_IO_ERROR);
    const std::uint8_t frame[] = {0xF0, 0x00, 0x00};
    std::uint32_t written = 0;
    EXPECT_EQ(link.Write(frame, 3, written), FT_OK);
    // A write cut short still leaves error text, even though its status is FT_OK.
    EXPECT_EQ(link.LastErrorText(), "injected fault: Write took 2 of 3 bytes");
    EXPECT_EQ(link.Write(frame, 3, written), FT_IO_ERROR);
    EXPECT_EQ(link.LastErrorText(), "injected fault: Write returned FT_IO_ERROR");
    link.SetReadStatus(FT_DEVICE_NOT_OPENED);
    std::uint8_t answer[4];
    EXPECT_EQ(link.Read(answer, 4, written), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(link.LastErrorText(), "injected fault: Read returned FT_DEVICE_NOT_OPENED");
}

TEST(LastErrorText, VirtualLinkNamesTheInstrumentsFault) {
    auto instrument = std::make_shared<TQvVirtualInstrument>();
    TQvVirtualLink link(instrument);
    instrument->FailOpen();
    EXPECT_EQ(link.Open(), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(link.LastErrorText(), "виртуальный прибор: Open вернул FT_DEVICE_NOT_FOUND");

    instrument->ClearFaults();
    ASSERT_EQ(link.Open(), FT_OK);
    // The fault set here already hits the first write made after the open, which passes 1 of the 3
    // bytes with FT_OK.
    instrument->FailWrite(1, FT_OK, 1);
    const std::uint8_t reset[] = {0xF0, 0x00, 0x00};
    std::uint32_t written = 0;
    EXPECT_EQ(link.Write(reset, 3, written), FT_OK);
    EXPECT_EQ(link.LastErrorText(), "виртуальный прибор: Write передал 1 из 3 байт");
    instrument->SilenceReads(true);
    std::uint8_t answer[4];
    // A silenced instrument makes Read fail with FT_IO_ERROR, and the link names that status.
    EXPECT_EQ(link.Read(answer, 4, written), FT_IO_ERROR);
    EXPECT_EQ(link.LastErrorText(), "виртуальный прибор: Read вернул FT_IO_ERROR");
}

TEST(LastErrorText, TracingLinkPassesTheInnerLinksWordsOn) {
    auto inner = std::make_unique<TQvRecordingLink>();
    inner->SetOpenStatus(FT_IO_ERROR);
    // The tracing link takes ownership of the inner link and passes on that link's error text as
    // it is.
    TQvTraceLink trace(std::move(inner), nullptr);
    EXPECT_EQ(trace.Open(), FT_IO_ERROR);
    EXPECT_EQ(trace.LastErrorText(), "injected fault: Open returned FT_IO_ERROR");
}

} // namespace

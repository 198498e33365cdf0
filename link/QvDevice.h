// Which instrument a program talks to and with which chip, the one place that builds its link
// (for qvvantor and qvgen4ctl alike), and the command log that can be put around any link. No Qt.
#pragma once

#include "QvDevices.h"
#include "QvGen4ShownText.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

// A device and, for one on an FTDI chip, which chip: "usb", "virtual", "usb:serial=QV4TN001",
// "usb:bus=1-2", "usb:desc=FT232R USB UART,vendor=0403,product=6015". The same text in --device and
// in Common/Device of the INI file.
struct TQvDeviceChoice {
    TQvDevice Device = TQvDevice::Usb;
    TQvUsbSelect Usb;

    std::string Text() const;
    // nullopt and the reason in Error for anything else than the forms above.
    static std::optional<TQvDeviceChoice> Parse(const std::string& Text, TQvText& Error);
    bool operator==(const TQvDeviceChoice&) const = default;
};

// The device's link (its row's Make): the FTDI chip Usb selects through libftdi1, or a new virtual
// instrument behind a TQvVirtualLink (whose Instrument() the host may keep to watch it).
std::unique_ptr<TQvGen4Link> MakeDeviceLink(TQvDevice Device, const TQvUsbSelect& Usb = {});

// Opens a command log for appending; null when it cannot be opened.
std::shared_ptr<std::FILE> OpenTraceLog(const std::string& Path);

// Puts a command log around a link: every write call appends one line, the bytes as two-digit
// upper-case hexadecimal separated by single spaces, flushed at once so that the log survives a
// crash or a pulled plug. The log is shared so that it outlives a change of device.
std::unique_ptr<TQvGen4Link> WrapInTraceLog(std::unique_ptr<TQvGen4Link> Inner,
                                            std::shared_ptr<std::FILE> Log);

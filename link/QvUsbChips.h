// Which FTDI chip is the instrument: what a chip says about itself, how the operator names the one
// to use, and the list of the chips plugged in. No Qt.
#pragma once

#include "QvGen4ShownText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TQvUsbChip {
    std::string BusPath; // "1-2", "1-2.3": bus, then the port of each hub on the way
    std::uint16_t Vendor = 0, Product = 0;
    std::string Manufacturer, Description, Serial;
    bool Busy = false; // another program holds its interface

    // "1-2  0403:6001  FTDI  FT232R USB UART  serial QV4TN001  (in use by another program)"
    std::string Line() const;
};

// Empty fields match any chip. Vendor and product 0: every FTDI id libftdi knows.
struct TQvUsbSelect {
    std::string Serial, Description, BusPath;
    std::uint16_t Vendor = 0, Product = 0;

    // The keys of the text, in the order Text writes them.
    static constexpr const char* Keys[] = {"serial", "desc", "bus", "vendor", "product"};

    bool Matches(const TQvUsbChip& Chip) const;
    // Whether a particular chip is named (the ids alone name a kind, not a chip).
    bool NamesChip() const { return !Serial.empty() || !Description.empty() || !BusPath.empty(); }
    // The text after "usb:", keys in a fixed order: "serial=QV4TN001,vendor=0403"; empty for any.
    std::string Text() const;
    // Reads "serial=…,desc=…,bus=…,vendor=HEX,product=HEX" (any subset, any order); nullopt and
    // the reason in Error for an unknown key, a repeated key or an id that is no 16-bit hex number.
    static std::optional<TQvUsbSelect> Parse(const std::string& Text, TQvText& Error);

    bool operator==(const TQvUsbSelect&) const = default;
};

// The FTDI chips plugged in, in the order libusb finds them; Error says why when the search failed.
std::vector<TQvUsbChip> QvListUsbChips(std::uint16_t Vendor, std::uint16_t Product, TQvText& Error);

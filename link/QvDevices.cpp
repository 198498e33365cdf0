/*
 * Keeps one row per device, with its key, caption, frame pacing, whether it takes a chip, and the
 * function that makes its link. Lookups by device or by loose key fall back to the first row (USB)
 * instead of failing; only DeviceFromExactKey can report that nothing matched.
 */
#include "QvDevices.h"

#include "QvFtdiLink.h"
#include "QvGen4Messages.h"
#include "QvVirtualInstrument.h"

#include <algorithm>

namespace {

std::unique_ptr<TQvGen4Link> MakeUsbLink(const TQvUsbSelect& Chip) {
    TQvFtdiLink::TSettings settings;
    settings.Select = Chip;
    return std::make_unique<TQvFtdiLink>(settings);
}

// Each call makes a new instrument, so every virtual link starts fresh; the chip choice is ignored
// because this row does not take a chip.
std::unique_ptr<TQvGen4Link> MakeVirtualLink(const TQvUsbSelect&) {
    return QvMakeVirtualLink(std::make_shared<TQvVirtualInstrument>());
}

// Captions are marked for the translators (context "QvDevices"); the windows translate them.
constexpr TQvDeviceRow Devices[] = {
    {.Device = TQvDevice::Usb,
     .Key = "usb",
     .Caption = QV_GEN4_TEXT("QvDevices", "USB (FTDI)"),
     .PacesFrames = true,
     .TakesChip = true,
     .Make = MakeUsbLink},
    {.Device = TQvDevice::Virtual,
     .Key = "virtual",
     .Caption = QV_GEN4_TEXT("QvDevices", "Виртуальный генератор"),
     .PacesFrames = false,
     .TakesChip = false,
     .Make = MakeVirtualLink},
};

} // namespace

std::span<const TQvDeviceRow> QvDevices() {
    return Devices;
}

const TQvDeviceRow& QvDeviceRow(TQvDevice Device) {
    const auto row = std::find_if(std::begin(Devices), std::end(Devices),
                                  [Device](const TQvDeviceRow& R) { return R.Device == Device; });
    // A device that is not in the table gets the first row, so callers always receive a usable
    // row.
    return row != std::end(Devices) ? *row : Devices[0];
}

const char* DeviceKey(TQvDevice Device) {
    return QvDeviceRow(Device).Key;
}

TQvDevice DeviceFromKey(const std::string& Key) {
    std::string key;
    // Only the text before the first ':' counts, with ASCII letters lowercased: "USB:serial=X"
    // becomes "usb". An unknown key becomes the first device.
    for (char c : Key.substr(0, Key.find(':'))) {
        key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return DeviceFromExactKey(key).value_or(Devices[0].Device);
}

// Compares case by case and needs an exact match: "USB" finds nothing here.
std::optional<TQvDevice> DeviceFromExactKey(const std::string& Key) {
    for (const TQvDeviceRow& row : Devices) {
        if (Key == row.Key) {
            return row.Device;
        }
    }
    return std::nullopt;
}

// The devices a program can talk to, one row each: what the INI file, qvgen4ctl and the windows
// call it, how its link is made and what it needs. Adding a link backend is the backend's own
// files, an enumerator and one row. No Qt.
#pragma once

#include "QvGen4Link.h"
#include "QvUsbChips.h"

#include <memory>
#include <optional>
#include <span>
#include <string>

enum class TQvDevice { Usb, Virtual };

struct TQvDeviceRow {
    TQvDevice Device;
    // Common/Device of the INI file and qvgen4ctl's --device: "usb", "virtual".
    const char* Key;
    // What the options dialog and the status line call it.
    const char* Caption;
    // A real instrument needs its pause after each frame; a simulated one takes the next at once.
    bool PacesFrames;
    // Runs on an FTDI chip: "KEY:serial=…" chooses one, qvgen4ctl devices and the options
    // dialog list them.
    bool TakesChip;
    // Makes the link; Chip is the choice of chip where TakesChip.
    std::unique_ptr<TQvGen4Link> (*Make)(const TQvUsbSelect& Chip);
};

// Every device, the one used when nothing says otherwise first.
std::span<const TQvDeviceRow> QvDevices();
const TQvDeviceRow& QvDeviceRow(TQvDevice Device);

// The device's key, "usb" or "virtual".
const char* DeviceKey(TQvDevice Device);
// Read from the INI file: any case, and an unknown text means the first device (USB).
TQvDevice DeviceFromKey(const std::string& Key);
// Read from a command line: the exact name only.
std::optional<TQvDevice> DeviceFromExactKey(const std::string& Key);

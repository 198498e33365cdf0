#include "QvDevice.h"

#include "QvFtdiLink.h"
#include "QvTraceLink.h"
#include "QvVirtualInstrument.h"

const char* DeviceKey(TQvDevice Device) {
    return Device == TQvDevice::Virtual ? "virtual" : "usb";
}

TQvDevice DeviceFromKey(const std::string& Key) {
    std::string key;
    for (char c : Key.substr(0, Key.find(':'))) {
        key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return key == "virtual" ? TQvDevice::Virtual : TQvDevice::Usb;
}

std::optional<TQvDevice> DeviceFromExactKey(const std::string& Key) {
    for (TQvDevice device : {TQvDevice::Usb, TQvDevice::Virtual}) {
        if (Key == DeviceKey(device)) {
            return device;
        }
    }
    return std::nullopt;
}

std::string TQvDeviceChoice::Text() const {
    const std::string usb = Device == TQvDevice::Usb ? Usb.Text() : std::string();
    return usb.empty() ? DeviceKey(Device) : std::string(DeviceKey(Device)) + ":" + usb;
}

std::optional<TQvDeviceChoice> TQvDeviceChoice::Parse(const std::string& Text, std::string& Error) {
    const std::size_t colon = Text.find(':');
    const auto device = DeviceFromExactKey(Text.substr(0, colon));
    if (!device) {
        Error = "expected usb, usb:KEY=VALUE,… or virtual, got '" + Text + "'";
        return std::nullopt;
    }
    TQvDeviceChoice wanted{.Device = *device, .Usb = {}};
    if (colon == std::string::npos) {
        return wanted;
    }
    if (*device != TQvDevice::Usb) {
        Error = "only usb takes a choice of chip, got '" + Text + "'";
        return std::nullopt;
    }
    auto usb = TQvUsbSelect::Parse(Text.substr(colon + 1), Error);
    if (!usb) {
        return std::nullopt;
    }
    wanted.Usb = *usb;
    return wanted;
}

std::unique_ptr<TQvGen4Link> MakeDeviceLink(TQvDevice Device, const TQvUsbSelect& Usb) {
    if (Device == TQvDevice::Virtual) {
        return QvMakeVirtualLink(std::make_shared<TQvVirtualInstrument>());
    }
    TQvFtdiLink::TSettings settings;
    settings.Select = Usb;
    return std::make_unique<TQvFtdiLink>(settings);
}

std::shared_ptr<std::FILE> OpenTraceLog(const std::string& Path) {
    std::FILE* file = std::fopen(Path.c_str(), "ab");
    if (!file) {
        return nullptr;
    }
    return std::shared_ptr<std::FILE>(file, [](std::FILE* f) { std::fclose(f); });
}

std::unique_ptr<TQvGen4Link> WrapInTraceLog(std::unique_ptr<TQvGen4Link> Inner,
                                            std::shared_ptr<std::FILE> Log) {
    auto append = [Log = std::move(Log)](const std::uint8_t* Data, std::uint32_t Count) {
        const std::string line = QvHexLine(Data, Count) + '\n';
        std::fwrite(line.data(), 1, line.size(), Log.get());
        std::fflush(Log.get());
    };
    return std::make_unique<TQvTraceLink>(std::move(Inner), std::move(append));
}

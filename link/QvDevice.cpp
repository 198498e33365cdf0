#include "QvDevice.h"

#include "QvTraceLink.h"

std::string TQvDeviceChoice::Text() const {
    const std::string usb = QvDeviceRow(Device).TakesChip ? Usb.Text() : std::string();
    return usb.empty() ? DeviceKey(Device) : std::string(DeviceKey(Device)) + ":" + usb;
}

std::optional<TQvDeviceChoice> TQvDeviceChoice::Parse(const std::string& Text, std::string& Error) {
    const std::size_t colon = Text.find(':');
    const auto device = DeviceFromExactKey(Text.substr(0, colon));
    if (!device) {
        // "expected usb, usb:KEY=VALUE,… or virtual"
        std::string forms;
        const auto rows = QvDevices();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            forms += i == 0 ? "" : i + 1 == rows.size() ? " or " : ", ";
            forms += rows[i].Key;
            if (rows[i].TakesChip) {
                forms += std::string(", ") + rows[i].Key + ":KEY=VALUE,…";
            }
        }
        Error = "expected " + forms + ", got '" + Text + "'";
        return std::nullopt;
    }
    TQvDeviceChoice wanted{.Device = *device, .Usb = {}};
    if (colon == std::string::npos) {
        return wanted;
    }
    if (!QvDeviceRow(*device).TakesChip) {
        std::string takers;
        for (const TQvDeviceRow& row : QvDevices()) {
            if (row.TakesChip) {
                takers += std::string(takers.empty() ? "" : " and ") + row.Key;
            }
        }
        Error = "only " + takers + " takes a choice of chip, got '" + Text + "'";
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
    return QvDeviceRow(Device).Make(Usb);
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

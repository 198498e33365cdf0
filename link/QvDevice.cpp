/*
 * Turns a device choice written as text, a device key optionally followed by ":" and a USB
 * selection, into a device and its USB selection, and writes it back as text. A wrong key, or a
 * selection given to a device that takes none, produces an error that lists the accepted forms,
 * read from the device table. Links are built from the chosen device's table row. Any link can be
 * wrapped so that the bytes it traces are written as hex lines to a file opened for appending.
 */
#include "QvDevice.h"

#include "QvLinkTexts.h"
#include "QvTraceLink.h"

std::string TQvDeviceChoice::Text() const {
    // The USB part is written only for devices whose row takes a chip, and only when the
    // selection's text is not empty; otherwise the bare key stands alone.
    const std::string usb = QvDeviceRow(Device).TakesChip ? Usb.Text() : std::string();
    return usb.empty() ? DeviceKey(Device) : std::string(DeviceKey(Device)) + ":" + usb;
}

namespace {

// "a, b or c": Items joined, the last two by Last (a text of the list with two fields).
TQvText Listed(const std::vector<std::string>& Items, const char* Last) {
    // No items gives an empty text and one item is returned as it is; e.g. {"a", "b", "c"} builds
    // head "a, b", and head and "c" go into the Last template.
    if (Items.size() < 2) {
        return Items.empty() ? TQvText() : TQvText(Items.front());
    }
    std::string head;
    for (std::size_t i = 0; i + 1 < Items.size(); ++i) {
        head += (i == 0 ? "" : ", ") + Items[i];
    }
    return QvLinkSay(Last, {head, Items.back()});
}

} // namespace

std::optional<TQvDeviceChoice> TQvDeviceChoice::Parse(const std::string& Text, TQvText& Error) {
    // Without a colon, substr(0, npos) takes the whole text as the key.
    const std::size_t colon = Text.find(':');
    const auto device = DeviceFromExactKey(Text.substr(0, colon));
    if (!device) {
        // "expected usb, usb:KEY=VALUE,… or virtual"
        std::vector<std::string> forms;
        for (const TQvDeviceRow& row : QvDevices()) {
            forms.emplace_back(row.Key);
            if (row.TakesChip) {
                forms.push_back(std::string(row.Key) + ":KEY=VALUE,…");
            }
        }
        // The message quotes the whole input text after the list of accepted forms.
        Error = QvLinkSay(QvLinkText::ExpectedDevice, {Listed(forms, QvLinkText::EitherOr), Text});
        return std::nullopt;
    }
    TQvDeviceChoice wanted{.Device = *device, .Usb = {}};
    // A bare key keeps the default USB selection.
    if (colon == std::string::npos) {
        return wanted;
    }
    // A colon after a device that takes no chip is an error naming every device that does.
    if (!QvDeviceRow(*device).TakesChip) {
        std::vector<std::string> takers;
        for (const TQvDeviceRow& row : QvDevices()) {
            if (row.TakesChip) {
                takers.emplace_back(row.Key);
            }
        }
        Error = QvLinkSay(QvLinkText::NoChipChoice, {Listed(takers, QvLinkText::BothAnd), Text});
        return std::nullopt;
    }
    // Errors inside the selection are reported through Error by the selection's own parser.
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
    // "ab" appends, so the lines already in the file are kept; nullptr when the file cannot be
    // opened.
    std::FILE* file = std::fopen(Path.c_str(), "ab");
    if (!file) {
        return nullptr;
    }
    // The file closes when the last holder of the shared pointer lets go, so several wrapped links
    // can share one log.
    return std::shared_ptr<std::FILE>(file, [](std::FILE* f) { std::fclose(f); });
}

std::unique_ptr<TQvGen4Link> WrapInTraceLog(std::unique_ptr<TQvGen4Link> Inner,
                                            std::shared_ptr<std::FILE> Log) {
    // The lambda holds the file open; each call writes one hex line and flushes, so the line
    // reaches the file without waiting for close.
    auto append = [Log = std::move(Log)](const std::uint8_t* Data, std::uint32_t Count) {
        const std::string line = QvHexLine(Data, Count) + '\n';
        std::fwrite(line.data(), 1, line.size(), Log.get());
        std::fflush(Log.get());
    };
    return std::make_unique<TQvTraceLink>(std::move(Inner), std::move(append));
}

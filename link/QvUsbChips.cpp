/*
 * Turns an FTDI chip selection into and out of its comma-separated key=value text, tests chips
 * against it and lists the chips plugged in. Empty text fields and zero ids in a selection match
 * any chip. Text writes the set fields in the order of Keys, and Parse accepts them in any order.
 * The listing is sorted by bus path, the same order the link uses for its candidates.
 */
#include "QvUsbChips.h"

#include "QvFtdiCalls.h"
#include "QvLinkTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

std::string TQvUsbChip::Line() const {
    char ids[16];
    // "%04x" gives four lower-case hex digits: vendor 0x403 and product 0x6015 print as
    // "0403:6015".
    std::snprintf(ids, sizeof ids, "%04x:%04x", Vendor, Product);
    std::string line =
        BusPath + "  " + ids + "  " + Manufacturer + "  " + Description + "  serial " + Serial;
    if (Busy) {
        line += "  (in use by another program)";
    }
    return line;
}

// A default selection, with every field empty or zero, matches every chip.
bool TQvUsbSelect::Matches(const TQvUsbChip& Chip) const {
    return (Serial.empty() || Serial == Chip.Serial) &&
           (Description.empty() || Description == Chip.Description) &&
           (BusPath.empty() || BusPath == Chip.BusPath) && (!Vendor || Vendor == Chip.Vendor) &&
           (!Product || Product == Chip.Product);
}

std::string TQvUsbSelect::Text() const {
    std::string text;
    auto add = [&text](const char* Key, const std::string& Value) {
        if (!Value.empty()) {
            text += (text.empty() ? "" : ",") + std::string(Key) + "=" + Value;
        }
    };
    // A zero id gives an empty string, which add skips, so an unset id writes no key; 0x403 gives
    // "0403".
    auto hex = [](std::uint16_t Id) {
        char b[8];
        std::snprintf(b, sizeof b, "%04x", Id);
        return Id ? std::string(b) : std::string();
    };
    add(Keys[0], Serial);
    add(Keys[1], Description);
    add(Keys[2], BusPath);
    add(Keys[3], hex(Vendor));
    add(Keys[4], hex(Product));
    return text;
}

// The text is split at commas and each key is looked up in Keys. An unknown key, a missing '=', an
// empty value or a repeated key is refused with Error set. Empty text gives a selection that
// matches every chip. A trailing comma ends the loop without an empty item, but a leading or
// doubled comma makes an empty item, which is refused.
std::optional<TQvUsbSelect> TQvUsbSelect::Parse(const std::string& Text, TQvText& Error) {
    TQvUsbSelect s;
    bool seen[5] = {};
    std::size_t at = 0;
    while (at < Text.size()) {
        std::size_t end = Text.find(',', at);
        if (end == std::string::npos) {
            end = Text.size();
        }
        const std::string item = Text.substr(at, end - at);
        at = end + 1;
        const std::size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        const auto& keys = Keys;
        int k = 0;
        while (k < 5 && key != keys[k]) {
            ++k;
        }
        if (k == 5 || eq == std::string::npos || value.empty()) {
            Error = QvLinkSay(QvLinkText::BadChipKey, {item});
            return std::nullopt;
        }
        if (seen[k]) {
            Error = QvLinkSay(QvLinkText::KeyTwice, {keys[k]});
            return std::nullopt;
        }
        seen[k] = true;
        if (k >= 3) {
            unsigned long id = 0;
            char* rest = nullptr;
            id = std::strtoul(value.c_str(), &rest, 16);
            // strtoul must take the whole value, which may be at most four characters and must not
            // be zero. "403" gives 0x0403, "10000" is too long, and "0" is refused because a zero
            // id means any chip.
            if (*rest || value.size() > 4 || id == 0) {
                Error = QvLinkSay(QvLinkText::BadId, {keys[k], value});
                return std::nullopt;
            }
            (k == 3 ? s.Vendor : s.Product) = static_cast<std::uint16_t>(id);
        } else {
            (k == 0 ? s.Serial : k == 1 ? s.Description : s.BusPath) = value;
        }
    }
    return s;
}

// Without a context this returns no chips and sets NoContext. When the search fails, Error is set,
// but any list that came back is still read and freed.
std::vector<TQvUsbChip> QvListUsbChips(std::uint16_t Vendor, std::uint16_t Product,
                                       TQvText& Error) {
    const TQvFtdiCalls& calls = TQvFtdiCalls::Library();
    // The context is freed on every return.
    std::unique_ptr<ftdi_context, void (*)(ftdi_context*)> ctx(calls.New(), ftdi_free);
    std::vector<TQvUsbChip> chips;
    if (!ctx) {
        Error = QvLinkSay(QvLinkText::NoContext);
        return chips;
    }
    ftdi_device_list* list = nullptr;
    if (calls.UsbFindAll(ctx.get(), &list, Vendor, Product) < 0) {
        const char* why = calls.GetErrorString(ctx.get());
        Error = TQvText(why ? why : "ftdi_usb_find_all"); // libftdi's own words
    }
    for (ftdi_device_list* d = list; d; d = d->next) {
        chips.push_back(calls.Identify(ctx.get(), d->dev));
    }
    calls.ListFree(&list);
    // Bus paths compare as strings, so "1-10" sorts before "1-2". Chips with equal paths keep the
    // library's order.
    std::stable_sort(chips.begin(), chips.end(),
                     [](const auto& A, const auto& B) { return A.BusPath < B.BusPath; });
    return chips;
}

/*
 * Fills numbered placeholders in message templates from a list of field strings.
 */
#include "QvGen4Messages.h"

namespace {

template <class TField>
std::string Fill(std::string_view Template, const TField* Fields, std::size_t Count) {
    std::string out;
    for (std::size_t i = 0; i < Template.size(); ++i) {
        const char c = Template[i];
        // Only %1 to %9 with a matching field are replaced; %0, a number beyond Count and a lone
        // trailing % are copied as they are, so "%1 of %2" with {"3", "8"} gives "3 of 8".
        if (c == '%' && i + 1 < Template.size() && Template[i + 1] >= '1' &&
            Template[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(Template[i + 1] - '1');
            if (n < Count) {
                // An inserted field is not scanned again, so a % inside it stays literal.
                out += Fields[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

std::string QvGen4Message(std::string_view Template,
                          std::initializer_list<std::string_view> Fields) {
    return Fill(Template, Fields.begin(), Fields.size());
}

std::string QvGen4Fill(std::string_view Template, const std::vector<std::string>& Fields) {
    return Fill(Template, Fields.data(), Fields.size());
}

#include "QvGen4Messages.h"

std::string QvGen4Message(std::string_view Template,
                          std::initializer_list<std::string_view> Fields) {
    std::string out;
    for (std::size_t i = 0; i < Template.size(); ++i) {
        const char c = Template[i];
        if (c == '%' && i + 1 < Template.size() && Template[i + 1] >= '1' &&
            Template[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(Template[i + 1] - '1');
            if (n < Fields.size()) {
                out += Fields.begin()[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

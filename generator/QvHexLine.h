// The bytes as two-digit upper-case hexadecimal numbers separated by single spaces: the one-line
// form of bytes in the command log, the tool's trace, the instrument's monitor and snapshot, and
// frame dumps. Header-only and standard C++ only, so the links and the instrument share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string QvHexLine(const std::uint8_t* Data, std::size_t Count) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(Count * 3);
    for (std::size_t i = 0; i < Count; ++i) {
        if (i) {
            out += ' ';
        }
        out += digits[Data[i] >> 4];
        out += digits[Data[i] & 0x0F];
    }
    return out;
}

// The transport to the instrument: four operations with the FTDI driver's status codes.
// Backends: libftdi1 (link/), the virtual instrument (instrument/), a recording link (link/).
#pragma once

#include "QvGen4ShownText.h"

#include <cstdint>
#include <string>

using FT_STATUS = std::uint32_t;

inline constexpr FT_STATUS FT_OK = 0;
inline constexpr FT_STATUS FT_INVALID_HANDLE = 1;
inline constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
inline constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
inline constexpr FT_STATUS FT_IO_ERROR = 4;
inline constexpr FT_STATUS FT_INSUFFICIENT_RESOURCES = 5;

class TQvGen4Link {
public:
    virtual ~TQvGen4Link() = default;

    // Opens the first device.
    virtual FT_STATUS Open() = 0;
    virtual FT_STATUS Close() = 0;
    // Writes Count bytes; Written tells how many went out.
    virtual FT_STATUS Write(const std::uint8_t* Data, std::uint32_t Count,
                            std::uint32_t& Written) = 0;
    // Reads up to Count bytes; a backend gives up after a bounded time and reports how many came.
    virtual FT_STATUS Read(std::uint8_t* Data, std::uint32_t Count, std::uint32_t& Received) = 0;
    // Why the last failed operation failed, in the backend's own words (libftdi's error text for
    // USB), for the operator's message and the tool's; empty when the backend has nothing to say.
    // A link around another one passes its inner link's text on. Shown with Shown(), in the
    // operator's language.
    virtual TQvText LastError() const { return {}; }
    // The same in the source language.
    std::string LastErrorText() const { return LastError().Source(); }
};

// The driver's name of a status, for backends that have no words of their own for a failure.
inline const char* QvFtStatusName(FT_STATUS Status) {
    switch (Status) {
    case FT_OK:
        return "FT_OK";
    case FT_INVALID_HANDLE:
        return "FT_INVALID_HANDLE";
    case FT_DEVICE_NOT_FOUND:
        return "FT_DEVICE_NOT_FOUND";
    case FT_DEVICE_NOT_OPENED:
        return "FT_DEVICE_NOT_OPENED";
    case FT_IO_ERROR:
        return "FT_IO_ERROR";
    case FT_INSUFFICIENT_RESOURCES:
        return "FT_INSUFFICIENT_RESOURCES";
    }
    return "FT_OTHER_ERROR";
}

// What the program wrote to its device, watched through the tracing link: every write the device
// took, as bytes and as the one-line hexadecimal form, and the update cycles begun.
#pragma once

#include "QvHexLine.h"
#include "QvTraceLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TQvWire {
    std::vector<std::vector<std::uint8_t>> Writes;
    int Cycles = 0;                // each update cycle begins with the reset frame
    std::function<void()> OnWrite; // runs at every write, inside the cycle

    // Inner with this wire watching it; the wire must outlive the link.
    std::unique_ptr<TQvGen4Link> Watch(std::unique_ptr<TQvGen4Link> Inner) {
        return std::make_unique<TQvTraceLink>(
            std::move(Inner), [this](const std::uint8_t* Data, std::uint32_t Count) {
                if (Count == 6 && Data[0] == 0xF0) {
                    ++Cycles;
                }
                Writes.emplace_back(Data, Data + Count);
                if (OnWrite) {
                    OnWrite();
                }
            });
    }

    std::vector<std::string> Frames() const {
        std::vector<std::string> out;
        for (const auto& w : Writes) {
            out.push_back(QvHexLine(w.data(), w.size()));
        }
        return out;
    }
    void Clear() { Writes.clear(); }
};

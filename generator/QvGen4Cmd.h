// One command frame: the code byte and five parameter bytes, of which Length leading bytes are
// written. The constructor is the only place where the channel-B code remap is applied.
#pragma once

#include "QvGen4Types.h"

#include <array>
#include <cstdint>

// Bytes of the control frame, which sets up a synthesizer's register for the sweep or for
// playing its waveform memory.
struct TQvGen4Control {
    // Byte 4: which channel's synthesizer the register write goes to.
    static constexpr std::uint8_t SynthA = 0x40;
    static constexpr std::uint8_t SynthB = 0x42;
    static constexpr std::uint8_t Synth(TQvGen4ChNames Channel) {
        return Channel == QGCN_A ? SynthA : SynthB;
    }
    // Byte 3: the same in every set-up this program makes.
    static constexpr std::uint8_t Fixed = 0x02;
    // Bytes 1 and 2 of the linear sweep.
    static constexpr std::uint8_t Sweep1 = 0x06;
    static constexpr std::uint8_t Sweep2 = 0xA0;
    // Bytes 1 and 2 of playing the waveform memory, of frequency or of phase words.
    static constexpr std::uint8_t MemoryFreq1 = 0x86;
    static constexpr std::uint8_t MemoryPhase1 = 0xC6;
    static constexpr std::uint8_t Memory2 = 0x80;
    // Added to byte 1 to let the keying alternate two or four symbols once they are loaded.
    static constexpr std::uint8_t RunTwoSymbols = 0x20;
    static constexpr std::uint8_t RunFourSymbols = 0x30;
};

struct TQvGen4Cmd {
    std::array<std::uint8_t, 6> Bytes{};
    std::int32_t Length = 6;
    TQvGen4ChNames Channel = QGCN_A;

    TQvGen4Cmd(TQvGen4ChNames Channel, std::uint8_t Code, std::uint8_t P1 = 0, std::uint8_t P2 = 0,
               std::uint8_t P3 = 0, std::uint8_t P4 = 0, std::uint8_t P5 = 0,
               std::uint8_t Length = 6);

    // A frame carrying a 32-bit value in bytes 1 to 4, most significant byte first.
    static TQvGen4Cmd With32(TQvGen4ChNames Channel, std::uint8_t Code, std::uint32_t Value);
    // A frame carrying a 16-bit value in bytes 1 and 2, most significant byte first.
    static TQvGen4Cmd With16(TQvGen4ChNames Channel, std::uint8_t Code, std::uint16_t Value);

    // The control frame (QGC_Control) of Channel's synthesizer: the two mode bytes, then the
    // fixed byte and the byte naming the channel's synthesizer (see TQvGen4Control).
    static TQvGen4Cmd Control(TQvGen4ChNames Channel, std::uint8_t Mode1, std::uint8_t Mode2);

    // The code a frame built for channel B carries instead of Code.
    static std::uint8_t RemapForChannelB(std::uint8_t Code);
};

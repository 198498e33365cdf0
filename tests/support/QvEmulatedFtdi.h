// An FT232R bridge emulated below libusb: umockdev fakes its sysfs entry and its /dev/bus/usb node,
// and this fixture answers the usbdevfs ioctls libusb makes on that node. The chip's bulk OUT
// feeds a virtual instrument; bulk IN carries the instrument's answers behind the two modem-status
// bytes that head every 64-byte packet, or status bytes alone when nothing waits. So libftdi1,
// libusb-1.0 and our USB link run for real, in this process and in child processes (qvgen4ctl),
// which inherit the testbed through the environment.
//
// The preload library has to come first in the process: tests run under umockdev-wrapper, and a
// test without it skips with the reason Unavailable() gives.
#pragma once

#include "QvVirtualInstrument.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TQvEmulatedFtdi {
public:
    struct TChip {
        std::string Serial = "QV4TN001";
        std::string Description = "FT232R USB UART";
        std::string Manufacturer = "FTDI";
        int Port = 2; // the bus path is "1-<Port>"
        std::uint16_t Vendor = 0x0403;
        std::uint16_t Product = 0x6001;
        bool Busy = false; // claimed by another program
    };

    // Why the emulation cannot run in this process; empty when it can.
    static std::string Unavailable();

    TQvEmulatedFtdi();
    ~TQvEmulatedFtdi();
    TQvEmulatedFtdi(const TQvEmulatedFtdi&) = delete;
    TQvEmulatedFtdi& operator=(const TQvEmulatedFtdi&) = delete;

    // Plugs a chip in; its index names it below. The instrument behind it is powered on.
    int AddChip(const TChip& Chip);
    int AddChip() { return AddChip(TChip{}); }

    // The instrument behind a chip, locked against the emulation's thread while F runs.
    void WithInstrument(int Chip, const std::function<void(TQvVirtualInstrument&)>& F);
    // Every byte the chip's bulk OUT took, in order, over its whole life.
    std::vector<std::uint8_t> Received(int Chip) const;
    void ClearReceived(int Chip);
    // The vendor requests and interface operations, one line each: "reset", "purge rx",
    // "latency 2", "baud 0x4138 0x0000", "detach ftdi_sio", "claim", "release", …
    std::vector<std::string> Requests(int Chip) const;
    void ClearRequests(int Chip);
    // The latency timer the chip runs with (16 ms at power-on).
    int LatencyMs(int Chip) const;

    // Answers from the instrument reach bulk IN this much after the query came.
    void SetAnswerDelay(int Chip, std::chrono::milliseconds Delay);
    // Answers go out one byte per USB transfer.
    void SetSplitAnswers(int Chip, bool Split);
    // The N-th bulk OUT transfer from now (1 = the next) takes only Accepted bytes, then the
    // transfer fails: with the cable pulled (Unplug, every later ioctl fails with ENODEV and
    // pending transfers end with ESHUTDOWN) or with a stalled endpoint that still works afterwards.
    void FailWrite(int Chip, int N, std::uint32_t Accepted, bool Unplug);
    // Pulls the cable now; its sysfs entry goes too.
    void Unplug(int Chip);
    // Plugs a pulled chip in again, under a new device number; the instrument behind it was off
    // meanwhile and starts from power-on.
    void PlugIn(int Chip);
    bool PluggedIn(int Chip) const;

    struct TState;

private:
    std::unique_ptr<TState> F;
};

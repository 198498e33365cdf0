// The USB link through libftdi1: opens the one FTDI chip that the selection names (or the only one
// plugged in) and refuses to guess between several or to take a chip another program holds.
// Reads give up after a bounded time, so a silent or unplugged instrument cannot hang the program,
// and an answer that comes after its read gave up is never taken for the next one.
#pragma once

#include "QvGen4Link.h"
#include "QvUsbChips.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ftdi_context;
struct ftdi_device_list;
struct TQvFtdiCalls;

class TQvFtdiLink final : public TQvGen4Link {
public:
    struct TSettings {
        std::optional<int> BaudRate; // bit/s; the chip's default when unset
        // ms the chip holds back a short answer; 16 at the chip's power-on. An ADC query costs
        // about this much more than its USB round trip, so it is kept short.
        std::uint8_t LatencyTimer = 2;
        std::uint32_t ReadTimeoutMs = 1000; // a read that takes longer fails
        TQvUsbSelect Select;                // which chip
    };

    TQvFtdiLink();
    explicit TQvFtdiLink(TSettings Settings);
    // Makes its libftdi calls and reads its clock through Calls (QvFtdiCalls.h), which must outlive
    // the link. For tests; the other constructors use the library.
    TQvFtdiLink(TSettings Settings, const TQvFtdiCalls& Calls);
    ~TQvFtdiLink() override;

    FT_STATUS Open() override;
    FT_STATUS Close() override;
    FT_STATUS Write(const std::uint8_t* Data, std::uint32_t Count, std::uint32_t& Written) override;
    FT_STATUS Read(std::uint8_t* Data, std::uint32_t Count, std::uint32_t& Received) override;

    // libftdi's description of the last failure.
    TQvText LastError() const override { return FLastError; }
    // After an open refused because several chips match: those chips, for the operator to choose.
    const std::vector<TQvUsbChip>& Candidates() const { return FCandidates; }

private:
    struct TFtdiFree {
        const TQvFtdiCalls* Calls;
        void operator()(ftdi_context* Ctx) const;
    };
    FT_STATUS Fail(FT_STATUS Status);
    FT_STATUS Refuse(FT_STATUS Status, TQvText Text);
    FT_STATUS OpenChip(ftdi_device_list* List);
    void DropLateAnswer();
    // One libftdi read that waits no later than Deadline: bytes read, or libftdi's error.
    int ReadPiece(std::uint8_t* Data, std::uint32_t Count,
                  std::chrono::steady_clock::time_point Deadline);

    TSettings FSettings;
    const TQvFtdiCalls* FCalls;
    std::unique_ptr<ftdi_context, TFtdiFree> FCtx;
    bool FOpen = false;
    TQvText FLastError;
    std::vector<TQvUsbChip> FCandidates;
    // Bytes of an answer that had not come when its read gave up: the chip may still send them.
    std::uint32_t FLateBytes = 0;
};

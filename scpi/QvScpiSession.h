// The instrument side of the SCPI server: runs program lines on one generator, keeps the error
// queue and the IEEE 488.2 status bytes, and answers queries. No sockets and no event loop here,
// so tests drive it line by line; the server feeds it what its controlling client sends.
//
// Writes reach the model at once through its setters; the instrument gets them in one update
// cycle at the end of the line (TQvGen4UpdateBatch), or earlier where a command must see the
// instrument up to date (*OPC, *OPC?, *WAI, an ADC reading). A line that writes nothing runs no
// cycle, so queries never disturb the outputs.
#pragma once

#include "QvGen4Types.h"
#include "QvScpiCommands.h"

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TQvGen4;
class TQvGen4UpdateBatch;

// What the host program gives the session.
struct TQvScpiHost {
    std::string Version = "0";             // *IDN?'s fourth field
    std::filesystem::path StateDir;        // where MMEMory keeps settings files
    std::function<std::string()> Snapshot; // the virtual instrument's JSON, or empty
    std::function<void()> BeforeAdcRead;   // e.g. moves the virtual instrument's time on
};

// Positive error codes: failures of the device and the model, with the model's message.
enum : int {
    QvScpiDeviceFailure = 100,  // the link or the update cycle failed
    QvScpiFileFailure = 101,    // a settings file could not be read or written
    QvScpiNoResources = 102,    // no polling timer
    QvScpiOverModulation = 200, // a carrier leaves no room for its amplitude swing (not changed)
};

class TQvScpiSession {
public:
    static constexpr std::size_t ERROR_QUEUE_MAX = 20;

    // Installs the generator's over-modulation event; the generator must outlive the session.
    TQvScpiSession(TQvGen4& Gen, TQvScpiHost Host);
    ~TQvScpiSession();
    TQvScpiSession(const TQvScpiSession&) = delete;
    TQvScpiSession& operator=(const TQvScpiSession&) = delete;

    // Runs one line; returns the answers of its queries joined by ';', or nothing when it asked
    // nothing. Errors go to the queue; nothing throws, not even when memory runs out (-225). A
    // line is read and run unit by unit, so it costs in proportion to its length.
    std::optional<std::string> Execute(std::string_view Line);

    // --- Error queue and status (IEEE 488.2) ---
    // Never throws: without memory for the entry, -225 is told instead.
    void PushError(int Code, std::string Message);
    // "-222,\"Data out of range; ...\"" or "0,\"No error\"", taken off the queue.
    std::string PopError();
    std::size_t ErrorCount() const { return FErrors.size() + (FOutOfMemory ? 1 : 0); }
    void ClearStatus(); // *CLS
    int EventStatus();  // *ESR?: read and cleared
    int StatusByte() const;
    int Ese = 0;
    int Sre = 0;

    // --- What handlers use ---
    TQvGen4& Gen() { return FGen; }
    const TQvScpiHost& Host() const { return FHost; }
    // Starts the line's update batch before the first change to the model.
    void BeginWrite();
    // Runs the pending update cycle now; a failure goes to the queue.
    void Complete();
    void SetOperationComplete() { FEsr |= 0x01; }
    // *RST: the start-up set-up, outputs off, and the session's own choices back to theirs.
    void Reset();
    // Reports a failure of the model or the device as a positive error; an allocation failure
    // as -225. Neither throws.
    void ReportFailure(const std::exception& E);
    // -225 "Out of memory", queued without allocating.
    void PushOutOfMemory();

    // MMEMory: a plain file name in the host's StateDir.
    void StoreState(const std::string& Name);
    void LoadState(const std::string& Name);

    // The mode an output runs when it is switched on; while it is on, its current mode.
    TQvGen4ModesCommon SelectedMode(int Output) const;
    // Chooses the mode an output runs; an output that is on changes at once.
    void SelectMode(int Output, TQvGen4ModesCommon Mode);
    void SetOutput(int Output, bool On);
    // Where the output's AM, FM or PM comes from: the internal generator or the inputs.
    bool ExternalSource(int Output) const;
    void SetExternalSource(int Output, bool External);

private:
    // One command of a line: its row, then its answer or its write. Errors go to the queue; a
    // command error sets Stop, which drops the rest of the line.
    void Run(const TQvScpiCommand& Cmd, std::string& Answers, bool& Asked, bool& Stop);
    // The row the header names, or nullptr with the error queued.
    const TQvScpiRow* Resolve(const TQvScpiCommand& Cmd, std::vector<int>& Suffixes, bool& Stop);
    std::string Answer(const TQvScpiRow& Row, const TQvScpiCommand& Cmd, TQvScpiContext& Ctx);
    void Write(const TQvScpiRow& Row, const TQvScpiCommand& Cmd, TQvScpiContext& Ctx);

    TQvGen4& FGen;
    TQvScpiHost FHost;
    std::deque<std::pair<int, std::string>> FErrors;
    bool FOutOfMemory = false; // -225 to report after the queued errors
    int FEsr = 0;
    std::unique_ptr<TQvGen4UpdateBatch> FBatch;
    std::array<TQvGen4ModesCommon, 2> FSelected;
    std::array<bool, 2> FExternal{false, false};
};

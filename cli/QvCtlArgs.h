// The command line of qvgen4ctl:
//   qvgen4ctl COMMAND [--load FILE] [ASSIGNMENT ...] [-- ASSIGNMENT ...]...
// read into a request before anything runs, so that a usage error leaves no half-done work.
#pragma once

#include "QvDevice.h"
#include "QvGen4Params.h"
#include "QvGen4ShownText.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

enum class TQvCtlCommand { Frames, Show, Save, Apply, Adc, Serve, Devices };

struct TQvCtlAssignment {
    const TQvGen4Param* Path;
    std::string Text; // as given, for messages
    TQvGen4Value Value;
};

// A fault the virtual instrument is told to have (--fault KIND[@N]).
enum class TQvCtlFaultKind { NoDevice, WriteError, ShortWrite, SilentReads, PullOut, Noise };
struct TQvCtlFault {
    TQvCtlFaultKind Kind = TQvCtlFaultKind::NoDevice;
    std::uint32_t N = 1;     // the N-th write (1 = the first), or the frames before pull-out
    std::uint32_t Bytes = 0; // short-write: bytes that the cut write delivers
};

// The assignments that one update cycle takes.
using TQvCtlStage = std::vector<TQvCtlAssignment>;

struct TQvCtlRequest {
    bool Help = false;
    bool DeviceWords = false; // --device-words, for the shell completion
    TQvCtlCommand Command = TQvCtlCommand::Show;
    std::optional<std::string> LoadFile;
    std::string SaveFile;                  // save
    TQvDevice Device = TQvDevice::Usb;     // apply, adc, serve
    TQvUsbSelect Usb;                      // which FTDI chip (apply, adc, serve, devices)
    bool Trace = false;                    // apply, serve
    std::string Listen = "127.0.0.1:5025"; // serve: ADDRESS:PORT
    int Vxi11Port = 0;                     // serve: the VXI-11 core channel; 0 any, -1 off
    int PortmapPort = 111;                 // serve: where VXI-11 clients ask for it; -1 off
    int Count = 1;                         // adc
    std::vector<TQvCtlFault> Faults;       // apply, adc; the virtual instrument only
    // Split by a lone "--" (frames, show and apply); always at least one, possibly empty.
    std::vector<TQvCtlStage> Stages{1};
};

// A usage error: the one-line reason, kept as a text to be shown in the language chosen later
// (the arguments give it); what() is the reason in the source language.
class EQvCtlUsage : public std::runtime_error {
public:
    explicit EQvCtlUsage(const TQvText& Reason)
        : std::runtime_error(Reason.Source()), FReason(Reason) {}
    const TQvText& Reason() const { return FReason; }

private:
    TQvText FReason;
};

// Reads the arguments after the program name. Throws EQvCtlUsage.
TQvCtlRequest QvCtlParseArgs(const std::vector<std::string>& Args);

// The language --lang asks for ("ru", "en"), found even where the arguments are wrong, so that a
// usage error speaks it; empty when none is asked for (or an unknown one).
std::string QvCtlLanguageArg(const std::vector<std::string>& Args);

// The short description that --help prints, in the language loaded.
std::string QvCtlHelpText();

// What --device takes, one word each, for the shell completion (qvgen4ctl --device-words): every
// device's key and, for one on an FTDI chip, "KEY:CHOICE=" for each way of naming the chip.
std::vector<std::string> QvCtlDeviceWords();

// The command line of qvgen4ctl:
//   qvgen4ctl COMMAND [--load FILE] [ASSIGNMENT ...] [-- ASSIGNMENT ...]...
// read into a request before anything runs, so that a usage error leaves no half-done work.
#pragma once

#include "QvCtlPaths.h"
#include "QvDevice.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

enum class TQvCtlCommand { Frames, Show, Save, Apply, Adc, Serve };

struct TQvCtlAssignment {
    const TQvCtlPath* Path;
    std::string Text; // as given, for messages
    TQvCtlValue Value;
};

// The assignments that one update cycle takes.
using TQvCtlStage = std::vector<TQvCtlAssignment>;

struct TQvCtlRequest {
    bool Help = false;
    TQvCtlCommand Command = TQvCtlCommand::Show;
    std::optional<std::string> LoadFile;
    std::string SaveFile;                  // save
    TQvDevice Device = TQvDevice::Usb;     // apply, adc, serve
    bool Trace = false;                    // apply, serve
    std::string Listen = "127.0.0.1:5025"; // serve: ADDRESS:PORT
    int Count = 1;                         // adc
    // Split by a lone "--" (frames, show and apply); always at least one, possibly empty.
    std::vector<TQvCtlStage> Stages{1};
};

// A usage error; what() is the one-line reason.
class EQvCtlUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Throws EQvCtlUsage.
TQvCtlRequest QvCtlParseArgs(const std::vector<std::string>& Args);

// The short description that --help prints.
extern const char* const QvCtlHelpText;

#include "QvCtlArgs.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

namespace {

// {devices} stands for the keys of the devices: usb|virtual.
constexpr std::string_view HelpTemplate =
    R"(Usage: qvgen4ctl COMMAND [OPTIONS] [--load FILE] [ASSIGNMENT ...] [-- ASSIGNMENT ...]...

Starts from the program's start-up set-up (both channels off, AutoUpdate off), loads FILE if
given, applies each ASSIGNMENT Path=Value in order through the property's setter, then runs
COMMAND.

Stages (frames, show, apply): a lone -- splits the assignments into stages, to see what a change
sends. Each stage is applied as above with AutoUpdate off, then (frames, apply) AutoUpdate goes on
and runs one update cycle. The link stays open from the first cycle to the last, so each cycle
starts from what the stages before it left in the model and the instrument. --load goes before
the first --: FILE is loaded before the first stage. frames (and apply --trace) prints a line --
between two cycles; show prints the paths after the last stage. A stage with no assignments runs
the cycle again.
  e.g. qvgen4ctl frames ChA.Mode=QGMdC_LFM ChA.Frequency=2000 -- ChA.Frequency=1000

Commands:
  frames                 print the bytes of the update cycle (of each stage), one write per line
  show                   print every path as Path=Value
  save FILE2             write the set-up to a settings file
  devices [--device usb:vendor=HEX,product=HEX]
                         list the FTDI chips plugged in: bus path, vendor:product,
                         manufacturer, description, serial number, and whether another
                         program holds it
  apply [--device {devices}] [--trace]
                         program the instrument with one update cycle (one per stage) and
                         leave it running; --trace prints each frame and its decoded line;
                         the virtual instrument's JSON snapshot is printed at the end
  adc [--device {devices}] [--count N]
                         program as apply does, then read the ADC N times (default 1) at the
                         tuning channel's ADCTimerInterval; one channel must be in
                         QGMdC_tuning
  serve [--listen ADDRESS:PORT] [--device {devices}] [--trace]
        [--vxi11 PORT|off] [--portmap PORT|off]
                         SCPI server on a raw TCP socket (default 127.0.0.1:5025): starts
                         from the start-up set-up (or --load FILE), programs the instrument
                         and serves one controlling client at a time; a second one gets an
                         error line and is closed. Port 0 lets the system choose; the server
                         prints "listening on ADDRESS:PORT". Commands: docs/scpi.md. Settings
                         files of MMEMory live in the current folder. SIGINT or SIGTERM
                         resets the instrument and stops. --trace prints each frame.
                         Beside it, on the same address and session, the VXI-11 core
                         channel (VISA TCPIP::HOST::INSTR, lxi scpi) on --vxi11 PORT
                         (default: one the system chooses; printed as "vxi-11 on
                         ADDRESS:PORT"), found through a port mapper on --portmap PORT
                         (default 111; printed as "portmap on ADDRESS:PORT") or, where that
                         port is taken, through the system's rpcbind.
  The device is usb unless --device virtual is given. With several FTDI chips plugged in, name
  the instrument's: --device usb:serial=SERIAL, usb:desc=DESCRIPTION or usb:bus=BUS-PORT[.PORT]
  (as devices prints them), combined with commas; vendor=HEX and product=HEX look for other ids
  than FTDI's own. Several candidates and no choice: the device is not opened and the
  candidates are listed (exit 1); a chip another program holds is never replaced by another.
  --fault KIND[@N]       (apply, adc, serve; with --device virtual) make the virtual
                         instrument fail, to rehearse a script's error handling; may be
                         given more than once.
                         Writes are counted from the first one after opening (1 = the reset
                         frame); each frame and each data block is one write. N is 1 if left out.
                           no-device          opening finds no device
                           write-error@N      the N-th write fails (FT_IO_ERROR), nothing taken
                           short-write:K@N    the N-th write delivers only its first K bytes
                                              (K is 1 if left out) and reports success
                           silent-reads       queries get no answer: every read times out
                           pull-out@N         the device is gone after N more frames
                           noise@N            the N-th write arrives with its first byte
                                              garbled: the instrument reports protocol errors
                         With --fault, a failed cycle is reported and the later stages still
                         run on the same link (the exit status is 1), so that stage 2 shows
                         how the instrument recovers.
  e.g. qvgen4ctl apply --device virtual --fault short-write:2@3 ChA.Mode=QGMdC_gen --

  --lang ru|en           the language of the generator model's messages (device, settings
                         file and range errors): Russian, as the model gives them, or English;
                         by default the system's (LC_ALL, LC_MESSAGES, LANG; C is Russian)

Paths: UseExtRefFreq RefFreq FreqScale Options.EnableDuplexIntMod Options.OverModulationNotify,
  and for ChA and ChB: Mode Frequency Amplitude Phase
  Tuner.Type|Scale|ADCTimerEnabled|ADCTimerInterval
  IntModulation.Type|Fm|dA|dF|dPh|CC|MathFuncType   ExtModulation.Type|Scale
  LFM.FreqTop|Tinc0|Tinc1|Tdec0|Tdec1
  DDSMod.F1..F4|dF|Ph1..Ph4|dPh|T1..T4|Mode|Type|UseExtTimes|ContBidiRamp|Fm|MathFuncType|CC|
  ReadingsCntMin                               e.g. ChB.DDSMod.T3=2000
Values: numbers in the model's units (kHz, Hz, %, degrees, us, ns) with "." as decimal point;
  true/false; enumerator names (QGMdC_IntModulation, QGAFPms_ampl, QMFT_triangle, QGTMs_QxSK).
  A value the setter refuses is reported on stderr and the run goes on; with stages, the
  message names the stage ("stage 2: refused: ...").
  Over-modulation is reported on stderr and not corrected.

Exit status: 0 all taken and done; 3 some assignment refused (after all stages ran); 1 device,
  file or update failure (the run stops at the failing cycle, the cycles before it printed), or
  a protocol error the virtual instrument reported (each on stderr); 2 usage error.
)";

} // namespace

std::string QvCtlHelpText() {
    std::string keys;
    for (const TQvDeviceRow& row : QvDevices()) {
        keys += std::string(keys.empty() ? "" : "|") + row.Key;
    }
    std::string text(HelpTemplate);
    const std::string_view mark = "{devices}";
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), keys);
        at += keys.size();
    }
    return text;
}

std::vector<std::string> QvCtlDeviceWords() {
    std::vector<std::string> words;
    for (const TQvDeviceRow& row : QvDevices()) {
        words.emplace_back(row.Key);
        if (row.TakesChip) {
            for (const char* key : TQvUsbSelect::Keys) {
                words.push_back(std::string(row.Key) + ':' + key + '=');
            }
        }
    }
    return words;
}

namespace {

TQvCtlCommand CommandOf(const std::string& Name) {
    if (Name == "frames") {
        return TQvCtlCommand::Frames;
    }
    if (Name == "show") {
        return TQvCtlCommand::Show;
    }
    if (Name == "save") {
        return TQvCtlCommand::Save;
    }
    if (Name == "apply") {
        return TQvCtlCommand::Apply;
    }
    if (Name == "devices") {
        return TQvCtlCommand::Devices;
    }
    if (Name == "adc") {
        return TQvCtlCommand::Adc;
    }
    if (Name == "serve") {
        return TQvCtlCommand::Serve;
    }
    throw EQvCtlUsage("unknown command '" + Name + "' (try --help)");
}

TQvCtlAssignment AssignmentOf(const std::string& Arg) {
    const auto eq = Arg.find('=');
    if (eq == std::string::npos) {
        throw EQvCtlUsage("expected Path=Value, got '" + Arg + "'");
    }
    const std::string name = Arg.substr(0, eq);
    const std::string text = Arg.substr(eq + 1);
    const TQvCtlPath* path = QvCtlFindPath(name);
    if (!path) {
        throw EQvCtlUsage("unknown path '" + name + "'");
    }
    const auto value = QvCtlParse(path->Type, text);
    if (!value) {
        switch (path->Type.Kind) {
        case TQvCtlKind::Bool:
            throw EQvCtlUsage(name + ": expected true or false, got '" + text + "'");
        case TQvCtlKind::Int:
            throw EQvCtlUsage(name + ": malformed integer '" + text + "'");
        case TQvCtlKind::Double:
            throw EQvCtlUsage(name + ": malformed number '" + text + "'");
        case TQvCtlKind::Enum:
            throw EQvCtlUsage(name + ": unknown enumerator '" + text + "'");
        }
    }
    return {path, text, *value};
}

bool TakesStages(TQvCtlCommand Command) {
    return Command == TQvCtlCommand::Frames || Command == TQvCtlCommand::Show ||
           Command == TQvCtlCommand::Apply;
}

// "KIND[:K][@N]" of --fault. Each kind says whether it counts writes or frames (N) and takes a
// byte count (K).
struct TFaultKind {
    std::string_view Name;
    TQvCtlFaultKind Kind;
    bool TakesN;
    bool TakesBytes;
};

constexpr TFaultKind FaultKinds[] = {
    {"no-device", TQvCtlFaultKind::NoDevice, false, false},
    {"write-error", TQvCtlFaultKind::WriteError, true, false},
    {"short-write", TQvCtlFaultKind::ShortWrite, true, true},
    {"silent-reads", TQvCtlFaultKind::SilentReads, false, false},
    {"pull-out", TQvCtlFaultKind::PullOut, true, false},
    {"noise", TQvCtlFaultKind::Noise, true, false},
};

std::optional<std::uint32_t> PositiveNumber(std::string_view Text) {
    std::uint32_t n = 0;
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), n);
    if (ec != std::errc() || end != Text.data() + Text.size() || Text.empty() || n < 1) {
        return std::nullopt;
    }
    return n;
}

TQvCtlFault FaultOf(const std::string& Value) {
    const auto bad = [&](const std::string& Why) {
        return EQvCtlUsage("--fault: " + Why + " in '" + Value +
                           "' (no-device, write-error@N, short-write:K@N, silent-reads, "
                           "pull-out@N, noise@N)");
    };
    std::string_view text = Value;
    std::optional<std::string_view> n, k;
    if (const auto at = text.find('@'); at != std::string_view::npos) {
        n = text.substr(at + 1);
        text = text.substr(0, at);
    }
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        k = text.substr(colon + 1);
        text = text.substr(0, colon);
    }
    const auto kind = std::find_if(std::begin(FaultKinds), std::end(FaultKinds),
                                   [&](const TFaultKind& F) { return F.Name == text; });
    if (kind == std::end(FaultKinds)) {
        throw bad("unknown kind");
    }
    if ((n && !kind->TakesN) || (k && !kind->TakesBytes)) {
        throw bad(std::string(kind->Name) + " takes no " + (n && !kind->TakesN ? "@N" : ":K"));
    }
    TQvCtlFault fault;
    fault.Kind = kind->Kind;
    if (n) {
        const auto v = PositiveNumber(*n);
        if (!v) {
            throw bad("N must be a positive integer");
        }
        fault.N = *v;
    }
    if (kind->TakesBytes) {
        fault.Bytes = 1;
        if (k) {
            const auto v = PositiveNumber(*k);
            if (!v) {
                throw bad("K must be a positive integer");
            }
            fault.Bytes = *v;
        }
    }
    return fault;
}

// An option: the commands that take it, whether it takes a value, and what it sets. A new option
// is one row of the table below.
struct TOption {
    std::string_view Name;
    bool (*For)(TQvCtlCommand);
    bool TakesValue;
    bool Once; // a second one is a usage error rather than overriding the first
    void (*Take)(TQvCtlRequest& Req, const std::string& Value);
};

// A port number, or -1 for "off".
int PortOrOff(std::string_view Option, const std::string& Value) {
    if (Value == "off") {
        return -1;
    }
    int port = -1;
    const auto [end, ec] = std::from_chars(Value.data(), Value.data() + Value.size(), port);
    if (ec != std::errc() || end != Value.data() + Value.size() || Value.empty() || port < 0 ||
        port > 65535) {
        throw EQvCtlUsage(std::string(Option) + ": expected a port (0 to 65535) or off, got '" +
                          Value + "'");
    }
    return port;
}

bool AnyCommand(TQvCtlCommand) {
    return true;
}

bool DeviceCommand(TQvCtlCommand Command) {
    return Command == TQvCtlCommand::Apply || Command == TQvCtlCommand::Adc ||
           Command == TQvCtlCommand::Serve;
}

bool ChipCommand(TQvCtlCommand Command) {
    return DeviceCommand(Command) || Command == TQvCtlCommand::Devices;
}

const TOption Options[] = {
    {"--load", AnyCommand, true, true,
     [](TQvCtlRequest& Req, const std::string& Value) {
         // Loaded before the first stage: written after a "--" it would seem to load later.
         if (Req.Stages.size() > 1) {
             throw EQvCtlUsage("--load goes before the first '--'");
         }
         Req.LoadFile = Value;
     }},
    {"--lang", AnyCommand, true, true,
     [](TQvCtlRequest& Req, const std::string& Value) {
         if (Value != "ru" && Value != "en") {
             throw EQvCtlUsage("--lang: expected ru or en, got '" + Value + "'");
         }
         Req.Language = Value;
     }},
    {"--device", ChipCommand, true, true,
     [](TQvCtlRequest& Req, const std::string& Value) {
         std::string error;
         const auto wanted = TQvDeviceChoice::Parse(Value, error);
         if (!wanted) {
             throw EQvCtlUsage("--device: " + error);
         }
         Req.Device = wanted->Device;
         Req.Usb = wanted->Usb;
     }},
    {"--trace",
     [](TQvCtlCommand Command) {
         return Command == TQvCtlCommand::Apply || Command == TQvCtlCommand::Serve;
     },
     false, false, [](TQvCtlRequest& Req, const std::string&) { Req.Trace = true; }},
    {"--listen", [](TQvCtlCommand Command) { return Command == TQvCtlCommand::Serve; }, true, true,
     [](TQvCtlRequest& Req, const std::string& Value) {
         const auto colon = Value.rfind(':');
         int port = -1;
         if (colon != std::string::npos && colon > 0) {
             const char* first = Value.data() + colon + 1;
             const char* last = Value.data() + Value.size();
             const auto [end, ec] = std::from_chars(first, last, port);
             if (ec != std::errc() || end != last || first == last) {
                 port = -1;
             }
         }
         if (port < 0 || port > 65535) {
             throw EQvCtlUsage("--listen: expected ADDRESS:PORT (port 0 to 65535), got '" + Value +
                               "'");
         }
         Req.Listen = Value;
     }},
    {"--vxi11", [](TQvCtlCommand Command) { return Command == TQvCtlCommand::Serve; }, true, true,
     [](TQvCtlRequest& Req, const std::string& Value) {
         Req.Vxi11Port = PortOrOff("--vxi11", Value);
     }},
    {"--portmap", [](TQvCtlCommand Command) { return Command == TQvCtlCommand::Serve; }, true, true,
     [](TQvCtlRequest& Req, const std::string& Value) {
         Req.PortmapPort = PortOrOff("--portmap", Value);
     }},
    {"--count", [](TQvCtlCommand Command) { return Command == TQvCtlCommand::Adc; }, true, false,
     [](TQvCtlRequest& Req, const std::string& Value) {
         int n = 0;
         const auto [end, ec] = std::from_chars(Value.data(), Value.data() + Value.size(), n);
         if (ec != std::errc() || end != Value.data() + Value.size() || Value.empty() || n < 1) {
             throw EQvCtlUsage("--count: expected a positive integer, got '" + Value + "'");
         }
         Req.Count = n;
     }},
    {"--fault", DeviceCommand, true, false,
     [](TQvCtlRequest& Req, const std::string& Value) { Req.Faults.push_back(FaultOf(Value)); }},
};

// The option Name of Command, or nullptr.
const TOption* FindOption(std::string_view Name, TQvCtlCommand Command) {
    for (const auto& o : Options) {
        if (o.Name == Name && o.For(Command)) {
            return &o;
        }
    }
    return nullptr;
}

} // namespace

TQvCtlRequest QvCtlParseArgs(const std::vector<std::string>& Args) {
    TQvCtlRequest req;
    if (Args.size() == 1 && Args[0] == "--device-words") {
        req.DeviceWords = true;
        return req;
    }
    for (const auto& a : Args) {
        if (a == "--help" || a == "-h") {
            req.Help = true;
            return req;
        }
    }
    if (Args.empty()) {
        throw EQvCtlUsage("missing command (try --help)");
    }
    req.Command = CommandOf(Args[0]);
    bool haveSaveFile = false;
    std::vector<std::string_view> given; // options that may appear once
    for (std::size_t i = 1; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        if (arg == "--") {
            if (!TakesStages(req.Command)) {
                throw EQvCtlUsage("'--' splits stages of frames, show and apply only, not of " +
                                  Args[0]);
            }
            req.Stages.emplace_back();
        } else if (arg.rfind("--", 0) == 0) {
            // --name VALUE and --name=VALUE are both taken.
            std::string name = arg;
            std::optional<std::string> inlineValue;
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
            const TOption* option = FindOption(name, req.Command);
            if (!option || (!option->TakesValue && inlineValue)) {
                throw EQvCtlUsage("unknown option '" + arg + "' for " + Args[0]);
            }
            if (option->Once) {
                if (std::find(given.begin(), given.end(), option->Name) != given.end()) {
                    throw EQvCtlUsage(name + " given twice");
                }
                given.push_back(option->Name);
            }
            std::string value;
            if (inlineValue) {
                value = *inlineValue;
            } else if (option->TakesValue) {
                if (i + 1 >= Args.size()) {
                    throw EQvCtlUsage(name + " needs a value");
                }
                value = Args[++i];
            }
            option->Take(req, value);
        } else if (req.Command == TQvCtlCommand::Save && !haveSaveFile) {
            req.SaveFile = arg;
            haveSaveFile = true;
        } else {
            req.Stages.back().push_back(AssignmentOf(arg));
        }
    }
    if (req.Command == TQvCtlCommand::Save && !haveSaveFile) {
        throw EQvCtlUsage("save needs a file name");
    }
    if (req.Command == TQvCtlCommand::Devices && !QvDeviceRow(req.Device).TakesChip) {
        throw EQvCtlUsage("devices lists USB chips only");
    }
    if (!req.Faults.empty() && req.Device != TQvDevice::Virtual) {
        throw EQvCtlUsage("--fault needs --device virtual");
    }
    return req;
}

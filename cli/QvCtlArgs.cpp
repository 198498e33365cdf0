/*
 * Turns the control program's command line into a TQvCtlRequest. The first word picks the command;
 * each later word is a "--" that opens a new stage, an option, the save file, or a path=value
 * assignment. Options come from one table, whose rows say which commands take them, whether they
 * take a value, whether they may appear only once, and how they set the request; FindOption
 * matches a row by name and command. Every usage error is thrown as EQvCtlUsage with text from
 * QvCtlText. QvCtlLanguageArg scans the words separately so the language is known before other
 * errors are worded, and the help text and device words are built from the same device table.
 */
#include "QvCtlArgs.h"

#include "QvCtlTexts.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

namespace {

// The languages --lang takes.
bool IsLanguage(const std::string& Value) {
    return Value == "ru" || Value == "en";
}

} // namespace

std::string QvCtlHelpText() {
    std::string keys;
    for (const TQvDeviceRow& row : QvDevices()) {
        // Joins the device keys with "|" and no leading bar: keys A, B, C give "A|B|C". Each help
        // block below gets this list as its argument.
        keys += std::string(keys.empty() ? "" : "|") + row.Key;
    }
    namespace T = QvCtlTexts;
    TQvText help = QvCtlText(T::HelpUsage);
    for (const char* block :
         {T::HelpStages, T::HelpCommandsModel, T::HelpCommandsDevice, T::HelpCommandsServe,
          T::HelpDevice, T::HelpFault, T::HelpLanguage, T::HelpPaths, T::HelpValues, T::HelpExit}) {
        help += QvCtlText(block, {keys});
    }
    return help.Shown();
}

std::vector<std::string> QvCtlDeviceWords() {
    std::vector<std::string> words;
    for (const TQvDeviceRow& row : QvDevices()) {
        // Each device key is one word. A device that takes a chip also gets one word per USB
        // selector key, shaped "KEY:SELECTOR=" and left open for its value.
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
    // Names match exactly and case-sensitively. Anything else, including an option written before
    // the command, is an unknown command.
    throw EQvCtlUsage(QvCtlText(QvCtlTexts::UnknownCommand, {Name}));
}

TQvCtlAssignment AssignmentOf(const std::string& Arg) {
    // The split is at the first '=', so the value may itself hold '=': "x=1=2" gives path "x" and
    // text "1=2".
    const auto eq = Arg.find('=');
    if (eq == std::string::npos) {
        throw EQvCtlUsage(QvCtlText(QvCtlTexts::ExpectedAssignment, {Arg}));
    }
    const std::string name = Arg.substr(0, eq);
    const std::string text = Arg.substr(eq + 1);
    const TQvGen4Param* path = QvGen4FindParam(name);
    if (!path) {
        throw EQvCtlUsage(QvCtlText(QvCtlTexts::UnknownPath, {name}));
    }
    const auto value = QvGen4ParseValue(path->Type, text);
    if (!value) {
        // The error wording is chosen by the kind of the path's type, saying what it expected.
        switch (path->Type.Kind) {
        case TQvGen4Kind::Bool:
            throw EQvCtlUsage(QvCtlText(QvCtlTexts::ExpectedBool, {name, text}));
        case TQvGen4Kind::Int:
            throw EQvCtlUsage(QvCtlText(QvCtlTexts::MalformedInteger, {name, text}));
        case TQvGen4Kind::Double:
            throw EQvCtlUsage(QvCtlText(QvCtlTexts::MalformedNumber, {name, text}));
        case TQvGen4Kind::Enum:
            throw EQvCtlUsage(QvCtlText(QvCtlTexts::UnknownEnumerator, {name, text}));
        }
    }
    // The text as typed is kept alongside the parsed value.
    return {path, text, *value};
}

// Only these commands accept "--" stage separators.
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
    // from_chars accepts no sign or spaces, and an out-of-range number fails. So only whole-text
    // decimals from 1 to 2^32-1 pass; "0", "", "+3" and "3x" all give nullopt.
    if (ec != std::errc() || end != Text.data() + Text.size() || Text.empty() || n < 1) {
        return std::nullopt;
    }
    return n;
}

TQvCtlFault FaultOf(const std::string& Value) {
    // Builds the error rather than throwing it, so each check below reads as throw bad(...). The
    // message carries the reason, the whole value and the accepted forms.
    const auto bad = [&](TQvText Why) {
        return EQvCtlUsage(QvCtlText(QvCtlTexts::BadFault,
                                     {std::move(Why), Value,
                                      std::string("no-device, write-error@N, short-write:K@N, "
                                                  "silent-reads, pull-out@N, noise@N")}));
    };
    std::string_view text = Value;
    std::optional<std::string_view> n, k;
    // '@' is split off first, then ':' from what is left: "short-write:3@2" gives N "2", K "3" and
    // kind "short-write". An empty part after either sign still counts as present and then fails
    // PositiveNumber.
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
        throw bad(QvCtlText(QvCtlTexts::FaultUnknownKind));
    }
    // A part the kind does not take is an error. When both parts are wrong, the message names @N.
    if ((n && !kind->TakesN) || (k && !kind->TakesBytes)) {
        throw bad(
            QvCtlText(QvCtlTexts::FaultTakesNo,
                      {std::string(kind->Name), std::string(n && !kind->TakesN ? "@N" : ":K")}));
    }
    TQvCtlFault fault;
    fault.Kind = kind->Kind;
    // Without @N, fault.N keeps the default TQvCtlFault gives it.
    if (n) {
        const auto v = PositiveNumber(*n);
        if (!v) {
            throw bad(QvCtlText(QvCtlTexts::FaultBadN));
        }
        fault.N = *v;
    }
    if (kind->TakesBytes) {
        // A byte-taking kind given no :K gets 1 byte.
        fault.Bytes = 1;
        if (k) {
            const auto v = PositiveNumber(*k);
            if (!v) {
                throw bad(QvCtlText(QvCtlTexts::FaultBadK));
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
    // For decides whether the option exists for a command; a name it rejects is reported as
    // unknown for that command.
    bool (*For)(TQvCtlCommand);
    bool TakesValue;
    bool Once; // a second one is a usage error rather than overriding the first
    // Take receives the value, or an empty string for an option that takes none.
    void (*Take)(TQvCtlRequest& Req, const std::string& Value);
};

// A port number, or -1 for "off".
int PortOrOff(std::string_view Option, const std::string& Value) {
    // "off" gives -1. Otherwise the whole text must be a decimal from 0 to 65535: 0 is accepted,
    // while "-1", "70000" and "80x" are errors.
    if (Value == "off") {
        return -1;
    }
    int port = -1;
    const auto [end, ec] = std::from_chars(Value.data(), Value.data() + Value.size(), port);
    if (ec != std::errc() || end != Value.data() + Value.size() || Value.empty() || port < 0 ||
        port > 65535) {
        throw EQvCtlUsage(QvCtlText(QvCtlTexts::ExpectedPort, {std::string(Option), Value}));
    }
    return port;
}

bool AnyCommand(TQvCtlCommand) {
    return true;
}

bool DeviceCommand(TQvCtlCommand Command) {
    // The commands that work with a device; ChipCommand adds devices to these.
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
             throw EQvCtlUsage(QvCtlText(QvCtlTexts::LoadBeforeStages, {std::string("--load")}));
         }
         Req.LoadFile = Value;
     }},
    {"--lang", AnyCommand, true, true,
     // Only checked here: main reads it before the other arguments (QvCtlLanguageArg), so that
     // their errors speak it.
     [](TQvCtlRequest&, const std::string& Value) {
         if (!IsLanguage(Value)) {
             throw EQvCtlUsage(
                 QvCtlText(QvCtlTexts::ExpectedLanguage, {std::string("--lang"), Value}));
         }
     }},
    {"--device", ChipCommand, true, true,
     [](TQvCtlRequest& Req, const std::string& Value) {
         TQvText error;
         // When Parse returns nothing, it has filled error with the reason.
         const auto wanted = TQvDeviceChoice::Parse(Value, error);
         if (!wanted) {
             throw EQvCtlUsage(QvCtlText(QvCtlTexts::BadDevice, {std::string("--device"), error}));
         }
         Req.Device = wanted->Device;
         Req.Usb = wanted->Usb;
     }},
    {"--trace",
     [](TQvCtlCommand Command) {
         // --trace takes no value and is not once-only, so repeating it just sets the flag again.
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
             // Missing digits, trailing text or overflow all leave port -1, which the range check
             // below then rejects.
             if (ec != std::errc() || end != last || first == last) {
                 port = -1;
             }
         }
         if (port < 0 || port > 65535) {
             throw EQvCtlUsage(
                 QvCtlText(QvCtlTexts::ExpectedListen, {std::string("--listen"), Value}));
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
         // --count is not once-only, so a later one replaces an earlier one. Its value must be a
         // whole decimal of at least 1.
         int n = 0;
         const auto [end, ec] = std::from_chars(Value.data(), Value.data() + Value.size(), n);
         if (ec != std::errc() || end != Value.data() + Value.size() || Value.empty() || n < 1) {
             throw EQvCtlUsage(
                 QvCtlText(QvCtlTexts::ExpectedCount, {std::string("--count"), Value}));
         }
         Req.Count = n;
     }},
    {"--fault", DeviceCommand, true, false,
     [](TQvCtlRequest& Req, const std::string& Value) { Req.Faults.push_back(FaultOf(Value)); }},
};

// The option Name of Command, or nullptr.
const TOption* FindOption(std::string_view Name, TQvCtlCommand Command) {
    for (const auto& o : Options) {
        // The first row whose name and command both match wins. A name that exists only for other
        // commands gives nullptr.
        if (o.Name == Name && o.For(Command)) {
            return &o;
        }
    }
    return nullptr;
}

} // namespace

// Every word is checked and the first valid language wins; both "--lang en" and "--lang=en" count.
// A bad value is passed over and the scan goes on; empty is returned when none is found. Whether
// --lang belongs to the command is not checked here.
std::string QvCtlLanguageArg(const std::vector<std::string>& Args) {
    for (std::size_t i = 0; i < Args.size(); ++i) {
        std::string value;
        if (Args[i] == "--lang" && i + 1 < Args.size()) {
            value = Args[i + 1];
        } else if (Args[i].rfind("--lang=", 0) == 0) {
            value = Args[i].substr(7);
        }
        if (IsLanguage(value)) {
            return value;
        }
    }
    return {};
}

TQvCtlRequest QvCtlParseArgs(const std::vector<std::string>& Args) {
    TQvCtlRequest req;
    // --device-words is honoured only as the sole word.
    if (Args.size() == 1 && Args[0] == "--device-words") {
        req.DeviceWords = true;
        return req;
    }
    for (const auto& a : Args) {
        // --help or -h anywhere, even where an option's value would go, wins over every other word
        // and skips all checks.
        if (a == "--help" || a == "-h") {
            req.Help = true;
            return req;
        }
    }
    if (Args.empty()) {
        throw EQvCtlUsage(QvCtlText(QvCtlTexts::MissingCommand));
    }
    req.Command = CommandOf(Args[0]);
    bool haveSaveFile = false;
    std::vector<std::string_view> given; // options that may appear once
    for (std::size_t i = 1; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        if (arg == "--") {
            // Each "--" opens a new empty stage for the assignments that follow.
            if (!TakesStages(req.Command)) {
                throw EQvCtlUsage(QvCtlText(QvCtlTexts::StagesNotOf, {Args[0]}));
            }
            req.Stages.emplace_back();
        } else if (arg.rfind("--", 0) == 0) {
            // --name VALUE and --name=VALUE are both taken.
            std::string name = arg;
            std::optional<std::string> inlineValue;
            // With "=", the name is the part before the first '=' and the rest, possibly empty, is
            // the value.
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
            const TOption* option = FindOption(name, req.Command);
            // A flag given a value, as in "--trace=1", is reported as an unknown option.
            if (!option || (!option->TakesValue && inlineValue)) {
                throw EQvCtlUsage(QvCtlText(QvCtlTexts::UnknownOption, {arg, Args[0]}));
            }
            if (option->Once) {
                // given holds views of the table's names, which live for the whole program.
                if (std::find(given.begin(), given.end(), option->Name) != given.end()) {
                    throw EQvCtlUsage(QvCtlText(QvCtlTexts::GivenTwice, {name}));
                }
                given.push_back(option->Name);
            }
            std::string value;
            if (inlineValue) {
                value = *inlineValue;
            } else if (option->TakesValue) {
                if (i + 1 >= Args.size()) {
                    throw EQvCtlUsage(QvCtlText(QvCtlTexts::NeedsValue, {name}));
                }
                // The next word is taken as the value whatever it looks like, so "--load --trace"
                // loads a file named "--trace".
                value = Args[++i];
            }
            option->Take(req, value);
        } else if (req.Command == TQvCtlCommand::Save && !haveSaveFile) {
            // For save, the first word that is neither an option nor "--" is the file; any later
            // ones are assignments.
            req.SaveFile = arg;
            haveSaveFile = true;
        } else {
            // Assignments go into the last stage, the one opened by the latest "--".
            req.Stages.back().push_back(AssignmentOf(arg));
        }
    }
    // These checks run after every word is read, so they see the final device and faults whatever
    // order the options came in.
    if (req.Command == TQvCtlCommand::Save && !haveSaveFile) {
        throw EQvCtlUsage(QvCtlText(QvCtlTexts::SaveNeedsFile));
    }
    // devices is only allowed for a device whose row takes a chip, judged by req.Device as set by
    // --device.
    if (req.Command == TQvCtlCommand::Devices && !QvDeviceRow(req.Device).TakesChip) {
        throw EQvCtlUsage(QvCtlText(QvCtlTexts::DevicesUsbOnly));
    }
    // Faults are only accepted together with the virtual device.
    if (!req.Faults.empty() && req.Device != TQvDevice::Virtual) {
        throw EQvCtlUsage(QvCtlText(QvCtlTexts::FaultNeedsVirtual, {std::string("--fault")}));
    }
    return req;
}

/*
 * Runs SCPI lines against the generator model for one session, and keeps the IEEE 488.2 error
 * queue, the event status register, the remembered mode and signal source of each output, and the
 * batching of writes. Execute reads the commands one by one from TQvScpiReader and passes each to
 * Run. Run looks up the table row with QvScpiFind. A query is answered by the row's handler or
 * from the path table. A setting has its parameter converted by Convert, checked against the row's
 * range and written through the row's setter or its path. Writes open one TQvGen4UpdateBatch
 * through BeginWrite, and Complete ends it once per line, after every unit. Failures become queue
 * entries through PushError or ReportFailure, and a command error (-100 to -199) drops the rest of
 * the line.
 */
#include "QvScpiSession.h"

#include "QvCtlRun.h"

#include "QvCtlPaths.h"
#include "QvCtlText.h"
#include "QvGen4.h"
#include "QvGen4Errors.h"
#include "QvGen4StartValues.h"
#include "QvSetUpFiles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// IEEE 488.2 event status bits.
enum : int {
    // These are bit masks OR-ed into FEsr by PushError and PushOutOfMemory and read through
    // EventStatus and StatusByte.
    EsrOperationComplete = 0x01,
    EsrQueryError = 0x04,
    EsrDeviceError = 0x08,
    EsrExecutionError = 0x10,
    EsrCommandError = 0x20,
};
// Status byte bits.
enum : int { StbErrorQueue = 0x04, StbEventSummary = 0x20, StbRequest = 0x40 };

// Factor converts a number written with this suffix into the row's base unit.
struct TUnitSuffix {
    std::string_view Name;
    TQvScpiUnit Unit;
    double Factor;
};

// A suffix must also match the row's unit. "MS" is milliseconds, so "5 MS" on a Hertz row is an
// invalid suffix, and "5 KHZ" on a Hertz row gives 5000.
const TUnitSuffix UnitSuffixes[] = {
    {"HZ", TQvScpiUnit::Hertz, 1},     {"KHZ", TQvScpiUnit::Hertz, 1e3},
    {"MHZ", TQvScpiUnit::Hertz, 1e6},  {"GHZ", TQvScpiUnit::Hertz, 1e9},
    {"S", TQvScpiUnit::Second, 1},     {"MS", TQvScpiUnit::Second, 1e-3},
    {"US", TQvScpiUnit::Second, 1e-6}, {"NS", TQvScpiUnit::Second, 1e-9},
    {"DB", TQvScpiUnit::Decibel, 1},   {"DEG", TQvScpiUnit::Degree, 1},
    {"PCT", TQvScpiUnit::Percent, 1},
};

// Run catches this and turns it into a queue entry.
[[noreturn]] void Throw(int Code, std::string Message) {
    throw TQvScpiError{Code, std::move(Message)};
}

// The header without its optional parts, for messages: "SWEep:TIME:RISE".
std::string Title(const std::string& Header) {
    // Bracketed parts are skipped at any depth, and '#' is dropped. Example:
    // "[:SOURce#]:FREQuency" gives "FREQuency", and "OUTPut#:STATe" gives "OUTPut:STATe".
    std::string out;
    int depth = 0;
    for (char c : Header) {
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (depth == 0 && c != '#') {
            out += c;
        }
    }
    if (!out.empty() && out[0] == ':') {
        out.erase(0, 1);
    }
    return out;
}

std::string OutOfRange(const TQvScpiRow& Row) {
    return "Data out of range; " + Title(Row.Header) + ": " + QvScpiRangeText(Row);
}

// The short and long forms of a choice, upper case.
bool ChoiceMatches(const std::string& Name, const std::string& Text) {
    // The parser has already upper-cased Text, so only the exact long or short form matches. For
    // "EXTernal", "EXTERNAL" and "EXT" match and "EXTE" does not.
    std::string longForm, shortForm;
    for (char c : Name) {
        longForm += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (std::isupper(static_cast<unsigned char>(c)) ||
            std::isdigit(static_cast<unsigned char>(c))) {
            shortForm += c;
        }
    }
    return Text == longForm || Text == shortForm;
}

// This is the same short form that ChoiceMatches accepts, so an answer can be sent back as a
// setting: "INTernal" gives "INT".
std::string ChoiceShort(const std::string& Name) {
    std::string s;
    for (char c : Name) {
        if (std::isupper(static_cast<unsigned char>(c)) ||
            std::isdigit(static_cast<unsigned char>(c))) {
            s += c;
        }
    }
    return s;
}

// MIN, MAX or DEF of a row with a range.
std::optional<double> RangeValue(const TQvScpiRow& Row, const std::string& Word) {
    // Min, Max and Def are optional within the range. A MIN on a range without a Min gives
    // nullopt, which the callers report as an illegal parameter value.
    if (!Row.Range) {
        return std::nullopt;
    }
    if (Word == "MIN" || Word == "MINIMUM") {
        return Row.Range->Min;
    }
    if (Word == "MAX" || Word == "MAXIMUM") {
        return Row.Range->Max;
    }
    if (Word == "DEF" || Word == "DEFAULT") {
        return Row.Range->Def;
    }
    return std::nullopt;
}

// A unit and the row's scale multiply in binary: 0.06 US reaches the model as
// 59.99999999999999 ns, which the dwell counter cuts to 40 ns. Twelve significant digits, as the
// answers are written, drop that residue and are finer than any property resolves.
double WithoutResidue(double Value) {
    // Forty bytes hold any "%.12g" result: a sign, twelve digits, a point and an exponent.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", Value);
    return std::strtod(buf, nullptr);
}

// The parameter as a number of the row: its value in the row's unit, or the choice's value.
double Convert(const TQvScpiRow& Row, const TQvScpiParam& P) {
    // A Number row takes a number, with or without a unit, or MIN/MAX/DEF. A Bool row takes a
    // unitless number or ON/OFF. A Choice row takes a choice name. A String row takes a string and
    // returns 0, and the setter reads the text from the parameter itself. Every other combination
    // ends in a data type error.
    switch (Row.Arg) {
    case TQvScpiArg::None:
        break;
    case TQvScpiArg::Number:
        if (P.Kind == TQvScpiParamKind::Number) {
            if (P.Text.empty()) {
                return P.Number;
            }
            for (const auto& u : UnitSuffixes) {
                if (u.Name == P.Text && u.Unit == Row.Unit) {
                    return P.Number * u.Factor;
                }
            }
            Throw(QvScpiInvalidSuffix, "Invalid suffix; " + P.Text);
        }
        if (P.Kind == TQvScpiParamKind::Char) {
            if (const auto v = RangeValue(Row, P.Text)) {
                return *v;
            }
            Throw(QvScpiIllegalParamValue, "Illegal parameter value; " + P.Text);
        }
        break;
    case TQvScpiArg::Bool:
        if (P.Kind == TQvScpiParamKind::Number && P.Text.empty()) {
            // nearbyint rounds half to even in the default rounding mode: 0.5 gives 0, 0.6 gives
            // 1, and -1 gives 1.
            return std::nearbyint(P.Number) != 0 ? 1 : 0;
        }
        if (P.Kind == TQvScpiParamKind::Char) {
            if (P.Text == "ON") {
                return 1;
            }
            if (P.Text == "OFF") {
                return 0;
            }
            Throw(QvScpiIllegalParamValue, "Illegal parameter value; ON or OFF");
        }
        break;
    case TQvScpiArg::Choice:
        if (P.Kind == TQvScpiParamKind::Char) {
            for (const auto& c : Row.Choices) {
                if (ChoiceMatches(c.Name, P.Text)) {
                    return static_cast<double>(c.Value);
                }
            }
            Throw(QvScpiIllegalParamValue, "Illegal parameter value; " + P.Text);
        }
        break;
    case TQvScpiArg::String:
        if (P.Kind == TQvScpiParamKind::String) {
            return 0;
        }
        break;
    }
    Throw(QvScpiDataTypeError, "Data type error");
}

// The path table's row that a row's Path names with these suffixes.
const TQvCtlPath& PathOf(const TQvScpiRow& Row, const std::vector<int>& Suffixes) {
    // The first '#' becomes the output letter: B for suffix 2, A for any other. Each later '#'
    // becomes its suffix number. A missing suffix counts as 1, so suffixes {2, 3} turn "#" and "#"
    // into "B" and "3".
    std::string name;
    std::size_t next = 0;
    for (char c : Row.Path) {
        if (c != '#') {
            name += c;
            continue;
        }
        const int s = next < Suffixes.size() ? Suffixes[next] : 1;
        name += next == 0 ? (s == 2 ? "B" : "A") : std::to_string(s);
        ++next;
    }
    const TQvCtlPath* path = QvCtlFindPath(name);
    if (!path) {
        Throw(QvScpiExecutionError, "Execution error; no property " + name);
    }
    return *path;
}

// The length of the UTF-8 sequence at the start of Text that is printable text; 0 for a byte
// that starts none (not UTF-8, overlong, a surrogate, beyond U+10FFFF, a control character).
std::size_t Utf8Length(std::string_view Text) {
    // The caller must pass a non-empty Text. Lead bytes C0, C1 and F5 and above start no valid
    // sequence.
    const auto b0 = static_cast<unsigned char>(Text[0]);
    if (b0 < 0x80) {
        return b0 >= 0x20 && b0 != 0x7F ? 1 : 0;
    }
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text counts as not UTF-8.
    if (Text.size() < n) {
        return 0;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(Text[i]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // C1 control characters U+0080 to U+009F are refused like the ASCII ones. Example: ED A0 80
    // decodes to U+D800, a surrogate, and gives 0, while C3 A9 gives 2.
    if (overlong || surrogate || cp > 0x10FFFF || (cp >= 0x80 && cp < 0xA0)) {
        return 0;
    }
    return n;
}

} // namespace

// Both outputs start with the general mode as their remembered mode.
TQvScpiSession::TQvScpiSession(TQvGen4& Gen, TQvScpiHost Host)
    : FGen(Gen), FHost(std::move(Host)), FSelected{QGMdC_gen, QGMdC_gen} {
    FGen.OnOverModulation = [this](TQvGen4Channel& Ch, double Limit) {
        PushError(QvScpiOverModulation, "Over-modulation; output " +
                                            std::string(Ch.IsChannelA() ? "1" : "2") + ": level " +
                                            QvScpiFormatNumber(Ch.Amplitude()) + " % above " +
                                            QvScpiFormatNumber(Limit) + " %, not corrected");
    };
}

TQvScpiSession::~TQvScpiSession() {
    // The callback captures this and the generator is only referenced, so clearing it keeps the
    // generator from calling into a destroyed session.
    FGen.OnOverModulation = nullptr;
    // Deleting the batch ends it and may throw; a destructor must not let that out, so the
    // exception is swallowed. release empties FBatch before the delete runs.
    if (FBatch) {
        try {
            delete FBatch.release();
        } catch (...) {
        }
    }
}

void TQvScpiSession::PushError(int Code, std::string Message) {
    // Codes are sorted by range into ESR bits: -222 sets the execution-error bit 0x10, and any
    // code outside -100 to -299 and -400 to -499 (positive codes included) sets the device-error
    // bit.
    if (Code >= -199 && Code <= -100) {
        FEsr |= EsrCommandError;
    } else if (Code >= -299 && Code <= -200) {
        FEsr |= EsrExecutionError;
    } else if (Code >= -499 && Code <= -400) {
        FEsr |= EsrQueryError;
    } else {
        FEsr |= EsrDeviceError;
    }
    try {
        // Once the queue is full, its last entry is replaced by the overflow entry one time, and
        // later errors are dropped without a trace until the queue is read.
        if (FErrors.size() < ERROR_QUEUE_MAX) {
            FErrors.emplace_back(Code, std::move(Message));
        } else if (FErrors.back().first != QvScpiQueueOverflow) {
            // The last place tells that errors were lost; the ones before it stay as they came.
            FErrors.back() = {QvScpiQueueOverflow, "Queue overflow"};
        }
    } catch (const std::bad_alloc&) {
        // The ESR bit is already set; the flag makes PopError report -225 once the queue is empty.
        FOutOfMemory = true;
    }
}

void TQvScpiSession::PushOutOfMemory() {
    FEsr |= EsrExecutionError;
    // Told after the errors queued before it, without taking memory to say so.
    FOutOfMemory = true;
}

std::string TQvScpiSession::PopError() {
    // The oldest error comes first. An empty queue gives the pending out-of-memory error, if any,
    // and after that "No error".
    if (FErrors.empty()) {
        if (FOutOfMemory) {
            FOutOfMemory = false;
            return "-225,\"Out of memory\"";
        }
        return "0,\"No error\"";
    }
    auto [code, text] = std::move(FErrors.front());
    FErrors.pop_front();
    // Answers are UTF-8 text: a client's bytes that are not (or that are control characters)
    // come back as \xHH.
    std::string quoted;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8Length(std::string_view(text).substr(i));
        if (n == 0) {
            static constexpr char hex[] = "0123456789ABCDEF";
            const auto b = static_cast<unsigned char>(text[i]);
            quoted += "\\x";
            quoted += hex[b >> 4];
            quoted += hex[b & 0x0F];
            ++i;
            continue;
        }
        quoted.append(text, i, n);
        // A '"' in the message is doubled, as SCPI strings need: a"b is sent as "a""b". A byte
        // such as 0x07 is sent as \x07.
        if (text[i] == '"') {
            quoted += '"';
        }
        i += n;
    }
    return std::to_string(code) + ",\"" + quoted + "\"";
}

void TQvScpiSession::ClearStatus() {
    FErrors.clear();
    FOutOfMemory = false;
    FEsr = 0;
}

// Reading clears the register, so a second read gives 0 unless new events arrived.
int TQvScpiSession::EventStatus() {
    const int esr = FEsr;
    FEsr = 0;
    return esr;
}

// Bit 0x04 is set while errors wait, bit 0x20 when an event enabled by Ese is set, and bit 0x40
// when any of those is also enabled by Sre. Example: one queued error and Sre 0x04 give 0x44.
int TQvScpiSession::StatusByte() const {
    int stb = 0;
    if (ErrorCount() > 0) {
        stb |= StbErrorQueue;
    }
    if (FEsr & Ese) {
        stb |= StbEventSummary;
    }
    if (stb & Sre) {
        stb |= StbRequest;
    }
    return stb;
}

void TQvScpiSession::BeginWrite() {
    // Later writes on the same line join the open batch, so the instrument sees them in one cycle
    // at Complete.
    if (!FBatch) {
        FBatch = std::make_unique<TQvGen4UpdateBatch>(FGen);
    }
}

void TQvScpiSession::Complete() {
    if (!FBatch) {
        return;
    }
    try {
        // The batch's end runs the cycle and may throw; delete still frees it.
        delete FBatch.release();
    } catch (const std::exception& e) {
        // A failure of the cycle is queued and not thrown, so Execute can still return the line's
        // answers.
        ReportFailure(e);
    }
}

void TQvScpiSession::ReportFailure(const std::exception& E) {
    // The casts are tried in this order and the first match decides. A type that matches none of
    // them becomes an execution error that carries the exception's text.
    try {
        if (dynamic_cast<const std::bad_alloc*>(&E)) {
            PushOutOfMemory();
        } else if (dynamic_cast<const EQvGen4InOutError*>(&E)) {
            PushError(QvScpiFileFailure, QvCtlModelText(E.what()));
        } else if (dynamic_cast<const EQvGen4OutOfResources*>(&E)) {
            PushError(QvScpiNoResources, QvCtlModelText(E.what()));
        } else if (dynamic_cast<const EQvGen4Error*>(&E)) {
            PushError(QvScpiDeviceFailure, QvCtlFailureText(E, FGen));
        } else {
            PushError(QvScpiExecutionError, "Execution error; " + QvCtlModelText(E.what()));
        }
    } catch (const std::bad_alloc&) {
        PushOutOfMemory(); // no memory for the message
    }
}

void TQvScpiSession::Reset() {
    // The settings record carries every field of the set-up exactly, also those no setter can
    // bring back (a sweep top below the carrier), so the start-up set-up goes through one. It is
    // made once and held in memory: a reset needs no file system and costs no cycle of its own.
    static const std::vector<std::uint8_t> startUp = [] {
        // A function-local static is built once, on the first reset, and its start-up is
        // thread-safe.
        TQvGen4 fresh;
        QvGen4ApplyStartValues(fresh);
        return fresh.SaveToBytes();
    }();
    // The load joins the line's batch, so it reaches the instrument at Complete.
    BeginWrite();
    FGen.LoadFromBytes(startUp);
    // The remembered modes and sources belong to the session, not to the settings record, so they
    // are reset by hand.
    FSelected = {QGMdC_gen, QGMdC_gen};
    FExternal = {false, false};
}

namespace {

// A network client names a file, not a place: no folders, no way out of the state folder, and
// none of the folder's hidden files (".profile", the temporary files of a store).
std::string StateName(const std::string& Name) {
    // The name is refused if it is empty, longer than 255 bytes, "." or "..", or contains a
    // separator or control byte. Example: "../x" fails on its '/'.
    bool plain = !Name.empty() && Name.size() <= 255 && Name != "." && Name != "..";
    for (char c : Name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            plain = false;
        }
    }
    if (!plain) {
        Throw(QvScpiFileNameError, "File name error; a plain file name only");
    }
    if (!TQvSetUpFolder::PlainName(Name)) {
        Throw(QvScpiFileNameError, "File name error; no name beginning with '.'");
    }
    return Name;
}

// What the name is in the folder now; the folder's file system checks again as it opens.
std::filesystem::file_type EntryType(const TQvScpiHost& Host, const std::string& Name) {
    // symlink_status does not follow links, so a link reports as symlink and is refused by the
    // callers. If the status cannot be read for another reason, the type is none, which is refused
    // too.
    std::error_code ec;
    return std::filesystem::symlink_status(Host.StateDir / Name, ec).type();
}

[[noreturn]] void NotARegularFile() {
    Throw(QvScpiFileNameError, "File name error; a link or not a regular file");
}

} // namespace

void TQvScpiSession::StoreState(const std::string& Name) {
    // A missing name is allowed here, since storing creates the file.
    const std::string name = StateName(Name);
    const auto type = EntryType(FHost, name);
    if (type != std::filesystem::file_type::not_found &&
        type != std::filesystem::file_type::regular) {
        NotARegularFile();
    }
    TQvSetUpFolder folder(FHost.StateDir);
    FGen.SaveToFile(name, folder);
}

void TQvScpiSession::LoadState(const std::string& Name) {
    const std::string name = StateName(Name);
    const auto type = EntryType(FHost, name);
    if (type == std::filesystem::file_type::not_found) {
        Throw(QvScpiFileNameNotFound, "File name not found; " + Name);
    }
    if (type != std::filesystem::file_type::regular) {
        NotARegularFile();
    }
    // The batch is opened before loading, so the loaded settings reach the instrument with the
    // rest of the line at Complete.
    BeginWrite();
    TQvSetUpFolder folder(FHost.StateDir);
    if (!FGen.LoadFromFile(name, folder)) {
        Throw(QvScpiFileNameError, "File name error; not a settings file of this generator");
    }
}

TQvGen4ModesCommon TQvScpiSession::SelectedMode(int Output) const {
    // Output 2 selects ChB and any other number selects ChA. An output that is off reports its
    // remembered mode, which is the one SetOutput would restore.
    const TQvGen4Channel& ch = Output == 2 ? static_cast<const TQvGen4Channel&>(FGen.ChB)
                                           : static_cast<const TQvGen4Channel&>(FGen.ChA);
    return ch.Mode() != QGMdC_off ? ch.Mode() : FSelected[Output == 2 ? 1 : 0];
}

void TQvScpiSession::SelectMode(int Output, TQvGen4ModesCommon Mode) {
    TQvGen4Channel& ch = Output == 2 ? static_cast<TQvGen4Channel&>(FGen.ChB)
                                     : static_cast<TQvGen4Channel&>(FGen.ChA);
    // A mode the channel refuses is neither remembered nor set.
    if (!ch.CheckEnableNewMode(Mode)) {
        Throw(QvScpiSettingsConflict, "Settings conflict; A12 is a mode of output 1 only");
    }
    FSelected[Output == 2 ? 1 : 0] = Mode;
    // While the output is off, the choice is only remembered, and SetOutput uses it when the
    // output is switched on.
    if (ch.Mode() != QGMdC_off) {
        ch.SetMode(Mode);
    }
}

void TQvScpiSession::SetOutput(int Output, bool On) {
    TQvGen4Channel& ch = Output == 2 ? static_cast<TQvGen4Channel&>(FGen.ChB)
                                     : static_cast<TQvGen4Channel&>(FGen.ChA);
    auto& selected = FSelected[Output == 2 ? 1 : 0];
    // Repeated ON or OFF does nothing. Switching off stores the running mode so the next ON brings
    // it back.
    if (On) {
        if (ch.Mode() == QGMdC_off) {
            ch.SetMode(selected);
        }
    } else if (ch.Mode() != QGMdC_off) {
        selected = ch.Mode();
        ch.SetMode(QGMdC_off);
    }
}

bool TQvScpiSession::ExternalSource(int Output) const {
    const auto m = SelectedMode(Output);
    // The modulation modes give the source directly. Any other mode falls back to the flag set by
    // SetExternalSource.
    if (m == QGMdC_IntModulation) {
        return false;
    }
    if (m == QGMdC_ExtModulation || m == QGMdC_ExtModulationA12 || m == QGMdC_ExtModulationAB1) {
        return true;
    }
    return FExternal[Output == 2 ? 1 : 0];
}

void TQvScpiSession::SetExternalSource(int Output, bool External) {
    TQvGen4Channel& ch = Output == 2 ? static_cast<TQvGen4Channel&>(FGen.ChB)
                                     : static_cast<TQvGen4Channel&>(FGen.ChA);
    // The flag is stored first, so a mode that has no source still remembers the choice for
    // ExternalSource.
    FExternal[Output == 2 ? 1 : 0] = External;
    const auto m = SelectedMode(Output);
    // A running modulation keeps its parameter and changes its source.
    if (External && m == QGMdC_IntModulation) {
        ch.ExtModulation.SetType(ch.IntModulation.Type());
        SelectMode(Output, QGMdC_ExtModulation);
    } else if (!External && (m == QGMdC_ExtModulation || m == QGMdC_ExtModulationA12 ||
                             m == QGMdC_ExtModulationAB1)) {
        ch.IntModulation.SetType(ch.ExtModulation.Type());
        SelectMode(Output, QGMdC_IntModulation);
    }
}

std::optional<std::string> TQvScpiSession::Execute(std::string_view Line) {
    std::string answers;
    // Asked records whether any query was answered. Without one the result is nullopt and no
    // answer line is sent, not even an empty one.
    bool asked = false;
    try {
        // Unit by unit: the line never exists as a list of commands.
        TQvScpiReader reader(Line);
        TQvScpiCommand cmd;
        bool stop = false;
        while (!stop && reader.Next(cmd)) {
            Run(cmd, answers, asked, stop);
        }
        // After a stop, a command error has already been queued for this line, so the reader's
        // error is not added on top of it.
        if (const auto error = reader.Error(); error && !stop) {
            PushError(error->Code, error->Message);
        }
    } catch (const std::bad_alloc&) {
        // The rest of the line is dropped; the answers given so far stand.
        PushOutOfMemory();
    }
    // The line's writes reach the instrument before any answer leaves.
    Complete();
    // Complete runs even after the out-of-memory path, so the writes made before the failure still
    // end their batch.
    if (!asked) {
        return std::nullopt;
    }
    return std::optional<std::string>(std::move(answers));
}

void TQvScpiSession::Run(const TQvScpiCommand& Cmd, std::string& Answers, bool& Asked, bool& Stop) {
    std::vector<int> suffixes;
    bool suffixError = false;
    // QvScpiFind fills in the suffixes that PathOf and the row handlers use.
    const TQvScpiRow* row = QvScpiFind(Cmd, suffixes, suffixError);
    if (!row) {
        PushError(QvScpiUndefinedHeader, "Undefined header");
        Stop = true; // a command error discards the rest of the line
        return;
    }
    if (suffixError) {
        PushError(QvScpiSuffixOutOfRange, "Header suffix out of range");
        Stop = true;
        return;
    }
    TQvScpiContext ctx{*this, FGen, suffixes};
    try {
        if (Cmd.Query) {
            std::string answer;
            // A single MIN, MAX or DEF on a numeric row with a range is answered from the table,
            // without reading the instrument: "FREQ? MAX" gives the formatted Range->Max.
            if (Cmd.Params.size() == 1 && Cmd.Params[0].Kind == TQvScpiParamKind::Char &&
                row->Arg == TQvScpiArg::Number && row->Range) {
                const auto v = RangeValue(*row, Cmd.Params[0].Text);
                if (!v) {
                    Throw(QvScpiIllegalParamValue,
                          "Illegal parameter value; " + Cmd.Params[0].Text);
                }
                answer = QvScpiFormatNumber(*v);
            } else if (!Cmd.Params.empty()) {
                Throw(QvScpiParamNotAllowed, "Parameter not allowed");
            } else if (row->Query) {
                answer = row->Query(ctx);
            } else {
                const TQvCtlPath& path = PathOf(*row, suffixes);
                const TQvCtlValue v = path.Get(FGen);
                switch (path.Type.Kind) {
                case TQvCtlKind::Bool:
                    answer = std::get<bool>(v) ? "1" : "0";
                    // If a row has choices, the short form replaces the 0 or 1. Example: with
                    // INTernal = 0, false is answered as "INT".
                    for (const auto& c : row->Choices) { // a choice of two: INT or EXT
                        if (c.Value == (std::get<bool>(v) ? 1 : 0)) {
                            answer = ChoiceShort(c.Name);
                        }
                    }
                    break;
                case TQvCtlKind::Int:
                    // Model values are divided by the row's Scale: 5000 with Scale 1000 is
                    // answered as "5".
                    answer = QvScpiFormatNumber(static_cast<double>(std::get<std::int64_t>(v)) /
                                                row->Scale);
                    break;
                case TQvCtlKind::Double:
                    answer = QvScpiFormatNumber(std::get<double>(v) / row->Scale);
                    break;
                case TQvCtlKind::Enum:
                    answer = std::to_string(std::get<std::int64_t>(v));
                    for (const auto& c : row->Choices) {
                        if (c.Value == std::get<std::int64_t>(v)) {
                            answer = ChoiceShort(c.Name);
                        }
                    }
                    break;
                }
            }
            // Several queries on one line give one answer line, with the answers joined by ';'.
            Answers += (Asked ? ";" : "") + answer;
            Asked = true;
            return;
        }
        std::optional<TQvScpiParam> param;
        if (row->Arg == TQvScpiArg::None) {
            if (!Cmd.Params.empty()) {
                Throw(QvScpiParamNotAllowed, "Parameter not allowed");
            }
        } else if (Cmd.Params.empty()) {
            Throw(QvScpiMissingParam, "Missing parameter");
        } else if (Cmd.Params.size() > 1) {
            Throw(QvScpiParamNotAllowed, "Parameter not allowed; one parameter only");
        } else {
            param = Cmd.Params[0];
        }
        // Rows without an argument get 0, which no setter path below uses as a choice.
        const double value = param ? Convert(*row, *param) : 0;
        // Guarded rows, and rows whose handler has no setter to decide.
        if ((row->Guard || row->Set) && row->Range && row->Arg == TQvScpiArg::Number) {
            if ((row->Range->Min && value < *row->Range->Min) ||
                (row->Range->Max && value > *row->Range->Max)) {
                Throw(QvScpiDataOutOfRange, OutOfRange(*row));
            }
        }
        if (row->Set) {
            row->Set(ctx, param, value);
            return;
        }
        const TQvCtlPath& path = PathOf(*row, suffixes);
        TQvCtlValue wanted;
        const double model = value * row->Scale;
        switch (path.Type.Kind) {
        case TQvCtlKind::Bool:
            wanted = value != 0;
            break;
        case TQvCtlKind::Int: {
            const double whole = std::nearbyint(model);
            // The written !(<=) test also refuses NaN. Example: 2.5 rounds to 2, and anything past
            // ±2147483647 is out of range.
            if (!(std::fabs(whole) <= std::numeric_limits<std::int32_t>::max())) {
                Throw(QvScpiDataOutOfRange, OutOfRange(*row));
            }
            wanted = static_cast<std::int64_t>(whole);
            break;
        }
        case TQvCtlKind::Double:
            wanted = WithoutResidue(model);
            break;
        case TQvCtlKind::Enum:
            wanted = static_cast<std::int64_t>(value);
            break;
        }
        BeginWrite();
        path.Set(FGen, wanted);
        // A value that the model clamps or refuses reads back differently and is reported as out
        // of range.
        if (path.Get(FGen) != wanted) {
            Throw(QvScpiDataOutOfRange, OutOfRange(*row));
        }
    } catch (const TQvScpiError& e) {
        PushError(e.Code, e.Message);
        // Only command errors stop the line. An execution or device error leaves the later units
        // to run.
        if (e.Code <= -100 && e.Code > -200) {
            Stop = true;
        }
    } catch (const std::exception& e) {
        ReportFailure(e);
    }
}

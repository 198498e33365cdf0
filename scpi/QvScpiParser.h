// The SCPI parser: one program line (without its terminator) into the commands it holds. Pure
// C++, no state between lines: the server's session keeps the error queue and runs the commands.
//
// A line is program message units separated by ';'. A unit is a common command ("*RST", "*OPC?")
// or a compound header ("SOUR2:FREQ:STAR") with an optional '?' and parameters after white space,
// separated by ','. A header that does not start with ':' continues the path of the unit before
// it, less that unit's last node ("FREQ:STAR 1MHZ;STOP 2MHZ" is FREQ:STAR and FREQ:STOP); common
// commands leave the path alone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One node of a compound header: its mnemonic in upper case and its numeric suffix, if any
// ("SOUR2" is SOUR with 2).
struct TQvScpiNode {
    std::string Name;
    std::optional<int> Suffix;
    bool operator==(const TQvScpiNode&) const = default;
};

enum class TQvScpiParamKind {
    Number, // decimal numeric data, with an optional unit suffix
    Char,   // character data: ON, MIN, SIN (upper case)
    String, // quoted string data, quotes removed
};

struct TQvScpiParam {
    TQvScpiParamKind Kind = TQvScpiParamKind::Char;
    double Number = 0;
    // Char: the mnemonic in upper case; String: the contents; Number: the unit suffix in upper
    // case, empty when none was given.
    std::string Text;
    bool operator==(const TQvScpiParam&) const = default;
};

struct TQvScpiCommand {
    bool Common = false;            // "*IDN?": Nodes holds the one name "IDN"
    std::vector<TQvScpiNode> Nodes; // the whole path, after the path rule
    bool Query = false;
    std::vector<TQvScpiParam> Params;
};

// A syntax error: the standard SCPI code and its text.
struct TQvScpiError {
    int Code = 0;
    std::string Message; // "Syntax error; ..." as SYSTem:ERRor? shows it
};

struct TQvScpiProgram {
    // The units before the first error, in order; they run before Error is reported.
    std::vector<TQvScpiCommand> Commands;
    std::optional<TQvScpiError> Error; // the rest of the line is discarded
};

// Standard error codes of the parser and the session.
enum : int {
    QvScpiCommandError = -100,
    QvScpiInvalidCharacter = -101,
    QvScpiSyntaxError = -102,
    QvScpiDataTypeError = -104,
    QvScpiParamNotAllowed = -108,
    QvScpiMissingParam = -109,
    QvScpiMnemonicTooLong = -112,
    QvScpiUndefinedHeader = -113,
    QvScpiSuffixOutOfRange = -114,
    QvScpiNumericDataError = -120,
    QvScpiInvalidSuffix = -131,
    QvScpiStringDataError = -150,
    QvScpiExecutionError = -200,
    QvScpiSettingsConflict = -221,
    QvScpiDataOutOfRange = -222,
    QvScpiIllegalParamValue = -224,
    QvScpiOutOfMemory = -225,
    QvScpiHardwareMissing = -241,
    QvScpiFileNameNotFound = -256,
    QvScpiFileNameError = -257,
    QvScpiQueueOverflow = -350,
    QvScpiInputBufferOverrun = -363,
    QvScpiQueryInterrupted = -410,
};

// Reads a line's units one at a time, so that running a line holds one unit, not all of them.
// The path rule carries over from one unit to the next.
class TQvScpiReader {
public:
    explicit TQvScpiReader(std::string_view Line); // Line must outlive the reader
    ~TQvScpiReader();
    TQvScpiReader(const TQvScpiReader&) = delete;
    TQvScpiReader& operator=(const TQvScpiReader&) = delete;

    // The next unit into Cmd; false at the end of the line or at an error, which Error() then
    // gives. An error right after a whole unit comes once that unit has been returned.
    bool Next(TQvScpiCommand& Cmd);
    std::optional<TQvScpiError> Error() const;

private:
    class TParser;
    std::unique_ptr<TParser> FParser;
};

// The whole line at once.
TQvScpiProgram QvScpiParseLine(std::string_view Line);

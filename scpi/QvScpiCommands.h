// The one SCPI command table of `qvgen4ctl serve`: every command the server takes, with its
// parameter, unit, range and help text. The session dispatches through it, and docs/scpi.md is
// printed from it (QvScpiMarkdown; a test keeps the file current).
//
// A header is written in SCPI notation: upper-case letters are the short form, [] an optional
// node, '#' a numeric suffix (the first one the output 1|2, a second one a symbol 1..4).
// Most rows name a property of the model's property table ("Ch#.LFM.Tinc0", '#' taking the
// suffixes in order): a write goes through the same setter as `qvgen4ctl` and the GUI use, and
// the row's unit, range and start-up value come from that table. The rest have handlers of their
// own.
#pragma once

#include "QvGen4Value.h"
#include "QvScpiParser.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TQvScpiSession;
class TQvGen4;
class TQvGen4Channel;

enum class TQvScpiArg { None, Number, Bool, Choice, String };

// The unit a number is written in on the wire; a suffix may scale it (KHZ, MS).
enum class TQvScpiUnit { None, Hertz, Second, Decibel, Degree, Percent };

struct TQvScpiRange {
    std::optional<double> Min = std::nullopt; // in the row's unit; MIN and MAX give them
    std::optional<double> Max = std::nullopt;
    std::optional<double> Def = std::nullopt; // the start-up value; DEF gives it
    std::string Note = {};                    // said after the range in docs and in error -222
};

// A choice of character data and the model value it stands for (an enumerator or a boolean).
struct TQvScpiChoice {
    std::string Name; // SCPI notation: "SINusoid"
    std::int64_t Value;
};

// What a handler sees of one command being run.
struct TQvScpiContext {
    TQvScpiSession& Session;
    TQvGen4& Gen;
    std::vector<int> Suffixes;       // of the '#' nodes in order, 1 where one was left out
    TQvGen4Channel& Channel() const; // the output of the first suffix
    int Output() const { return Suffixes.empty() ? 1 : Suffixes[0]; }
};

// Handlers of a row without Path. A setter gets the parameter already checked against the row's
// Arg (Number: in the row's unit; Bool: 0 or 1; Choice: the choice's Value; None: nothing).
using TQvScpiSetter =
    std::function<void(TQvScpiContext&, const std::optional<TQvScpiParam>&, double)>;
using TQvScpiGetter = std::function<std::string(TQvScpiContext&)>;

struct TQvScpiRow {
    std::string Header = {};
    // A row with a Path takes Arg, Unit, Scale and the range's numbers from the property table;
    // it gives only the range's Note.
    TQvScpiArg Arg = TQvScpiArg::None;
    TQvScpiUnit Unit = TQvScpiUnit::None;
    std::optional<TQvScpiRange> Range = std::nullopt;
    std::vector<TQvScpiChoice> Choices = {};
    bool Settable = true;
    bool Queryable = true;
    std::string Path = {}; // a property of the table, or empty when the handlers below act
    double Scale = 1;      // property value = wire value * Scale
    // The session checks Range before the setter runs: for rows with handlers, and for a limit
    // the model itself does not check. Otherwise the setter decides and the range only explains.
    bool Guard = false;
    std::string Help = {};
    // What the query answers right after *RST, for a row with handlers that stands for a setting
    // (a row with a Path answers its property's start-up value; a status query has none).
    std::optional<std::string> StartUp = std::nullopt;
    TQvScpiSetter Set = nullptr;
    TQvScpiGetter Query = nullptr;
};

// Every row, in the order docs/scpi.md lists them.
const std::vector<TQvScpiRow>& QvScpiRows();

// The row a parsed header names, with the suffixes of its '#' nodes; nullptr when none does.
// A suffix out of its range (output 1|2, symbol 1..4) fails with -114 in SuffixError.
const TQvScpiRow* QvScpiFind(const TQvScpiCommand& Cmd, std::vector<int>& Suffixes,
                             bool& SuffixError);

// The property a row's Path names with these suffixes ('#' of the output: A or B, of a symbol: its
// number; 1 where one is missing): "ChB.DDSMod.T3".
std::string QvScpiPathName(const TQvScpiRow& Row, const std::vector<int>& Suffixes);

// A property's value as the row's query answers it: a number in the row's unit, 1 or 0, or the
// short form of a choice.
std::string QvScpiAnswer(const TQvScpiRow& Row, TQvGen4Kind Kind, const TQvGen4Value& Value);

// The command table as Markdown: the text of docs/scpi.md.
std::string QvScpiMarkdown();

// A number as the server writes it: at most 12 significant digits, fixed notation
// (1000000, 0.5, -3).
std::string QvScpiFormatNumber(double Value);

// The range of a row as words: "400000 to 200000000 Hz", "at most 0 dB".
std::string QvScpiRangeText(const TQvScpiRow& Row);

// The unit's name on the wire and in the docs ("Hz"), empty for None.
std::string_view QvScpiUnitName(TQvScpiUnit Unit);

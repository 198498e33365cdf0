/*
 * Builds the table of SCPI commands the server answers, finds the row a parsed header names, and
 * writes the table out as Markdown. BuildRows fills one vector of TQvScpiRow through the Add
 * helpers; QvScpiRows keeps it as a function-local static, and Compiled parses each row's Header
 * into a TPattern once, holding pointers into that vector. QvScpiFind walks the compiled rows in
 * table order and returns the first one whose pattern, common flag and set or query form fit,
 * along with the numeric suffixes collected on the way. Rows that mirror a model property are
 * built by Property, which takes unit, scale, kind and limits from the property table, so that
 * QvScpiPathName, QvScpiAnswer and QvScpiRangeText turn suffixes, stored values and limits into
 * wire text the same way for every such row.
 */
#include "QvScpiCommands.h"

#include "QvGen4.h"
#include "QvGen4Params.h"
#include "QvScpiSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

// Output 2 picks ChB and any other output number picks ChA. Both branches are cast to the shared
// base reference so that the conditional expression has a single type.
TQvGen4Channel& TQvScpiContext::Channel() const {
    return Output() == 2 ? static_cast<TQvGen4Channel&>(Gen.ChB)
                         : static_cast<TQvGen4Channel&>(Gen.ChA);
}

// Gives the unit text that follows numbers in range texts and in the parameter column of the docs.
// None gives an empty string, and so does the final return, which is reached only by a value
// outside the listed enumerators.
std::string_view QvScpiUnitName(TQvScpiUnit Unit) {
    switch (Unit) {
    case TQvScpiUnit::None:
        return "";
    case TQvScpiUnit::Hertz:
        return "Hz";
    case TQvScpiUnit::Second:
        return "s";
    case TQvScpiUnit::Decibel:
        return "dB";
    case TQvScpiUnit::Degree:
        return "deg";
    case TQvScpiUnit::Percent:
        return "%";
    }
    return "";
}

std::string QvScpiFormatNumber(double Value) {
    // 12 significant digits hide the binary residue of unit conversions (1e-6 s as µs and back)
    // and keep every value the model can hold.
    char buf[40];
    // %.12g keeps twelve significant digits. For example, 0.1 + 0.2 holds 0.30000000000000004, is
    // printed as "0.3" and reads back as exactly 0.3.
    std::snprintf(buf, sizeof buf, "%.12g", Value);
    double rounded = std::strtod(buf, nullptr);
    // The comparison also holds for -0.0, and assigning the literal 0 turns it into +0.0 before it
    // is formatted.
    if (rounded == 0) {
        rounded = 0; // no "-0"
    }
    return QvGen4FormatDouble(rounded);
}

// Writes a row's range for the docs and for error texts: "Min to Max", "at least Min" or "at most
// Max", then the unit, then the note. For example, Min 0, Max 255, no unit and the note "whole
// numbers" give "0 to 255, whole numbers". A row without a Range gives an empty string.
std::string QvScpiRangeText(const TQvScpiRow& Row) {
    if (!Row.Range) {
        return {};
    }
    const auto& r = *Row.Range;
    std::string unit(QvScpiUnitName(Row.Unit));
    std::string text;
    if (r.Min && r.Max) {
        text = QvScpiFormatNumber(*r.Min) + " to " + QvScpiFormatNumber(*r.Max);
    } else if (r.Min) {
        text = "at least " + QvScpiFormatNumber(*r.Min);
    } else if (r.Max) {
        text = "at most " + QvScpiFormatNumber(*r.Max);
    }
    // The unit is appended only after a number, so a range that holds nothing but a note gets no
    // stray unit.
    if (!text.empty() && !unit.empty()) {
        text += " " + unit;
    }
    if (!r.Note.empty()) {
        // The note stands alone when there is no number, and otherwise follows the numbers after a
        // comma.
        text += text.empty() ? r.Note : ", " + r.Note;
    }
    return text;
}

namespace {

// --- Header patterns ---

struct TPatternNode {
    // Long is the whole mnemonic in upper case. Short keeps only the characters that were upper
    // case or digits in the header as written, so the header's own capitals define the short form.
    std::string Long, Short; // upper case
    // Set for every node that stands between '[' and the next ']', including nodes after a ':'
    // inside the brackets.
    bool Optional = false;
    // The header had '#' after this node, so the node takes a numeric suffix and adds one entry to
    // the suffixes list.
    bool Suffixed = false;
};

// Common is set for headers that begin with '*'. Such a header is kept as one node whose long and
// short forms are the same, so it matches only its full name.
struct TPattern {
    bool Common = false;
    std::vector<TPatternNode> Nodes;
};

// "[SOURce#:]FREQuency[:CW]" into its nodes.
TPattern ParsePattern(std::string_view Header) {
    TPattern p;
    // Everything after the '*' becomes a single node. Brackets and colons are not parsed in common
    // headers.
    if (!Header.empty() && Header[0] == '*') {
        p.Common = true;
        p.Nodes.push_back({std::string(Header.substr(1)), std::string(Header.substr(1))});
        return p;
    }
    bool optional = false;
    TPatternNode node;
    // Pushes the node built so far with the current bracket state and then resets it. Empty nodes
    // are dropped, so "]:" or "[:" adds nothing.
    auto flush = [&] {
        if (!node.Long.empty()) {
            node.Optional = optional;
            p.Nodes.push_back(node);
        }
        node = {};
    };
    // A trace of "[SOURce#:]FREQuency[:CW]": the first node is SOURCE/SOUR, optional and suffixed;
    // then comes FREQUENCY/FREQ, required; then CW/CW, optional.
    for (char c : Header) {
        if (c == '[') {
            flush();
            optional = true;
        } else if (c == ']') {
            flush();
            optional = false;
        } else if (c == ':') {
            flush();
        } else if (c == '#') {
            // '#' only sets the flag and goes into neither form of the name.
            node.Suffixed = true;
        } else {
            node.Long += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(c)) {
                node.Short += c;
            }
        }
    }
    flush();
    return p;
}

// A backtracking matcher of pattern nodes from Pi on against input nodes from Ii on. At each
// pattern node it first tries to consume the input node, and if that fails and the pattern node is
// optional, it tries skipping the node. It succeeds only when both lists run out together.
// Suffixes gets one entry for each suffixed pattern node, in pattern order, whether the node was
// matched or skipped.
bool Matches(const std::vector<TPatternNode>& P, std::size_t Pi, const std::vector<TQvScpiNode>& In,
             std::size_t Ii, std::vector<int>& Suffixes) {
    if (Pi == P.size()) {
        return Ii == In.size();
    }
    const TPatternNode& pn = P[Pi];
    if (Ii < In.size()) {
        const TQvScpiNode& in = In[Ii];
        const bool nameOk = in.Name == pn.Long || in.Name == pn.Short;
        // A suffix on an input node whose pattern node takes none is accepted only when it is 1.
        // So "FREQ1" matches "FREQuency" and "FREQ2" does not.
        const bool suffixOk = pn.Suffixed || !in.Suffix || *in.Suffix == 1;
        if (nameOk && suffixOk) {
            const std::size_t mark = Suffixes.size();
            if (pn.Suffixed) {
                // A suffixed node written without a number counts as 1.
                Suffixes.push_back(in.Suffix.value_or(1));
            }
            // Consuming is tried before skipping, so an input node that is present binds to the
            // optional pattern node. "FREQ:CW" therefore matches CW rather than failing at the end
            // of the pattern.
            if (Matches(P, Pi + 1, In, Ii + 1, Suffixes)) {
                return true;
            }
            // The entries pushed by a branch that failed are dropped before the next branch is
            // tried, so the list holds only the suffixes of the path that succeeded.
            Suffixes.resize(mark);
        }
    }
    // A skipped optional node that is suffixed records 1. For example, "FREQ" against
    // "[SOURce#:]FREQuency[:CW]" yields the suffixes {1}, which is output 1, and "SOUR2:FREQ"
    // yields {2}.
    if (pn.Optional) {
        const std::size_t mark = Suffixes.size();
        if (pn.Suffixed) {
            Suffixes.push_back(1);
        }
        if (Matches(P, Pi + 1, In, Ii, Suffixes)) {
            return true;
        }
        Suffixes.resize(mark);
    }
    return false;
}

// --- Rows ---

using A = TQvScpiArg;
using U = TQvScpiUnit;

// The short form of a choice: "SIN" of "SINusoid".
std::string ChoiceShort(const std::string& Name) {
    // Keeps upper-case letters and digits: "INTernal" gives "INT", "A12" gives "A12" and "CW"
    // gives "CW". These are the forms in which answers name choices.
    std::string s;
    for (char c : Name) {
        if (std::isupper(static_cast<unsigned char>(c)) ||
            std::isdigit(static_cast<unsigned char>(c))) {
            s += c;
        }
    }
    return s;
}

// Twelve significant digits, as the answers are written: a limit converted between units keeps
// no binary residue (400 kHz is 400000 Hz, not 400000.00000000006).
double Rounded(double Value) {
    // This is the same rounding as QvScpiFormatNumber, but the result stays a double, because
    // Property stores it as a range limit rather than as text.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", Value);
    return std::strtod(buf, nullptr);
}

// The unit a property is written in on the wire, and the power of ten it is scaled by.
TQvScpiUnit WireUnit(TQvGen4Unit Unit) {
    // Every multiple of a unit collapses to its base unit on the wire, and both Percent and
    // Fraction are shown as percent. The final return covers values outside the listed
    // enumerators.
    switch (Unit) {
    case TQvGen4Unit::None:
        return U::None;
    case TQvGen4Unit::Hertz:
    case TQvGen4Unit::KiloHertz:
    case TQvGen4Unit::MegaHertz:
        return U::Hertz;
    case TQvGen4Unit::Millisecond:
    case TQvGen4Unit::Microsecond:
    case TQvGen4Unit::Nanosecond:
        return U::Second;
    case TQvGen4Unit::Percent:
    case TQvGen4Unit::Fraction:
        return U::Percent;
    case TQvGen4Unit::Degree:
        return U::Degree;
    }
    return U::None;
}

// property value = wire value * Scale, written as the decimal literal it is.
double WireScale(TQvGen4Unit Unit) {
    // Maps the model unit's power of ten to its scale. For example, an exponent of 3 gives 1e-3,
    // so a wire value of 400000 times 1e-3 is the property value 400. Any exponent other than the
    // six listed, zero included, gives 1, which leaves the value unchanged.
    switch (QvGen4UnitExponent(Unit)) {
    case 6:
        return 1e-6;
    case 3:
        return 1e-3;
    case 2:
        return 1e-2;
    case -3:
        return 1e3;
    case -6:
        return 1e6;
    case -9:
        return 1e9;
    default:
        return 1;
    }
}

// Every property a row's Path names, over all its suffixes.
std::vector<const TQvGen4Param*> ParamsOf(const std::string& Path) {
    // The first '#' is the output (1 and 2), and the second stands for a symbol (1 to 4) only when
    // there are two or more marks. The resize trims the list to the number of marks. For example,
    // "Ch#.DDSMod.T#" gives the eight properties ChA.DDSMod.T1 to T4 and then ChB.DDSMod.T1 to T4,
    // while "RefFreq" gives the same property twice.
    const auto marks = static_cast<std::size_t>(std::count(Path.begin(), Path.end(), '#'));
    std::vector<const TQvGen4Param*> params;
    for (int out = 1; out <= 2; ++out) {
        for (int symbol = 1; symbol <= (marks > 1 ? 4 : 1); ++symbol) {
            std::vector<int> suffixes{out, symbol};
            suffixes.resize(marks);
            params.push_back(&QvGen4Param(QvScpiPathName(TQvScpiRow{.Path = Path}, suffixes)));
        }
    }
    return params;
}

// A row that reads and writes a property: its parameter, unit, scale and range come from the
// property table. The properties it names over its suffixes must agree on them; the start-up
// value is offered (DEF) only where they agree on that too.
TQvScpiRow Property(TQvScpiRow Row) {
    const auto params = ParamsOf(Row.Path);
    // The first entry, output A with symbol 1, sets the unit, limits and kind that every other
    // entry is checked against.
    const TQvGen4Param& p = *params.front();
    std::optional<double> def = p.Default;
    // Because these checks run while the static table is first built, a mismatch in unit, limits
    // or kind surfaces as a logic_error from the first call to QvScpiRows. A default that differs
    // between entries only clears def, which leaves DEF unoffered and the Start-up column empty.
    // The symbol phases are an example.
    for (const TQvGen4Param* q : params) {
        if (q->Unit != p.Unit || q->Min != p.Min || q->Max != p.Max ||
            q->Type.Kind != p.Type.Kind) {
            throw std::logic_error("the properties of " + Row.Header + " differ");
        }
        if (q->Default != def) {
            def.reset();
        }
    }
    Row.Unit = WireUnit(p.Unit);
    Row.Scale = WireScale(p.Unit);
    // Given choices win over the property's kind. A Bool property such as UseExtTimes then reads
    // and writes as INT/EXT. An Enum property without choices is a table error.
    if (!Row.Choices.empty()) {
        Row.Arg = A::Choice;
    } else if (p.Type.Kind == TQvGen4Kind::Bool) {
        Row.Arg = A::Bool;
    } else if (p.Type.Kind == TQvGen4Kind::Enum) {
        throw std::logic_error(Row.Header + " needs its choices");
    } else {
        Row.Arg = A::Number;
    }
    // Choice and Bool rows keep whatever Range the caller passed in and get no numeric limits.
    if (Row.Arg != A::Number) {
        return Row;
    }
    // Converts a model limit into the wire unit and rounds it to twelve digits. For example, a
    // limit of 400 with scale 1e-3 becomes 400000.
    const auto wire = [&](std::optional<double> V) -> std::optional<double> {
        if (!V) {
            return std::nullopt;
        }
        return Rounded(*V / Row.Scale);
    };
    // An excluded limit is left out of Min and Max, because those are offered as reachable values
    // for MIN, MAX and the range text. An excluded Max is described in the note instead, while an
    // excluded Min leaves no trace.
    TQvScpiRange range{.Min = p.MinExcluded ? std::nullopt : wire(p.Min),
                       .Max = p.MaxExcluded ? std::nullopt : wire(p.Max),
                       .Def = wire(def)};
    std::string note;
    if (p.MaxExcluded && p.Max) {
        note = "below " + QvScpiFormatNumber(*wire(p.Max)) + " " +
               std::string(QvScpiUnitName(Row.Unit));
    }
    // The caller's note follows the generated one, as in "below X Hz, in whole Hz".
    if (Row.Range && !Row.Range->Note.empty()) {
        note += (note.empty() ? "" : ", ") + Row.Range->Note;
    }
    range.Note = std::move(note);
    Row.Range = std::move(range);
    return Row;
}

// The start-up values of a property over the symbols: "0, 180, 90, 270".
std::string StartUpList(const std::string& Path) {
    // Walks ParamsOf in its order and stops at the first ChB name, so only output A's symbols are
    // listed. A missing default is written as 0.
    std::string text;
    for (const TQvGen4Param* p : ParamsOf(Path)) {
        if (p->Name.starts_with("ChB")) {
            break;
        }
        text += (text.empty() ? "" : ", ") + QvScpiFormatNumber(p->Default.value_or(0));
    }
    return text;
}

// The values come from the QGAFPms constants. Amplitude is left out for memory modulation, which
// has only frequency and phase.
std::vector<TQvScpiChoice> ParamChoices(bool WithAmplitude) {
    std::vector<TQvScpiChoice> c{{"FREQuency", QGAFPms_freq}};
    if (WithAmplitude) {
        c.push_back({"AMPLitude", QGAFPms_ampl});
    }
    c.push_back({"PHASe", QGAFPms_phase});
    return c;
}

std::vector<TQvScpiChoice> WaveChoices() {
    return {{"SINusoid", QMFT_sin}, {"TRIangle", QMFT_triangle}, {"SQUare", QMFT_rect}};
}

// INT is 0 and EXT is 1, so the two choices line up with false and true of Bool properties.
// QvScpiAnswer relies on this to answer INT or EXT, and the SOURce setter treats any nonzero value
// as EXT.
std::vector<TQvScpiChoice> SourceChoices() {
    return {{"INTernal", 0}, {"EXTernal", 1}};
}

// The MODE query maps the selected mode back to its short name through this same list, so a mode
// that is missing here is answered as "CW".
std::vector<TQvScpiChoice> ModeChoices() {
    return {{"CW", QGMdC_gen},
            {"TUNing", QGMdC_tuning},
            {"INTernal", QGMdC_IntModulation},
            {"EXTernal", QGMdC_ExtModulation},
            {"A12", QGMdC_ExtModulationA12},
            {"AB1", QGMdC_ExtModulationAB1},
            {"SWEep", QGMdC_LFM},
            {"DDS", QGMdC_DDSMod}};
}

// Whether the output's mode (or the one it runs once switched on) satisfies Is.
using TModeTest = std::function<bool(TQvScpiContext&, TQvGen4ModesCommon)>;

// ON selects a mode after Prepare set its sub-object; OFF goes back to the plain carrier when
// the mode is the one this row switches. Every such mode is off after *RST.
TQvScpiRow StateRow(std::string Header, std::string Help, TModeTest Is,
                    std::function<TQvGen4ModesCommon(TQvScpiContext&)> Prepare) {
    // ON prepares the channel and selects the mode every time, even when it already runs. OFF
    // falls back to the plain carrier only when Is says that this row's mode is the selected one,
    // so "AM OFF" leaves a running FM alone. Each mode change is preceded by BeginWrite.
    return {
        .Header = std::move(Header),
        .Arg = A::Bool,
        .Help = std::move(Help),
        .StartUp = "0",
        .Set =
            [Is, Prepare](TQvScpiContext& C, const std::optional<TQvScpiParam>&, double On) {
                const int out = C.Output();
                if (On != 0) {
                    C.Session.BeginWrite();
                    C.Session.SelectMode(out, Prepare(C));
                } else if (Is(C, C.Session.SelectedMode(out))) {
                    C.Session.BeginWrite();
                    C.Session.SelectMode(out, QGMdC_gen);
                }
            },
        .Query =
            [Is](TQvScpiContext& C) {
                return Is(C, C.Session.SelectedMode(C.Output())) ? std::string("1")
                                                                 : std::string("0");
            },
    };
}

// All three external modes take their kind from ExtModulation, so each of them counts as external
// for the AM, FM and PM state rows.
bool IsExternal(TQvGen4ModesCommon M) {
    return M == QGMdC_ExtModulation || M == QGMdC_ExtModulationA12 || M == QGMdC_ExtModulationAB1;
}

// AM, FM or PM of the output, from the source the output's modulation takes.
void AddModulation(std::vector<TQvScpiRow>& Rows, const std::string& Name, TQvGen4AFPModes Type,
                   const std::string& What) {
    // The five rows are built for AM, FM and PM alike. SOURce and the three INTernal rows of all
    // three kinds write the same session flag and the same IntModulation properties, so setting
    // FM:INT:FREQ also changes AM's.
    const std::string node = "[SOURce#:]" + Name;
    Rows.push_back(StateRow(
        node + "[:STATe]", What + " on or off; SOURce chooses internal or external",
        [Type](TQvScpiContext& C, TQvGen4ModesCommon M) {
            // The state reads as on for internal modulation of this kind, or for any of the three
            // external modes when ExtModulation is of this kind. EXTernal:TYPE writes that same
            // ExtModulation kind.
            const auto& ch = C.Channel();
            return (M == QGMdC_IntModulation && ch.IntModulation.Type() == Type) ||
                   (IsExternal(M) && ch.ExtModulation.Type() == Type);
        },
        [Type](TQvScpiContext& C) {
            auto& ch = C.Channel();
            // The session's source flag, set by the SOURce row, decides which sub-object gets the
            // kind. An external source keeps A12 or AB1 when one of them is selected and otherwise
            // selects the plain external mode.
            if (C.Session.ExternalSource(C.Output())) {
                ch.ExtModulation.SetType(Type);
                // A12 and AB1 keep their kind of external modulation.
                const auto m = C.Session.SelectedMode(C.Output());
                return IsExternal(m) ? m : QGMdC_ExtModulation;
            }
            ch.IntModulation.SetType(Type);
            return QGMdC_IntModulation;
        }));
    Rows.push_back({
        .Header = node + ":SOURce",
        .Arg = A::Choice,
        .Choices = SourceChoices(),
        .Help = "where the modulating signal comes from (one setting for AM, FM and PM of the "
                "output)",
        .StartUp = "INT",
        .Set =
            [](TQvScpiContext& C, const std::optional<TQvScpiParam>&, double V) {
                // The flag is written here, and the next STATe ON reads it in Prepare to choose
                // between the internal and external mode.
                C.Session.BeginWrite();
                C.Session.SetExternalSource(C.Output(), V != 0);
            },
        .Query =
            [](TQvScpiContext& C) {
                return std::string(C.Session.ExternalSource(C.Output()) ? "EXT" : "INT");
            },
    });
    Rows.push_back(
        Property({.Header = node + ":INTernal:FREQuency",
                  .Range = TQvScpiRange{.Note = "in whole Hz"},
                  .Path = "Ch#.IntModulation.Fm",
                  .Help = "modulation frequency (one for AM, FM and PM of the output)"}));
    Rows.push_back(Property({.Header = node + ":INTernal:FUNCtion",
                             .Choices = WaveChoices(),
                             .Path = "Ch#.IntModulation.MathFuncType",
                             .Help = "modulating waveform (one for AM, FM and PM of the output)"}));
    Rows.push_back(Property({.Header = node + ":INTernal:FUNCtion:SYMMetry",
                             .Path = "Ch#.IntModulation.CC",
                             .Help = "shape of the triangle or square (one for AM, FM and PM)"}));
}

// Keying from the synthesizer's memory: FSK or PSK of the output.
void AddKeying(std::vector<TQvScpiRow>& Rows, const std::string& Name, TQvGen4AFPModes Type,
               const std::string& What) {
    const std::string node = "[SOURce#:]" + Name;
    Rows.push_back(StateRow(
        node + "[:STATe]", What + " on or off",
        [Type](TQvScpiContext& C, TQvGen4ModesCommon M) {
            // Memory playback also runs in the DDSMod mode but with the User sub-mode, and that
            // case belongs to the DMEMory rows, not to keying.
            const auto& d = C.Channel().DDSMod;
            return M == QGMdC_DDSMod && d.Type() == Type && d.Mode() != QGTMs_User;
        },
        [Type](TQvScpiContext& C) {
            auto& d = C.Channel().DDSMod;
            d.SetType(Type);
            // Only the User sub-mode is replaced. BxSK or QxSK stays as it was, so the number of
            // symbols chosen with SYMBols survives turning keying on.
            if (d.Mode() == QGTMs_User) {
                d.SetMode(QGTMs_BxSK);
            }
            return QGMdC_DDSMod;
        }));
    Rows.push_back({
        .Header = node + ":SYMBols",
        .Arg = A::Number,
        .Help = "symbols keyed: 2 or 4 (one setting for FSK and PSK of the output)",
        .StartUp = "2",
        .Set =
            [](TQvScpiContext& C, const std::optional<TQvScpiParam>&, double V) {
                // Only 2 and 4 are taken, and anything else raises the illegal-value error. The
                // row has no Range, so MIN, MAX and DEF are not offered for it.
                if (V != 2 && V != 4) {
                    throw TQvScpiError{QvScpiIllegalParamValue, "Illegal parameter value; 2 or 4"};
                }
                C.Session.BeginWrite();
                auto& d = C.Channel().DDSMod;
                // 4 selects QxSK. 2 changes the sub-mode only from QxSK, so a channel that plays
                // from memory (User) stays in User.
                if (V == 4) {
                    d.SetMode(QGTMs_QxSK);
                } else if (d.Mode() == QGTMs_QxSK) {
                    d.SetMode(QGTMs_BxSK);
                }
            },
        .Query =
            [](TQvScpiContext& C) {
                // Any sub-mode other than QxSK, User included, is answered as 2.
                return std::string(C.Channel().DDSMod.Mode() == QGTMs_QxSK ? "4" : "2");
            },
    });
    // The header carries two suffixes, the output on SOURce and the symbol on TIME, which line up
    // with the two marks in the path. FSK and PSK share these properties.
    Rows.push_back(Property({.Header = node + ":TIME#",
                             .Path = "Ch#.DDSMod.T#",
                             .Help = "dwell time of symbol 1..4 (shared by FSK and PSK)"}));
    Rows.push_back(
        Property({.Header = node + ":SOURce",
                  .Choices = SourceChoices(),
                  .Path = "Ch#.DDSMod.UseExtTimes",
                  .Help = "symbols switched by the dwell times or by the external inputs"}));
}

void AddCommon(std::vector<TQvScpiRow>& Rows) {
    // The enable masks take 0 to 255 and start at 0. The range feeds the docs and the range text.
    const TQvScpiRange mask{.Min = 0, .Max = 255, .Def = 0, .Note = "whole numbers"};
    Rows.push_back({.Header = "*IDN",
                    .Settable = false,
                    .Help = "maker, model, serial number (0), program version",
                    .Query = [](TQvScpiContext& C) {
                        // The answer is fixed text with the host program's version appended.
                        return "Sivalon,Zh7-TN4/90,0," + C.Session.Host().Version;
                    }});
    Rows.push_back({.Header = "*RST",
                    .Queryable = false,
                    .Help = "start-up set-up, both outputs off",
                    .Set = [](TQvScpiContext& C, const auto&, double) { C.Session.Reset(); }});
    Rows.push_back(
        {.Header = "*CLS",
         .Queryable = false,
         .Help = "clears the error queue and the event status",
         .Set = [](TQvScpiContext& C, const auto&, double) { C.Session.ClearStatus(); }});
    Rows.push_back({.Header = "*ESE",
                    .Arg = A::Number,
                    .Range = mask,
                    .Help = "event status enable mask",
                    .Set = [](TQvScpiContext& C, const auto&, double V) { C.Session.Ese = int(V); },
                    .Query = [](TQvScpiContext& C) { return std::to_string(C.Session.Ese); }});
    Rows.push_back(
        {.Header = "*ESR",
         .Settable = false,
         .Help = "event status register, read and cleared",
         .Query = [](TQvScpiContext& C) { return std::to_string(C.Session.EventStatus()); }});
    // Both forms call Complete first. The set form raises the operation-complete bit only after
    // that, and the query always answers 1 after it.
    Rows.push_back({.Header = "*OPC",
                    .Help = "set: operation complete bit once the update cycle is written; query: "
                            "1 after it",
                    .StartUp = "1",
                    .Set =
                        [](TQvScpiContext& C, const auto&, double) {
                            C.Session.Complete();
                            C.Session.SetOperationComplete();
                        },
                    .Query =
                        [](TQvScpiContext& C) {
                            C.Session.Complete();
                            return std::string("1");
                        }});
    Rows.push_back({.Header = "*WAI",
                    .Queryable = false,
                    .Help = "waits until the update cycle is written",
                    .Set = [](TQvScpiContext& C, const auto&, double) { C.Session.Complete(); }});
    Rows.push_back({.Header = "*SRE",
                    .Arg = A::Number,
                    .Range = mask,
                    .Help = "service request enable mask",
                    .Set = [](TQvScpiContext& C, const auto&, double V) { C.Session.Sre = int(V); },
                    .Query = [](TQvScpiContext& C) { return std::to_string(C.Session.Sre); }});
    Rows.push_back(
        {.Header = "*STB",
         .Settable = false,
         .Help = "status byte: 4 error queue not empty, 32 event summary, 64 request",
         .Query = [](TQvScpiContext& C) { return std::to_string(C.Session.StatusByte()); }});
    Rows.push_back({.Header = "*TST",
                    .Settable = false,
                    .Help = "self-test: 0 when the instrument's link is open, 1 otherwise",
                    .Query = [](TQvScpiContext& C) {
                        // Completing first makes the answer reflect the link after any pending
                        // update has been written.
                        C.Session.Complete();
                        return std::string(C.Gen.Active() ? "0" : "1");
                    }});
}

void AddSystem(std::vector<TQvScpiRow>& Rows) {
    // Each query pops one entry. An empty queue answers 0,"No error", as the help text says.
    Rows.push_back({.Header = "SYSTem:ERRor[:NEXT]",
                    .Settable = false,
                    .Help = "oldest error: code,\"message\"; 0,\"No error\"",
                    .Query = [](TQvScpiContext& C) { return C.Session.PopError(); }});
    Rows.push_back(
        {.Header = "SYSTem:ERRor:COUNt",
         .Settable = false,
         .Help = "errors in the queue",
         .Query = [](TQvScpiContext& C) { return std::to_string(C.Session.ErrorCount()); }});
    Rows.push_back({.Header = "SYSTem:VERSion",
                    .Settable = false,
                    .Help = "SCPI version",
                    .Query = [](TQvScpiContext&) { return std::string("1999.0"); }});
    // These defaults and the multiplier's maximum are read once, when the table is built, and
    // baked into the help and note texts.
    const auto& refFreq = QvGen4Param("RefFreq");
    const auto& freqScale = QvGen4Param("FreqScale");
    // UseExtRefFreq is a Bool property, so this row takes ON/OFF.
    Rows.push_back(Property({.Header = "SYSTem:REFerence:EXTernal[:STATe]",
                             .Path = "UseExtRefFreq",
                             .Help = "external reference clock; off restores " +
                                     QvScpiFormatNumber(refFreq.Default.value_or(0)) +
                                     " MHz and the multiplier " +
                                     QvScpiFormatNumber(freqScale.Default.value_or(0))}));
    Rows.push_back(
        Property({.Header = "SYSTem:REFerence:FREQuency",
                  .Range = TQvScpiRange{.Note = "taken only with the external reference on"},
                  .Path = "RefFreq",
                  .Help = "reference clock frequency"}));
    Rows.push_back(Property(
        {.Header = "SYSTem:REFerence:MULTiplier",
         .Range = TQvScpiRange{.Note = "taken only with the external reference on; above the "
                                       "range it is taken as " +
                                       QvScpiFormatNumber(freqScale.Max.value_or(0))},
         .Path = "FreqScale",
         .Help = "multiplier of the reference clock"}));
    Rows.push_back(
        Property({.Header = "SYSTem:OMODulation:NOTify",
                  .Path = "Options.OverModulationNotify",
                  .Help = "report over-modulation as error 200 (the level is not changed)"}));
}

void AddCarrier(std::vector<TQvScpiRow>& Rows) {
    // The number on OUTPut is the output, in the same way as on SOURce. The setter goes through
    // the session, while the query reads the channel's mode directly and answers 1 for any mode
    // other than off.
    Rows.push_back({
        .Header = "OUTPut#[:STATe]",
        .Arg = A::Bool,
        .Help = "output on (runs the output's mode) or off",
        .StartUp = "0",
        .Set =
            [](TQvScpiContext& C, const auto&, double V) {
                C.Session.BeginWrite();
                C.Session.SetOutput(C.Output(), V != 0);
            },
        .Query =
            [](TQvScpiContext& C) {
                return std::string(C.Channel().Mode() != QGMdC_off ? "1" : "0");
            },
    });
    Rows.push_back({
        .Header = "[SOURce#:]MODE",
        .Arg = A::Choice,
        .Choices = ModeChoices(),
        .Help =
            "the output's mode: CW carrier, TUNing, INTernal/EXTernal modulation, A12 (output 1 "
            "from inputs 1 and 2), AB1 (both outputs from input 1), SWEep, DDS memory or "
            "keying",
        .StartUp = "CW",
        .Set =
            [](TQvScpiContext& C, const auto&, double V) {
                // The choice's value is cast straight to the mode enum, so the values in
                // ModeChoices must be those of TQvGen4ModesCommon.
                C.Session.BeginWrite();
                C.Session.SelectMode(C.Output(), static_cast<TQvGen4ModesCommon>(V));
            },
        .Query =
            [](TQvScpiContext& C) {
                const auto m = C.Session.SelectedMode(C.Output());
                for (const auto& c : ModeChoices()) {
                    if (c.Value == m) {
                        return ChoiceShort(c.Name);
                    }
                }
                return std::string("CW");
            },
    });
    Rows.push_back(Property({.Header = "[SOURce#:]FREQuency[:CW]",
                             .Path = "Ch#.Frequency",
                             .Help = "carrier frequency"}));
    // The level is written in dB of full scale; the model holds a percentage, whose limits are
    // the table's.
    const auto& ampl = QvGen4Param("ChA.Amplitude");
    // The limits are taken from output A's Amplitude property and apply to both outputs. The range
    // has a top in dB and no bottom, so the range text reads "at most ... dB".
    const double top = TQvGen4::Conv_AmplTodB(ampl.Max.value_or(0));
    Rows.push_back({
        .Header = "[SOURce#:]POWer[:LEVel][:IMMediate][:AMPLitude]",
        .Arg = A::Number,
        .Unit = U::Decibel,
        .Range = TQvScpiRange{.Max = top,
                              .Def = TQvGen4::Conv_AmplTodB(ampl.Default.value_or(0)),
                              .Note = "relative to full scale"},
        .Help = "carrier level",
        .Set =
            [top](TQvScpiContext& C, const std::optional<TQvScpiParam>&, double V) {
                C.Session.BeginWrite();
                auto& ch = C.Channel();
                // The level is converted from dB to a percentage and handed to the channel. If the
                // channel then holds a different value than the one asked for, the level is
                // reported as out of range, with the dB top in the message.
                const double percent = TQvGen4::Conv_AdBToAmpl(V);
                ch.Set_sinAmplitude(percent);
                if (ch.Amplitude() != percent) {
                    throw TQvScpiError{QvScpiDataOutOfRange, "Data out of range; POWer: at most " +
                                                                 QvScpiFormatNumber(top) + " dB"};
                }
            },
        .Query =
            [](TQvScpiContext& C) {
                // The query converts the stored percentage back to dB, so it answers with what the
                // channel holds rather than with the last value written.
                return QvScpiFormatNumber(TQvGen4::Conv_AmplTodB(C.Channel().Amplitude()));
            },
    });
    Rows.push_back(Property({.Header = "[SOURce#:]PHASe[:ADJust]",
                             .Path = "Ch#.Phase",
                             .Help = "carrier start phase"}));
}

// Each kind's state rows are added before its depth or deviation row. QvScpiFind takes the first
// match, so a bare "AM" or "AM 50" reaches "AM[:STATe]", and only "AM:DEPTh" reaches the depth.
// The same holds for FM and PM.
void AddAmFmPm(std::vector<TQvScpiRow>& Rows) {
    AddModulation(Rows, "AM", QGAFPms_ampl, "amplitude modulation");
    Rows.push_back(Property({.Header = "[SOURce#:]AM[:DEPTh]",
                             .Range = TQvScpiRange{.Note = "in whole %"},
                             .Path = "Ch#.IntModulation.dA",
                             .Help = "internal AM depth, of the carrier amplitude"}));
    AddModulation(Rows, "FM", QGAFPms_freq, "frequency modulation");
    Rows.push_back(Property({.Header = "[SOURce#:]FM[:DEViation]",
                             .Range = TQvScpiRange{.Note = "in whole Hz"},
                             .Path = "Ch#.IntModulation.dF",
                             .Help = "internal FM deviation"}));
    AddModulation(Rows, "PM", QGAFPms_phase, "phase modulation");
    Rows.push_back(Property({.Header = "[SOURce#:]PM[:DEViation]",
                             .Range = TQvScpiRange{.Note = "in whole deg"},
                             .Path = "Ch#.IntModulation.dPh",
                             .Help = "internal PM deviation"}));
    // This is the ExtModulation kind that the external branch of each STATe row sets and tests,
    // and A12 and AB1 use it too.
    Rows.push_back(Property({.Header = "[SOURce#:]EXTernal:TYPE",
                             .Choices = ParamChoices(true),
                             .Path = "Ch#.ExtModulation.Type",
                             .Help = "parameter the external inputs modulate (also A12 and AB1)"}));
    Rows.push_back(Property({.Header = "[SOURce#:]EXTernal:SCALe",
                             .Path = "Ch#.ExtModulation.Scale",
                             .Help = "external modulation depth: each step doubles it"}));
}

void AddSweep(std::vector<TQvScpiRow>& Rows) {
    Rows.push_back(StateRow(
        "[SOURce#:]SWEep[:STATe]", "linear frequency sweep on or off",
        [](TQvScpiContext&, TQvGen4ModesCommon M) { return M == QGMdC_LFM; },
        [](TQvScpiContext&) { return QGMdC_LFM; }));
    // The start shares its path with the carrier frequency, so FREQuency:STARt and FREQuency[:CW]
    // change the same value.
    Rows.push_back(Property({.Header = "[SOURce#:]FREQuency:STARt",
                             .Path = "Ch#.Frequency",
                             .Help = "sweep start: the carrier frequency"}));
    // The sweep takes any top not below the carrier, but above the output's range the frequency
    // word wraps round: the top is refused here, as the GUI does.
    Rows.push_back(Property({.Header = "[SOURce#:]FREQuency:STOP",
                             .Range = TQvScpiRange{.Note = "not below the start, in whole kHz"},
                             .Path = "Ch#.LFM.FreqTop",
                             .Guard = true,
                             .Help = "sweep stop frequency"}));
    Rows.push_back(Property({.Header = "[SOURce#:]SWEep:TIME:RISE",
                             .Range = TQvScpiRange{.Note = "in whole microseconds"},
                             .Path = "Ch#.LFM.Tinc0",
                             .Help = "rise from start to stop"}));
    Rows.push_back(Property({.Header = "[SOURce#:]SWEep:TIME:HIGH",
                             .Range = TQvScpiRange{.Note = "in whole microseconds"},
                             .Path = "Ch#.LFM.Tinc1",
                             .Help = "hold at the stop frequency"}));
    Rows.push_back(Property({.Header = "[SOURce#:]SWEep:TIME:FALL",
                             .Range = TQvScpiRange{.Note = "in whole microseconds"},
                             .Path = "Ch#.LFM.Tdec0",
                             .Help = "fall from stop to start"}));
    Rows.push_back(Property({.Header = "[SOURce#:]SWEep:TIME:LOW",
                             .Range = TQvScpiRange{.Note = "in whole microseconds"},
                             .Path = "Ch#.LFM.Tdec1",
                             .Help = "hold at the start frequency"}));
    // The header has no output suffix and acts on both outputs under one BeginWrite. OFF reverts
    // only the outputs that are sweeping.
    Rows.push_back({
        .Header = "SSWeep[:STATe]",
        .Arg = A::Bool,
        .Help = "synchronised sweep: both outputs sweep, with output 2's times for both",
        .StartUp = "0",
        .Set =
            [](TQvScpiContext& C, const auto&, double V) {
                C.Session.BeginWrite();
                for (int out : {1, 2}) {
                    if (V != 0) {
                        C.Session.SelectMode(out, QGMdC_LFM);
                    } else if (C.Session.SelectedMode(out) == QGMdC_LFM) {
                        C.Session.SelectMode(out, QGMdC_gen);
                    }
                }
            },
        .Query =
            [](TQvScpiContext& C) {
                // The state reads as on only when both outputs are in the sweep mode.
                return std::string(C.Session.SelectedMode(1) == QGMdC_LFM &&
                                           C.Session.SelectedMode(2) == QGMdC_LFM
                                       ? "1"
                                       : "0");
            },
    });
}

void AddKeyingAndMemory(std::vector<TQvScpiRow>& Rows) {
    AddKeying(Rows, "FSKey", QGAFPms_freq, "frequency keying");
    // SOURce carries the output number and FREQuency the symbol number, in the same order as the
    // marks in "Ch#.DDSMod.F#".
    Rows.push_back(Property({.Header = "[SOURce#:]FSKey:FREQuency#",
                             .Path = "Ch#.DDSMod.F#",
                             .Help = "frequency of symbol 1..4"}));
    AddKeying(Rows, "PSKey", QGAFPms_phase, "phase keying");
    Rows.push_back(Property(
        {.Header = "[SOURce#:]PSKey:PHASe#",
         .Path = "Ch#.DDSMod.Ph#",
         .Help = "phase of symbol 1..4 (start-up " + StartUpList("Ch#.DDSMod.Ph#") + ")"}));

    // A waveform played from the synthesizer's memory.
    Rows.push_back(StateRow(
        "[SOURce#:]DMEMory[:STATe]", "frequency or phase modulation from the DDS memory",
        [](TQvScpiContext& C, TQvGen4ModesCommon M) {
            // The state reads as on only when the DDSMod mode runs with the User sub-mode. Turning
            // it on sets User, which makes the keying state rows read as off.
            return M == QGMdC_DDSMod && C.Channel().DDSMod.Mode() == QGTMs_User;
        },
        [](TQvScpiContext& C) {
            C.Channel().DDSMod.SetMode(QGTMs_User);
            return QGMdC_DDSMod;
        }));
    Rows.push_back(Property({.Header = "[SOURce#:]DMEMory:TYPE",
                             .Choices = ParamChoices(false),
                             .Path = "Ch#.DDSMod.Type",
                             .Help = "modulated parameter"}));
    Rows.push_back(Property({.Header = "[SOURce#:]DMEMory:FREQuency",
                             .Path = "Ch#.DDSMod.Fm",
                             .Help = "modulation frequency"}));
    Rows.push_back(Property({.Header = "[SOURce#:]DMEMory:FUNCtion",
                             .Choices = WaveChoices(),
                             .Path = "Ch#.DDSMod.MathFuncType",
                             .Help = "modulating waveform"}));
    Rows.push_back(Property({.Header = "[SOURce#:]DMEMory:FUNCtion:SYMMetry",
                             .Path = "Ch#.DDSMod.CC",
                             .Help = "shape of the triangle or square"}));
    Rows.push_back(Property({.Header = "[SOURce#:]DMEMory:DEViation:FREQuency",
                             .Path = "Ch#.DDSMod.dF",
                             .Help = "frequency deviation"}));
    Rows.push_back(Property({.Header = "[SOURce#:]DMEMory:DEViation:PHASe",
                             .Path = "Ch#.DDSMod.dPh",
                             .Help = "phase deviation"}));
    Rows.push_back(Property({.Header = "[SOURce#:]DMEMory:RAMP",
                             .Path = "Ch#.DDSMod.ContBidiRamp",
                             .Help = "half a sine period played up and down (sine only)"}));
    Rows.push_back(Property({.Header = "[SOURce#:]DMEMory:POINts",
                             .Path = "Ch#.DDSMod.ReadingsCntMin",
                             .Help = "fewest readings per period"}));
}

void AddTuning(std::vector<TQvScpiRow>& Rows) {
    Rows.push_back(StateRow(
        "[SOURce#:]TUNing[:STATe]", "manual tuning from the ADC input on or off",
        [](TQvScpiContext&, TQvGen4ModesCommon M) { return M == QGMdC_tuning; },
        [](TQvScpiContext&) { return QGMdC_tuning; }));
    Rows.push_back(Property({.Header = "[SOURce#:]TUNing:TYPE",
                             .Choices = ParamChoices(true),
                             .Path = "Ch#.Tuner.Type",
                             .Help = "tuned parameter"}));
    Rows.push_back(Property({.Header = "[SOURce#:]TUNing:SCALe",
                             .Path = "Ch#.Tuner.Scale",
                             .Help = "tuning depth: each step doubles it"}));
    Rows.push_back(Property({.Header = "[SOURce#:]TUNing:POLL[:STATe]",
                             .Path = "Ch#.Tuner.ADCTimerEnabled",
                             .Help = "the server polls the ADC while tuning"}));
    Rows.push_back(Property({.Header = "[SOURce#:]TUNing:POLL:INTerval",
                             .Range = TQvScpiRange{.Note = "in whole ms; 0 stops polling"},
                             .Path = "Ch#.Tuner.ADCTimerInterval",
                             .Help = "polling period"}));
    // The ADC is read only on demand here. Complete runs first, so the checks see the state after
    // pending writes.
    Rows.push_back({
        .Header = "[SOURce#:]TUNing:READing",
        .Settable = false,
        .Help = "reads the ADC now: the tuned value in Hz, dB or deg (the output must be tuning)",
        .Query =
            [](TQvScpiContext& C) {
                C.Session.Complete();
                auto& ch = C.Channel();
                // Both conditions must hold: the channel must be in the tuning mode and the link
                // must be active. Otherwise the query fails with a settings conflict.
                if (ch.Mode() != QGMdC_tuning || !C.Gen.Active()) {
                    throw TQvScpiError{QvScpiSettingsConflict,
                                       "Settings conflict; the output is not tuning"};
                }
                // BeforeAdcRead is an optional host hook and is called only when the host set one.
                if (C.Session.Host().BeforeAdcRead) {
                    C.Session.Host().BeforeAdcRead();
                }
                ch.Tuner.GetADCValue();
                return QvScpiFormatNumber(ch.Tuner.Reading());
            },
    });
}

void AddOthers(std::vector<TQvScpiRow>& Rows) {
    Rows.push_back(
        Property({.Header = "DUPLex[:STATe]",
                  .Path = "Options.EnableDuplexIntMod",
                  .Help = "with both outputs in internal modulation, output 1's drives both"}));
    // The string parameter's text goes to the session unchanged. The rules on file names stated in
    // the help are the session's to keep.
    Rows.push_back({
        .Header = "MMEMory:STORe:STATe",
        .Arg = A::String,
        .Queryable = false,
        .Help = "saves the set-up as a settings file: a plain file name, in the server's folder "
                "(no link, no name beginning with '.')",
        .Set = [](TQvScpiContext& C, const auto& P, double) { C.Session.StoreState(P->Text); },
    });
    Rows.push_back({
        .Header = "MMEMory:LOAD:STATe",
        .Arg = A::String,
        .Queryable = false,
        .Help = "loads a settings file from the server's folder",
        .Set = [](TQvScpiContext& C, const auto& P, double) { C.Session.LoadState(P->Text); },
    });
    Rows.push_back({
        .Header = "DIAGnostic:SNAPshot",
        .Settable = false,
        .Help = "the virtual instrument's state as one line of JSON (virtual device only)",
        .Query =
            [](TQvScpiContext& C) {
                C.Session.Complete();
                // Only a host that provides Snapshot has a virtual instrument. Any other host gets
                // the hardware-missing error.
                if (!C.Session.Host().Snapshot) {
                    throw TQvScpiError{QvScpiHardwareMissing,
                                       "Hardware missing; no virtual instrument"};
                }
                return C.Session.Host().Snapshot();
            },
    });
}

// The order here is the order of lookup and of the documentation. Because QvScpiFind returns the
// first match, a row added earlier takes any header that a later pattern would also match. A
// Property mismatch throws during this build.
std::vector<TQvScpiRow> BuildRows() {
    std::vector<TQvScpiRow> rows;
    AddCommon(rows);          // IEEE 488.2 common commands
    AddSystem(rows);          // errors, version, reference clock
    AddCarrier(rows);         // outputs and carriers
    AddAmFmPm(rows);          // AM, FM, PM
    AddSweep(rows);           // the linear sweep
    AddKeyingAndMemory(rows); // keying and waveforms from the synthesizer's memory
    AddTuning(rows);          // manual tuning from the ADC input
    AddOthers(rows);          // both outputs, settings files, the virtual instrument
    return rows;
}

struct TCompiled {
    // Points into the static vector that QvScpiRows returns. That vector is built once and never
    // changed, so the pointer stays valid.
    const TQvScpiRow* Row;
    TPattern Pattern;
};

const std::vector<TCompiled>& Compiled() {
    // The patterns are parsed on the first call only. Initialising a function-local static is
    // thread-safe in C++11 and later.
    static const std::vector<TCompiled> all = [] {
        std::vector<TCompiled> c;
        for (const auto& r : QvScpiRows()) {
            c.push_back({&r, ParsePattern(r.Header)});
        }
        return c;
    }();
    return all;
}

// Only '|' is escaped, because it is the only character that breaks the table. Other Markdown
// characters pass through unchanged.
std::string Escape(std::string Text) {
    // A '|' would end a Markdown table cell.
    std::string out;
    for (char c : Text) {
        if (c == '|') {
            out += "\\|";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// The first '#' becomes B for the suffix 2 and A for anything else, and each later '#' becomes its
// number. A missing suffix counts as 1. For example, "Ch#.DDSMod.T#" with {2, 3} gives
// "ChB.DDSMod.T3", and with {} it gives "ChA.DDSMod.T1".
std::string QvScpiPathName(const TQvScpiRow& Row, const std::vector<int>& Suffixes) {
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
    return name;
}

// Kind selects which alternative of the variant is read, and std::get throws bad_variant_access
// when Value holds another one. Numbers are divided by the row's scale to return to the wire unit.
// For example, a stored 400 with scale 1e-3 is answered as "400000".
std::string QvScpiAnswer(const TQvScpiRow& Row, TQvGen4Kind Kind, const TQvGen4Value& Value) {
    switch (Kind) {
    case TQvGen4Kind::Bool: {
        const std::int64_t v = std::get<bool>(Value) ? 1 : 0;
        // A Bool row with choices answers with the name of the choice whose value is 0 or 1, so
        // UseExtTimes is answered as INT or EXT.
        for (const auto& c : Row.Choices) { // a choice of two: INT or EXT
            if (c.Value == v) {
                return ChoiceShort(c.Name);
            }
        }
        return v ? "1" : "0";
    }
    case TQvGen4Kind::Int:
        return QvScpiFormatNumber(static_cast<double>(std::get<std::int64_t>(Value)) / Row.Scale);
    case TQvGen4Kind::Double:
        return QvScpiFormatNumber(std::get<double>(Value) / Row.Scale);
    case TQvGen4Kind::Enum:
        for (const auto& c : Row.Choices) {
            if (c.Value == std::get<std::int64_t>(Value)) {
                return ChoiceShort(c.Name);
            }
        }
        // An enum value that no choice names is answered as its bare number.
        return std::to_string(std::get<std::int64_t>(Value));
    }
    return {};
}

const std::vector<TQvScpiRow>& QvScpiRows() {
    // Built on the first call. Property checks that throw here surface at that call.
    static const std::vector<TQvScpiRow> rows = BuildRows();
    return rows;
}

const TQvScpiRow* QvScpiFind(const TQvScpiCommand& Cmd, std::vector<int>& Suffixes,
                             bool& SuffixError) {
    // SuffixError is cleared on every call. Suffixes is written only when a row is found.
    SuffixError = false;
    for (const auto& c : Compiled()) {
        if (c.Pattern.Common != Cmd.Common) {
            continue;
        }
        std::vector<int> s;
        if (!Matches(c.Pattern.Nodes, 0, Cmd.Nodes, 0, s)) {
            continue;
        }
        // A row whose pattern fits but which lacks the requested form is skipped, and the search
        // goes on to later rows.
        if (Cmd.Query ? !c.Row->Queryable : !c.Row->Settable) {
            continue;
        }
        // Suffix limits are checked only after a row has matched, and the row is still returned. A
        // caller can therefore tell a suffix out of range, such as OUTPut3, from an unknown
        // header.
        for (std::size_t i = 0; i < s.size(); ++i) {
            const int max = i == 0 ? 2 : 4; // the output, then a symbol
            if (s[i] < 1 || s[i] > max) {
                SuffixError = true;
            }
        }
        Suffixes = std::move(s);
        return c.Row;
    }
    return nullptr;
}

// Writes the fixed introduction, one table line for each row in table order, then the fixed lists
// of errors and connections.
std::string QvScpiMarkdown() {
    std::ostringstream md;
    md << "# SCPI commands of `qvgen4ctl serve`\n\n"
          "Generated from the command table in scpi/QvScpiCommands.cpp (`qvscpi_doc > "
          "docs/scpi.md`); a test fails when this file and the table differ.\n\n"
          "Upper-case letters are the short form; `[ ]` marks an optional node; `#` is a "
          "numeric suffix: the output 1 or 2 (1 when left out), or in keying a symbol 1..4. "
          "Every command with a query form answers `HEADER?`; numbers are answered in the unit "
          "shown. Numbers take the unit suffixes HZ, KHZ, MHZ, GHZ; S, MS, US, NS; DB; DEG; PCT "
          "and, where a range is shown, MIN, MAX and DEF (also as `HEADER? MIN`). Booleans are "
          "ON, OFF, 1 or 0; choices are answered in their short form.\n\n"
          "| Command | Forms | Parameter | Range | Start-up | Description |\n"
          "|---|---|---|---|---|---|\n";
    for (const auto& r : QvScpiRows()) {
        // A row that is only queryable, like SYSTem:ERRor:COUNt, shows "query".
        std::string forms = r.Settable && r.Queryable ? "set, query" : r.Settable ? "set" : "query";
        std::string param;
        switch (r.Arg) {
        case TQvScpiArg::None:
            break;
        case TQvScpiArg::Number:
            param = "number";
            if (r.Unit != TQvScpiUnit::None) {
                param += " (" + std::string(QvScpiUnitName(r.Unit)) + ")";
            }
            break;
        case TQvScpiArg::Bool:
            param = "ON/OFF";
            break;
        case TQvScpiArg::Choice:
            // Choices are listed by their full names, which carry the capitals that mark the short
            // forms.
            for (const auto& c : r.Choices) {
                param += (param.empty() ? "" : ", ") + c.Name;
            }
            break;
        case TQvScpiArg::String:
            param = "\"file\"";
            break;
        }
        std::string def;
        // The Start-up column comes from the range's Def alone, so rows without a numeric range,
        // or whose outputs or symbols disagree on the default, show it empty.
        if (r.Range && r.Range->Def) {
            def = QvScpiFormatNumber(*r.Range->Def);
        }
        // The header is written inside backticks without escaping. Parameter, range and help texts
        // are escaped.
        md << "| `" << r.Header << "` | " << forms << " | " << Escape(param) << " | "
           << Escape(QvScpiRangeText(r)) << " | " << def << " | " << Escape(r.Help) << " |\n";
    }
    md << "\nErrors (`SYSTem:ERRor?`): -100 command error, -101 invalid character, -102 syntax "
          "error, -104 data type error, -108 parameter not allowed, -109 missing parameter, -112 "
          "program mnemonic too long (over 12 characters), -113 undefined header, -114 header "
          "suffix out of range, -120 numeric data error, -131 "
          "invalid suffix, -141 invalid character data, -150 string data error, -221 settings "
          "conflict, -222 data out of range (with the allowed range), -224 illegal parameter "
          "value, -225 out of memory, -241 hardware missing, -256 file name not found, -257 file "
          "name error, -350 "
          "queue overflow, -363 input buffer overrun (a line over 64 KiB); and the device's own: "
          "100 link or update failure, 101 settings file "
          "failure, 102 no polling timer (with the generator's Russian message; after a link "
          "failure, the link's own reason follows it), 200 over-modulation. A message that "
          "repeats a client's bytes shows those that are not UTF-8 text as `\\xHH`.\n";
    md << "\n## Connections\n\n"
          "The server listens on the address of `--listen` only (the loopback address unless "
          "told otherwise), with every protocol below, and all of them share one session: one "
          "command table, one error queue, one set of status registers, one controller at a "
          "time.\n\n"
          "- **Raw socket** (`--listen ADDRESS:PORT`, default port 5025; VISA "
          "`TCPIP::HOST::5025::SOCKET`, `lxi scpi --raw`): one line per program message, ended "
          "by a newline; each query's answer is one line. A second client while one is "
          "connected gets one `-221` line and is closed.\n"
          "- **VXI-11 core channel** (`--vxi11 PORT`, by default a port the system chooses; "
          "VISA `TCPIP::HOST::INSTR` or `TCPIP::HOST::inst0::INSTR`, `lxi scpi`): device name "
          "`inst0`. Supported: `create_link` (announces `maxRecvSize` 65536), `device_write` "
          "(a message ends with the END flag; at most 64 KiB, longer ones are dropped with "
          "-363), `device_read` (request size, term character, END on the last byte of an "
          "answer; with no answer pending it returns I/O timeout at once), `device_readstb` "
          "(the status byte, with 16 while an answer waits), `device_clear` (drops the "
          "unread answer and the message being received), `device_remote`, `device_local`, "
          "`device_lock`, `device_unlock`, `destroy_link`. Not supported (error 8, operation "
          "not supported): `device_trigger`, `device_docmd`, `device_enable_srq`, "
          "`create_intr_chan`; the abort channel and the interrupt channel are not supported "
          "(`create_link` announces abort port 0). A new message while an answer is unread "
          "drops the answer with -410 (query interrupted).\n"
          "- **The lock is the controller's place.** A link takes it when it is made, or with "
          "its first operation, if nobody holds it; `device_unlock` or `destroy_link` (or the "
          "connection closing) gives it up. While a raw client is connected, or another link "
          "holds it, a link's operations wait up to their lock time-out when they ask to wait, "
          "and then (or at once) fail with error 11 (device locked by another link); while a "
          "link holds it, a raw client is refused with `-221`.\n"
          "- **Port mapper** (`--portmap PORT`, default 111, on TCP and UDP): answers where the "
          "core channel is (version 2 GETPORT, versions 3 and 4 GETADDR) and the indirect call "
          "that `lxi discover` broadcasts. Where port 111 is taken or not the server's to bind, "
          "the core channel is registered with the system's rpcbind instead; where neither "
          "works, one line on stderr says that VXI-11 clients cannot find the server.\n"
          "- **mDNS/DNS-SD**: where the Avahi daemon runs and the server listens on a network "
          "address, `_scpi-raw._tcp` and `_vxi-11._tcp` are announced under the instrument's "
          "name from `*IDN?`.\n\n"
          "Sharing a generator on a lab network, and what anyone who reaches the ports can do: "
          "`docs/lab-network.md`.\n";
    return md.str();
}

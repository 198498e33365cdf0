/*
 * Builds the SCPI command table of a two-output generator, finds the row a parsed command names,
 * and renders that table as a Markdown reference. Each row pairs a header pattern with either a
 * property path of the generator model (with unit, scale and range) or its own Set and Query
 * functions, which act through the session and the selected output's channel. ParsePattern splits
 * header text into long and short node forms; Compiled caches one pattern per row; QvScpiFind runs
 * the backtracking Matches over them in table order and collects numeric suffixes, the output
 * first and then a symbol. The custom setters here that switch modes or change the carrier level
 * call Session.BeginWrite before they change anything, and the queries that read hardware call
 * Session.Complete first.
 */
#include "QvScpiCommands.h"

#include "QvCtlValue.h"
#include "QvGen4.h"
#include "QvGen4StartValues.h"
#include "QvScpiSession.h"

#include <cmath>
#include <cstdio>
#include <sstream>

// Output 2 picks channel B; every other output number, 1 included, picks channel A, so an
// unchecked suffix never yields an invalid reference.
TQvGen4Channel& TQvScpiContext::Channel() const {
    return Output() == 2 ? static_cast<TQvGen4Channel&>(Gen.ChB)
                         : static_cast<TQvGen4Channel&>(Gen.ChA);
}

// Returns the text printed after numbers in ranges and in the parameter column; None and any value
// outside the enumeration give an empty string.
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

// Prints the value with 12 significant digits and parses that text back, so the final formatting
// sees the rounded double. For example 0.30000000000000004 prints as "0.3" and comes back as 0.3.
std::string QvScpiFormatNumber(double Value) {
    // 12 significant digits hide the binary residue of unit conversions (1e-6 s as µs and back)
    // and keep every value the model can hold.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", Value);
    double rounded = std::strtod(buf, nullptr);
    // Negative zero compares equal to 0, so this test also catches it.
    if (rounded == 0) {
        rounded = 0; // no "-0"
    }
    return QvCtlFormatDouble(rounded);
}

// Builds the Range column, for example "0 to 100 %", "at least X", or "at most X dB, relative to
// full scale". The default value is never part of this text, and a row without a range gives an
// empty string.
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
    // The unit is added only after a printed bound, so a range with only a note (such as the SCALe
    // rows) shows no unit.
    if (!text.empty() && !unit.empty()) {
        text += " " + unit;
    }
    if (!r.Note.empty()) {
        // A note follows the bounds after a comma, or stands alone when no bound was printed.
        text += text.empty() ? r.Note : ", " + r.Note;
    }
    return text;
}

namespace {

// --- Header patterns ---

struct TPatternNode {
    // Long holds the whole mnemonic in upper case; Short keeps only the characters written in
    // upper case or as digits. So "SOURce" gives "SOURCE" and "SOUR", and "A12" gives "A12" for
    // both.
    std::string Long, Short; // upper case
    // Set for nodes written inside brackets; Matches may skip them.
    bool Optional = false;
    // Set when the header writes '#' after the node, meaning it takes a numeric suffix.
    bool Suffixed = false;
};

// Common marks '*' headers, which QvScpiFind matches only against commands parsed as common.
struct TPattern {
    bool Common = false;
    std::vector<TPatternNode> Nodes;
};

// "[SOURce#:]FREQuency[:CW]" into its nodes.
TPattern ParsePattern(std::string_view Header) {
    TPattern p;
    // A common header becomes a single node whose long and short forms are both the text after
    // '*'. So "*IDN" accepts only "IDN".
    if (!Header.empty() && Header[0] == '*') {
        p.Common = true;
        p.Nodes.push_back({std::string(Header.substr(1)), std::string(Header.substr(1))});
        return p;
    }
    bool optional = false;
    TPatternNode node;
    // Adds the node being built only when it has a name, so the empty gaps in "[:" and "]:" add
    // nothing. The bracket state at flush time decides Optional; the reset afterwards keeps
    // Suffixed from spilling into the next node.
    auto flush = [&] {
        if (!node.Long.empty()) {
            node.Optional = optional;
            p.Nodes.push_back(node);
        }
        node = {};
    };
    // Trace of "[SOURce#:]FREQuency[:CW]": '[' sets optional; ':' flushes SOURCE as optional and
    // suffixed; ']' clears optional; '[' flushes FREQUENCY as required; ']' flushes CW as
    // optional. The result is three nodes.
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
            node.Suffixed = true;
        } else {
            node.Long += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // The character itself is used here; it is already upper case or a digit, so Short
            // stays upper case.
            if (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(c)) {
                node.Short += c;
            }
        }
    }
    flush();
    return p;
}

// Recursive backtracking match of pattern nodes from Pi against input nodes from Ii. It fills
// Suffixes with one entry per suffixed pattern node it passes. Pattern forms are upper case and
// compared with ==, so only upper-case input names can match.
bool Matches(const std::vector<TPatternNode>& P, std::size_t Pi, const std::vector<TQvScpiNode>& In,
             std::size_t Ii, std::vector<int>& Suffixes) {
    // The pattern is used up; it matches only if the input is used up too. Extra input nodes fail
    // the match.
    if (Pi == P.size()) {
        return Ii == In.size();
    }
    const TPatternNode& pn = P[Pi];
    if (Ii < In.size()) {
        const TQvScpiNode& in = In[Ii];
        const bool nameOk = in.Name == pn.Long || in.Name == pn.Short;
        // A node without '#' accepts no suffix or an explicit 1, so "FREQ2" fails against
        // FREQuency. Any suffix on a '#' node passes here; QvScpiFind checks its range later.
        const bool suffixOk = pn.Suffixed || !in.Suffix || *in.Suffix == 1;
        if (nameOk && suffixOk) {
            // Remembers the suffix count so a failed deeper attempt can be undone before the skip
            // branch is tried.
            const std::size_t mark = Suffixes.size();
            if (pn.Suffixed) {
                // A missing suffix counts as 1, for example output 1.
                Suffixes.push_back(in.Suffix.value_or(1));
            }
            if (Matches(P, Pi + 1, In, Ii + 1, Suffixes)) {
                return true;
            }
            Suffixes.resize(mark);
        }
    }
    // An optional node is skipped only after consuming it failed. A skipped suffixed node still
    // records 1, so the output suffix stays at index 0. Example: "FREQ" against
    // "[SOURce#:]FREQuency[:CW]" skips SOURce (pushing 1), matches FREQuency, skips CW, and gives
    // Suffixes {1}.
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

const TQvScpiRange TimeRangeLFM{TQvGen4LFM::TIME_BOT / 1e6, TQvGen4LFM::TIME_TOP / 1e6,
                                std::nullopt, "in whole microseconds"};

// Choices in the order frequency, amplitude (only when asked), phase. The DDS-memory type leaves
// amplitude out.
std::vector<TQvScpiChoice> ParamChoices(bool WithAmplitude) {
    std::vector<TQvScpiChoice> c{{"FREQuency", QGAFPms_freq}};
    if (WithAmplitude) {
        c.push_back({"AMPLitude", QGAFPms_ampl});
    }
    c.push_back({"PHASe", QGAFPms_phase});
    return c;
}

// Maps waveform names to the model's function types; SQUare maps to the rectangle function.
std::vector<TQvScpiChoice> WaveChoices() {
    return {{"SINusoid", QMFT_sin}, {"TRIangle", QMFT_triangle}, {"SQUare", QMFT_rect}};
}

// Also read back by the MODE query, which turns a mode value into the short form of the first
// entry with that value.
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

// A row that reads and writes a property of the path table.
TQvScpiRow PathRow(std::string Header, std::string Path, TQvScpiArg Arg, TQvScpiUnit Unit,
                   double Scale, std::optional<TQvScpiRange> Range, std::string Help,
                   std::vector<TQvScpiChoice> Choices = {}) {
    // Fills only the fields given. Where a model constant is multiplied by a factor to give the
    // range, Scale is the inverse factor: 1e3 and 1e-3 for frequency, 1e6 and 1e-6 for the
    // reference.
    TQvScpiRow r;
    r.Header = std::move(Header);
    r.Path = std::move(Path);
    r.Arg = Arg;
    r.Unit = Unit;
    r.Scale = Scale;
    r.Range = std::move(Range);
    r.Help = std::move(Help);
    r.Choices = std::move(Choices);
    return r;
}

// A range with both bounds; the start-up value may be absent.
TQvScpiRange Span(double Min, double Max, std::optional<double> Def, std::string Note = {}) {
    return {Min, Max, Def, std::move(Note)};
}

// Whether the output's mode (or the one it runs once switched on) satisfies Is.
using TModeTest = std::function<bool(TQvScpiContext&, TQvGen4ModesCommon)>;

// ON selects a mode after Prepare set its sub-object; OFF goes back to the plain carrier when
// the mode is the one this row switches.
TQvScpiRow StateRow(std::string Header, std::string Help, TModeTest Is,
                    std::function<TQvGen4ModesCommon(TQvScpiContext&)> Prepare) {
    // Builds an on/off row. ON begins a write and then calls Prepare, so the sub-object changes
    // Prepare makes fall inside that write before SelectMode. OFF writes only when Is holds for
    // the selected mode. Turning AM off while the output sweeps therefore changes nothing.
    TQvScpiRow r;
    r.Header = std::move(Header);
    r.Arg = TQvScpiArg::Bool;
    r.Help = std::move(Help);
    r.Set = [Is, Prepare](TQvScpiContext& C, const std::optional<TQvScpiParam>&, double On) {
        const int out = C.Output();
        if (On != 0) {
            C.Session.BeginWrite();
            C.Session.SelectMode(out, Prepare(C));
        } else if (Is(C, C.Session.SelectedMode(out))) {
            C.Session.BeginWrite();
            C.Session.SelectMode(out, QGMdC_gen);
        }
    };
    // Answers "1" only when the selected mode, not the running one, passes Is.
    r.Query = [Is](TQvScpiContext& C) {
        return Is(C, C.Session.SelectedMode(C.Output())) ? std::string("1") : std::string("0");
    };
    return r;
}

// True for plain external modulation and for the A12 and AB1 forms.
bool IsExternal(TQvGen4ModesCommon M) {
    return M == QGMdC_ExtModulation || M == QGMdC_ExtModulationA12 || M == QGMdC_ExtModulationAB1;
}

// AM, FM or PM of the output, from the source the output's modulation takes.
void AddModulation(std::vector<TQvScpiRow>& Rows, const std::string& Name, TQvGen4AFPModes Type,
                   const std::string& What) {
    // Adds the rows STATe, SOURce, INTernal:FREQuency, INTernal:FUNCtion and
    // INTernal:FUNCtion:SYMMetry for one of AM, FM or PM.
    const std::string node = "[SOURce#:]" + Name;
    Rows.push_back(StateRow(
        node + "[:STATe]", What + " on or off; SOURce chooses internal or external",
        [Type](TQvScpiContext& C, TQvGen4ModesCommon M) {
            // Internal modulation counts only when its type is this row's; any of the three
            // external modes counts when the external type matches.
            const auto& ch = C.Channel();
            return (M == QGMdC_IntModulation && ch.IntModulation.Type() == Type) ||
                   (IsExternal(M) && ch.ExtModulation.Type() == Type);
        },
        [Type](TQvScpiContext& C) {
            auto& ch = C.Channel();
            // The session's per-output source flag decides which sub-object gets the type and
            // which mode ON selects.
            if (C.Session.ExternalSource(C.Output())) {
                ch.ExtModulation.SetType(Type);
                // A12 and AB1 keep their kind of external modulation.
                const auto m = C.Session.SelectedMode(C.Output());
                return IsExternal(m) ? m : QGMdC_ExtModulation;
            }
            ch.IntModulation.SetType(Type);
            return QGMdC_IntModulation;
        }));
    TQvScpiRow src;
    src.Header = node + ":SOURce";
    src.Arg = TQvScpiArg::Choice;
    // Choice values 0 and 1; the setter treats any nonzero value as external.
    src.Choices = {{"INTernal", 0}, {"EXTernal", 1}};
    src.Help = "where the modulating signal comes from (one setting for AM, FM and PM of the "
               "output)";
    // Changes only the session's flag; the running mode is left alone until a STATe ON selects
    // again.
    src.Set = [](TQvScpiContext& C, const std::optional<TQvScpiParam>&, double V) {
        C.Session.BeginWrite();
        C.Session.SetExternalSource(C.Output(), V != 0);
    };
    src.Query = [](TQvScpiContext& C) {
        return std::string(C.Session.ExternalSource(C.Output()) ? "EXT" : "INT");
    };
    Rows.push_back(std::move(src));
    Rows.push_back(PathRow(node + ":INTernal:FREQuency", "Ch#.IntModulation.Fm", TQvScpiArg::Number,
                           TQvScpiUnit::Hertz, 1,
                           Span(TQvGen4IntModulation::FREQ_MOD_BOT,
                                TQvGen4IntModulation::FREQ_MOD_TOP, 1000, "in whole Hz"),
                           "modulation frequency (one for AM, FM and PM of the output)"));
    Rows.push_back(PathRow(node + ":INTernal:FUNCtion", "Ch#.IntModulation.MathFuncType",
                           TQvScpiArg::Choice, TQvScpiUnit::None, 1, std::nullopt,
                           "modulating waveform (one for AM, FM and PM of the output)",
                           WaveChoices()));
    // Entered as 0 to 100 % with a scale of 0.01; start-up 50.
    Rows.push_back(PathRow(node + ":INTernal:FUNCtion:SYMMetry", "Ch#.IntModulation.CC",
                           TQvScpiArg::Number, TQvScpiUnit::Percent, 0.01, Span(0, 100, 50),
                           "shape of the triangle or square (one for AM, FM and PM)"));
}

// Row order matters twice: QvScpiFind returns the first row that matches, and the Markdown lists
// rows in this order.
std::vector<TQvScpiRow> BuildRows() {
    using A = TQvScpiArg;
    using U = TQvScpiUnit;
    using Ch = TQvGen4Channel;
    std::vector<TQvScpiRow> rows;
    // Adds a row with both forms given explicitly and returns a reference to it. The reference is
    // valid only until the next push_back, so callers set extra fields, such as Range, at once.
    auto custom = [&rows](std::string Header, A Arg, std::string Help, bool Settable,
                          bool Queryable, auto Set, auto Query) -> TQvScpiRow& {
        TQvScpiRow r;
        r.Header = std::move(Header);
        r.Arg = Arg;
        r.Help = std::move(Help);
        r.Settable = Settable;
        r.Queryable = Queryable;
        r.Set = Set;
        r.Query = Query;
        rows.push_back(std::move(r));
        return rows.back();
    };
    using TSet = std::function<void(TQvScpiContext&, const std::optional<TQvScpiParam>&, double)>;
    using TQuery = std::function<std::string(TQvScpiContext&)>;
    // Empty functions stand in for the form a row does not offer; its Settable or Queryable flag
    // is false.
    const TSet noSet;
    const TQuery noQuery;

    // --- IEEE 488.2 common commands ---
    custom("*IDN", A::None, "maker, model, serial number (0), program version", false, true, noSet,
           [](TQvScpiContext& C) { return "Sivalon,Zh7-TN4/90,0," + C.Session.Host().Version; });
    // The setter's argument types are deduced by the generic lambda; it ignores the parameter and
    // the value.
    custom(
        "*RST", A::None, "start-up set-up, both outputs off", true, false,
        [](TQvScpiContext& C, const auto&, double) { C.Session.Reset(); }, noQuery);
    custom(
        "*CLS", A::None, "clears the error queue and the event status", true, false,
        [](TQvScpiContext& C, const auto&, double) { C.Session.ClearStatus(); }, noQuery);
    {
        // The value is truncated by int(); the range allows whole numbers from 0 to 255.
        auto& r = custom(
            "*ESE", A::Number, "event status enable mask", true, true,
            [](TQvScpiContext& C, const auto&, double V) { C.Session.Ese = int(V); },
            [](TQvScpiContext& C) { return std::to_string(C.Session.Ese); });
        r.Range = Span(0, 255, 0, "whole numbers");
    }
    // Returns the session's event status value as decimal text.
    custom("*ESR", A::None, "event status register, read and cleared", false, true, noSet,
           [](TQvScpiContext& C) { return std::to_string(C.Session.EventStatus()); });
    // Both forms first wait in Complete, so the bit is set and the "1" is returned only after
    // pending writes.
    custom(
        "*OPC", A::None,
        "set: operation complete bit once the update cycle is written; query: 1 after it", true,
        true,
        [](TQvScpiContext& C, const auto&, double) {
            C.Session.Complete();
            C.Session.SetOperationComplete();
        },
        [](TQvScpiContext& C) {
            C.Session.Complete();
            return std::string("1");
        });
    // Only waits; unlike *OPC, it sets no status bit.
    custom(
        "*WAI", A::None, "waits until the update cycle is written", true, false,
        [](TQvScpiContext& C, const auto&, double) { C.Session.Complete(); }, noQuery);
    {
        auto& r = custom(
            "*SRE", A::Number, "service request enable mask", true, true,
            [](TQvScpiContext& C, const auto&, double V) { C.Session.Sre = int(V); },
            [](TQvScpiContext& C) { return std::to_string(C.Session.Sre); });
        r.Range = Span(0, 255, 0, "whole numbers");
    }
    custom("*STB", A::None, "status byte: 4 error queue not empty, 32 event summary, 64 request",
           false, true, noSet,
           [](TQvScpiContext& C) { return std::to_string(C.Session.StatusByte()); });
    // Waits for pending writes first, so the answer reflects the link after them: "0" when active,
    // "1" when not.
    custom("*TST", A::None, "self-test: 0 when the instrument's link is open, 1 otherwise", false,
           true, noSet, [](TQvScpiContext& C) {
               C.Session.Complete();
               return std::string(C.Gen.Active() ? "0" : "1");
           });

    // --- System ---
    custom("SYSTem:ERRor[:NEXT]", A::None, "oldest error: code,\"message\"; 0,\"No error\"", false,
           true, noSet, [](TQvScpiContext& C) { return C.Session.PopError(); });
    // Count as decimal text from the session.
    custom("SYSTem:ERRor:COUNt", A::None, "errors in the queue", false, true, noSet,
           [](TQvScpiContext& C) { return std::to_string(C.Session.ErrorCount()); });
    // A fixed string, not read from the host.
    custom("SYSTem:VERSion", A::None, "SCPI version", false, true, noSet,
           [](TQvScpiContext&) { return std::string("1999.0"); });
    // A boolean path row with no range or unit.
    rows.push_back(PathRow("SYSTem:REFerence:EXTernal[:STATe]", "UseExtRefFreq", A::Bool, U::None,
                           1, std::nullopt,
                           "external reference clock; off restores 25 MHz and the multiplier 16"));
    // The range is shown in Hz, the model constants times 1e6, while Scale is 1e-6.
    rows.push_back(
        PathRow("SYSTem:REFerence:FREQuency", "RefFreq", A::Number, U::Hertz, 1e-6,
                Span(TQvGen4::REFFREQ_MIN * 1e6, TQvGen4::REFFREQ_MAX * 1e6,
                     TQvGen4::REFFREQ_DEF * 1e6, "taken only with the external reference on"),
                "reference clock frequency"));
    // A unitless multiplier with the model's own limits and start-up value.
    rows.push_back(PathRow(
        "SYSTem:REFerence:MULTiplier", "FreqScale", A::Number, U::None, 1,
        Span(TQvGen4::FREQSCALE_MIN, TQvGen4::FREQSCALE_MAX, TQvGen4::FREQSCALE_DEF,
             "taken only with the external reference on; above the range it is taken as 20"),
        "multiplier of the reference clock"));
    // Changes only whether over-modulation is reported.
    rows.push_back(PathRow("SYSTem:OMODulation:NOTify", "Options.OverModulationNotify", A::Bool,
                           U::None, 1, std::nullopt,
                           "report over-modulation as error 200 (the level is not changed)"));

    // --- Outputs and carriers ---
    custom(
        "OUTPut#[:STATe]", A::Bool, "output on (runs the output's mode) or off", true, true,
        [](TQvScpiContext& C, const auto&, double V) {
            // Begins a write, then switches the output on or off through the session.
            C.Session.BeginWrite();
            C.Session.SetOutput(C.Output(), V != 0);
        },
        [](TQvScpiContext& C) { return std::string(C.Channel().Mode() != QGMdC_off ? "1" : "0"); });
    {
        // MODE selects any entry of ModeChoices; the value V is the chosen entry's enumeration
        // value cast back to a mode.
        auto& r = custom(
            "[SOURce#:]MODE", A::Choice,
            "the output's mode: CW carrier, TUNing, INTernal/EXTernal modulation, A12 (output 1 "
            "from inputs 1 and 2), AB1 (both outputs from input 1), SWEep, DDS memory or keying",
            true, true,
            [](TQvScpiContext& C, const auto&, double V) {
                C.Session.BeginWrite();
                C.Session.SelectMode(C.Output(), static_cast<TQvGen4ModesCommon>(V));
            },
            [](TQvScpiContext& C) {
                // Example: a selected sweep mode finds "SWEep" and answers "SWE". A mode missing
                // from the list answers "CW".
                const auto m = C.Session.SelectedMode(C.Output());
                for (const auto& c : ModeChoices()) {
                    if (c.Value == m) {
                        return ParsePattern(c.Name).Nodes[0].Short;
                    }
                }
                return std::string("CW");
            });
        r.Choices = ModeChoices();
    }
    // Frequency in Hz, model value in kHz by the 1e3 factors; start-up 1 MHz.
    rows.push_back(PathRow("[SOURce#:]FREQuency[:CW]", "Ch#.Frequency", A::Number, U::Hertz, 1e-3,
                           Span(Ch::FREQUENCY_BOT * 1e3, Ch::FREQUENCY_TOP * 1e3, 1e6),
                           "carrier frequency"));
    {
        TQvScpiRow r;
        r.Header = "[SOURce#:]POWer[:LEVel][:IMMediate][:AMPLitude]";
        r.Arg = A::Number;
        r.Unit = U::Decibel;
        // No lower bound is given; the top is the level of the largest amplitude in dB, and the
        // start-up is 0.
        r.Range = TQvScpiRange{std::nullopt, TQvGen4::Conv_AmplTodB(Ch::AMPL_TOP), 0,
                               "relative to full scale"};
        r.Help = "carrier level";
        r.Set = [](TQvScpiContext& C, const std::optional<TQvScpiParam>&, double V) {
            C.Session.BeginWrite();
            auto& ch = C.Channel();
            // Converts dB to the model's amplitude and reads it back after setting. Any
            // difference, from clamping or refusal, raises data out of range. The write has
            // already begun when the error is thrown.
            const double percent = TQvGen4::Conv_AdBToAmpl(V);
            ch.Set_sinAmplitude(percent);
            if (ch.Amplitude() != percent) {
                throw TQvScpiError{QvScpiDataOutOfRange, "Data out of range; POWer: at most 0 dB"};
            }
        };
        r.Query = [](TQvScpiContext& C) {
            return QvScpiFormatNumber(TQvGen4::Conv_AmplTodB(C.Channel().Amplitude()));
        };
        rows.push_back(std::move(r));
    }
    // Lower bound from the model; the upper limit appears only in the note, as an exclusive bound.
    rows.push_back(PathRow("[SOURce#:]PHASe[:ADJust]", "Ch#.Phase", A::Number, U::Degree, 1,
                           TQvScpiRange{Ch::PHASE_BOT, std::nullopt, 0,
                                        "below " + QvScpiFormatNumber(Ch::PHASE_TOP) + " deg"},
                           "carrier start phase"));

    // --- AM, FM, PM ---
    AddModulation(rows, "AM", QGAFPms_ampl, "amplitude modulation");
    // A bare "AM" header also matches the AM[:STATe] row added just before, and that row comes
    // first. Depth is therefore reached only with :DEPTh written out; the same holds for FM and PM
    // deviation.
    rows.push_back(PathRow("[SOURce#:]AM[:DEPTh]", "Ch#.IntModulation.dA", A::Number, U::Percent, 1,
                           Span(0, TQvGen4IntModulation::DEVIAT_AMPL_MAX, 50, "in whole %"),
                           "internal AM depth, of the carrier amplitude"));
    AddModulation(rows, "FM", QGAFPms_freq, "frequency modulation");
    // Deviation in whole Hz, from 0 to the model's maximum.
    rows.push_back(PathRow("[SOURce#:]FM[:DEViation]", "Ch#.IntModulation.dF", A::Number, U::Hertz,
                           1, Span(0, TQvGen4IntModulation::DEVIAT_FREQ_MAX, 100, "in whole Hz"),
                           "internal FM deviation"));
    AddModulation(rows, "PM", QGAFPms_phase, "phase modulation");
    // Deviation in whole degrees; start-up 90.
    rows.push_back(PathRow("[SOURce#:]PM[:DEViation]", "Ch#.IntModulation.dPh", A::Number,
                           U::Degree, 1,
                           Span(0, TQvGen4IntModulation::DEVIAT_PHASE_MAX, 90, "in whole deg"),
                           "internal PM deviation"));
    // Includes amplitude; the same type is used by the A12 and AB1 modes.
    rows.push_back(PathRow(
        "[SOURce#:]EXTernal:TYPE", "Ch#.ExtModulation.Type", A::Choice, U::None, 1, std::nullopt,
        "parameter the external inputs modulate (also A12 and AB1)", ParamChoices(true)));
    // No bounds are given, so the range text is empty while the start-up column shows 0.
    rows.push_back(PathRow("[SOURce#:]EXTernal:SCALe", "Ch#.ExtModulation.Scale", A::Number,
                           U::None, 1, TQvScpiRange{std::nullopt, std::nullopt, 0, {}},
                           "external modulation depth: each step doubles it"));

    // --- Sweep ---
    rows.push_back(StateRow(
        "[SOURce#:]SWEep[:STATe]", "linear frequency sweep on or off",
        [](TQvScpiContext&, TQvGen4ModesCommon M) { return M == QGMdC_LFM; },
        [](TQvScpiContext&) { return QGMdC_LFM; }));
    // Shares the carrier frequency's path, so START and FREQuency[:CW] set the same value.
    rows.push_back(PathRow("[SOURce#:]FREQuency:STARt", "Ch#.Frequency", A::Number, U::Hertz, 1e-3,
                           Span(Ch::FREQUENCY_BOT * 1e3, Ch::FREQUENCY_TOP * 1e3, 1e6),
                           "sweep start: the carrier frequency"));
    {
        // No lower bound is given in the range; the note carries the rule that the stop is not
        // below the start.
        auto r = PathRow("[SOURce#:]FREQuency:STOP", "Ch#.LFM.FreqTop", A::Number, U::Hertz, 1e-3,
                         TQvScpiRange{std::nullopt, Ch::FREQUENCY_TOP * 1e3, std::nullopt,
                                      "not below the start, in whole kHz"},
                         "sweep stop frequency");
        // The sweep takes any top not below the carrier, but above the output's range the
        // frequency word wraps round: the top is refused here, as the GUI does.
        r.Guard = true;
        rows.push_back(std::move(r));
    }
    // Times are entered in seconds, and Scale 1e6 matches the microsecond model limits divided by
    // 1e6.
    rows.push_back(PathRow("[SOURce#:]SWEep:TIME:RISE", "Ch#.LFM.Tinc0", A::Number, U::Second, 1e6,
                           TimeRangeLFM, "rise from start to stop"));
    rows.push_back(PathRow("[SOURce#:]SWEep:TIME:HIGH", "Ch#.LFM.Tinc1", A::Number, U::Second, 1e6,
                           TimeRangeLFM, "hold at the stop frequency"));
    rows.push_back(PathRow("[SOURce#:]SWEep:TIME:FALL", "Ch#.LFM.Tdec0", A::Number, U::Second, 1e6,
                           TimeRangeLFM, "fall from stop to start"));
    rows.push_back(PathRow("[SOURce#:]SWEep:TIME:LOW", "Ch#.LFM.Tdec1", A::Number, U::Second, 1e6,
                           TimeRangeLFM, "hold at the start frequency"));
    // Acts on both outputs whatever the suffix; the row has no '#' node.
    custom(
        "SSWeep[:STATe]", A::Bool,
        "synchronised sweep: both outputs sweep, with output 2's times for both", true, true,
        [](TQvScpiContext& C, const auto&, double V) {
            C.Session.BeginWrite();
            // ON puts both outputs into sweep. OFF returns to the carrier only those outputs that
            // are sweeping now.
            for (int out : {1, 2}) {
                if (V != 0) {
                    C.Session.SelectMode(out, QGMdC_LFM);
                } else if (C.Session.SelectedMode(out) == QGMdC_LFM) {
                    C.Session.SelectMode(out, QGMdC_gen);
                }
            }
        },
        [](TQvScpiContext& C) {
            // "1" only when both outputs have the sweep selected.
            return std::string(C.Session.SelectedMode(1) == QGMdC_LFM &&
                                       C.Session.SelectedMode(2) == QGMdC_LFM
                                   ? "1"
                                   : "0");
        });

    // --- Keying from the synthesizer's memory ---
    auto keying = [&rows](const std::string& Name, TQvGen4AFPModes Type, const std::string& What) {
        // Adds the STATe, SYMBols, TIME# and SOURce rows for FSK or PSK. Both share the same DDS
        // sub-object of the channel.
        const std::string node = "[SOURce#:]" + Name;
        rows.push_back(StateRow(
            node + "[:STATe]", What + " on or off",
            [Type](TQvScpiContext& C, TQvGen4ModesCommon M) {
                const auto& d = C.Channel().DDSMod;
                // The User DDS mode belongs to DMEMory, so it never counts as keying.
                return M == QGMdC_DDSMod && d.Type() == Type && d.Mode() != QGTMs_User;
            },
            [Type](TQvScpiContext& C) {
                auto& d = C.Channel().DDSMod;
                d.SetType(Type);
                // Leaves binary or quaternary keying as it is, so a four-symbol setting survives
                // switching keying on.
                if (d.Mode() == QGTMs_User) {
                    d.SetMode(QGTMs_BxSK);
                }
                return QGMdC_DDSMod;
            }));
        // Defined once for FSKey and once for PSKey, but both act on the same DDS mode, so setting
        // either changes the other's answer.
        TQvScpiRow count;
        count.Header = node + ":SYMBols";
        count.Arg = TQvScpiArg::Number;
        count.Help = "symbols keyed: 2 or 4 (one setting for FSK and PSK of the output)";
        count.Set = [](TQvScpiContext& C, const std::optional<TQvScpiParam>&, double V) {
            // Checked before BeginWrite, so a bad count starts no write.
            if (V != 2 && V != 4) {
                throw TQvScpiError{QvScpiIllegalParamValue, "Illegal parameter value; 2 or 4"};
            }
            C.Session.BeginWrite();
            auto& d = C.Channel().DDSMod;
            // 2 leaves modes other than quaternary keying alone; User stays User, for example.
            if (V == 4) {
                d.SetMode(QGTMs_QxSK);
            } else if (d.Mode() == QGTMs_QxSK) {
                d.SetMode(QGTMs_BxSK);
            }
        };
        count.Query = [](TQvScpiContext& C) {
            return std::string(C.Channel().DDSMod.Mode() == QGTMs_QxSK ? "4" : "2");
        };
        rows.push_back(std::move(count));
        // Two suffixes: the output at index 0, then the symbol. QvScpiFind allows 1 to 4 for the
        // second. Seconds convert by 1e9 to the model's nanoseconds.
        rows.push_back(
            PathRow(node + ":TIME#", "Ch#.DDSMod.T#", TQvScpiArg::Number, TQvScpiUnit::Second, 1e9,
                    Span(TQvGen4DDSMod::TIME_BOT / 1e9, TQvGen4DDSMod::TIME_TOP / 1e9, 1e-6),
                    "dwell time of symbol 1..4 (shared by FSK and PSK)"));
        // 0 switches symbols by the dwell times; 1 switches them by the external inputs.
        rows.push_back(PathRow(node + ":SOURce", "Ch#.DDSMod.UseExtTimes", TQvScpiArg::Choice,
                               TQvScpiUnit::None, 1, std::nullopt,
                               "symbols switched by the dwell times or by the external inputs",
                               {{"INTernal", 0}, {"EXTernal", 1}}));
    };
    // FSK rows; the frequency rows follow, one per symbol suffix.
    keying("FSKey", QGAFPms_freq, "frequency keying");
    // Same Hz-to-kHz conversion and limits as the carrier frequency.
    rows.push_back(PathRow("[SOURce#:]FSKey:FREQuency#", "Ch#.DDSMod.F#", A::Number, U::Hertz, 1e-3,
                           Span(Ch::FREQUENCY_BOT * 1e3, Ch::FREQUENCY_TOP * 1e3, 1e6),
                           "frequency of symbol 1..4"));
    // PSK rows reuse the shared DDS settings.
    keying("PSKey", QGAFPms_phase, "phase keying");
    {
        // No start-up value is given, since each symbol starts with a different phase.
        auto r = PathRow("[SOURce#:]PSKey:PHASe#", "Ch#.DDSMod.Ph#", A::Number, U::Degree, 1,
                         TQvScpiRange{Ch::PHASE_BOT, std::nullopt, std::nullopt,
                                      "below " + QvScpiFormatNumber(Ch::PHASE_TOP) + " deg"},
                         "phase of symbol 1..4 (start-up 0, 180, 90, 270)");
        rows.push_back(std::move(r));
    }

    // --- DDS memory: a waveform played from the synthesizer's memory ---
    rows.push_back(StateRow(
        "[SOURce#:]DMEMory[:STATe]", "frequency or phase modulation from the DDS memory",
        [](TQvScpiContext& C, TQvGen4ModesCommon M) {
            // True only for the DDS mode with its User sub-mode.
            return M == QGMdC_DDSMod && C.Channel().DDSMod.Mode() == QGTMs_User;
        },
        [](TQvScpiContext& C) {
            // The DDS type is left as DMEMory:TYPE set it.
            C.Channel().DDSMod.SetMode(QGTMs_User);
            return QGMdC_DDSMod;
        }));
    // Amplitude is not offered here.
    rows.push_back(PathRow("[SOURce#:]DMEMory:TYPE", "Ch#.DDSMod.Type", A::Choice, U::None, 1,
                           std::nullopt, "modulated parameter", ParamChoices(false)));
    // Modulation frequency in Hz with the DDS limits; start-up 1000.
    rows.push_back(PathRow("[SOURce#:]DMEMory:FREQuency", "Ch#.DDSMod.Fm", A::Number, U::Hertz, 1,
                           Span(TQvGen4DDSMod::FREQ_MOD_BOT, TQvGen4DDSMod::FREQ_MOD_TOP, 1000),
                           "modulation frequency"));
    // Same waveform names as internal modulation.
    rows.push_back(PathRow("[SOURce#:]DMEMory:FUNCtion", "Ch#.DDSMod.MathFuncType", A::Choice,
                           U::None, 1, std::nullopt, "modulating waveform", WaveChoices()));
    // Percent with scale 0.01, as in internal modulation.
    rows.push_back(PathRow("[SOURce#:]DMEMory:FUNCtion:SYMMetry", "Ch#.DDSMod.CC", A::Number,
                           U::Percent, 0.01, Span(0, 100, 50), "shape of the triangle or square"));
    // From 0 to the DDS maximum.
    rows.push_back(PathRow("[SOURce#:]DMEMory:DEViation:FREQuency", "Ch#.DDSMod.dF", A::Number,
                           U::Hertz, 1, Span(0, TQvGen4DDSMod::FREQ_DEVIAT_MAX, 1000),
                           "frequency deviation"));
    // From 0 to the DDS maximum; start-up 90.
    rows.push_back(PathRow("[SOURce#:]DMEMory:DEViation:PHASe", "Ch#.DDSMod.dPh", A::Number,
                           U::Degree, 1, Span(0, TQvGen4DDSMod::PHASE_DEVIAT_MAX, 90),
                           "phase deviation"));
    // A boolean path row with no range.
    rows.push_back(PathRow("[SOURce#:]DMEMory:RAMP", "Ch#.DDSMod.ContBidiRamp", A::Bool, U::None, 1,
                           std::nullopt, "half a sine period played up and down (sine only)"));
    // Lower bound 16, upper bound from the model.
    rows.push_back(PathRow("[SOURce#:]DMEMory:POINts", "Ch#.DDSMod.ReadingsCntMin", A::Number,
                           U::None, 1, Span(16, TQvGen4DDSMod::READINGS_MAX, 32),
                           "fewest readings per period"));

    // --- Manual tuning from the ADC input ---
    rows.push_back(StateRow(
        "[SOURce#:]TUNing[:STATe]", "manual tuning from the ADC input on or off",
        [](TQvScpiContext&, TQvGen4ModesCommon M) { return M == QGMdC_tuning; },
        [](TQvScpiContext&) { return QGMdC_tuning; }));
    // Includes amplitude.
    rows.push_back(PathRow("[SOURce#:]TUNing:TYPE", "Ch#.Tuner.Type", A::Choice, U::None, 1,
                           std::nullopt, "tuned parameter", ParamChoices(true)));
    // Unbounded, like EXTernal:SCALe.
    rows.push_back(PathRow("[SOURce#:]TUNing:SCALe", "Ch#.Tuner.Scale", A::Number, U::None, 1,
                           TQvScpiRange{std::nullopt, std::nullopt, 0, {}},
                           "tuning depth: each step doubles it"));
    // A boolean path row.
    rows.push_back(PathRow("[SOURce#:]TUNing:POLL[:STATe]", "Ch#.Tuner.ADCTimerEnabled", A::Bool,
                           U::None, 1, std::nullopt, "the server polls the ADC while tuning"));
    // Seconds to ms by 1e3; start-up 0.5 s; no upper bound.
    rows.push_back(PathRow(
        "[SOURce#:]TUNing:POLL:INTerval", "Ch#.Tuner.ADCTimerInterval", A::Number, U::Second, 1e3,
        TQvScpiRange{0, std::nullopt, 0.5, "in whole ms; 0 stops polling"}, "polling period"));
    custom("[SOURce#:]TUNing:READing", A::None,
           "reads the ADC now: the tuned value in Hz, dB or deg (the output must be tuning)", false,
           true, noSet, [](TQvScpiContext& C) {
               // Waits for pending writes so the check sees the mode after them. The read needs
               // the channel running in tuning and an active link.
               C.Session.Complete();
               auto& ch = C.Channel();
               if (ch.Mode() != QGMdC_tuning || !C.Gen.Active()) {
                   throw TQvScpiError{QvScpiSettingsConflict,
                                      "Settings conflict; the output is not tuning"};
               }
               // The host's optional hook runs before each read, and only when it is set.
               if (C.Session.Host().BeforeAdcRead) {
                   C.Session.Host().BeforeAdcRead();
               }
               ch.Tuner.GetADCValue();
               // The tuned value after GetADCValue, formatted like every other number.
               return QvScpiFormatNumber(ch.Tuner.Reading());
           });

    // --- Both outputs ---
    rows.push_back(PathRow("DUPLex[:STATe]", "Options.EnableDuplexIntMod", A::Bool, U::None, 1,
                           std::nullopt,
                           "with both outputs in internal modulation, output 1's drives both"));

    // --- Settings files ---
    custom(
        "MMEMory:STORe:STATe", A::String,
        "saves the set-up as a settings file: a plain file name, in the server's folder (no "
        "link, no name beginning with '.')",
        true, false,
        [](TQvScpiContext& C, const auto& P, double) { C.Session.StoreState(P->Text); }, noQuery);
    // The file name handling is in Session.LoadState; this row only passes the string on.
    custom(
        "MMEMory:LOAD:STATe", A::String, "loads a settings file from the server's folder", true,
        false, [](TQvScpiContext& C, const auto& P, double) { C.Session.LoadState(P->Text); },
        noQuery);
    // The host supplies the JSON. Without a Snapshot hook the query fails with hardware missing.
    custom("DIAGnostic:SNAPshot", A::None,
           "the virtual instrument's state as one line of JSON (virtual device only)", false, true,
           noSet, [](TQvScpiContext& C) {
               C.Session.Complete();
               // Checked after Complete, so pending writes are done either way.
               if (!C.Session.Host().Snapshot) {
                   throw TQvScpiError{QvScpiHardwareMissing,
                                      "Hardware missing; no virtual instrument"};
               }
               return C.Session.Host().Snapshot();
           });
    return rows;
}

// Row points into the static table from QvScpiRows, which is never changed after it is built, so
// the pointer stays valid.
struct TCompiled {
    const TQvScpiRow* Row;
    TPattern Pattern;
};

// Built on first use, one entry per row in table order.
const std::vector<TCompiled>& Compiled() {
    static const std::vector<TCompiled> all = [] {
        std::vector<TCompiled> c;
        for (const auto& r : QvScpiRows()) {
            c.push_back({&r, ParsePattern(r.Header)});
        }
        return c;
    }();
    return all;
}

// Only '|' is escaped; everything else is copied unchanged.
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

// Built once by BuildRows on first call; later calls return the same vector.
const std::vector<TQvScpiRow>& QvScpiRows() {
    static const std::vector<TQvScpiRow> rows = BuildRows();
    return rows;
}

// Returns the first row in table order whose pattern matches, whose Common flag agrees, and which
// offers the asked form. A header match without that form keeps searching. With no match it
// returns nullptr and leaves Suffixes untouched.
const TQvScpiRow* QvScpiFind(const TQvScpiCommand& Cmd, std::vector<int>& Suffixes,
                             bool& SuffixError) {
    SuffixError = false;
    for (const auto& c : Compiled()) {
        if (c.Pattern.Common != Cmd.Common) {
            continue;
        }
        std::vector<int> s;
        if (!Matches(c.Pattern.Nodes, 0, Cmd.Nodes, 0, s)) {
            continue;
        }
        if (Cmd.Query ? !c.Row->Queryable : !c.Row->Settable) {
            continue;
        }
        // A suffix out of range sets SuffixError but still returns the row with its suffixes.
        // "SOUR3:FREQ" gives {3}, and "FSK:TIME5" gives {1,5}.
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

// One table line per row, in table order, between fixed introductory and closing text.
std::string QvScpiMarkdown() {
    std::ostringstream md;
    md << "# SCPI commands of `qvgen4ctl serve`\n\n"
          "Generated from the command table in cli/QvScpiCommands.cpp (`qvscpi_doc > "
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
        // A row with neither form would be listed as "query".
        std::string forms = r.Settable && r.Queryable ? "set, query" : r.Settable ? "set" : "query";
        std::string param;
        // Numbers show their unit, choices list their names as written in the table, and strings
        // show "file".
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
            // Example: the source rows give "INTernal, EXTernal".
            for (const auto& c : r.Choices) {
                param += (param.empty() ? "" : ", ") + c.Name;
            }
            break;
        case TQvScpiArg::String:
            param = "\"file\"";
            break;
        }
        // The start-up column comes only from the range's default; rows without one leave it
        // empty.
        std::string def;
        if (r.Range && r.Range->Def) {
            def = QvScpiFormatNumber(*r.Range->Def);
        }
        // The header and forms are written unescaped; parameter, range and help go through Escape.
        md << "| `" << r.Header << "` | " << forms << " | " << Escape(param) << " | "
           << Escape(QvScpiRangeText(r)) << " | " << def << " | " << Escape(r.Help) << " |\n";
    }
    // Fixed error list appended after the table.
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
    // Fixed section on connections and protocols, unrelated to the rows.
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

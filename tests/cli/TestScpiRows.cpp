// Each settable row of the SCPI table that names a model property writes exactly that property:
// a set-then-query round trip through one row cannot see a row wired to the wrong property, so
// here the property is read through the tool's path of the same name, and every other answer
// and property must stay as it was.
#include "QvGen4.h"
#include "QvGen4Params.h"
#include "QvGen4StartValues.h"
#include "QvRecordingLink.h"
#include "QvScpiSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct TRowCase {
    const char* Row;         // the header as the table writes it
    const char* Path;        // the property it means, '#' taking the header's suffixes
    const char* Value;       // the parameter as sent
    const char* Model;       // the property afterwards, as the tool prints it
    const char* Before = ""; // a line run first, where the set-up must allow the value
};

// Values that differ from the start-up ones for every output and symbol. Where a row's value
// would move a coupled property (a carrier above the sweep's top raises the top), Before moves
// that one out of the way first, so that only the row's own property changes.
const TRowCase RowCases[] = {
    {"SYSTem:REFerence:EXTernal[:STATe]", "UseExtRefFreq", "ON", "true"},
    {"SYSTem:REFerence:FREQuency", "RefFreq", "10 MHZ", "10", "SYST:REF:EXT ON"},
    {"SYSTem:REFerence:MULTiplier", "FreqScale", "8", "8", "SYST:REF:EXT ON"},
    {"SYSTem:OMODulation:NOTify", "Options.OverModulationNotify", "OFF", "false"},
    {"[SOURce#:]FREQuency[:CW]", "Ch#.Frequency", "2.5 MHZ", "2500",
     "FREQ:STOP 10 MHZ;:SOUR2:FREQ:STOP 10 MHZ"},
    {"[SOURce#:]PHASe[:ADJust]", "Ch#.Phase", "45.5", "45.5"},
    {"[SOURce#:]AM:INTernal:FREQuency", "Ch#.IntModulation.Fm", "2 KHZ", "2000"},
    {"[SOURce#:]AM:INTernal:FUNCtion", "Ch#.IntModulation.MathFuncType", "TRI", "QMFT_triangle"},
    {"[SOURce#:]AM:INTernal:FUNCtion:SYMMetry", "Ch#.IntModulation.CC", "25", "0.25"},
    {"[SOURce#:]AM[:DEPTh]", "Ch#.IntModulation.dA", "30", "30"},
    {"[SOURce#:]FM:INTernal:FREQuency", "Ch#.IntModulation.Fm", "20000", "20000"},
    {"[SOURce#:]FM:INTernal:FUNCtion", "Ch#.IntModulation.MathFuncType", "SQU", "QMFT_rect"},
    {"[SOURce#:]FM:INTernal:FUNCtion:SYMMetry", "Ch#.IntModulation.CC", "75", "0.75"},
    {"[SOURce#:]FM[:DEViation]", "Ch#.IntModulation.dF", "150 KHZ", "150000"},
    {"[SOURce#:]PM:INTernal:FREQuency", "Ch#.IntModulation.Fm", "1", "1"},
    {"[SOURce#:]PM:INTernal:FUNCtion", "Ch#.IntModulation.MathFuncType", "TRI", "QMFT_triangle"},
    {"[SOURce#:]PM:INTernal:FUNCtion:SYMMetry", "Ch#.IntModulation.CC", "10", "0.1"},
    {"[SOURce#:]PM[:DEViation]", "Ch#.IntModulation.dPh", "45", "45"},
    {"[SOURce#:]EXTernal:TYPE", "Ch#.ExtModulation.Type", "PHAS", "QGAFPms_phase"},
    {"[SOURce#:]EXTernal:SCALe", "Ch#.ExtModulation.Scale", "5", "5"},
    {"[SOURce#:]FREQuency:STARt", "Ch#.Frequency", "3 MHZ", "3000",
     "FREQ:STOP 10 MHZ;:SOUR2:FREQ:STOP 10 MHZ"},
    {"[SOURce#:]FREQuency:STOP", "Ch#.LFM.FreqTop", "7 MHZ", "7000"},
    {"[SOURce#:]SWEep:TIME:RISE", "Ch#.LFM.Tinc0", "1.5 MS", "1500"},
    {"[SOURce#:]SWEep:TIME:HIGH", "Ch#.LFM.Tinc1", "20 US", "20"},
    {"[SOURce#:]SWEep:TIME:FALL", "Ch#.LFM.Tdec0", "2 S", "2000000"},
    {"[SOURce#:]SWEep:TIME:LOW", "Ch#.LFM.Tdec1", "100 US", "100"},
    {"[SOURce#:]FSKey:TIME#", "Ch#.DDSMod.T#", "500 NS", "500"},
    {"[SOURce#:]FSKey:SOURce", "Ch#.DDSMod.UseExtTimes", "EXT", "true"},
    {"[SOURce#:]FSKey:FREQuency#", "Ch#.DDSMod.F#", "12 MHZ", "12000"},
    {"[SOURce#:]PSKey:TIME#", "Ch#.DDSMod.T#", "2 US", "2000"},
    {"[SOURce#:]PSKey:SOURce", "Ch#.DDSMod.UseExtTimes", "EXT", "true"},
    {"[SOURce#:]PSKey:PHASe#", "Ch#.DDSMod.Ph#", "45", "45"},
    {"[SOURce#:]DMEMory:TYPE", "Ch#.DDSMod.Type", "PHAS", "QGAFPms_phase"},
    {"[SOURce#:]DMEMory:FREQuency", "Ch#.DDSMod.Fm", "5 KHZ", "5000"},
    {"[SOURce#:]DMEMory:FUNCtion", "Ch#.DDSMod.MathFuncType", "SQU", "QMFT_rect"},
    {"[SOURce#:]DMEMory:FUNCtion:SYMMetry", "Ch#.DDSMod.CC", "40", "0.4"},
    {"[SOURce#:]DMEMory:DEViation:FREQuency", "Ch#.DDSMod.dF", "500 KHZ", "500000"},
    {"[SOURce#:]DMEMory:DEViation:PHASe", "Ch#.DDSMod.dPh", "30", "30"},
    {"[SOURce#:]DMEMory:RAMP", "Ch#.DDSMod.ContBidiRamp", "OFF", "false"},
    {"[SOURce#:]DMEMory:POINts", "Ch#.DDSMod.ReadingsCntMin", "64", "64"},
    {"[SOURce#:]TUNing:TYPE", "Ch#.Tuner.Type", "AMPL", "QGAFPms_ampl"},
    {"[SOURce#:]TUNing:SCALe", "Ch#.Tuner.Scale", "3", "3"},
    {"[SOURce#:]TUNing:POLL[:STATe]", "Ch#.Tuner.ADCTimerEnabled", "OFF", "false"},
    {"[SOURce#:]TUNing:POLL:INTerval", "Ch#.Tuner.ADCTimerInterval", "250 MS", "250"},
    {"DUPLex[:STATe]", "Options.EnableDuplexIntMod", "ON", "true"},
};

// Queries that change what they read (the error queue, the event register) or need the
// instrument in a given state (the ADC reading, the snapshot): not part of the comparison.
const std::set<std::string> Unstable = {"*ESR", "SYSTem:ERRor[:NEXT]", "[SOURce#:]TUNing:READing",
                                        "DIAGnostic:SNAPshot"};

// The header's '#' suffixes: the first one the output, a second one the symbol.
int Suffixes(const std::string& Pattern) {
    return static_cast<int>(std::count(Pattern.begin(), Pattern.end(), '#'));
}

// Pattern with its suffixes filled in: "A"/"B" or "1"/"2" for the output, then the symbol.
std::string Fill(const std::string& Pattern, const std::string& Output, int Symbol) {
    std::string out;
    int seen = 0;
    for (char c : Pattern) {
        if (c == '#') {
            out += seen++ == 0 ? Output : std::to_string(Symbol);
        } else if (c != '[' && c != ']') { // every optional node spelt out
            out += c;
        }
    }
    return out;
}

// One form of a row: its header with every suffix given, and the path it names (if any).
struct TForm {
    const TQvScpiRow* Row;
    std::string Header, Path;
};

// Every form of Row; the paths filled in from PathPattern, the row's own unless given.
std::vector<TForm> Forms(const TQvScpiRow& Row, const std::string& PathPattern) {
    std::vector<TForm> forms;
    const int n = Suffixes(Row.Header);
    const int symbols = n > 1 ? 4 : 1;
    for (int out = 1; out <= (n > 0 ? 2 : 1); ++out) {
        for (int s = 1; s <= symbols; ++s) {
            forms.push_back({&Row, Fill(Row.Header, std::to_string(out), s),
                             Fill(PathPattern, out == 1 ? "A" : "B", s)});
        }
    }
    return forms;
}

std::vector<TForm> Forms(const TQvScpiRow& Row) {
    return Forms(Row, Row.Path);
}

class TSession {
public:
    TSession() {
        auto link = std::make_unique<TQvRecordingLink>();
        FGen = std::make_unique<TQvGen4>(std::move(link), std::make_unique<TQvGen4ManualTicks>());
        QvGen4ApplyStartValues(*FGen);
        FGen->SetTimerFactory(TQvGen4ManualTimer::Factory());
        FGen->SetActive(true);
        FGen->SetAutoUpdate(true);
        FSession = std::make_unique<TQvScpiSession>(*FGen, TQvScpiHost{});
    }
    ~TSession() { FSession.reset(); }
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    TQvGen4& Gen() { return *FGen; }
    std::string Run(const std::string& Line) { return FSession->Execute(Line).value_or(""); }

    // Every stable query's answer and every property, by name.
    std::map<std::string, std::string> State() {
        std::map<std::string, std::string> all;
        for (const auto& row : QvScpiRows()) {
            if (!row.Queryable || Unstable.count(row.Header)) {
                continue;
            }
            for (const auto& f : Forms(row)) {
                all[f.Header + "?"] = Run(f.Header + "?");
            }
        }
        for (const auto& p : QvGen4Params()) {
            all[p.Name] = QvGen4FormatValue(p.Type, p.Get(*FGen));
        }
        return all;
    }

private:
    std::unique_ptr<TQvGen4> FGen;
    std::unique_ptr<TQvScpiSession> FSession;
};

} // namespace

TEST(ScpiRows, EachRowWritesTheOnePropertyItNames) {
    for (const TRowCase& c : RowCases) {
        const auto row = std::find_if(QvScpiRows().begin(), QvScpiRows().end(),
                                      [&](const TQvScpiRow& r) { return r.Header == c.Row; });
        ASSERT_NE(row, QvScpiRows().end()) << c.Row;
        ASSERT_FALSE(row->Path.empty()) << c.Row;
        for (const TForm& f : Forms(*row, c.Path)) {
            SCOPED_TRACE(f.Header + " " + c.Value);
            TSession s;
            s.Run(c.Before);
            const TQvGen4Param* path = QvGen4FindParam(f.Path);
            ASSERT_NE(path, nullptr) << f.Path;
            // The property, its row's answer, and the answers of the other rows that name it.
            std::set<std::string> own = {f.Path, f.Header + "?"};
            for (const auto& other : QvScpiRows()) {
                for (const auto& g : other.Queryable ? Forms(other) : std::vector<TForm>{}) {
                    if (g.Path == f.Path) {
                        own.insert(g.Header + "?");
                    }
                }
            }
            auto before = s.State();
            ASSERT_NE(before.at(f.Path), c.Model) << "the case must change the property";
            s.Run(f.Header + " " + c.Value);
            EXPECT_EQ(s.Run("SYST:ERR?"), "0,\"No error\"");
            EXPECT_EQ(QvGen4FormatValue(path->Type, path->Get(s.Gen())), c.Model) << f.Path;
            auto after = s.State();
            for (const auto& [name, answer] : after) {
                if (!own.count(name)) {
                    EXPECT_EQ(answer, before.at(name)) << name << " changed too";
                }
            }
        }
    }
}

TEST(ScpiRows, EverySettableRowThatNamesAPropertyHasACase) {
    std::set<std::string> covered;
    for (const auto& c : RowCases) {
        covered.insert(c.Row);
    }
    for (const auto& row : QvScpiRows()) {
        if (row.Settable && !row.Path.empty()) {
            EXPECT_TRUE(covered.count(row.Header)) << row.Header;
        }
    }
}

// A number's exponent and unit both reach the model: either sign of exponent, with a unit and
// without, and durations whose product with the row's scale lands just beside a whole number.
TEST(ScpiRows, NumbersReachTheModelWithTheirExponentAndUnit) {
    struct TCase {
        const char* Line;
        const char* Path;
        const char* Model;
    };
    const TCase cases[] = {
        {"FREQ 2.5E+6", "ChA.Frequency", "2500"},
        {"FREQ 25e5 HZ", "ChA.Frequency", "2500"},
        {"FREQ 2500E-3 MHZ", "ChA.Frequency", "2500"},
        {"FREQ 0.0025e3 MHZ", "ChA.Frequency", "2500"},
        {"PHAS 4.5E1", "ChA.Phase", "45"},
        {"PHAS +450e-1 DEG", "ChA.Phase", "45"},
        {"SWE:TIME:RISE 1.5E-3", "ChA.LFM.Tinc0", "1500"},
        {"SWE:TIME:RISE 15e-1 MS", "ChA.LFM.Tinc0", "1500"},
        {"SWE:TIME:RISE 1.001 MS", "ChA.LFM.Tinc0", "1001"},
        {"SWE:TIME:HIGH 0.999 MS", "ChA.LFM.Tinc1", "999"},
        {"SWE:TIME:FALL 1.001E-3", "ChA.LFM.Tdec0", "1001"},
        {"SWE:TIME:LOW 2.002 MS", "ChA.LFM.Tdec1", "2002"},
        {"FREQ:STOP 1.001 MHZ", "ChA.LFM.FreqTop", "1001"},
        {"FREQ:STOP 2.002E6", "ChA.LFM.FreqTop", "2002"},
        {"FSK:TIME2 0.999 US", "ChA.DDSMod.T2", "999"},
        // 0.06 × 1e-6 × 1e9 is 59.99999999999999 in binary: a dwell of 40 ns instead of 60.
        {"PSK:TIME1 0.06 US", "ChA.DDSMod.T1", "60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        TSession s;
        s.Run(c.Line);
        EXPECT_EQ(s.Run("SYST:ERR?"), "0,\"No error\"");
        const TQvGen4Param* path = QvGen4FindParam(c.Path);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(QvGen4FormatValue(path->Type, path->Get(s.Gen())), c.Model);
    }
}

// Rows with handlers of their own name no property; each is told what it must change, on output 2
// (a handler that took output 1 instead would change output 1's answers), and nothing else may
// change. Values are shown after '='.
TEST(ScpiRows, EachHandlerChangesOnlyWhatItStandsFor) {
    struct TCase {
        const char* Row;
        const char* Line;
        std::set<std::string> Changed;
    };
    const TCase cases[] = {
        {"*ESE", "*ESE 36", {"*ESE?=36"}},
        {"*SRE", "*SRE 16", {"*SRE?=16"}},
        {"OUTPut#[:STATe]", "OUTP2 ON", {"ChB.Mode=QGMdC_gen", "OUTPut2:STATe?=1"}},
        // The level as the model's dB conversion gives it (the same code as 10 %).
        {"[SOURce#:]POWer[:LEVel][:IMMediate][:AMPLitude]",
         "SOUR2:POW -20 DB",
         {"ChB.Amplitude=10.000000000000018", "SOURce2:POWer:LEVel:IMMediate:AMPLitude?=-20"}},
        {"[SOURce#:]MODE", "SOUR2:MODE SWE", {"SOURce2:MODE?=SWE", "SOURce2:SWEep:STATe?=1"}},
        {"[SOURce#:]AM[:STATe]",
         "SOUR2:AM ON",
         {"ChB.IntModulation.Type=QGAFPms_ampl", "SOURce2:AM:STATe?=1", "SOURce2:MODE?=INT"}},
        {"[SOURce#:]AM:SOURce",
         "SOUR2:AM:SOUR EXT",
         {"SOURce2:AM:SOURce?=EXT", "SOURce2:FM:SOURce?=EXT", "SOURce2:PM:SOURce?=EXT"}},
        {"[SOURce#:]FM[:STATe]", "SOUR2:FM ON", {"SOURce2:FM:STATe?=1", "SOURce2:MODE?=INT"}},
        {"[SOURce#:]FM:SOURce",
         "SOUR2:FM:SOUR EXT",
         {"SOURce2:AM:SOURce?=EXT", "SOURce2:FM:SOURce?=EXT", "SOURce2:PM:SOURce?=EXT"}},
        {"[SOURce#:]PM[:STATe]",
         "SOUR2:PM ON",
         {"ChB.IntModulation.Type=QGAFPms_phase", "SOURce2:MODE?=INT", "SOURce2:PM:STATe?=1"}},
        {"[SOURce#:]PM:SOURce",
         "SOUR2:PM:SOUR EXT",
         {"SOURce2:AM:SOURce?=EXT", "SOURce2:FM:SOURce?=EXT", "SOURce2:PM:SOURce?=EXT"}},
        {"[SOURce#:]SWEep[:STATe]",
         "SOUR2:SWE ON",
         {"SOURce2:MODE?=SWE", "SOURce2:SWEep:STATe?=1"}},
        {"SSWeep[:STATe]",
         "SSW ON",
         {"SOURce1:MODE?=SWE", "SOURce1:SWEep:STATe?=1", "SOURce2:MODE?=SWE",
          "SOURce2:SWEep:STATe?=1", "SSWeep:STATe?=1"}},
        {"[SOURce#:]FSKey[:STATe]",
         "SOUR2:FSK ON",
         {"SOURce2:FSKey:STATe?=1", "SOURce2:MODE?=DDS"}},
        {"[SOURce#:]FSKey:SYMBols",
         "SOUR2:FSK:SYMB 4",
         {"ChB.DDSMod.Mode=QGTMs_QxSK", "SOURce2:FSKey:SYMBols?=4", "SOURce2:PSKey:SYMBols?=4"}},
        {"[SOURce#:]PSKey[:STATe]",
         "SOUR2:PSK ON",
         {"ChB.DDSMod.Type=QGAFPms_phase", "SOURce2:DMEMory:TYPE?=PHAS", "SOURce2:MODE?=DDS",
          "SOURce2:PSKey:STATe?=1"}},
        {"[SOURce#:]PSKey:SYMBols",
         "SOUR2:PSK:SYMB 4",
         {"ChB.DDSMod.Mode=QGTMs_QxSK", "SOURce2:FSKey:SYMBols?=4", "SOURce2:PSKey:SYMBols?=4"}},
        {"[SOURce#:]DMEMory[:STATe]",
         "SOUR2:DMEM ON",
         {"ChB.DDSMod.Mode=QGTMs_User", "SOURce2:DMEMory:STATe?=1", "SOURce2:MODE?=DDS"}},
        {"[SOURce#:]TUNing[:STATe]",
         "SOUR2:TUN ON",
         {"SOURce2:MODE?=TUN", "SOURce2:TUNing:STATe?=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        TSession s;
        const auto before = s.State();
        s.Run(c.Line);
        EXPECT_EQ(s.Run("SYST:ERR?"), "0,\"No error\"");
        std::set<std::string> changed;
        for (const auto& [name, answer] : s.State()) {
            if (answer != before.at(name)) {
                changed.insert(name + "=" + answer);
            }
        }
        EXPECT_EQ(changed, c.Changed);
    }
    // Every settable handler has a case, but those whose effect no answer shows: the start-up
    // set-up that *RST restores, the status and files (their own tests cover them).
    std::set<std::string> covered = {
        "*RST", "*CLS", "*OPC", "*WAI", "MMEMory:STORe:STATe", "MMEMory:LOAD:STATe"};
    for (const auto& c : cases) {
        covered.insert(c.Row);
    }
    for (const auto& row : QvScpiRows()) {
        if (row.Settable && row.Path.empty()) {
            EXPECT_TRUE(covered.count(row.Header)) << row.Header;
        }
    }
}

// After *RST every query that stands for a setting answers its start-up value, driven from the
// table: a row with a property answers the property table's start-up value (where the table
// gives none, what the start-up set-up leaves, as a sweep's top that follows the carrier) and
// its DEF says the same; a row with handlers answers its StartUp or its DEF. The common
// commands' registers (*ESE, *SRE) are the status system's, which *RST leaves as they are.
TEST(ScpiRows, AfterResetEveryQueryAnswersItsStartUpValue) {
    TSession s;
    // Away from the start-up set-up first, on both outputs, also in the session's own choices.
    s.Run("OUTP ON;:OUTP2 ON;:FREQ 3 MHZ;:SOUR2:POW -6;:SOUR2:FSK:TIME3 2 US;:PSK:PHAS2 10;"
          ":SOUR2:MODE SWE;:AM:SOUR EXT;:SYST:REF:EXT ON;:SYST:REF:MULT 8;:PSK:SYMB 4;"
          ":TUN:POLL:INT 0.1;:DMEM:RAMP OFF;:SOUR2:TUN:SCAL 3;:DUPL ON");
    s.Run("*RST");
    TQvGen4 fresh;
    QvGen4ApplyStartValues(fresh);
    int checked = 0;
    for (const auto& row : QvScpiRows()) {
        if (!row.Queryable || row.Header.starts_with("*ESE") || row.Header.starts_with("*SRE")) {
            continue;
        }
        const bool hasDef = row.Range && row.Range->Def;
        for (const TForm& f : Forms(row)) {
            SCOPED_TRACE(f.Header);
            std::string expected;
            if (!row.Path.empty()) {
                const TQvGen4Param& p = QvGen4Param(f.Path);
                const auto value = p.Default ? QvGen4DefaultValue(p) : p.Get(fresh);
                expected = QvScpiAnswer(row, p.Type.Kind, value);
                if (hasDef) {
                    EXPECT_EQ(QvScpiFormatNumber(*row.Range->Def), expected) << "DEF";
                }
            } else if (row.StartUp) {
                expected = *row.StartUp;
            } else if (hasDef) {
                expected = QvScpiFormatNumber(*row.Range->Def);
            } else {
                // A status query (*ESR?, SYSTem:ERRor?): no setting, so no start-up value.
                EXPECT_FALSE(row.Settable) << "a setting without a start-up answer";
                continue;
            }
            EXPECT_EQ(s.Run(f.Header + "?"), expected);
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

// The SCPI parser, the command table and the session, without sockets: lines in, answers and
// errors out, frames on a recording link.
#include "QvGen4.h"
#include "QvGen4Params.h"
#include "QvGen4StartValues.h"
#include "QvRecordingLink.h"
#include "QvScpiSession.h"
#include "QvSetUpFiles.h"

#include <bit>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// --- Parser ---

struct TParseCase {
    const char* Line;
    // The commands as "NODE NODE2 #2 ?|params" text; the error code or 0.
    std::vector<std::string> Commands;
    int Error;
};

std::ostream& operator<<(std::ostream& Os, const TParseCase& C) {
    return Os << C.Line;
}

std::string Describe(const TQvScpiCommand& Cmd) {
    std::string s = Cmd.Common ? "*" : "";
    for (std::size_t i = 0; i < Cmd.Nodes.size(); ++i) {
        s += (i ? ":" : "") + Cmd.Nodes[i].Name;
        if (Cmd.Nodes[i].Suffix) {
            s += "#" + std::to_string(*Cmd.Nodes[i].Suffix);
        }
    }
    if (Cmd.Query) {
        s += "?";
    }
    for (const auto& p : Cmd.Params) {
        s += " ";
        switch (p.Kind) {
        case TQvScpiParamKind::Number: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", p.Number);
            s += "n" + std::string(buf) + (p.Text.empty() ? "" : "/" + p.Text);
            break;
        }
        case TQvScpiParamKind::Char:
            s += "c" + p.Text;
            break;
        case TQvScpiParamKind::String:
            s += "s" + p.Text;
            break;
        }
    }
    return s;
}

class ScpiParse : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ScpiParse, CommandsAndError) {
    const auto& c = GetParam();
    const auto program = QvScpiParseLine(c.Line);
    std::vector<std::string> got;
    for (const auto& cmd : program.Commands) {
        got.push_back(Describe(cmd));
    }
    EXPECT_EQ(got, c.Commands);
    EXPECT_EQ(program.Error ? program.Error->Code : 0, c.Error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScpiParse,
    ::testing::Values(
        TParseCase{"*IDN?", {"*IDN?"}, 0}, TParseCase{"  *rst ; *opc?  ", {"*RST", "*OPC?"}, 0},
        TParseCase{"sour2:freq:star 1.5 MHz", {"SOUR#2:FREQ:STAR n1.5/MHZ"}, 0},
        TParseCase{"SOUR2:FREQ 1MHZ", {"SOUR#2:FREQ n1/MHZ"}, 0},
        // The path rule: a header without ':' continues the previous one's path.
        TParseCase{"FREQ:STAR 1E6;STOP 2e6;:OUTP ON",
                   {"FREQ:STAR n1e+06", "FREQ:STOP n2e+06", "OUTP cON"},
                   0},
        TParseCase{"SOUR2:FREQ 1;*OPC;PHAS 3", {"SOUR#2:FREQ n1", "*OPC", "SOUR#2:PHAS n3"}, 0},
        TParseCase{"PHAS -1.5e-3 deg", {"PHAS n-0.0015/DEG"}, 0},
        // Exponents of either sign, with and without a unit, upper and lower case.
        TParseCase{"PHAS 1.5e-3", {"PHAS n0.0015"}, 0},
        TParseCase{"PHAS 15E-4DEG", {"PHAS n0.0015/DEG"}, 0},
        TParseCase{"FREQ +2.5E+6", {"FREQ n2.5e+06"}, 0},
        TParseCase{"FREQ 25e5 HZ", {"FREQ n2.5e+06/HZ"}, 0},
        TParseCase{"FREQ 2500e-3 MHZ", {"FREQ n2.5/MHZ"}, 0},
        TParseCase{"AM:INT:FUNC triangle", {"AM:INT:FUNC cTRIANGLE"}, 0},
        TParseCase{"MMEM:STOR:STAT 'a''b.qvg'", {"MMEM:STOR:STAT sa'b.qvg"}, 0},
        TParseCase{"MMEM:LOAD:STAT \"x\"\"y\"", {"MMEM:LOAD:STAT sx\"y"}, 0},
        TParseCase{"FREQ? MAX", {"FREQ? cMAX"}, 0}, TParseCase{";;FREQ?;", {"FREQ?"}, 0},
        TParseCase{"", {}, 0},
        // Errors: the units before the error stay, the rest of the line is dropped.
        TParseCase{"FREQ 1;FREQ 2 3", {"FREQ n1"}, -102}, TParseCase{"FREQ 1,", {}, -102},
        TParseCase{"FREQ@ 1", {}, -101}, TParseCase{"*", {}, -102}, TParseCase{":", {}, -102},
        TParseCase{"FREQ 'open", {}, -150}, TParseCase{"FREQ #H1F", {}, -104},
        TParseCase{"FREQ .", {}, -120}, TParseCase{"FREQ 1e999", {}, -120},
        TParseCase{"SOUR1234567:FREQ 1", {}, -114}, TParseCase{"FREQ\x01 1", {}, -101},
        TParseCase{"FREQUENCYSTART 1", {}, -112},
        TParseCase{"abcdefghijkl123456 1", {"ABCDEFGHIJKL#123456 n1"}, 0},
        TParseCase{"\xff\xfe", {}, -102}));

// Every prefix of a line, each in a buffer of exactly its bytes (no terminating NUL to read by
// mistake): the parser stays within them, as the sanitizer build checks, and a line cut short is
// a syntax error, never a command half read.
TEST(ScpiParse, LinesCutAnywhereAreReadWithinTheirBytes) {
    for (const std::string line : {"SOUR2:FREQ:STAR 1.5 MHZ, 2;*OPC?", "MMEM:STOR:STAT 'a''b.qvg'",
                                   "FREQ 1, ", "PHAS -1.5e-3 deg", "*IDN?;:OUTP1 ON"}) {
        for (std::size_t n = 0; n <= line.size(); ++n) {
            const auto bytes = std::make_unique<char[]>(n == 0 ? 1 : n);
            std::copy_n(line.data(), n, bytes.get());
            const auto program = QvScpiParseLine(std::string_view(bytes.get(), n));
            EXPECT_TRUE(!program.Error || program.Error->Code < -100) << line.substr(0, n);
        }
    }
    const auto cut = QvScpiParseLine(std::string_view("FREQ 1, ", 8));
    ASSERT_TRUE(cut.Error);
    EXPECT_EQ(cut.Error->Code, -102);
}

// Each unit inherits the path of the one before it; what it inherits is bounded (the depth of a
// path, the length of a mnemonic), so the longest line costs in proportion to its length.
TEST(ScpiParse, InheritedPathsStayBounded) {
    std::string deep;
    while (deep.size() + 4 <= 64 * 1024) {
        deep += "a:b;";
    }
    const auto program = QvScpiParseLine(deep);
    ASSERT_EQ(program.Commands.size(), 15u); // depths 2 to 16
    EXPECT_EQ(program.Commands.back().Nodes.size(), 16u);
    ASSERT_TRUE(program.Error);
    EXPECT_EQ(program.Error->Code, -113);
    EXPECT_EQ(program.Error->Message, "Undefined header; a path of more than 16 nodes");

    // A long mnemonic would be copied into every unit after it.
    const auto wide = QvScpiParseLine(std::string(60000, 'A') + ":B;C;C");
    EXPECT_TRUE(wide.Commands.empty());
    ASSERT_TRUE(wide.Error);
    EXPECT_EQ(wide.Error->Code, -112);
}

// --- The table ---

TEST(ScpiTable, EveryPathRowNamesAPropertyForEachSuffix) {
    for (const auto& row : QvScpiRows()) {
        if (row.Path.empty()) {
            continue;
        }
        const int symbols = std::count(row.Path.begin(), row.Path.end(), '#') > 1 ? 4 : 1;
        for (const char* ch : {"A", "B"}) {
            for (int s = 1; s <= symbols; ++s) {
                std::string name;
                int seen = 0;
                for (char c : row.Path) {
                    name += c != '#' ? std::string(1, c) : seen++ == 0 ? ch : std::to_string(s);
                }
                EXPECT_NE(QvGen4FindParam(name), nullptr) << row.Header << " -> " << name;
            }
        }
        EXPECT_NE(row.Help, "") << row.Header;
    }
}

TEST(ScpiTable, DocsAreTheTableAsItStands) {
    std::ifstream in(QV_SCPI_DOC, std::ios::binary);
    const std::string doc{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(doc, QvScpiMarkdown()) << "regenerate: qvscpi_doc > docs/scpi.md";
}

// --- Session ---

class ScpiSession : public ::testing::Test {
protected:
    ScpiSession() {
        auto link = std::make_unique<TQvRecordingLink>();
        Link = link.get();
        Gen = std::make_unique<TQvGen4>(std::move(link), std::make_unique<TQvGen4ManualTicks>());
        QvGen4ApplyStartValues(*Gen);
        Gen->SetTimerFactory(TQvGen4ManualTimer::Factory());
        Gen->SetActive(true);
        Gen->SetAutoUpdate(true);
        Base = Cycles();
        TQvScpiHost host;
        host.Version = "9.9";
        host.StateDir = Dir;
        std::filesystem::create_directories(Dir);
        Session = std::make_unique<TQvScpiSession>(*Gen, host);
    }
    ~ScpiSession() override {
        Session.reset();
        std::filesystem::remove_all(Dir);
    }

    std::string Ask(const std::string& Line) { return Session->Execute(Line).value_or("<none>"); }
    // The reset frames written: one per update cycle.
    int Cycles() const {
        int n = 0;
        for (const auto& w : Link->Writes()) {
            n += !w.empty() && w[0] == QGC_Reset;
        }
        return n;
    }

    std::filesystem::path Dir = std::filesystem::path(::testing::TempDir()) /
                                ("scpi_session_" + std::to_string(::getpid()));
    TQvRecordingLink* Link = nullptr;
    int Base = 0; // cycles of the start
    std::unique_ptr<TQvGen4> Gen;
    std::unique_ptr<TQvScpiSession> Session;
};

TEST_F(ScpiSession, OneCycleALineAndNoneForQueries) {
    EXPECT_EQ(Ask("FREQ 2MHZ;POW -3;:SOUR2:FREQ 3MHZ;:OUTP ON;:OUTP2 ON"), "<none>");
    EXPECT_EQ(Cycles() - Base, 1);
    EXPECT_EQ(Ask("FREQ?;:SOUR2:FREQ?;:OUTP?;*IDN?"), "2000000;3000000;1;Sivalon,Zh7-TN4/90,0,9.9");
    EXPECT_EQ(Cycles() - Base, 1);
    EXPECT_EQ(Gen->ChA.Frequency(), 2000);
    EXPECT_EQ(Gen->ChB.Mode(), QGMdC_gen);
    // *OPC? mid-line: the writes before it are written first, those after it at the end.
    EXPECT_EQ(Ask("FREQ 4MHZ;*OPC?;FREQ 5MHZ"), "1");
    EXPECT_EQ(Cycles() - Base, 3);
}

TEST_F(ScpiSession, ErrorsInOrderWithTheirCodes) {
    Ask("FREQ 1 GHZ");
    Ask("FOO 1");
    Ask("SOUR3:FREQ 1MHZ");
    Ask("FREQ 1 DEG");
    Ask("PHAS");
    Ask("AM:INT:FUNC SAWTOOTH");
    Ask("OUTP 1,2");
    Ask("SOUR2:MODE A12");
    Ask("FREQ:STOP 300MHZ");
    Ask("FREQ 1 ; PHAS 10"); // an execution error leaves the rest of the line to run
    EXPECT_EQ(Session->ErrorCount(), 10u);
    std::vector<std::string> errors;
    for (int i = 0; i < 11; ++i) {
        errors.push_back(Ask("SYST:ERR?"));
    }
    EXPECT_THAT(errors,
                ElementsAre("-222,\"Data out of range; FREQuency: 400000 to 200000000 Hz\"",
                            "-113,\"Undefined header\"", "-114,\"Header suffix out of range\"",
                            "-131,\"Invalid suffix; DEG\"", "-109,\"Missing parameter\"",
                            "-224,\"Illegal parameter value; SAWTOOTH\"",
                            "-108,\"Parameter not allowed; one parameter only\"",
                            "-221,\"Settings conflict; A12 is a mode of output 1 only\"",
                            "-222,\"Data out of range; FREQuency:STOP: at most 200000000 Hz, not "
                            "below the start, in whole kHz\"",
                            "-222,\"Data out of range; FREQuency: 400000 to 200000000 Hz\"",
                            "0,\"No error\""));
    // The refused values were not taken.
    EXPECT_EQ(Gen->ChA.Frequency(), 1000);
    EXPECT_EQ(Gen->ChA.LFM.FreqTop(), 0);
    EXPECT_EQ(Gen->ChA.Phase(), 10);
}

TEST_F(ScpiSession, StatusBytesFollowTheQueue) {
    EXPECT_EQ(Ask("*ESE 60;*ESE?;*STB?;*ESR?"), "60;0;0");
    Ask("FOO");
    EXPECT_EQ(Ask("*STB?"), "36"); // error queue not empty, event summary (command error)
    EXPECT_EQ(Ask("*ESR?;*ESR?"), "32;0");
    Ask("*OPC");
    EXPECT_EQ(Ask("*ESR?"), "1");
    Ask("*CLS");
    EXPECT_EQ(Ask("*STB?;:SYST:ERR:COUN?"), "0;0");
}

TEST_F(ScpiSession, QueueOverflowKeepsTheFirstErrorsAndSaysSo) {
    for (int i = 0; i < 25; ++i) {
        Ask("FREQ " + std::to_string(i)); // below the range
    }
    EXPECT_EQ(Ask("SYST:ERR:COUN?"), "20");
    for (int i = 0; i < 19; ++i) {
        EXPECT_THAT(Ask("SYST:ERR?"), ::testing::StartsWith("-222,"));
    }
    EXPECT_EQ(Ask("SYST:ERR?"), "-350,\"Queue overflow\"");
    EXPECT_EQ(Ask("SYST:ERR?"), "0,\"No error\"");
}

TEST_F(ScpiSession, AFailingInstrumentGivesADeviceErrorAndTheNextLineWorks) {
    Link->FailWrite(Link->Writes().size(), FT_IO_ERROR); // the next write
    EXPECT_EQ(Ask("FREQ 2MHZ;*OPC?"), "1");
    // The model's message, then the link's reason.
    EXPECT_EQ(Ask("SYST:ERR?"), "100,\"Ошибка при записи команды в FTPort: injected fault: Write "
                                "returned FT_IO_ERROR\"");
    EXPECT_EQ(Ask("FREQ 3MHZ;*OPC?;:SYST:ERR?"), "1;0,\"No error\"");
}

TEST_F(ScpiSession, ModesThroughTheirConventionalSubsystems) {
    EXPECT_EQ(Ask("FM:DEV 5KHZ;:FM ON;:MODE?;:OUTP?"), "INT;0");
    EXPECT_EQ(Gen->ChA.Mode(), QGMdC_off); // the output is off: nothing runs yet
    EXPECT_EQ(Ask("OUTP ON;:MODE?;:FM?;:AM?"), "INT;1;0");
    EXPECT_EQ(Gen->ChA.Mode(), QGMdC_IntModulation);
    EXPECT_EQ(Gen->ChA.IntModulation.Type(), QGAFPms_freq);
    EXPECT_EQ(Gen->ChA.IntModulation.dF(), 5000);
    // The source moves the running modulation to the inputs, keeping its parameter.
    EXPECT_EQ(Ask("FM:SOUR EXT;:MODE?;:FM?"), "EXT;1");
    EXPECT_EQ(Gen->ChA.ExtModulation.Type(), QGAFPms_freq);
    EXPECT_EQ(Ask("FM OFF;:MODE?;:OUTP OFF;:OUTP?;:MODE?"), "CW;0;CW");
    // AB1 takes output 2 along; the synchronised sweep puts both outputs into the sweep.
    EXPECT_EQ(Ask("OUTP ON;:MODE AB1;:OUTP2?;:SOUR2:MODE?"), "1;AB1");
    EXPECT_EQ(Ask("SSW ON;:SSW?;:MODE?;:SOUR2:MODE?"), "1;SWE;SWE");
    EXPECT_EQ(Ask("PSK ON;:PSK:SYMB 4;:MODE?;:PSK?;:FSK?"), "DDS;1;0");
    EXPECT_EQ(Gen->ChA.DDSMod.Mode(), QGTMs_QxSK);
    EXPECT_EQ(Gen->ChA.DDSMod.Type(), QGAFPms_phase);
    EXPECT_EQ(Ask("DMEM ON;:PSK?;:DMEM?"), "0;1");
    EXPECT_EQ(Gen->ChA.DDSMod.Mode(), QGTMs_User);
    EXPECT_EQ(Ask("SYST:ERR?"), "0,\"No error\"");
}

TEST_F(ScpiSession, ResetGivesTheStartUpSetUpWithOutputsOff) {
    Ask("FREQ 150MHZ;:FREQ:STOP 160MHZ;:SWE ON;:OUTP ON;:DUPL ON;:AM:SOUR EXT");
    EXPECT_EQ(Gen->ChA.LFM.FreqTop(), 160000);
    Ask("*RST");
    TQvGen4 fresh;
    QvGen4ApplyStartValues(fresh);
    for (const auto& row : QvGen4Params()) {
        EXPECT_EQ(row.Get(*Gen), row.Get(fresh)) << row.Name;
    }
    // Start-up leaves the sweep top at 0, below the carrier: no setter could bring that back.
    EXPECT_EQ(Gen->ChA.LFM.FreqTop(), 0);
    EXPECT_EQ(Ask("OUTP?;:MODE?;:AM:SOUR?;:SYST:ERR?"), "0;CW;INT;0,\"No error\"");
}

TEST_F(ScpiSession, SettingsFilesStayInTheStateFolder) {
    Ask("FREQ 12.5MHZ;:SWE:TIME:RISE 2MS");
    Ask("MMEM:STOR:STAT \"bench.qvg\"");
    EXPECT_TRUE(std::filesystem::exists(Dir / "bench.qvg"));
    Ask("*RST");
    EXPECT_EQ(Ask("MMEM:LOAD:STAT 'bench.qvg';:FREQ?;:SWE:TIME:RISE?"), "12500000;0.002");
    for (const char* name : {"../x.qvg", "/tmp/x.qvg", "", "..", "a/b"}) {
        Ask(std::string("MMEM:STOR:STAT \"") + name + "\"");
        EXPECT_EQ(Ask("SYST:ERR?"), "-257,\"File name error; a plain file name only\"") << name;
    }
    Ask("MMEM:LOAD:STAT \"missing.qvg\"");
    EXPECT_EQ(Ask("SYST:ERR?"), "-256,\"File name not found; missing.qvg\"");
    std::ofstream(Dir / "junk.qvg") << "not a settings file";
    Ask("MMEM:LOAD:STAT \"junk.qvg\"");
    EXPECT_EQ(Ask("SYST:ERR?"), "-257,\"File name error; not a settings file of this generator\"");
    std::filesystem::resize_file(Dir / "bench.qvg", 100);
    Ask("MMEM:LOAD:STAT \"bench.qvg\"");
    EXPECT_THAT(Ask("SYST:ERR?"),
                ::testing::StartsWith("101,\"Файл настроек генератора повреждён"));
}

// What the model cannot use is refused whichever way it comes: a reference clock, a settings
// file with a carrier no setter takes, a modulation frequency the divider cannot reach. The
// instrument keeps running what it ran, and the queries say so.
TEST_F(ScpiSession, ValuesTheModelCannotUseAreRefused) {
    for (const char* ref : {"1e308 GHZ", "-25e6", "1e-300", "0"}) {
        Ask(std::string("SYST:REF:EXT ON;:SYST:REF:FREQ ") + ref);
        EXPECT_EQ(Ask("SYST:ERR?"), "-222,\"Data out of range; SYSTem:REFerence:FREQuency: 1 to "
                                    "999999999 Hz, taken only with the external reference on\"")
            << ref;
        EXPECT_EQ(Ask("SYST:REF:FREQ?;:SYST:ERR?"), "25000000;0,\"No error\"");
    }
    Ask("SYST:REF:EXT OFF");

    TQvGen4 saved;
    saved.SaveToFile(Dir / "huge.qvg", QvSetUpFiles());
    {
        std::fstream f(Dir / "huge.qvg", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(21 + 4);
        const auto bits = std::bit_cast<std::uint64_t>(1e308);
        for (int i = 0; i < 8; ++i) {
            f.put(static_cast<char>(bits >> (8 * i)));
        }
    }
    Ask("FREQ 2MHZ");
    Ask("MMEM:LOAD:STAT \"huge.qvg\"");
    EXPECT_EQ(Ask("SYST:ERR?"), "101,\"Файл настроек генератора повреждён: недопустимое значение "
                                "1e+308 поля ChA.Frequency (допустимо от 400 до 200000 кГц)\"");
    EXPECT_EQ(Ask("FREQ?"), "2000000");

    EXPECT_EQ(Ask("FM ON;:OUTP ON;:SOUR2:FM ON;:OUTP2 ON;:SYST:ERR?"), "0,\"No error\"");
    const auto written = Link->Writes().size();
    Ask("FM:INT:FREQ 1;:SOUR2:FM:INT:FREQ 1");
    EXPECT_EQ(Ask("SYST:ERR?"), "100,\"Переполнение делителя! (> FF80 или > FF00 )\"");
    EXPECT_EQ(Link->Writes().size(), written) << "nothing sent";
    EXPECT_EQ(Ask("FM:INT:FREQ?;:SOUR2:FM:INT:FREQ?;:OUTP?;:OUTP2?;:MODE?"), "1000;1000;1;1;INT");
}

// A network peer reaches no file but the plain, regular files of the state folder: no link
// (wherever it leads), no hidden file, nothing a store could write through.
TEST_F(ScpiSession, SettingsFilesAreNeverReachedThroughLinks) {
    const auto outside = Dir.parent_path() / ("scpi_outside_" + std::to_string(::getpid()));
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "victim") << "outside";
    std::filesystem::create_symlink(outside / "victim", Dir / "link_out");
    std::ofstream(Dir / ".profile") << "keep";
    Ask("FREQ 3MHZ");
    Gen->SaveToFile(outside / "saved.qvg", QvSetUpFiles());
    std::filesystem::create_symlink(outside / "saved.qvg", Dir / "link_in");
    Ask("FREQ 1MHZ;:MMEM:STOR:STAT 'inside.qvg'");
    std::filesystem::create_symlink(Dir / "inside.qvg", Dir / "link_here");
    Ask("FREQ 2MHZ");

    const std::pair<const char*, const char*> cases[] = {
        {"MMEM:STOR:STAT 'link_out'", "-257,\"File name error; a link or not a regular file\""},
        {"MMEM:STOR:STAT '.profile'", "-257,\"File name error; no name beginning with '.'\""},
        {"MMEM:LOAD:STAT '.profile'", "-257,\"File name error; no name beginning with '.'\""},
        {"MMEM:LOAD:STAT 'link_in'", "-257,\"File name error; a link or not a regular file\""},
        {"MMEM:LOAD:STAT 'link_here'", "-257,\"File name error; a link or not a regular file\""},
    };
    for (const auto& [line, error] : cases) {
        Ask(line);
        EXPECT_EQ(Ask("SYST:ERR?"), error) << line;
    }
    EXPECT_EQ(Ask("FREQ?"), "2000000"); // nothing loaded
    std::ifstream victim(outside / "victim"), profile(Dir / ".profile");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "outside");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(profile), {}), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "link_out"));
    // A plain file is replaced whole.
    EXPECT_EQ(Ask("MMEM:STOR:STAT 'inside.qvg';*RST;:MMEM:LOAD:STAT 'inside.qvg';:FREQ?"),
              "2000000");
    std::filesystem::remove_all(outside);
}

// A reset takes no file: it works with no usable temporary folder, and a line of thousands of
// them runs as one update cycle.
TEST_F(ScpiSession, ResetNeedsNoFileSystem) {
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", "/nonexistent/qvgen4ctl", 1);
    Ask("FREQ 150MHZ;:FREQ:STOP 160MHZ;:SWE ON;:OUTP ON");
    const int before = Cycles();
    std::string line;
    for (int i = 0; i < 13000; ++i) {
        line += "*RST;";
    }
    EXPECT_EQ(Ask(line + "OUTP?;:MODE?;:FREQ?;:SYST:ERR?"), "0;CW;1000000;0,\"No error\"");
    EXPECT_EQ(Gen->ChA.LFM.FreqTop(), 0);
    EXPECT_EQ(Cycles() - before, 1);
    if (old) {
        ::setenv("TMPDIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

// Error answers are UTF-8 text, whatever bytes a client sent: the others come back escaped.
TEST_F(ScpiSession, ErrorAnswersAreUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xff\xfe", "\\xFF\\xFE"},
        {"\xc3(", "\\xC3("},                 // a sequence cut short
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"}, // a surrogate
        {"\xc0\xaf", "\\xC0\\xAF"},          // an overlong '/'
        {"\xc2\x85", "\\xC2\\x85"},          // a control character (NEL)
        {"\x7f", "\\x7F"},
        {"Файл é \xf0\x9f\x98\x80 \"q\"", "Файл é \xf0\x9f\x98\x80 \"\"q\"\""},
    };
    for (const auto& [name, shown] : cases) {
        std::string quoted;
        for (char c : name) {
            quoted += c;
            if (c == '"') {
                quoted += c;
            }
        }
        Ask("MMEM:LOAD:STAT \"" + quoted + "\"");
        EXPECT_EQ(Ask("SYST:ERR?"), "-256,\"File name not found; " + shown + "\"") << shown;
    }
}

TEST_F(ScpiSession, TuningReadingComesFromTheAdcInItsUnit) {
    EXPECT_EQ(Ask("TUN ON;:TUN:TYPE PHAS;:OUTP ON;:SYST:ERR?"), "0,\"No error\"");
    Link->QueueRead({0x10, 0x00, 0x00, 0x00}); // 4096 of 16384 in the high word: a quarter turn
    EXPECT_EQ(Ask("TUN:READ?"), "90.0000002048");
    EXPECT_EQ(Ask("SOUR2:TUN:READ?;:SYST:ERR?"),
              "-221,\"Settings conflict; the output is not tuning\"");
}

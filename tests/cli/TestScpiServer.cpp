// `qvgen4ctl serve` as a bench talks to it: the real binary on the virtual instrument, over a
// real socket.
#include "QvScpiClient.h"
#include "QvScpiCommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// One server for the round trips: each case sets a value and reads it back. CTest runs each case
// in a process of its own, so a case depends on no case before it.
class ScpiServer : public ::testing::Test {
protected:
    // SetUpTestSuite starts the served process before the suite's first case and TearDownTestSuite
    // deletes it after the last. Server is null outside that window, so only test bodies may use
    // it.
    static void SetUpTestSuite() { Server = new TServeProcess(); }
    static void TearDownTestSuite() {
        delete Server;
        Server = nullptr;
    }
    // Shared by every case built on ScpiServer: the parameterised round trips and the TEST_F cases
    // below.
    static TServeProcess* Server;
};
TServeProcess* ScpiServer::Server = nullptr;

// Set is sent alone, then Query is asked, and Answer is the exact text expected back. Row must
// match a Header from QvScpiRows() so the coverage check can count the case.
struct TRoundTrip {
    const char* Row; // the header of the table row it covers
    const char* Set;
    const char* Query;
    const char* Answer;
};

// Prints only the Set text, so gtest names a failing parameter by the command it sent.
std::ostream& operator<<(std::ostream& Os, const TRoundTrip& R) {
    return Os << R.Set;
}

// Answers come back in base units and short forms. For example, "2.5MHz" reads "2500000", "1.5 MS"
// reads "0.0015", SQUARE reads SQU and SWEEP reads SWE. The last two rows turn the external
// reference on in the same line, and the ';' keeps the SYST:REF: path for FREQ and MULT.
const TRoundTrip RoundTrips[] = {
    {"*ESE", "*ESE 36", "*ESE?", "36"},
    {"*SRE", "*SRE 16", "*SRE?", "16"},
    {"OUTPut#[:STATe]", "OUTP2 ON", "OUTP2?", "1"},
    {"[SOURce#:]MODE", "SOURCE2:MODE SWEEP", "SOUR2:MODE?", "SWE"},
    {"[SOURce#:]FREQuency[:CW]", "SOURce2:FREQuency:CW 2.5MHz", "SOUR2:FREQ?", "2500000"},
    {"[SOURce#:]POWer[:LEVel][:IMMediate][:AMPLitude]", "POW -6 DB", "POW?", "-6"},
    {"[SOURce#:]PHASe[:ADJust]", "PHAS 45.5", "PHAS?", "45.5"},
    {"[SOURce#:]AM[:STATe]", "AM ON", "AM?", "1"},
    {"[SOURce#:]AM:SOURce", "AM:SOUR EXT", "AM:SOUR?", "EXT"},
    {"[SOURce#:]AM:INTernal:FREQuency", "AM:INT:FREQ 2 KHZ", "AM:INT:FREQ?", "2000"},
    {"[SOURce#:]AM:INTernal:FUNCtion", "AM:INT:FUNC TRI", "AM:INT:FUNC?", "TRI"},
    {"[SOURce#:]AM:INTernal:FUNCtion:SYMMetry", "AM:INT:FUNC:SYMM 25", "AM:INT:FUNC:SYMM?", "25"},
    {"[SOURce#:]AM[:DEPTh]", "AM:DEPT 30", "AM:DEPT?", "30"},
    {"[SOURce#:]FM[:STATe]", "SOUR2:FM ON", "SOUR2:FM?", "1"},
    {"[SOURce#:]FM:SOURce", "SOUR2:FM:SOUR INT", "SOUR2:FM:SOUR?", "INT"},
    {"[SOURce#:]FM:INTernal:FREQuency", "FM:INT:FREQ 20000", "FM:INT:FREQ?", "20000"},
    {"[SOURce#:]FM:INTernal:FUNCtion", "FM:INT:FUNC SQUARE", "FM:INT:FUNC?", "SQU"},
    {"[SOURce#:]FM:INTernal:FUNCtion:SYMMetry", "FM:INT:FUNC:SYMM 75", "FM:INT:FUNC:SYMM?", "75"},
    {"[SOURce#:]FM[:DEViation]", "FM:DEV 150 KHZ", "FM:DEV?", "150000"},
    {"[SOURce#:]PM[:STATe]", "PM ON", "PM?", "1"},
    {"[SOURce#:]PM:SOURce", "PM:SOUR INT", "PM:SOUR?", "INT"},
    {"[SOURce#:]PM:INTernal:FREQuency", "PM:INT:FREQ 1", "PM:INT:FREQ?", "1"},
    {"[SOURce#:]PM:INTernal:FUNCtion", "PM:INT:FUNC SIN", "PM:INT:FUNC?", "SIN"},
    {"[SOURce#:]PM:INTernal:FUNCtion:SYMMetry", "PM:INT:FUNC:SYMM 50", "PM:INT:FUNC:SYMM?", "50"},
    {"[SOURce#:]PM[:DEViation]", "PM:DEV 45", "PM:DEV?", "45"},
    {"[SOURce#:]EXTernal:TYPE", "EXT:TYPE PHAS", "EXT:TYPE?", "PHAS"},
    {"[SOURce#:]EXTernal:SCALe", "EXT:SCAL 5", "EXT:SCAL?", "5"},
    {"[SOURce#:]SWEep[:STATe]", "SWE ON", "SWE?", "1"},
    {"[SOURce#:]FREQuency:STARt", "FREQ:STAR 3 MHZ", "FREQ:STAR?", "3000000"},
    {"[SOURce#:]FREQuency:STOP", "FREQ:STOP 7 MHZ", "FREQ:STOP?", "7000000"},
    {"[SOURce#:]SWEep:TIME:RISE", "SWE:TIME:RISE 1.5 MS", "SWE:TIME:RISE?", "0.0015"},
    {"[SOURce#:]SWEep:TIME:HIGH", "SWE:TIME:HIGH 20 US", "SWE:TIME:HIGH?", "0.00002"},
    {"[SOURce#:]SWEep:TIME:FALL", "SWE:TIME:FALL 2 S", "SWE:TIME:FALL?", "2"},
    {"[SOURce#:]SWEep:TIME:LOW", "SWE:TIME:LOW 100 US", "SWE:TIME:LOW?", "0.0001"},
    {"SSWeep[:STATe]", "SSW ON", "SSW?", "1"},
    {"[SOURce#:]FSKey[:STATe]", "SOUR2:FSK ON", "SOUR2:FSK?", "1"},
    {"[SOURce#:]FSKey:SYMBols", "SOUR2:FSK:SYMB 4", "SOUR2:FSK:SYMB?", "4"},
    {"[SOURce#:]FSKey:TIME#", "FSK:TIME3 500 NS", "FSK:TIME3?", "0.0000005"},
    {"[SOURce#:]FSKey:SOURce", "FSK:SOUR EXT", "FSK:SOUR?", "EXT"},
    {"[SOURce#:]FSKey:FREQuency#", "SOUR2:FSK:FREQ4 12 MHZ", "SOUR2:FSK:FREQ4?", "12000000"},
    {"[SOURce#:]PSKey[:STATe]", "PSK ON", "PSK?", "1"},
    {"[SOURce#:]PSKey:SYMBols", "PSK:SYMB 2", "PSK:SYMB?", "2"},
    {"[SOURce#:]PSKey:TIME#", "PSK:TIME1 1 US", "PSK:TIME1?", "0.000001"},
    {"[SOURce#:]PSKey:SOURce", "PSK:SOUR INT", "PSK:SOUR?", "INT"},
    {"[SOURce#:]PSKey:PHASe#", "PSK:PHAS2 270", "PSK:PHAS2?", "270"},
    {"[SOURce#:]DMEMory[:STATe]", "DMEM ON", "DMEM?", "1"},
    {"[SOURce#:]DMEMory:TYPE", "DMEM:TYPE PHAS", "DMEM:TYPE?", "PHAS"},
    {"[SOURce#:]DMEMory:FREQuency", "DMEM:FREQ 5 KHZ", "DMEM:FREQ?", "5000"},
    {"[SOURce#:]DMEMory:FUNCtion", "DMEM:FUNC SQU", "DMEM:FUNC?", "SQU"},
    {"[SOURce#:]DMEMory:FUNCtion:SYMMetry", "DMEM:FUNC:SYMM 40", "DMEM:FUNC:SYMM?", "40"},
    {"[SOURce#:]DMEMory:DEViation:FREQuency", "DMEM:DEV:FREQ 500 KHZ", "DMEM:DEV:FREQ?", "500000"},
    {"[SOURce#:]DMEMory:DEViation:PHASe", "DMEM:DEV:PHAS 30", "DMEM:DEV:PHAS?", "30"},
    {"[SOURce#:]DMEMory:RAMP", "DMEM:RAMP OFF", "DMEM:RAMP?", "0"},
    {"[SOURce#:]DMEMory:POINts", "DMEM:POIN 64", "DMEM:POIN?", "64"},
    {"[SOURce#:]TUNing[:STATe]", "TUN ON", "TUN?", "1"},
    {"[SOURce#:]TUNing:TYPE", "TUN:TYPE AMPL", "TUN:TYPE?", "AMPL"},
    {"[SOURce#:]TUNing:SCALe", "TUN:SCAL 3", "TUN:SCAL?", "3"},
    {"[SOURce#:]TUNing:POLL[:STATe]", "TUN:POLL OFF", "TUN:POLL?", "0"},
    {"[SOURce#:]TUNing:POLL:INTerval", "TUN:POLL:INT 250 MS", "TUN:POLL:INT?", "0.25"},
    {"DUPLex[:STATe]", "DUPL ON", "DUPL?", "1"},
    {"SYSTem:OMODulation:NOTify", "SYST:OMOD:NOT OFF", "SYST:OMOD:NOT?", "0"},
    {"SYSTem:REFerence:EXTernal[:STATe]", "SYST:REF:EXT ON", "SYST:REF:EXT?", "1"},
    {"SYSTem:REFerence:FREQuency", "SYST:REF:EXT ON;FREQ 10 MHZ", "SYST:REF:FREQ?", "10000000"},
    {"SYSTem:REFerence:MULTiplier", "SYST:REF:EXT ON;MULT 8", "SYST:REF:MULT?", "8"},
};

// Adds a parameter to the shared fixture, so every table row runs against the suite's one server.
class ScpiRoundTrip : public ScpiServer, public ::testing::WithParamInterface<TRoundTrip> {};

// Appending ";:SYST:ERR?" puts the value and the head of the error queue in one reply; the leading
// colon returns the path to the root. For the *ESE row the reply must be 36;0,"No error". Because
// Set goes alone, any error it raised would appear in place of No error.
TEST_P(ScpiRoundTrip, SetThenQueryGivesTheValueBack) {
    // A zero port means no listening port was reported, so the case stops before trying to
    // connect.
    ASSERT_NE(Server->Port, 0);
    TScpiSocket c(Server->Port);
    const auto& r = GetParam();
    c.Send(r.Set);
    EXPECT_EQ(c.Query(std::string(r.Query) + ";:SYST:ERR?"),
              std::string(r.Answer) + ";0,\"No error\"");
}

INSTANTIATE_TEST_SUITE_P(EveryRow, ScpiRoundTrip, ::testing::ValuesIn(RoundTrips));

// Fails for any header that is both settable and queryable but has no table row, so a new such
// command needs a round trip case. *OPC is excluded by name.
TEST(ScpiRoundTripCoverage, EveryRowWithSetAndQueryHasACase) {
    std::set<std::string> covered;
    for (const auto& r : RoundTrips) {
        covered.insert(r.Row);
    }
    for (const auto& row : QvScpiRows()) {
        if (row.Settable && row.Queryable && row.Header != "*OPC") {
            EXPECT_TRUE(covered.count(row.Header)) << row.Header;
        }
    }
}

// Covers common queries, MIN/MAX/DEF, and *RST. Querying with MIN, MAX or DEF reports the limits
// and the default. Setting with MAX or DEF stores those same values. *RST leaves both outputs off
// and the error queue empty.
TEST_F(ScpiServer, CommonQueriesAndMinMaxDef) {
    TScpiSocket c(Server->Port);
    EXPECT_EQ(c.Query("*CLS;*IDN?"), "Sivalon,Zh7-TN4/90,0,1.0");
    EXPECT_EQ(c.Query("SYST:VERS?;*TST?;*OPC?;*STB?"), "1999.0;0;1;0");
    // After "SOUR2:" the following "FREQ? MAX" stays under SOURce2, because the header path
    // persists across ';'.
    EXPECT_EQ(c.Query("SOUR2:FREQ? MIN;FREQ? MAX;FREQ? DEF"), "400000;200000000;1000000");
    EXPECT_EQ(c.Query("SOUR2:FREQ MAX;FREQ?;:SOUR2:FREQ DEF;FREQ?"), "200000000;1000000");
    EXPECT_EQ(c.Query("*RST;:OUTP?;:OUTP2?;:SYST:ERR?"), "0;0;0,\"No error\"");
}

// Errors must come out in the order they were raised: 1 GHz is out of range, an undefined header,
// a parameter missing after the comma, and a rise time under 10 microseconds. SYST:ERR:NEXT?
// drains the same queue, and a fifth read finds it empty.
TEST_F(ScpiServer, ErrorsArePushedAndReadInOrder) {
    TScpiSocket c(Server->Port);
    // *CLS empties the queue first, so only the four errors below are in it.
    c.Send("*CLS");
    c.Send("FREQ 1 GHZ");
    c.Send("NOSUCH:THING 1");
    c.Send("FREQ 1,");
    c.Send("SWE:TIME:RISE 1 US");
    EXPECT_EQ(c.Query("SYST:ERR?;:SYST:ERR?;:SYST:ERR?;:SYST:ERR:NEXT?;:SYST:ERR?"),
              "-222,\"Data out of range; FREQuency: 400000 to 200000000 Hz\";"
              "-113,\"Undefined header\";"
              "-102,\"Syntax error; expected a parameter\";"
              "-222,\"Data out of range; SWEep:TIME:RISE: 0.00001 to 10 s, in whole "
              "microseconds\";"
              "0,\"No error\"");
}

// With --trace the server prints each cycle on stdout. *OPC? must be answered only after the cycle
// is printed, and queries alone must print nothing.
TEST(ScpiServerTrace, OpcIsAnsweredAfterTheCycleAndQueriesSendNothing) {
    TServeProcess server({"--trace"});
    ASSERT_NE(server.Port, 0);
    TScpiSocket c(server.Port);
    server.Stdout();
    const std::string before = server.Stdout();
    EXPECT_EQ(c.Query("FREQ 3 MHZ;:OUTP ON;*OPC?"), "1");
    // Printed before the answer left: the whole cycle, reset first, update last.
    const std::string cycle = server.Stdout().substr(before.size());
    EXPECT_THAT(cycle, StartsWith("F0 00 00 00 00 00\n"));
    EXPECT_THAT(cycle, HasSubstr("7F 00 00 00 00 00\n"));
    const std::string after = server.Stdout();
    EXPECT_EQ(c.Query("FREQ?;*OPC?;*IDN?;:SYST:ERR?"),
              "3000000;1;Sivalon,Zh7-TN4/90,0,1.0;0,\"No error\"");
    // Unchanged output proves FREQ?, *OPC?, *IDN? and SYST:ERR? added no trace lines.
    EXPECT_EQ(server.Stdout(), after);
    // SIGINT: the instrument is reset before the port closes.
    c.Close();
    // A SIGINT stop must exit with status 0. It prints the reset line again and leaves the port
    // refusing connections.
    EXPECT_EQ(server.Stop(SIGINT), 0);
    EXPECT_THAT(server.Stdout().substr(after.size()), StartsWith("F0 00 00 00 00 00\n"));
    EXPECT_FALSE(CanConnect(server.Port));
}

TEST(ScpiServerTrace, TheTuningPollRunsOnTheServersLoopAndReadingsComeInHertz) {
    TServeProcess server({"--trace"});
    ASSERT_NE(server.Port, 0);
    TScpiSocket c(server.Port);
    // Sets a 10 ms interval and switches polling, tuning and the output on. Waiting for *OPC?
    // ensures everything the set-up printed lies before the programmed offset.
    EXPECT_EQ(c.Query("TUN:POLL:INT 10 MS;:TUN:POLL ON;:TUN ON;:OUTP ON;*OPC?"), "1");
    const std::size_t programmed = server.Stdout().size();
    // With no command sent, the poll's ADC queries (code FD) appear on the trace.
    std::string polled;
    // Checks every 10 ms for at most 5 seconds; if the deadline passes, the StartsWith check fails
    // instead of the case hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (polled.find("FD\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        ::usleep(10000);
        polled = server.Stdout().substr(programmed);
    }
    // StartsWith rather than HasSubstr: the first line after programming must be the ADC query, so
    // nothing else was sent in between.
    EXPECT_THAT(polled, StartsWith("FD\n"));
    // The virtual instrument's ADC input swings the 1 MHz carrier by at most its tuning depth.
    const double hz = std::stod(c.Query("TUN:READ?"));
    // The bounds are 1 MHz plus or minus 100 kHz.
    EXPECT_GT(hz, 900000);
    EXPECT_LT(hz, 1100000);
    EXPECT_EQ(c.Query("SYST:ERR?"), "0,\"No error\"");
}

// The JSON object after "Key": its braces and what they hold.
std::string JsonObject(const std::string& Json, const std::string& Key) {
    // The key is matched only as "Key":{ with no spaces, so compact JSON is required; a missing
    // key gives an empty string.
    const auto at = Json.find("\"" + Key + "\":{");
    if (at == std::string::npos) {
        return {};
    }
    const auto open = Json.find('{', at);
    // Counts braces from the opening one. In {"a":{"b":1}} the depth goes 1, 2, 1, 0 and the whole
    // text is returned at the last brace. Braces inside strings are counted too, and unbalanced
    // text returns empty.
    int depth = 0;
    for (std::size_t i = open; i < Json.size(); ++i) {
        depth += Json[i] == '{' ? 1 : Json[i] == '}' ? -1 : 0;
        if (depth == 0) {
            return Json.substr(open, i - open + 1);
        }
    }
    return {};
}

// Builds one set-up twice, by SCPI and by apply on the virtual device. POW -6.0205999133 dB is
// 20·log10(0.5), matching Amplitude=50. The frequency 2.5 MHz is given to apply as 2500, and the 1
// ms and 10 us times as 1000 and 10.
TEST_F(ScpiServer, SnapshotAfterAScriptedSetUpEqualsThatOfApply) {
    TScpiSocket c(Server->Port);
    c.Send("*RST;*CLS");
    c.Send(":SOUR1:FREQ 2.5MHZ;POW -6.0205999133;:OUTP ON");
    c.Send(":SOUR2:FREQ:STAR 1MHZ;STOP 2MHZ;:SOUR2:SWE:TIME:RISE 1MS;FALL 1MS;HIGH 10US;LOW 10US");
    c.Send(":SOUR2:SWE ON;:OUTP2 ON");
    const std::string served = c.Query("SYST:ERR?;:DIAG:SNAP?");
    // Asking SYST:ERR? first means any error from the set-up fails here, with its text shown,
    // before JSON is parsed.
    ASSERT_THAT(served, StartsWith("0,\"No error\";{"));
    const std::string json = served.substr(served.find('{'));

    const auto applied = RunCtl({"apply", "--device", "virtual", "ChA.Mode=QGMdC_gen",
                                 "ChA.Frequency=2500", "ChA.Amplitude=50", "ChB.Mode=QGMdC_LFM",
                                 "ChB.LFM.FreqTop=2000", "ChB.LFM.Tinc0=1000", "ChB.LFM.Tdec0=1000",
                                 "ChB.LFM.Tinc1=10", "ChB.LFM.Tdec1=10"});
    ASSERT_EQ(applied.Status, 0) << applied.Err;
    const std::string expected = applied.OutLines().at(0);
    // The outputs and the clock; the stream's counters differ by the cycles each ran.
    EXPECT_EQ(JsonObject(json, "outputs"), JsonObject(expected, "outputs"));
    EXPECT_EQ(JsonObject(json, "clock"), JsonObject(expected, "clock"));
    // Guards against both sides being empty, which would let the equality checks pass vacuously.
    EXPECT_NE(JsonObject(json, "outputs"), "");
}

TEST(ScpiServerClients, MisbehavingClientsNeitherCrashItNorKeepOthersOut) {
    TServeProcess server;
    ASSERT_NE(server.Port, 0);
    {
        // A huge line, then binary garbage: each answered by an error, the next line works.
        TScpiSocket bad(server.Port);
        // 200 KiB is well over the 64 KiB line limit named in the expected error.
        bad.SendRaw(std::string(200 * 1024, 'A') + "\n");
        std::string garbage;
        for (int i = 0; i < 256; ++i) {
            // Bytes 0 to 255 with the newline code replaced by zero, so the garbage stays a single
            // line.
            garbage += static_cast<char>(i == '\n' ? 0 : i);
        }
        bad.SendRaw(garbage + "\n");
        EXPECT_EQ(bad.Query("*IDN?"), "Sivalon,Zh7-TN4/90,0,1.0");
        // The overrun comes first. The garbage line's error is checked only to begin with -1.
        EXPECT_THAT(bad.Query("SYST:ERR?;:SYST:ERR?"),
                    StartsWith("-363,\"Input buffer overrun; a line is at most 64 KiB\";-1"));
        // Half a line, then silence: a second client is refused meanwhile.
        bad.SendRaw("FREQ 7MHZ");
        TScpiSocket second(server.Port);
        EXPECT_EQ(second.ReadLine().value_or(""),
                  "-221,\"Settings conflict; another client is in control\"");
        EXPECT_TRUE(second.ClosedByPeer());
    }
    {
        // Once it has gone, the next client is served; the unfinished line was not run.
        TScpiSocket next(server.Port);
        // 1000000 is the same value a fresh server reports, showing FREQ 7MHZ never ran.
        EXPECT_EQ(next.Query("FREQ?;:SYST:ERR?"), "1000000;0,\"No error\"");
    }
    {
        // A client that never reads its answers is dropped once they pass 1 MiB.
        TScpiSocket greedy(server.Port);
        // A 4 KiB receive buffer fills quickly, so unread answers pile up on the server's side.
        // Each send carries 1001 *IDN? queries.
        int small = 4096;
        ::setsockopt(greedy.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        std::string line;
        for (int i = 0; i < 1000; ++i) {
            line += "*IDN?;";
        }
        line += "*IDN?\n";
        bool dropped = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!dropped && std::chrono::steady_clock::now() < deadline) {
            pollfd p{greedy.Fd(), POLLOUT, 0};
            // A one-second wait with no room to write is retried until the 20-second deadline.
            if (::poll(&p, 1, 1000) <= 0) {
                continue; // the server stopped reading us for now
            }
            if (p.revents & (POLLERR | POLLHUP)) {
                dropped = true;
            } else if (::send(greedy.Fd(), line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) <
                       0) {
                // A send failing with anything other than EAGAIN or EWOULDBLOCK counts as dropped.
                // MSG_NOSIGNAL keeps a broken pipe from raising SIGPIPE in the test.
                dropped = errno != EAGAIN && errno != EWOULDBLOCK;
            }
        }
        EXPECT_TRUE(dropped);
        // The server's error output must give the reason for the disconnect.
        EXPECT_THAT(server.Err(), HasSubstr("unread: disconnected"));
    }
    // After all three misbehaving clients, a new client is still served and the server stops with
    // status 0.
    TScpiSocket good(server.Port);
    EXPECT_EQ(good.Query("*IDN?"), "Sivalon,Zh7-TN4/90,0,1.0");
    good.Close();
    EXPECT_EQ(server.Stop(), 0);
}

// A client whose host has gone sends nothing, not even a close: the server's keep-alive probes
// must start within seconds of silence, not after the system's two hours, so that the
// instrument is free again within about a minute. A live client answers the probes (its system
// does) and keeps control however quiet it is.
TEST(ScpiServerClients, ASilentPeerIsProbedSoon) {
    TServeProcess server;
    ASSERT_NE(server.Port, 0);
    TScpiSocket quiet(server.Port);
    EXPECT_EQ(quiet.Query("*IDN?"), "Sivalon,Zh7-TN4/90,0,1.0"); // the server has taken it
    // Asks when the server's keep-alive probing on this connection is due, in seconds; it must
    // exist and be at most 20.
    const auto due = KeepAliveDue(server.Port, quiet.Fd());
    ASSERT_TRUE(due);
    EXPECT_LE(*due, 20.0);
    // The quiet client still holds control: a second client is refused, yet the quiet one keeps
    // getting answers.
    TScpiSocket second(server.Port);
    EXPECT_EQ(second.ReadLine().value_or(""),
              "-221,\"Settings conflict; another client is in control\"");
    EXPECT_EQ(quiet.Query("*IDN?"), "Sivalon,Zh7-TN4/90,0,1.0");
}

// The heaviest lines the line limit lets through: each is answered at once, and the server
// serves on.
TEST(ScpiServerClients, TheHeaviestLinesAreServedAtOnce) {
    TServeProcess server;
    ASSERT_NE(server.Port, 0);
    TScpiSocket c(server.Port);
    std::string deep, resets, opc;
    // 16384 copies of "a:b;" make exactly 65536 bytes. The expected queue below holds a single
    // -113 for the whole line.
    while (deep.size() + 4 <= 64 * 1024) {
        deep += "a:b;";
    }
    // 13106 copies of "*RST;" make 65530 bytes. Adding "*OPC?" brings the line to 65535 bytes.
    while (resets.size() + 5 + 5 <= 64 * 1024) {
        resets += "*RST;";
    }
    c.Send(deep);
    EXPECT_EQ(c.Query(resets + "*OPC?"), "1");
    EXPECT_EQ(c.Query("SYST:ERR?;:SYST:ERR?"), "-113,\"Undefined header\";0,\"No error\"");
}

TEST(ScpiServerStart, AnIpv6AddressIsPrintedInBrackets) {
    // Binding a socket to ::1 tests for IPv6 loopback; if either the socket or the bind fails, the
    // case is skipped.
    const int probe = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    const bool ipv6 = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(probe);
    if (!ipv6) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    // Port 0 in the listen address asks for any free port.
    TServeProcess server({}, "[::1]:0"); // expects "listening on [::1]:PORT"
    EXPECT_NE(server.Port, 0);
}

TEST(ScpiServerStart, ListensOnLoopbackUnlessToldAndWarnsThen) {
    {
        TServeProcess local;
        ASSERT_NE(local.Port, 0);
        EXPECT_EQ(local.Err(), "");
    }
    TServeProcess any({}, "0.0.0.0:0");
    ASSERT_NE(any.Port, 0);
    EXPECT_THAT(any.Err(), HasSubstr("warning: listening on 0.0.0.0, not only on the loopback"));
    TScpiSocket c(any.Port);
    EXPECT_EQ(c.Query("*IDN?"), "Sivalon,Zh7-TN4/90,0,1.0");
}

TEST(ScpiServerStart, UsageErrorsAndTheLoadedSetUp) {
    // The cases are no port, a port over 65535, an empty port and trailing characters. Each must
    // exit with status 2 and name --listen.
    for (const auto& listen : {"nope", "127.0.0.1:99999", "127.0.0.1:", ":5025x"}) {
        const auto r = RunCtl({"serve", "--listen", listen});
        EXPECT_EQ(r.Status, 2) << listen;
        EXPECT_THAT(r.Err, HasSubstr("--listen")) << listen;
    }
    // --count is rejected by serve with the same usage status.
    EXPECT_EQ(RunCtl({"serve", "--count", "2"}).Status, 2);
    const std::string file = CtlTempPath("serve_load.qvg");
    ASSERT_EQ(RunCtl({"save", file, "ChB.Frequency=4321", "ChB.Mode=QGMdC_gen"}).Status, 0);
    TServeProcess server({"--load", file});
    TScpiSocket c(server.Port);
    // 4321 saved for ChB reads back as 4321000 Hz, with channel B's output on and A's off.
    EXPECT_EQ(c.Query("SOUR2:FREQ?;:OUTP2?;:OUTP?"), "4321000;1;0");
    std::remove(file.c_str());
}

// The model's errors in the language the server was started with; SCPI's own texts stay English.
TEST(ScpiServerStart, ModelErrorsInTheLanguageAskedFor) {
    // The server keeps its settings files in its current folder, the test's.
    const std::string name = "serve_lang_" + std::to_string(::getpid()) + ".qvg";
    ASSERT_EQ(RunCtl({"save", name}).Status, 0);
    // Cutting the saved file to 100 bytes makes the model report it as damaged, giving the full
    // record length as 475. The SCPI error -113 follows it.
    std::filesystem::resize_file(name, 100);
    TServeProcess server({"--lang", "en"});
    TScpiSocket c(server.Port);
    c.Send("MMEM:LOAD:STAT \"" + name + "\"");
    c.Send("NOSUCH:THING 1");
    EXPECT_EQ(c.Query("SYST:ERR?;:SYST:ERR?"),
              "101,\"The generator settings file is damaged: the record ends after 100 of 475 "
              "bytes\";-113,\"Undefined header\"");
    std::remove(name.c_str());
}

} // namespace

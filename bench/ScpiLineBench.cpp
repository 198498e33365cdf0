// The heaviest SCPI lines the server's line limit (64 KiB) lets through, each one unit repeated
// up to the limit: read and run by the session, and read alone by the parser. Reported: the time
// of one line and the peak of the memory it holds at once ("peak_bytes"). A unit inherits a
// bounded path from the one before it, so both grow with the line's length only. Goal: every
// line well under 100 ms and a few MiB, as a line of one of these units is.
#include "QvGen4.h"
#include "QvGen4StartValues.h"
#include "QvScpiSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

namespace {

// The bytes held through operator new now, and their highest mark since the last reset.
std::size_t Held = 0;
std::size_t Peak = 0;

} // namespace

// GCC sees the replaced pair inlined and takes free() on memory from new for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t Size) {
    void* p = std::malloc(Size == 0 ? 1 : Size);
    if (!p) {
        throw std::bad_alloc();
    }
    Held += ::malloc_usable_size(p);
    Peak = std::max(Peak, Held);
    return p;
}
void operator delete(void* P) noexcept {
    if (P) {
        Held -= ::malloc_usable_size(P);
    }
    std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
    operator delete(P);
}

namespace {

constexpr std::size_t LINE_LIMIT = 64 * 1024;

std::string Repeated(const char* Unit) {
    std::string line;
    while (line.size() + std::char_traits<char>::length(Unit) <= LINE_LIMIT) {
        line += Unit;
    }
    return line;
}

struct TLine {
    const char* Label;
    std::string Text;
};

const std::vector<TLine>& Lines() {
    static const std::vector<TLine> lines = {
        {"a:b; (the path grows a node a unit)", Repeated("a:b;")},
        {"*RST; (a reset a unit)", Repeated("*RST;")},
        {"FREQ 1MHZ; (a write a unit)", Repeated("FREQ 1MHZ;")},
        {"*IDN?; (an answer a unit)", Repeated("*IDN?;")},
        {"a; (the most units a line holds)", Repeated("a;")},
        {"one string as long as the line",
         "MMEM:LOAD:STAT '" + std::string(LINE_LIMIT - 17, 'x') + "'"},
    };
    return lines;
}

void Report(benchmark::State& State, std::size_t PeakBytes, const std::string& Line) {
    State.counters["peak_bytes"] = static_cast<double>(PeakBytes);
    State.counters["line_bytes"] = static_cast<double>(Line.size());
}

void BM_ScpiSessionRunsTheHeaviestLine(benchmark::State& State) {
    const TLine& the = Lines()[static_cast<std::size_t>(State.range(0))];
    const std::string& line = the.Text;
    State.SetLabel(the.Label);
    // No device: the session's own cost, setters and queries included.
    TQvGen4 gen;
    QvGen4ApplyStartValues(gen);
    gen.SetAutoUpdate(true);
    TQvScpiHost host;
    host.StateDir = "/nonexistent-qvscpi-bench";
    TQvScpiSession session(gen, host);
    std::size_t peak = 0;
    for (auto _ : State) {
        const std::size_t base = Held;
        Peak = Held;
        benchmark::DoNotOptimize(session.Execute(line));
        peak = std::max(peak, Peak - base);
        session.ClearStatus();
    }
    Report(State, peak, line);
}
BENCHMARK(BM_ScpiSessionRunsTheHeaviestLine)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_ScpiParserReadsTheHeaviestLine(benchmark::State& State) {
    const TLine& the = Lines()[static_cast<std::size_t>(State.range(0))];
    const std::string& line = the.Text;
    State.SetLabel(the.Label);
    std::size_t peak = 0;
    for (auto _ : State) {
        const std::size_t base = Held;
        Peak = Held;
        benchmark::DoNotOptimize(QvScpiParseLine(line));
        peak = std::max(peak, Peak - base);
    }
    Report(State, peak, line);
}
BENCHMARK(BM_ScpiParserReadsTheHeaviestLine)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

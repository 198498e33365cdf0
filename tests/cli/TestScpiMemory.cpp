// Memory that runs out inside a line: at every allocation the line makes, once or from there on,
// the session throws nothing, reports the failure and serves the next line. This executable
// replaces the global operator new to fail on demand, so it holds these tests alone.
#include "QvGen4.h"
#include "QvGen4StartValues.h"
#include "QvRecordingLink.h"
#include "QvScpiSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <unistd.h>

namespace {

long FailAfter = -1;  // allocations still granted before one fails; -1: none fails
bool FailAll = false; // once one has failed, every later one fails too
bool Failed = false;  // an allocation was refused

} // namespace

// GCC sees the replaced pair inlined and takes free() on memory from new for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t Size) {
    if (FailAfter == 0) {
        Failed = true;
        if (!FailAll) {
            FailAfter = -1;
        }
        throw std::bad_alloc();
    }
    if (FailAfter > 0) {
        --FailAfter;
    }
    if (void* p = std::malloc(Size == 0 ? 1 : Size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* P) noexcept {
    std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
    std::free(P);
}

namespace {

TEST(ScpiMemory, AnAllocationFailureAnywhereInALineIsReportedAndTheNextLineRuns) {
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("scpi_memory_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string line = "FREQ 2MHZ;:OUTP ON;:FREQ?;*IDN?;:FOO;:SYST:ERR?";
    const std::string files = "*RST;:MMEM:STOR:STAT 'mem.qvg';:MMEM:LOAD:STAT 'mem.qvg';*OPC?";
    for (const bool all : {false, true}) {
        for (const std::string& text : {line, files}) {
            for (long at = 0;; ++at) {
                SCOPED_TRACE((all ? "from allocation " : "allocation ") + std::to_string(at) +
                             " of " + text);
                auto gen = std::make_unique<TQvGen4>(std::make_unique<TQvRecordingLink>(),
                                                     std::make_unique<TQvGen4ManualTicks>());
                QvGen4ApplyStartValues(*gen);
                gen->SetActive(true);
                gen->SetAutoUpdate(true);
                TQvScpiHost host;
                host.StateDir = dir;
                TQvScpiSession session(*gen, host);

                Failed = false;
                FailAll = all;
                FailAfter = at;
                std::optional<std::string> answer;
                try {
                    answer = session.Execute(text);
                } catch (...) {
                    FailAfter = -1;
                    FAIL() << "an exception left the session";
                }
                FailAfter = -1;
                if (!Failed) {
                    break; // the line ran whole: every allocation has been tried
                }
                // Told, and the session serves on.
                bool told = answer && answer->find("-225,") != std::string::npos;
                for (int i = 0; i < 25 && session.ErrorCount() > 0; ++i) {
                    told = told || session.PopError().rfind("-225,", 0) == 0;
                }
                EXPECT_TRUE(told);
                EXPECT_EQ(session.Execute("FREQ 3MHZ;:FREQ?;:SYST:ERR?").value_or(""),
                          "3000000;0,\"No error\"");
                ASSERT_LT(at, 100000) << "no end to the allocations";
            }
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace

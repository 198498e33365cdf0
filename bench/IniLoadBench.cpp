// Loading the options from an INI file at the size limit that holds one huge line (a damaged or
// hostile file). Loading reads and parses the file once, not once per option, so the cost grows
// with the file's size only: 40 options cost about what one does. Goal: well under a second.
#include "QvAppOptionsRepository.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

static void BM_LoadOptionsFromFileAtSizeLimit(benchmark::State& State) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("qvini_bench_" + std::to_string(::getpid()) + ".ini");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "[Gen]\n" << std::string(TQvIniFile::MAX_FILE_SIZE - 64, 'R') << "\nRefFreq=10\n";
    }
    TQvAppOptionsRepository rep;
    rep.SetFileName(file.string());
    TQvAppOptionOwner owner;
    const int Options = static_cast<int>(State.range(0));
    for (int i = 0; i < Options; ++i) {
        rep.AddAppIntOption(owner, "Gen", "Key" + std::to_string(i), i);
    }
    for (auto _ : State) {
        rep.LoadOptions();
    }
    State.counters["options"] = Options;
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadOptionsFromFileAtSizeLimit)->Arg(1)->Arg(40)->Unit(benchmark::kMillisecond);

// CPU cost of bringing the main window up, as start-up pays it before the first paint: the
// window built with both panels and painted once; and the panels' mode pages, which are built
// right after that paint. Warm figures (fonts and pictures already loaded by earlier rounds):
// they follow the share of start-up that the program's own building has, so that a change that
// builds more before the first paint shows here. Goal: below 7 ms, the share of the window in a
// start-up within 1.3 times that of a minimal Qt program (some 25 ms on a small machine).
#include "DMmain.h"
#include "frameCh.h"
#include "frmMain.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TDMmain> MakeDataModule(const QTemporaryDir& Dir) {
    TDMmainSetup setup;
    setup.IniPath = Dir.filePath(QStringLiteral("QvVantor.ini"));
    setup.DeviceOverride = TQvDevice::Virtual;
    return std::make_unique<TDMmain>(std::move(setup));
}

void BM_BuildAndPaintMainWindow(benchmark::State& State) {
    QTemporaryDir dir;
    const auto dm = MakeDataModule(dir);
    QImage image(640, 560, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        TfrmMain window(*dm);
        window.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BuildAndPaintMainWindow)->Unit(benchmark::kMillisecond);

void BM_CompletePanels(benchmark::State& State) {
    QTemporaryDir dir;
    const auto dm = MakeDataModule(dir);
    for (auto _ : State) {
        State.PauseTiming();
        auto window = std::make_unique<TfrmMain>(*dm);
        State.ResumeTiming();
        window->frameChA->CompletePanel();
        window->frameChB->CompletePanel();
        State.PauseTiming();
        window.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_CompletePanels)->Unit(benchmark::kMillisecond);

} // namespace

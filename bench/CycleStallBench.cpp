// How long the message loop is held while one update cycle writes 41 frames (both channels
// keying), with the real 20 ms pause after each frame, as the operator's window runs it. A
// 1 ms timer stands for the window's own events; the counter stall_ms is the longest time
// between two of its turns (or the cycle's start or end), the worst freeze the operator sees.
// Goal: no single stall above 50 ms (without paints in the cycle it is the whole cycle,
// some 0.8 s).
#include "DMmain.h"
#include "frameCh.h"
#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

void BM_LongestStallOfAKeyingCycle(benchmark::State& State) {
    QTemporaryDir dir;
    TDMmainSetup setup;
    setup.IniPath = dir.filePath(QStringLiteral("QvVantor.ini"));
    setup.DeviceOverride = TQvDevice::Virtual;
    TDMmain dm(std::move(setup));
    TfrmMain window(dm);
    window.show();
    QElapsedTimer wait;
    wait.start();
    while (!window.Started() && wait.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    for (TframeCh* f : {window.frameChA, window.frameChB}) {
        f->edtAmpl->setCurrentText(QStringLiteral("-20"));
        f->cmbBoxChMode->setCurrentIndex(TframeCh::ItemXSK);
        f->actCh_SetMode->trigger();
    }

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    beat.start();
    double worstMs = 0;
    int phase = 0;
    for (auto _ : State) {
        QCoreApplication::processEvents();
        longest = 0;
        last = clock.nsecsElapsed();
        // A change of one field: one cycle over both keying channels.
        window.frameChB->edtPhase->setText(QString::number(++phase % 2 ? 10 : 20));
        window.frameChB->UpdateGenChannel();
        longest = std::max(longest, clock.nsecsElapsed() - last);
        worstMs = std::max(worstMs, static_cast<double>(longest) / 1e6);
    }
    State.counters["stall_ms"] = worstMs;
}
BENCHMARK(BM_LongestStallOfAKeyingCycle)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

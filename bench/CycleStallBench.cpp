// How long the message loop is held while one update cycle writes 41 frames (both channels
// keying), with the real 20 ms pause after each frame, as the operator's window runs it. A
// 1 ms timer stands for the window's own events; the counter stall_ms is the longest time
// between two of its turns (or the cycle's start or end), the worst freeze the operator sees;
// writes counts the link's writes of one cycle (41 frames and the data blocks of the tables).
// Goal: no single stall above 50 ms (without paints in the cycle it is the whole cycle,
// some 0.8 s). Measured: about 43 ms.
#include "DMmain.h"
#include "QvDevice.h"
#include "frameCh.h"
#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// The device's link, counting the frames written.
class TCountingLink final : public TQvGen4Link {
public:
    TCountingLink(std::unique_ptr<TQvGen4Link> Inner, int& Writes)
        : FInner(std::move(Inner)), FWrites(Writes) {}
    FT_STATUS Open() override { return FInner->Open(); }
    FT_STATUS Close() override { return FInner->Close(); }
    FT_STATUS Write(const std::uint8_t* Data, std::uint32_t Count,
                    std::uint32_t& Written) override {
        ++FWrites;
        return FInner->Write(Data, Count, Written);
    }
    FT_STATUS Read(std::uint8_t* Data, std::uint32_t Count, std::uint32_t& Received) override {
        return FInner->Read(Data, Count, Received);
    }
    TQvText LastError() const override { return FInner->LastError(); }

private:
    std::unique_ptr<TQvGen4Link> FInner;
    int& FWrites;
};

void BM_LongestStallOfAKeyingCycle(benchmark::State& State) {
    QTemporaryDir dir;
    TDMmainSetup setup;
    setup.IniPath = dir.filePath(QStringLiteral("QvVantor.ini"));
    setup.DeviceOverride = TQvDevice::Virtual;
    int writes = 0;
    setup.LinkFactory = [&writes](TQvDevice Device) -> std::unique_ptr<TQvGen4Link> {
        return std::make_unique<TCountingLink>(MakeDeviceLink(Device), writes);
    };
    TDMmain dm(std::move(setup));
    TfrmMain window(dm);
    window.show();
    QElapsedTimer wait;
    wait.start();
    while (!window.Started() && wait.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Both channels keying four frequencies: 41 frames a cycle.
    for (TframeCh* f : {window.frameChB, window.frameChA}) {
        f->edtAmpl->setCurrentText(QStringLiteral("-20"));
        f->cmbBoxChMode->setCurrentIndex(TframeCh::ItemXSK);
        f->findChild<QRadioButton*>(QStringLiteral("rdBtn_xSK_QFSK"))->click();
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
    int frames = 0;
    for (auto _ : State) {
        QCoreApplication::processEvents();
        writes = 0;
        longest = 0;
        last = clock.nsecsElapsed();
        // A change of one field: one cycle over both keying channels.
        window.frameChB->edtPhase->setText(QString::number(++phase % 2 ? 10 : 20));
        window.frameChB->UpdateGenChannel();
        longest = std::max(longest, clock.nsecsElapsed() - last);
        worstMs = std::max(worstMs, static_cast<double>(longest) / 1e6);
        frames = writes;
    }
    State.counters["stall_ms"] = worstMs;
    State.counters["writes"] = frames;
}
BENCHMARK(BM_LongestStallOfAKeyingCycle)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// CPU cost of showing both outputs: rendering each output's frequency, amplitude and phase at
// 4096 instants on the virtual instrument and painting the six plots. Goal: below 2 ms, so that
// redrawing a few times a second while an input moves an output costs almost nothing.
// The painting alone is measured twice: as the plot does it (a column of pixels shows the lowest
// and highest of its samples) and with every sample a vertex of an antialiased line.
#include "QvGen4.h"
#include "QvOutputPlots.h"
#include "QvSignalPlot.h"
#include "QvVirtualInstrument.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr QSize PlotSize(520, 150);

// Output A modulated in frequency by a sine at 1 kHz, output B sweeping 10 to 20 MHz.
std::shared_ptr<TQvVirtualInstrument> BusyInstrument() {
    auto instrument = std::make_shared<TQvVirtualInstrument>();
    TQvGen4 gen(QvMakeVirtualLink(instrument), std::make_unique<TQvGen4ManualTicks>());
    gen.SetAutoUpdate(false);
    gen.ChA.SetOpened(true);
    gen.ChA.SetMode(QGMdC_IntModulation);
    gen.ChA.IntModulation.SetType(QGAFPms_freq);
    gen.ChA.IntModulation.SetFm(1000);
    gen.ChB.SetOpened(true);
    gen.ChB.SetMode(QGMdC_LFM);
    gen.ChB.Set_sinFrequency(10000);
    gen.ChB.LFM.SetFreqTop(20000);
    gen.SetActive(true);
    gen.UpdateMode();
    return std::make_shared<TQvVirtualInstrument>(*instrument); // before the generator resets it
}

void PaintAll(QImage& Image, std::initializer_list<const TQvOutputPlots*> Outputs) {
    QPainter painter(&Image);
    for (const TQvOutputPlots* out : Outputs) {
        for (const TQvSignalPlot* p : {out->plotFreq, out->plotAmpl, out->plotPhase}) {
            p->Paint(painter, QRect(QPoint(0, 0), PlotSize));
        }
    }
}

void BM_RenderAndPlotBothOutputs(benchmark::State& State) {
    const auto instrument = BusyInstrument();
    TQvOutputPlots a(QGCN_A);
    TQvOutputPlots b(QGCN_B);
    QImage image(PlotSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        a.ShowFrom(*instrument, 0, 1000);
        b.ShowFrom(*instrument, 0, 1000);
        PaintAll(image, {&a, &b});
    }
    State.counters["points"] = 6.0 * TQvOutputPlots::POINTS;
}
BENCHMARK(BM_RenderAndPlotBothOutputs)->Unit(benchmark::kMicrosecond);

void BM_RenderBothOutputs(benchmark::State& State) {
    const auto instrument = BusyInstrument();
    TQvOutputPlots a(QGCN_A);
    TQvOutputPlots b(QGCN_B);
    for (auto _ : State) {
        a.ShowFrom(*instrument, 0, 1000);
        b.ShowFrom(*instrument, 0, 1000);
    }
}
BENCHMARK(BM_RenderBothOutputs)->Unit(benchmark::kMicrosecond);

void BM_PlotSixSeries(benchmark::State& State) {
    const auto instrument = BusyInstrument();
    TQvOutputPlots a(QGCN_A);
    TQvOutputPlots b(QGCN_B);
    a.ShowFrom(*instrument, 0, 1000);
    b.ShowFrom(*instrument, 0, 1000);
    QImage image(PlotSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        PaintAll(image, {&a, &b});
    }
}
BENCHMARK(BM_PlotSixSeries)->Unit(benchmark::kMicrosecond);

// For comparison: every sample a vertex, antialiased, as a general chart does by default.
void BM_PlotSixSeriesEveryVertex(benchmark::State& State) {
    const auto instrument = BusyInstrument();
    TQvOutputPlots a(QGCN_A);
    TQvOutputPlots b(QGCN_B);
    a.ShowFrom(*instrument, 0, 1000);
    b.ShowFrom(*instrument, 0, 1000);
    QImage image(PlotSize, QImage::Format_ARGB32_Premultiplied);
    std::vector<QPolygonF> lines;
    for (const TQvOutputPlots* out : {&a, &b}) {
        for (const TQvSignalPlot* p : {out->plotFreq, out->plotAmpl, out->plotPhase}) {
            const auto& v = p->Values();
            const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            const double range = *hi > *lo ? *hi - *lo : 1;
            QPolygonF line;
            for (std::size_t i = 0; i < v.size(); ++i) {
                line << QPointF(double(i) * PlotSize.width() / double(v.size()),
                                (*hi - v[i]) / range * PlotSize.height());
            }
            lines.push_back(line);
        }
    }
    for (auto _ : State) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::blue, 1.5));
        for (const QPolygonF& line : lines) {
            painter.fillRect(image.rect(), Qt::white);
            painter.drawPolyline(line);
        }
    }
}
BENCHMARK(BM_PlotSixSeriesEveryVertex)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

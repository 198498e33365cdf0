/*
 * Builds an output preview without any device: the model's settings are replayed into a private
 * generator wired to a fresh virtual instrument, and two output plots draw what that instrument
 * was told. Recompute replaces the instrument, and Redraw paints both plots from time zero. The
 * window recomputes each time it is shown and on each model update while visible. A span change on
 * either plot only redraws. Redraw does nothing until a Recompute has produced an instrument.
 */
#include "frmOutputPreview.h"

#include "QvApplication.h"
#include "QvOutputPlots.h"
#include "QvVirtualInstrument.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

std::shared_ptr<TQvVirtualInstrument> QvPreviewInstrument(const TQvGen4& Model) {
    // The set-up moves over whole through the settings record, held in memory.
    const std::vector<std::uint8_t> record = Model.SaveToBytes();

    auto instrument = std::make_shared<TQvVirtualInstrument>();
    // The model's reference frequency reaches the instrument only when the model uses an external
    // reference.
    if (Model.UseExtRefFreq()) {
        instrument->SetExternalReferenceMHz(Model.RefFreq());
    }
    // Manual ticks and a manual timer factory keep this generator off the application's clock, and
    // with auto-update off its writes to the instrument come from the UpdateMode call below.
    TQvGen4 gen(QvMakeVirtualLink(instrument), std::make_unique<TQvGen4ManualTicks>());
    gen.SetTimerFactory(TQvGen4ManualTimer::Factory());
    gen.SetAutoUpdate(false);
    gen.LoadFromBytes(record);
    // These are set after LoadFromBytes because the settings record does not carry the outputs'
    // switches.
    gen.ChA.SetOpened(Model.ChA.Opened());
    gen.ChB.SetOpened(Model.ChB.Opened());
    // The throw happens before anything is returned, so Recompute's FInstrument stays empty and
    // Redraw draws nothing.
    if (!gen.OpenFTPort()) {
        throw std::runtime_error(
            QCoreApplication::translate(
                "TfrmOutputPreview", "Невозможно открыть виртуальный генератор для предпросмотра")
                .toStdString());
    }
    gen.UpdateMode();
    // The generator's end resets its instrument: keep what the cycle wrote.
    auto kept = std::make_shared<TQvVirtualInstrument>(*instrument);
    // The copy drops the monitor callback, so the kept instrument hands its lines to no handler.
    kept->OnMonitorLine = nullptr;
    return kept;
}

TfrmOutputPreview::TfrmOutputPreview(TDMmain& DM_, QWidget* Parent)
    : QWidget(Parent, Qt::Window), DM(DM_) {
    setObjectName(QStringLiteral("frmOutputPreview"));
    setWindowTitle(tr("Предпросмотр выходов"));
    lblPreview = new QLabel(tr(
        "Предпросмотр: расчёт по настройкам программы, без генератора. Внешние входы и вход АЦП — "
        "синус 1 кГц полной амплитуды."));
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblPreview->setWordWrap(true);
    btnRecompute = new QPushButton(tr("&Пересчитать"));
    btnRecompute->setObjectName(QStringLiteral("btnRecompute"));
    connect(btnRecompute, &QPushButton::clicked, this, Guarded([this](bool) { Recompute(); }));
    OutputA = new TQvOutputPlots(QGCN_A);
    OutputB = new TQvOutputPlots(QGCN_B);
    auto* head = new QHBoxLayout;
    head->addWidget(lblPreview, 1);
    head->addWidget(btnRecompute);
    auto* sides = new QHBoxLayout;
    auto* box = new QVBoxLayout(this);
    box->addLayout(head);
    box->addLayout(sides, 1);
    for (TQvOutputPlots* out : {OutputA, OutputB}) {
        sides->addWidget(out);
        connect(out, &TQvOutputPlots::SpanChanged, this, Guarded([this] { Redraw(); }));
    }
    connect(&DM, &TDMmain::GenUpdated, this, Guarded([this] {
        if (isVisible()) {
            Recompute();
        }
    }));
    resize(1100, 560);
}

void TfrmOutputPreview::Recompute() {
    // Resetting first means a throwing QvPreviewInstrument leaves no stale preview on screen.
    FInstrument.reset();
    FInstrument = QvPreviewInstrument(DM.QvGen);
    Redraw();
}

void TfrmOutputPreview::Redraw() {
    if (!FInstrument) {
        return;
    }
    // No time runs here: an output that an input moves is shown from its start.
    OutputA->ShowFrom(*FInstrument, 0, INPUT_HZ);
    OutputB->ShowFrom(*FInstrument, 0, INPUT_HZ);
}

void TfrmOutputPreview::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // Recomputing on every show is needed because GenUpdated is ignored while the window is
    // hidden.
    QvGuard([this] { Recompute(); });
}

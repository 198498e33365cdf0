// The preview of what the outputs will do, for any device and without one: the model's set-up is
// replayed into a private virtual instrument (an update cycle on a private generator), and that
// instrument's renderer draws the same plots as the virtual instrument's window.
#pragma once

#include "DMmain.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class TQvOutputPlots;
class TQvVirtualInstrument;

// A private instrument holding what Model's channels tell an instrument to do: Model's set-up
// goes to a private generator through the settings record (the outputs' switches, which the
// record does not keep, are copied apart), and one update cycle writes it into the instrument.
// The inputs are the instrument's defaults (1 kHz sine of full scale).
std::shared_ptr<TQvVirtualInstrument> QvPreviewInstrument(const TQvGen4& Model);

class TfrmOutputPreview final : public QWidget {
    Q_OBJECT
public:
    static constexpr double INPUT_HZ = 1000; // the private instrument's inputs

    explicit TfrmOutputPreview(TDMmain& DM, QWidget* Parent = nullptr);

    // Computes the preview anew from the model.
    void Recompute();
    const TQvVirtualInstrument* Instrument() const { return FInstrument.get(); }

    QLabel* lblPreview;
    QPushButton* btnRecompute;
    TQvOutputPlots* OutputA;
    TQvOutputPlots* OutputB;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Redraw();

    TDMmain& DM;
    std::shared_ptr<TQvVirtualInstrument> FInstrument;
};

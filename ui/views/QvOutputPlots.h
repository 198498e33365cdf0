// The three plots of one output (frequency, amplitude, phase), fed by the virtual instrument's
// renderer over a time window that follows the output's running mode, and the operator's control
// of that window's span. The virtual instrument's window and the preview both use it.
#pragma once

#include "QvGen4Types.h"
#include "QvInstrumentState.h"

#include <QGroupBox>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class TQvSignalPlot;
class TQvVirtualInstrument;

// The span (s) that shows what the output does in its mode: three periods of the modulating
// signal (InputHz for external modulation and externally timed keying), the sweep's whole
// period, two rounds of the keying symbols or of the memory table, 300 ms of tuning, and 1 ms of a
// plain or switched-off output.
double QvModeSpan(const TQvVirtualInstrument& Instrument, TQvGen4ChNames Output, double InputHz);
// Whether an input moves the output: its window then ends at the instrument's present time and is
// redrawn while the time runs.
bool QvModeIsLive(const TQvVirtualInstrument& Instrument, TQvGen4ChNames Output);
// "Внутренняя модуляция"
QString QvModeCaption(TQvOutputMode Mode);

class TQvOutputPlots final : public QGroupBox {
    Q_OBJECT
public:
    static constexpr std::size_t POINTS = 4096; // samples per plotted series
    static constexpr double TUNING_SPAN_S = 0.3;
    static constexpr double PLAIN_SPAN_S = 1e-3;

    TQvOutputPlots(TQvGen4ChNames Output, QWidget* Parent = nullptr);

    // Renders the output over its window: [0, span] for a programme that repeats itself, the
    // span up to Now for an output that an input moves. InputHz: see QvModeSpan.
    void ShowFrom(const TQvVirtualInstrument& Instrument, double Now, double InputHz);

    TQvGen4ChNames Output() const { return FOutput; }
    double From() const;
    double To() const;

    QLabel* lblMode;
    QCheckBox* chkAutoSpan;  // "по режиму": the span follows the mode
    QDoubleSpinBox* spnSpan; // ms
    TQvSignalPlot* plotFreq;
    TQvSignalPlot* plotAmpl;
    TQvSignalPlot* plotPhase;

signals:
    // The operator changed the span or gave it back to the mode.
    void SpanChanged();

private:
    TQvGen4ChNames FOutput;
};

/*
 * Picks, for each output's running mode, how much time to plot and whether the window follows the
 * instrument's present time, and draws that window into three plots. The TQvOutputPlots
 * constructor builds a head row (mode caption, span spin box and the "по режиму" check box) above
 * the frequency, amplitude and phase plots. ShowFrom reads the mode and takes the span from
 * QvModeSpan or from the spin box. It then renders POINTS samples through the instrument and
 * splits them into one series per plot. SpanChanged asks the owner to call ShowFrom again when the
 * operator touches the span controls.
 */
#include "QvOutputPlots.h"

#include "QvSignalPlot.h"
#include "QvVirtualInstrument.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Periods of the modulating signal a mode window holds: with a 50 Hz input the window is 3 / 50 =
// 60 ms.
constexpr int PERIODS_SHOWN = 3;
// Rounds of the keying symbols, or of the memory table, that one window shows.
constexpr int KEYING_ROUNDS = 2;

// One round of the symbols (or of the table) that the memory plays, in seconds.
double MemoryRound(const TQvOutputState& Out) {
    // Time one profile dwells: its word count End − Start + 1 (one word when End lies before
    // Start) times StepTime ticks. Start 0, End 99 and StepTime 10 give 1000 ticks.
    const auto dwell = [](const TQvProfile& P) {
        const double words = P.End >= P.Start ? double(P.End - P.Start + 1) : 1.0;
        return words * P.StepTime * TQvVirtualInstrument::TICK_S;
    };
    const auto& p = Out.Memory.Profiles;
    // From programme 2 on, the symbols' profiles play one after another and the round is the sum
    // of their dwells: four profiles for programme 3, two for any other. Programmes below 2 use
    // the single table profile p[0].
    if (Out.KeyingProgram() >= 2) {
        const std::size_t symbols = Out.KeyingProgram() == 3 ? 4 : 2;
        double round = 0;
        for (std::size_t s = 0; s < symbols; ++s) {
            round += dwell(p[s]);
        }
        return round;
    }
    // The table down and up lasts twice its length.
    return dwell(p[0]) * (p[0].Playback == 0x60 ? 2 : 1);
}

} // namespace

// The switch leaves span at 0 for Off and Sine, and also where a mode's own figure comes out as
// zero (internal modulation at 0 Hz, an empty sweep); the last line turns every such 0 into
// PLAIN_SPAN_S. An InputHz of zero or less likewise falls back to PLAIN_SPAN_S.
double QvModeSpan(const TQvVirtualInstrument& Instrument, TQvGen4ChNames Output, double InputHz) {
    const TQvOutputState& out = Instrument.Output(Output);
    const double inputSpan = InputHz > 0 ? PERIODS_SHOWN / InputHz : TQvOutputPlots::PLAIN_SPAN_S;
    double span = 0;
    switch (out.Mode()) {
    case TQvOutputMode::IntModulation: {
        const double hz = out.IntMod.ModulationHz();
        span = hz > 0 ? PERIODS_SHOWN / hz : 0;
        break;
    }
    case TQvOutputMode::ExtModulation:
        span = inputSpan;
        break;
    case TQvOutputMode::Sweep: {
        const TQvInstrumentState& s = Instrument.State();
        // The sweep's period is its rise half plus its fall half, both counted in half-ticks. The
        // sum is widened to 64 bits before adding.
        span = double(s.RiseHalf + std::uint64_t{s.FallHalf}) * TQvVirtualInstrument::HALF_TICK_S;
        break;
    }
    case TQvOutputMode::Keying:
    case TQvOutputMode::MemoryTable:
        // Externally timed keying follows the input, so it gets three periods of the input;
        // otherwise the window holds two rounds of what the memory plays.
        span = out.Memory.ExternalTimes ? inputSpan : KEYING_ROUNDS * MemoryRound(out);
        break;
    case TQvOutputMode::Tuning:
        span = TQvOutputPlots::TUNING_SPAN_S;
        break;
    case TQvOutputMode::Off:
    case TQvOutputMode::Sine:
        break;
    }
    return span > 0 ? span : TQvOutputPlots::PLAIN_SPAN_S;
}

// Only tuning, external modulation and externally timed keying are live. A memory table is never
// live, even with ExternalTimes set.
bool QvModeIsLive(const TQvVirtualInstrument& Instrument, TQvGen4ChNames Output) {
    const TQvOutputState& out = Instrument.Output(Output);
    switch (out.Mode()) {
    case TQvOutputMode::Tuning:
    case TQvOutputMode::ExtModulation:
        return true;
    case TQvOutputMode::Keying:
        return out.Memory.ExternalTimes;
    default:
        return false;
    }
}

// Captions go through the "TQvOutputPlots" translation context; a value outside the enumeration
// gives an empty string.
QString QvModeCaption(TQvOutputMode Mode) {
    switch (Mode) {
    case TQvOutputMode::Off:
        return QCoreApplication::translate("TQvOutputPlots", "Выход выключен");
    case TQvOutputMode::Sine:
        return QCoreApplication::translate("TQvOutputPlots", "Синусоидальный сигнал");
    case TQvOutputMode::Tuning:
        return QCoreApplication::translate("TQvOutputPlots", "Ручная подстройка");
    case TQvOutputMode::IntModulation:
        return QCoreApplication::translate("TQvOutputPlots", "Внутренняя модуляция");
    case TQvOutputMode::ExtModulation:
        return QCoreApplication::translate("TQvOutputPlots", "Внешняя модуляция");
    case TQvOutputMode::Sweep:
        return QCoreApplication::translate("TQvOutputPlots", "ЛЧМ");
    case TQvOutputMode::Keying:
        return QCoreApplication::translate("TQvOutputPlots", "Манипуляция");
    case TQvOutputMode::MemoryTable:
        return QCoreApplication::translate("TQvOutputPlots", "Таблица синтезатора");
    }
    return {};
}

TQvOutputPlots::TQvOutputPlots(TQvGen4ChNames Output, QWidget* Parent)
    : QGroupBox(Parent), FOutput(Output) {
    // The output letter suffixes every object name and titles the group, so the two outputs'
    // widgets stay apart by name.
    const QString letter = Output == QGCN_A ? QStringLiteral("A") : QStringLiteral("B");
    setObjectName(QStringLiteral("grpOutput") + letter);
    setTitle(tr("Выход %1").arg(letter));

    lblMode = new QLabel;
    lblMode->setObjectName(QStringLiteral("lblMode") + letter);
    auto* lblSpan = new QLabel(tr("&Окно, мс:"));
    spnSpan = new QDoubleSpinBox;
    spnSpan->setObjectName(QStringLiteral("spnSpan") + letter);
    spnSpan->setAccessibleName(tr("Окно выхода %1, мс").arg(letter));
    spnSpan->setDecimals(4);
    spnSpan->setRange(0.0001, 100000);
    spnSpan->setValue(PLAIN_SPAN_S * 1e3);
    // Starts disabled because the check box starts checked; the toggled handler keeps the two
    // opposite.
    spnSpan->setEnabled(false);
    lblSpan->setBuddy(spnSpan);
    chkAutoSpan = new QCheckBox(tr("по режиму"));
    chkAutoSpan->setObjectName(QStringLiteral("chkAutoSpan") + letter);
    chkAutoSpan->setAccessibleName(tr("Окно выхода %1 по режиму").arg(letter));
    chkAutoSpan->setChecked(true);
    connect(chkAutoSpan, &QCheckBox::toggled, this, [this](bool Auto) {
        spnSpan->setEnabled(!Auto);
        emit SpanChanged();
    });
    // While the span follows the mode, ShowFrom writes the spin box under a QSignalBlocker, and
    // this handler also ignores changes then. As a result, only the operator's own span raises
    // SpanChanged.
    connect(spnSpan, &QDoubleSpinBox::valueChanged, this, [this](double) {
        if (!chkAutoSpan->isChecked()) {
            emit SpanChanged();
        }
    });

    auto* head = new QHBoxLayout;
    head->addWidget(lblMode, 1);
    head->addWidget(lblSpan);
    head->addWidget(spnSpan);
    head->addWidget(chkAutoSpan);

    plotFreq = new TQvSignalPlot(TQvPlotQuantity::Frequency);
    plotFreq->setObjectName(QStringLiteral("plotFreq") + letter);
    plotAmpl = new TQvSignalPlot(TQvPlotQuantity::Amplitude);
    plotAmpl->setObjectName(QStringLiteral("plotAmpl") + letter);
    plotPhase = new TQvSignalPlot(TQvPlotQuantity::Phase);
    plotPhase->setObjectName(QStringLiteral("plotPhase") + letter);
    auto* box = new QVBoxLayout(this);
    box->addLayout(head);
    for (TQvSignalPlot* p : {plotFreq, plotAmpl, plotPhase}) {
        p->SetColor(Output == QGCN_A ? QColor(0, 90, 170) : QColor(170, 60, 0));
        box->addWidget(p, 1);
    }
}

double TQvOutputPlots::From() const {
    return plotFreq->From();
}

double TQvOutputPlots::To() const {
    return plotFreq->To();
}

void TQvOutputPlots::ShowFrom(const TQvVirtualInstrument& Instrument, double Now, double InputHz) {
    const TQvOutputMode mode = Instrument.Output(FOutput).Mode();
    lblMode->setText(QvModeCaption(mode));
    // The spin box holds ms and the window seconds: 2.5 ms becomes 0.0025 s.
    double span = spnSpan->value() * 1e-3;
    if (chkAutoSpan->isChecked()) {
        span = QvModeSpan(Instrument, FOutput, InputHz);
        const QSignalBlocker quiet(spnSpan);
        spnSpan->setValue(span * 1e3);
    }
    const bool live = QvModeIsLive(Instrument, FOutput);
    // A live window ends at Now but never starts before zero. With span 0.06 s and Now 0.02 s it
    // is [0, 0.06]; with Now 1.5 s it is [1.44, 1.5]. Other modes always show [0, span].
    const double to = live ? std::max(Now, span) : span;
    const double from = to - span;
    // All three plots get the same from and to, so their time axes line up sample for sample.
    const std::vector<TQvOutputSample> samples = Instrument.Render(FOutput, from, to, POINTS);
    std::vector<double> f(samples.size());
    std::vector<double> a(samples.size());
    std::vector<double> p(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        f[i] = samples[i].FrequencyHz;
        a[i] = samples[i].AmplitudePercent;
        p[i] = samples[i].PhaseDeg;
    }
    plotFreq->SetSeries(from, to, std::move(f));
    plotAmpl->SetSeries(from, to, std::move(a));
    plotPhase->SetSeries(from, to, std::move(p));
}

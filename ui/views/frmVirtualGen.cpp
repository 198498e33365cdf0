/*
 * Drives the window onto the virtual instrument the generator talks to: two output plots, a
 * protocol monitor, an ADC slider, two external input sources and fault switches. Bind takes the
 * instrument from DM and pushes the window's inputs into it. Bind runs at construction and on each
 * device change, and it hides the window when DM has no virtual instrument. The instrument's time
 * is this window's elapsed clock in seconds. Each refresh sets that time, appends the monitor
 * lines not yet shown (tracked by sequence number) and redraws the plots. While the window is
 * shown, a timer repeats this, redrawing only when a mode is live.
 */
#include "frmVirtualGen.h"

#include "QvApplication.h"
#include "QvOutputPlots.h"
#include "QvVirtualInstrument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// A source at an external input: Level of full scale, Hz cycles per second; the triangle and the
// rectangle start where the sine does (at 0 rising, and high for the first half).
TQvInputSignal InputSource(TfrmVirtualGen::TInputForm Form, double Hz, double Level) {
    switch (Form) {
    case TfrmVirtualGen::InputTriangle:
        return [Hz, Level](double T) {
            // The quarter-cycle shift makes the triangle follow the sine's phase: at T·Hz = 0, x =
            // 0.25 gives 0, at 0.25 it gives +Level, and at 0.75 it gives -Level.
            const double x = T * Hz + 0.25;
            return Level * (1 - 4 * std::abs(x - std::floor(x) - 0.5));
        };
    case TfrmVirtualGen::InputRectangle:
        return [Hz, Level](double T) {
            const double x = T * Hz;
            // The fractional cycle decides the sign: 0 to 0.5 is high, and the rest is low; for
            // example, T·Hz = 2.3 gives +Level and 2.7 gives -Level.
            return x - std::floor(x) < 0.5 ? Level : -Level;
        };
    case TfrmVirtualGen::InputSine:
        break;
    }
    // An index outside the three forms, such as -1 from an empty combo, also falls through to the
    // sine.
    return QvSineInput(Hz, Level);
}

// A labelled field: the label names it to the screen reader and takes the focus for it.
QLabel* Buddy(const QString& Caption, QWidget* Field, const QString& AccessibleName) {
    auto* label = new QLabel(Caption);
    label->setBuddy(Field);
    Field->setAccessibleName(AccessibleName);
    return label;
}

} // namespace

// FAdcHistory is shared because the ADC input function handed to the instrument keeps its own
// reference and reads it on every sample, while ApplyAdc keeps appending to it.
TfrmVirtualGen::TfrmVirtualGen(TDMmain& DM_, QWidget* Parent)
    : QWidget(Parent, Qt::Window), DM(DM_),
      FAdcHistory(std::make_shared<std::vector<std::pair<double, double>>>()) {
    setObjectName(QStringLiteral("frmVirtualGen"));
    setWindowTitle(tr("Виртуальный генератор"));
    // Now counts from this start, so every time given to the instrument is seconds since the
    // window was built.
    FClock.start();

    // The plots sit above; below them, the monitor is on the left and the inputs and faults are on
    // the right, in a 3:2 split both ways.
    auto* lower = new QSplitter(Qt::Horizontal);
    lower->addWidget(BuildMonitor());
    auto* controls = new QWidget;
    auto* controlBox = new QVBoxLayout(controls);
    controlBox->setContentsMargins(0, 0, 0, 0);
    controlBox->addWidget(BuildInputs());
    controlBox->addWidget(BuildFaults());
    controlBox->addStretch(1);
    lower->addWidget(controls);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    auto* whole = new QSplitter(Qt::Vertical);
    whole->addWidget(BuildPlots());
    whole->addWidget(lower);
    whole->setStretchFactor(0, 3);
    whole->setStretchFactor(1, 2);
    auto* box = new QVBoxLayout(this);
    box->addWidget(whole);

    tmrLive = new QTimer(this);
    tmrLive->setInterval(LIVE_REDRAW_MS);
    connect(tmrLive, &QTimer::timeout, this, Guarded([this](auto&&...) {
                if (!FInstrument) {
                    return;
                }
                // The instrument's time is advanced on every tick, so monitor lines arrive even
                // when no plot needs redrawing.
                FInstrument->SetTime(Now());
                AppendMonitorLines();
                // Plots are redrawn on the timer only when an output's mode is live; static modes
                // are redrawn by Refresh and by input changes.
                if (QvModeIsLive(*FInstrument, QGCN_A) || QvModeIsLive(*FInstrument, QGCN_B)) {
                    RedrawPlots();
                }
            }));
    connect(&DM, &TDMmain::GenUpdated, this, Guarded([this] { Refresh(); }));
    connect(&DM, &TDMmain::GenActiveChanged, this, Guarded([this] { Refresh(); }));
    // A device change may bring a different instrument object, so the window rebinds instead of
    // refreshing.
    connect(&DM, &TDMmain::DeviceChanged, this, Guarded([this] { Bind(); }));

    optGeometry = DM.QvAppOptionsRep.AddAppStrOption(FOptionOwner, "VirtualGen", "Geometry", "");
    QvGuard([this] { optGeometry->Load(); });
    // An empty option, or bytes that restoreGeometry rejects, fall back to the default size.
    if (optGeometry->Value().empty() ||
        !restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(optGeometry->Value())))) {
        resize(1100, 820);
    }
    // Bind comes last because it reads the input editors and clears the monitor, which must
    // already exist.
    Bind();
}

TfrmVirtualGen::~TfrmVirtualGen() {
    // Geometry is saved here only while visible; a hidden window already saved it in hideEvent.
    if (isVisible()) {
        SaveGeometryOption();
    }
}

double TfrmVirtualGen::Now() const {
    // Nanoseconds become seconds: for example, 1 500 000 000 ns gives 1.5.
    return double(FClock.nsecsElapsed()) * 1e-9;
}

// Both outputs, side by side.
QWidget* TfrmVirtualGen::BuildPlots() {
    auto* plots = new QWidget;
    auto* sides = new QHBoxLayout(plots);
    sides->setContentsMargins(0, 0, 0, 0);
    OutputA = new TQvOutputPlots(QGCN_A);
    OutputB = new TQvOutputPlots(QGCN_B);
    for (TQvOutputPlots* out : {OutputA, OutputB}) {
        sides->addWidget(out);
        connect(out, &TQvOutputPlots::SpanChanged, this, Guarded([this] { RedrawPlots(); }));
    }
    return plots;
}

// The decoded frames, newest last; protocol errors stand out.
QWidget* TfrmVirtualGen::BuildMonitor() {
    auto* group = new QGroupBox(tr("Монитор протокола"));
    group->setObjectName(QStringLiteral("grpMonitor"));
    memoMonitor = new QPlainTextEdit;
    memoMonitor->setObjectName(QStringLiteral("memoMonitor"));
    memoMonitor->setAccessibleName(tr("Монитор протокола"));
    memoMonitor->setReadOnly(true);
    memoMonitor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo keeps at most MONITOR_KEEP blocks and drops the oldest beyond that.
    memoMonitor->setMaximumBlockCount(int(TQvVirtualInstrument::MONITOR_KEEP));
    memoMonitor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    memoMonitor->setFont(mono);
    btnSaveMonitor = new QPushButton(tr("&Сохранить…"));
    btnSaveMonitor->setObjectName(QStringLiteral("btnSaveMonitor"));
    btnSaveMonitor->setToolTip(tr("Сохранить строки монитора в текстовый файл"));
    connect(btnSaveMonitor, &QPushButton::clicked, this,
            Guarded([this](bool) { btnSaveMonitorClick(); }));
    auto* box = new QVBoxLayout(group);
    box->addWidget(memoMonitor, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSaveMonitor);
    box->addLayout(buttons);
    return group;
}

// The ADC input as a slider, the external inputs as simple sources.
QWidget* TfrmVirtualGen::BuildInputs() {
    auto* group = new QGroupBox(tr("Входы"));
    group->setObjectName(QStringLiteral("grpInputs"));
    auto* form = new QFormLayout(group);
    sldADC = new QSlider(Qt::Horizontal);
    sldADC->setObjectName(QStringLiteral("sldADC"));
    // ApplyAdc divides the position by ADC_STEPS, so the slider spans -1 to 1 of full scale, with
    // ticks at each half.
    sldADC->setRange(-ADC_STEPS, ADC_STEPS);
    sldADC->setValue(0);
    sldADC->setTickPosition(QSlider::TicksBelow);
    sldADC->setTickInterval(ADC_STEPS / 2);
    lblADCLevel = new QLabel;
    lblADCLevel->setObjectName(QStringLiteral("lblADCLevel"));
    lblADCLevel->setMinimumWidth(50);
    auto* adcRow = new QHBoxLayout;
    adcRow->addWidget(sldADC, 1);
    adcRow->addWidget(lblADCLevel);
    form->addRow(Buddy(tr("&АЦП:"), sldADC, tr("Вход АЦП")), adcRow);
    connect(sldADC, &QSlider::valueChanged, this, Guarded([this](int) { ApplyAdc(); }));

    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        cmbInputForm[i] = new QComboBox;
        cmbInputForm[i]->setObjectName(QStringLiteral("cmbInputForm") + n);
        cmbInputForm[i]->addItems({tr("Синус"), tr("Треугольник"), tr("Прямоугольник")});
        spnInputHz[i] = new QDoubleSpinBox;
        spnInputHz[i]->setObjectName(QStringLiteral("spnInputHz") + n);
        spnInputHz[i]->setRange(0.001, 1e6);
        spnInputHz[i]->setDecimals(3);
        spnInputHz[i]->setValue(1000);
        spnInputHz[i]->setSuffix(tr(" Гц"));
        spnInputLevel[i] = new QDoubleSpinBox;
        spnInputLevel[i]->setObjectName(QStringLiteral("spnInputLevel") + n);
        spnInputLevel[i]->setRange(0, 1);
        spnInputLevel[i]->setDecimals(2);
        spnInputLevel[i]->setSingleStep(0.05);
        spnInputLevel[i]->setValue(1);
        auto* row = new QHBoxLayout;
        row->addWidget(cmbInputForm[i]);
        row->addWidget(Buddy(tr("Частота:"), spnInputHz[i], tr("Частота входа %1").arg(n)));
        row->addWidget(spnInputHz[i]);
        row->addWidget(Buddy(tr("Уровень:"), spnInputLevel[i], tr("Уровень входа %1").arg(n)));
        row->addWidget(spnInputLevel[i]);
        form->addRow(
            Buddy(tr("Вход &%1:").arg(n), cmbInputForm[i], tr("Форма сигнала входа %1").arg(n)),
            row);
        // One guarded handler is shared by the three editors of an input: any change rebuilds that
        // input's source and redraws.
        const auto apply = Guarded([this, i] {
            ApplyInput(i);
            RedrawPlots();
        });
        connect(cmbInputForm[i], &QComboBox::currentIndexChanged, this, [apply](int) { apply(); });
        connect(spnInputHz[i], &QDoubleSpinBox::valueChanged, this, [apply](double) { apply(); });
        connect(spnInputLevel[i], &QDoubleSpinBox::valueChanged, this,
                [apply](double) { apply(); });
    }
    return group;
}

// Faults for demonstration and training; the program's own messages are the reaction.
QWidget* TfrmVirtualGen::BuildFaults() {
    auto* group = new QGroupBox(tr("Неисправности"));
    group->setObjectName(QStringLiteral("grpFaults"));
    auto* box = new QVBoxLayout(group);
    chkFaultNoDevice = new QCheckBox(tr("Нет устройства при подключении"));
    chkFaultNoDevice->setObjectName(QStringLiteral("chkFaultNoDevice"));
    chkFaultNoDevice->setToolTip(
        tr("Следующее подключение не найдёт генератор: «Невозможно включить генератор!»"));
    btnFaultWrite = new QPushButton(tr("Сбой записи следующего кадра"));
    btnFaultWrite->setObjectName(QStringLiteral("btnFaultWrite"));
    btnFaultWrite->setToolTip(
        tr("Запись следующего кадра не пройдёт: «Ошибка при записи команды в FTPort»"));
    chkFaultSilentReads = new QCheckBox(tr("Чтения без ответа"));
    chkFaultSilentReads->setObjectName(QStringLiteral("chkFaultSilentReads"));
    chkFaultSilentReads->setToolTip(tr(
        "Опрос АЦП при ручной подстройке не получит ответа: «Ошибка при чтении данных из FTPort»"));
    chkFaultPulledOut = new QCheckBox(tr("Устройство извлечено"));
    chkFaultPulledOut->setObjectName(QStringLiteral("chkFaultPulledOut"));
    chkFaultPulledOut->setToolTip(
        tr("Генератор отключён от USB: запись и чтение не проходят; снятие флажка подключает его "
           "снова (после включения питания), программу нужно переподключить"));
    for (QWidget* w :
         {static_cast<QWidget*>(chkFaultNoDevice), static_cast<QWidget*>(btnFaultWrite),
          static_cast<QWidget*>(chkFaultSilentReads), static_cast<QWidget*>(chkFaultPulledOut)}) {
        box->addWidget(w);
    }
    // Faults act only on a present instrument; without one, a toggle is ignored, and Bind unchecks
    // the boxes without signals.
    connect(chkFaultNoDevice, &QCheckBox::toggled, this, [this](bool On) {
        if (FInstrument) {
            On ? FInstrument->FailOpen() : FInstrument->ClearOpenFault();
        }
    });
    // Each click arms FailWrite(1) again.
    connect(btnFaultWrite, &QPushButton::clicked, this, [this](bool) {
        if (FInstrument) {
            FInstrument->FailWrite(1);
        }
    });
    connect(chkFaultSilentReads, &QCheckBox::toggled, this, [this](bool On) {
        if (FInstrument) {
            FInstrument->SilenceReads(On);
        }
    });
    connect(chkFaultPulledOut, &QCheckBox::toggled, this, Guarded([this](bool On) {
                if (!FInstrument) {
                    return;
                }
                if (On) {
                    // The state change is followed by a Refresh, so its effect shows in the
                    // monitor and plots at once.
                    FInstrument->PullOutAfterFrames(0);
                } else {
                    FInstrument->PlugIn();
                }
                Refresh();
            }));
    return group;
}

// Takes up the instrument the generator talks to now: its inputs are set from the window, its
// monitor is shown from its first kept line, and its faults start cleared.
void TfrmVirtualGen::Bind() {
    // The sequence and line counters restart, so the first append shows every line the new
    // instrument still keeps.
    FInstrument = DM.VirtualInstrument();
    FMonitorSeq = 0;
    FMonitorLines = 0;
    memoMonitor->clear();
    for (QCheckBox* c : {chkFaultNoDevice, chkFaultSilentReads, chkFaultPulledOut}) {
        // Blocked so that unchecking does not call the fault slots, which would, for example,
        // PlugIn the new instrument.
        const QSignalBlocker quiet(c);
        c->setChecked(false);
    }
    if (!FInstrument) {
        // Hiding runs hideEvent, which stops the live timer and saves the geometry.
        hide();
        return;
    }
    ApplyInput(0);
    ApplyInput(1);
    // The old history is dropped on rebinding, and ApplyAdc then starts a new one with the
    // slider's present level.
    FAdcHistory->clear();
    ApplyAdc();
}

void TfrmVirtualGen::ApplyInput(int Input) {
    if (!FInstrument) {
        return;
    }
    // The combo's index is taken as the form, in the order the items were added: sine, triangle,
    // rectangle.
    TQvInputSignal source =
        InputSource(static_cast<TInputForm>(cmbInputForm[Input]->currentIndex()),
                    spnInputHz[Input]->value(), spnInputLevel[Input]->value());
    if (Input == 0) {
        FInstrument->SetInput1(std::move(source));
    } else {
        FInstrument->SetInput2(std::move(source));
    }
}

// The slider's level from now on; an ADC query samples it at the present time.
void TfrmVirtualGen::ApplyAdc() {
    // With the slider at -ADC_STEPS the level is -1.00, and at ADC_STEPS / 2 it is 0.50.
    const double level = double(sldADC->value()) / ADC_STEPS;
    lblADCLevel->setText(QLocale().toString(level, 'f', 2));
    if (!FInstrument) {
        return;
    }
    const double now = Now();
    auto& history = *FAdcHistory;
    // Only what a plot can still show is kept.
    const double keep = now - 60;
    // The history is kept sorted by time. This finds the first entry at or after keep, then erases
    // up to the one before it, because that entry still holds the level in force at keep. For
    // example, entries at 10, 20 and 50 s with keep = 40 lose only the 10 s entry. If every entry
    // is older, old is end and only the last entry stays.
    const auto old = std::find_if(history.begin(), history.end(),
                                  [keep](const auto& Entry) { return Entry.first >= keep; });
    // When old is already the first entry nothing is erased, which also keeps old - 1 from leaving
    // the vector.
    if (old != history.begin()) {
        history.erase(history.begin(), old - 1);
    }
    history.emplace_back(now, level);
    // The level is a step function of time: upper_bound finds the first entry later than T, and
    // the one before it applies. With entries (2 s, 0.5) and (5 s, -1), T = 3 gives 0.5, T = 5
    // gives -1, and T = 1 takes the first level, 0.5. An empty history gives 0.
    FInstrument->SetAdcInput([h = FAdcHistory](double T) {
        const auto after = std::upper_bound(h->begin(), h->end(), T,
                                            [](double V, const auto& E) { return V < E.first; });
        return after == h->begin() ? (h->empty() ? 0.0 : h->front().second)
                                   : std::prev(after)->second;
    });
    // Setting the time to now lets the new level take effect right away, before the plots are
    // redrawn.
    FInstrument->SetTime(now);
    RedrawPlots();
}

void TfrmVirtualGen::Refresh() {
    if (!FInstrument) {
        return;
    }
    FInstrument->SetTime(Now());
    AppendMonitorLines();
    RedrawPlots();
}

void TfrmVirtualGen::RedrawPlots() {
    if (!FInstrument) {
        return;
    }
    const double now = Now();
    OutputA->ShowFrom(*FInstrument, now, spnInputHz[0]->value());
    // Output B follows input 2 alone, except when output A's modulation drives both.
    const TQvOutputState& b = FInstrument->Output(QGCN_B);
    // When output B's external modulation is AB1, input 1 drives it, so its plot takes input 1's
    // frequency.
    const bool ownInput = b.ExtMod.Form != TQvStartForm::AB1;
    OutputB->ShowFrom(*FInstrument, now, spnInputHz[ownInput ? 1 : 0]->value());
}

void TfrmVirtualGen::AppendMonitorLines() {
    const auto& lines = FInstrument->Monitor();
    // An unchanged next sequence means no line was added since the last append.
    if (FInstrument->NextMonitorSeq() == FMonitorSeq) {
        return;
    }
    QTextCharFormat normal;
    QTextCharFormat error;
    error.setForeground(QColor(160, 0, 0));
    error.setBackground(QColor(255, 225, 225));
    error.setFontWeight(QFont::Bold);
    QTextCursor cursor(memoMonitor->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (const TQvMonitorLine& line : lines) {
        // Lines below FMonitorSeq were shown before; after Bind, FMonitorSeq is 0, so all kept
        // lines are appended.
        if (line.Seq < FMonitorSeq) {
            continue;
        }
        // The first line goes into the empty document's existing block, and each later one opens a
        // new block, so the memo has no leading blank line.
        if (FMonitorLines++ > 0) {
            cursor.insertBlock();
        }
        cursor.insertText(QString::fromStdString(line.ShownString()), line.Error ? error : normal);
    }
    cursor.endEditBlock();
    // The next append starts from the instrument's next sequence number, so no line is shown
    // twice.
    FMonitorSeq = FInstrument->NextMonitorSeq();
    // Scrolled to the end so the newest line stays in view.
    memoMonitor->verticalScrollBar()->setValue(memoMonitor->verticalScrollBar()->maximum());
}

void TfrmVirtualGen::SaveMonitor(const QString& Path) const {
    QSaveFile file(Path);
    // The trailing newline is added only when there is text, so an empty monitor is saved as an
    // empty file.
    QByteArray text = memoMonitor->toPlainText().toUtf8();
    if (!text.isEmpty()) {
        text += '\n';
    }
    // QSaveFile replaces Path only on commit, so an open, short-write or commit failure throws
    // with the path and leaves any existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        throw std::runtime_error(tr("Ошибка при записи файла %1").arg(Path).toStdString());
    }
}

void TfrmVirtualGen::btnSaveMonitorClick() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Сохранить монитор протокола"),
                                                      QStringLiteral("monitor.txt"),
                                                      tr("Текстовые файлы (*.txt);;Все файлы (*)"));
    // An empty path means the dialog was cancelled, so nothing is saved.
    if (!path.isEmpty()) {
        SaveMonitor(path);
    }
}

void TfrmVirtualGen::SaveGeometryOption() {
    // Geometry is stored as a Base64 string, the same form the constructor decodes.
    QvGuard([this] {
        optGeometry->SetValue(saveGeometry().toBase64().toStdString());
        optGeometry->Save();
    });
}

void TfrmVirtualGen::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // The timer runs only while the window is shown; hideEvent stops it.
    tmrLive->start();
    QvGuard([this] { Refresh(); });
}

void TfrmVirtualGen::hideEvent(QHideEvent* Event) {
    tmrLive->stop();
    SaveGeometryOption();
    QWidget::hideEvent(Event);
}

// The channel panels as an operator drives them: typed levels, the tuning reading, the depth of
// the second external input, the over-modulation question, the other channel changed by the
// model, and a long update cycle. Real key presses and clicks on the offscreen platform, against
// the virtual instrument behind the device factory.
#include "QvExtModPage.h"
#include "QvGen4Cmd.h"
#include "QvHexLine.h"
#include "QvIntModPage.h"
#include "QvPagesProgram.h"
#include "QvQtTimer.h"
#include "QvRoutines.h"
#include "QvTunerPage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// The first three bytes of a frame (its code and a 16-bit value) as the wire shows them.
std::string Head16(const TQvGen4Cmd& Cmd) {
    return QvHexLine(Cmd.Bytes.data(), 3);
}

// The writes of the last update cycle (from its reset frame on).
std::vector<std::string> LastCycle(const TQvWire& Wire) {
    const auto frames = Wire.Frames();
    const auto reset = std::find_if(frames.rbegin(), frames.rend(),
                                    [](const auto& f) { return f.rfind("F0 ", 0) == 0; });
    if (reset == frames.rend()) {
        return {};
    }
    return {reset.base() - 1, frames.end()};
}

bool HasFrameStarting(const std::vector<std::string>& Frames, const std::string& Head) {
    return std::any_of(Frames.begin(), Frames.end(),
                       [&](const std::string& f) { return f.rfind(Head, 0) == 0; });
}

QLineEdit* LevelLine(TframeCh& Panel) {
    return Panel.edtAmpl->lineEdit();
}

void Click(QCheckBox* Box) {
    QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(8, Box->height() / 2));
}

// Into the field with the mouse, all of it selected with Ctrl+A, the text typed, Enter.
void TypeAndEnter(QLineEdit* Field, const QString& Text) {
    QTest::mouseClick(Field, Qt::LeftButton);
    QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Field, Text);
    QTest::keyClick(Field, Qt::Key_Return);
}

// A drop-down's item chosen as one choice: F4 opens its list, the arrow keys move in the list,
// Enter takes the item (moving with the arrows on the closed box would choose every item on the
// way).
void Choose(QComboBox* Box, int Item) {
    Box->setFocus();
    QTest::keyClick(Box, Qt::Key_F4);
    QAbstractItemView* view = Box->view();
    QVERIFY(view->isVisible());
    for (int i = 0; i < Box->count(); ++i) {
        QTest::keyClick(view, Qt::Key_Up);
    }
    for (int i = 0; i < Item; ++i) {
        QTest::keyClick(view, Qt::Key_Down);
    }
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!view->isVisible());
    QCOMPARE(Box->currentIndex(), Item);
}

// Both channels keying with four frequencies: the longest update cycle there is.
void StartFourSymbolKeying(TQvPagesProgram& P) {
    for (TframeCh* f : {&P.B(), &P.A()}) {
        TypeAndEnter(LevelLine(*f), QStringLiteral("-20"));
        Choose(f->cmbBoxChMode, TframeCh::ItemXSK);
        QTest::mouseClick(TQvPagesProgram::Find<QRadioButton>(f, "rdBtn_xSK_QFSK"), Qt::LeftButton,
                          {}, QPoint(6, 6));
        if (!f->chBox_ChOpen->isChecked()) {
            Click(f->chBox_ChOpen);
        }
    }
    QCOMPARE(P.Gen().ChB.Mode(), QGMdC_DDSMod);
}

// The colour the panel's parameter area is painted in, as 0x00BBGGRR.
int PanelColour(TframeCh& Panel) {
    return ColorToBGR(Panel.grBoxChParams->palette().color(QPalette::Window));
}

// The external-modulation page of channel A, with the output on and the level low enough for
// every swing (no over-modulation question).
void StartExternalModulation(TQvPagesProgram& P) {
    TypeAndEnter(LevelLine(P.A()), QStringLiteral("-20"));
    Choose(P.A().cmbBoxChMode, TframeCh::ItemExtMod);
    if (!P.A().chBox_ChOpen->isChecked()) {
        Click(P.A().chBox_ChOpen);
    }
    QCOMPARE(P.Gen().ChA.Mode(), QGMdC_ExtModulation);
}

} // namespace

class TestPanelInput : public QObject {
    Q_OBJECT
private slots:
    void TypedLevelIsTheLevelSent_data();
    void TypedLevelIsTheLevelSent();
    void EnterWithTheWholeLevelSelectedSendsIt();
    void TuningReadingShownWhole_data();
    void TuningReadingShownWhole();
    void SecondInputDepthReachesTheSumFrame();
    void OverModulationAskedOncePerDecision();
    void OtherChannelChangedByTheModelIsShown();
    void DuplexChannelBShowsTheTableItRuns();
    void DisconnectedPanelsFollowTheirModes();
    void LongCycleKeepsTheWindowAlive();
    void TimersWaitWhileACycleLetsTheWindowPaint();
};

void TestPanelInput::TypedLevelIsTheLevelSent_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("dB");
    QTest::addColumn<QString>("shown");
    // None of these is one of the drop-down's items; "-1" and "-2" begin like "-10" and "-20".
    QTest::newRow("-1") << "-1" << -1.0 << "-1";
    QTest::newRow("-2") << "-2" << -2.0 << "-2";
    QTest::newRow("-2,5") << "-2,5" << -2.5 << "-2,5";
    QTest::newRow("-0,5") << "-0,5" << -0.5 << "-0,5";
    QTest::newRow("an item") << "-6" << -6.0 << "-6";
}

void TestPanelInput::TypedLevelIsTheLevelSent() {
    QFETCH(QString, typed);
    QFETCH(double, dB);
    QFETCH(QString, shown);
    TQvLocaleScope ru(QLocale(QLocale::Russian, QLocale::Russia));
    TQvPagesProgram p;
    QTest::mouseClick(p.A().chBox_ChOpen, Qt::LeftButton, {},
                      QPoint(8, p.A().chBox_ChOpen->height() / 2));
    QCOMPARE(p.Gen().ChA.Mode(), QGMdC_gen);
    QLineEdit* line = LevelLine(p.A());
    // Into the field with the mouse, the old text away with the keyboard, then the level.
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_End);
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(line, Qt::Key_Backspace);
    }
    QTest::keyClicks(line, typed);
    QCOMPARE(line->text(), typed);
    const int cycles = p.Wire.Cycles;
    QTest::keyClick(line, Qt::Key_Return);
    // One Enter, one cycle, and the level typed is the level sent.
    QCOMPARE(p.Wire.Cycles, cycles + 1);
    const std::string expected = Head16(TQvGen4Cmd::With16(
        QGCN_A, QGC_Amplitude,
        static_cast<std::uint16_t>(TQvGen4::Conv_AmplToCode(TQvGen4::Conv_AdBToAmpl(dB)))));
    QVERIFY2(HasFrameStarting(LastCycle(p.Wire), expected), expected.c_str());
    if (typed == QStringLiteral("-1")) {
        QCOMPARE(expected, std::string("02 39 09"));
    }
    QCOMPARE(p.A().edtAmpl->currentText(), shown);
    QVERIFY(p.Boxes.isEmpty());
}

void TestPanelInput::EnterWithTheWholeLevelSelectedSendsIt() {
    TQvLocaleScope ru(QLocale(QLocale::Russian, QLocale::Russia));
    TQvPagesProgram p;
    QTest::keyClick(p.Main.get(), Qt::Key_F2);
    QCOMPARE(p.Gen().ChA.Mode(), QGMdC_gen);
    // A carrier typed, then Tab into the level, whose text Tab selects whole: Enter sends both.
    QLineEdit* freq = p.A().edtFreq;
    QTest::mouseClick(freq, Qt::LeftButton);
    freq->selectAll();
    QTest::keyClicks(freq, QStringLiteral("2,5"));
    QTest::keyClick(freq, Qt::Key_Tab);
    QLineEdit* line = LevelLine(p.A());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.A().edtAmpl));
    QCOMPARE(line->selectedText(), line->text());
    const int cycles = p.Wire.Cycles;
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(p.Wire.Cycles, cycles + 1);
    QCOMPARE(p.Gen().ChA.Frequency(), 2500.0);
    // A level typed over the selection after a triple click is sent by the next Enter.
    QTest::mouseDClick(line, Qt::LeftButton);
    QTest::mouseClick(line, Qt::LeftButton);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("-1"));
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY(HasFrameStarting(LastCycle(p.Wire), "02 39 09"));
    QCOMPARE(line->text(), QStringLiteral("-1"));
    // Enter again on the whole text, unchanged: the same level once more, nothing else.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(line->text(), QStringLiteral("-1"));
    QCOMPARE(qRound(p.Gen().ChA.Amplitude() * 1000), qRound(TQvGen4::Conv_AdBToAmpl(-1) * 1000));
    QVERIFY(p.Boxes.isEmpty());
}

void TestPanelInput::TuningReadingShownWhole_data() {
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("field"); // the carrier field after "В несущую"
    QTest::newRow("1,5 MHz in Hz") << "1,5" << 2 << "1500000 Гц"
                                   << "1,5";
    QTest::newRow("100 MHz in Hz") << "100" << 0 << "100000000 Гц"
                                   << "100";
    QTest::newRow("150 MHz in kHz") << "150" << 5 << "150000 кГц"
                                    << "150";
    QTest::newRow("odd carrier in Hz") << "123,456789" << 1 << "123456789 Гц"
                                       << "123,456789";
}

void TestPanelInput::TuningReadingShownWhole() {
    QFETCH(QString, carrier);
    QFETCH(int, range);
    QFETCH(QString, shown);
    QFETCH(QString, field);
    TQvLocaleScope ru(QLocale(QLocale::Russian, QLocale::Russia));
    TQvPagesProgram p;
    p.Instr->SetAdcInput(QvConstantInput(0)); // the instrument reports the carrier's own word
    TypeAndEnter(p.A().edtFreq, carrier);
    TypeAndEnter(LevelLine(p.A()), QStringLiteral("-20"));
    Choose(p.A().cmbBoxChMode, TframeCh::ItemTuner);
    Click(p.A().chBox_ChOpen);
    Choose(TQvPagesProgram::Find<TQvTunerPage>(&p.A(), "tabSh_Tuner")->cmbBox_TunerBy, 2);
    Choose(TQvPagesProgram::Find<TQvTunerPage>(&p.A(), "tabSh_Tuner")->cmbBox_TunerScale, range);
    QCOMPARE(p.Gen().ChA.Mode(), QGMdC_tuning);
    auto* timer = dynamic_cast<TQvGen4ManualTimer*>(p.Gen().ChA.Tuner.PollTimer());
    QVERIFY(timer && timer->Active());
    timer->Fire();
    // The whole reading, and room for it beside the button.
    QLineEdit* adc = TQvPagesProgram::Find<TQvTunerPage>(&p.A(), "tabSh_Tuner")->edtADCvalue;
    QCOMPARE(adc->text(), shown);
    // The model's reading, the one the tool and the server show too.
    const TQvGen4Tuner::TShownReading model = p.Gen().ChA.Tuner.ShownReading();
    QCOMPARE(FloatToStr(model.Value) + QLatin1Char(' ') + QString::fromUtf8(model.Unit), shown);
    auto* button = adc->findChild<QToolButton*>();
    QVERIFY(button && button->isVisible());
    QVERIFY2(adc->fontMetrics().horizontalAdvance(shown) + button->width() + 8 <= adc->width(),
             qPrintable(QStringLiteral("%1 px wide").arg(adc->width())));
    QCOMPARE(adc->cursorPosition(), 0);

    // The button: the carrier takes the reading unrounded; its field shows it to its 1 Hz,
    // whole, as its mask allows.
    const int cycles = p.Wire.Cycles;
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(p.Wire.Cycles, cycles + 1);
    const double reading = p.Gen().Conv_CodeToFreq(p.Gen().ChA.Tuner.ADCValue()) / 1000;
    QCOMPARE(p.Gen().ChA.Frequency(), reading);
    QCOMPARE(p.A().edtFreq->text(), field);
    QString text = field;
    int pos = 0;
    QCOMPARE(p.A().edtFreq->validator()->validate(text, pos), QValidator::Acceptable);
    // A later change elsewhere leaves the carrier as the reading set it.
    TypeAndEnter(p.B().edtPhase, QStringLiteral("10"));
    QCOMPARE(p.Gen().ChA.Frequency(), reading);
    QVERIFY(p.Boxes.isEmpty());
}

void TestPanelInput::SecondInputDepthReachesTheSumFrame() {
    TQvPagesProgram p;
    StartExternalModulation(p);
    TQvExtModPage& page = *TQvPagesProgram::Find<TQvExtModPage>(&p.A(), "tabSh_ExtMod");
    QVERIFY(!page.cmbBox_ExtModScale2->isVisible());
    // The sum of inputs 1 and 2: its first cycle already carries input 2's depth, the
    // narrowest amplitude range (code 18), never 0.
    Click(page.chBox_ExtModA12);
    QCOMPARE(p.Gen().ChA.Mode(), QGMdC_ExtModulationA12);
    QVERIFY(page.cmbBox_ExtModScale2->isVisible());
    QCOMPARE(page.cmbBox_ExtModScale2->count(), page.cmbBox_ExtModScale->count());
    QVERIFY(HasFrameStarting(LastCycle(p.Wire), "91 12 12 01"));
    // Input 2 deeper than input 1.
    Choose(page.cmbBox_ExtModScale2, 2);
    QVERIFY(HasFrameStarting(LastCycle(p.Wire), "91 12 14 01"));
    Choose(page.cmbBox_ExtModScale, 1);
    QVERIFY(HasFrameStarting(LastCycle(p.Wire), "91 13 14 01"));
    // Another parameter: both inputs take its ranges, narrowest first, in one cycle.
    const int cycles = p.Wire.Cycles;
    Choose(page.cmbBox_ExtModBy, 1);
    QCOMPARE(p.Wire.Cycles, cycles + 1);
    QCOMPARE(page.cmbBox_ExtModScale2->count(), 5);
    QVERIFY(HasFrameStarting(LastCycle(p.Wire), "91 0F 0F 02"));
    Choose(page.cmbBox_ExtModScale2, 4);
    QVERIFY(HasFrameStarting(LastCycle(p.Wire), "91 0F 13 02"));
    QCOMPARE(p.Gen().ChB.ExtModulation.Scale(), 19);
    // A set-up file keeps it: opened again, the page shows input 2's depth it holds.
    const QString file = p.Dir.filePath(QStringLiteral("a12.qvg"));
    QVERIFY(p.Main->SaveSetUp(file));
    Choose(page.cmbBox_ExtModScale2, 0);
    QVERIFY(p.Main->OpenSetUp(file));
    QCOMPARE(page.cmbBox_ExtModScale2->currentIndex(), 4);
    QVERIFY(page.chBox_ExtModA12->isChecked());
    Click(p.A().chBox_ChOpen);
    QVERIFY(HasFrameStarting(LastCycle(p.Wire), "91 0F 13 02"));
    // Without the sum the row goes, and channel B's own depth is its own again.
    Click(page.chBox_ExtModA12);
    QCOMPARE(p.Gen().ChA.Mode(), QGMdC_ExtModulation);
    QVERIFY(!page.cmbBox_ExtModScale2->isVisible());
    QVERIFY(p.Boxes.isEmpty());
}

void TestPanelInput::OverModulationAskedOncePerDecision() {
    TQvLocaleScope ru(QLocale(QLocale::Russian, QLocale::Russia));
    TQvPagesProgram p;
    p.Answer = QMessageBox::No;
    // Both channels in external amplitude modulation at full level: both overflow.
    for (TframeCh* f : {&p.A(), &p.B()}) {
        Choose(f->cmbBoxChMode, TframeCh::ItemExtMod);
        Click(f->chBox_ChOpen);
    }
    QCOMPARE(p.Gen().ChB.Mode(), QGMdC_ExtModulation);
    const QString askA =
        QStringLiteral("Канал A.\nОбнаружено наличие перемодуляции.\nИсправить уровень сигнала?");
    const QString askB =
        QStringLiteral("Канал B.\nОбнаружено наличие перемодуляции.\nИсправить уровень сигнала?");
    QCOMPARE(p.Boxes, (QStringList{askA, askB}));
    // Declined: changes that do not touch the cause ask nothing.
    p.Boxes.clear();
    TypeAndEnter(p.B().edtPhase, QStringLiteral("10"));
    TypeAndEnter(p.A().edtFreq, QStringLiteral("2"));
    QVERIFY2(p.Boxes.isEmpty(), qPrintable(p.Boxes.join(QLatin1Char('|'))));
    // A new level, a new depth: asked again, about that channel only.
    TypeAndEnter(LevelLine(p.A()), QStringLiteral("-0,5"));
    QCOMPARE(p.Boxes, QStringList{askA});
    Choose(TQvPagesProgram::Find<TQvExtModPage>(&p.B(), "tabSh_ExtMod")->cmbBox_ExtModScale, 1);
    QCOMPARE(p.Boxes, (QStringList{askA, askB}));
    // Yes corrects the level, and the corrected level asks nothing more.
    p.Boxes.clear();
    p.Answer = QMessageBox::Yes;
    Choose(TQvPagesProgram::Find<TQvExtModPage>(&p.A(), "tabSh_ExtMod")->cmbBox_ExtModScale, 1);
    QCOMPARE(p.Boxes, QStringList{askA});
    QCOMPARE(p.Gen().ChA.Amplitude(), 75.0);
    QCOMPARE(p.A().edtAmpl->currentText(), QStringLiteral("-2,499"));
    TypeAndEnter(p.B().edtPhase, QStringLiteral("20"));
    QCOMPARE(p.Gen().ChA.Amplitude(), 75.0);
    QCOMPARE(p.Boxes.size(), 1);
}

void TestPanelInput::OtherChannelChangedByTheModelIsShown() {
    TQvPagesProgram p;
    TframeCh& b = p.B();
    const int on = b.optOnColor->GetValue();
    const int off = b.optOffColor->GetValue();
    // B in internal modulation; A's choices switch B off, pull it along or let it go. After
    // each, B's box, its colour and the status bar say what B does.
    TypeAndEnter(LevelLine(b), QStringLiteral("-20"));
    Choose(b.cmbBoxChMode, TframeCh::ItemIntMod);
    Click(b.chBox_ChOpen);
    QCOMPARE(p.Gen().ChB.Mode(), QGMdC_IntModulation);
    TypeAndEnter(LevelLine(p.A()), QStringLiteral("-20"));
    Click(p.A().chBox_ChOpen);
    QCOMPARE(PanelColour(b), on);

    struct TStep {
        const char* What;
        std::function<void()> Do;
        TQvGen4ModesCommon ModeB;
        const char* Notice; // empty: none
    };
    TQvExtModPage& ext = *TQvPagesProgram::Find<TQvExtModPage>(&p.A(), "tabSh_ExtMod");
    const std::vector<TStep> steps{
        {"A external", [&] { Choose(p.A().cmbBoxChMode, TframeCh::ItemExtMod); }, QGMdC_off,
         "Канал B выключен: режим канала A (внешняя модуляция) несовместим с его режимом"},
        {"A from input 1 for both", [&] { Click(ext.chBox_ExtModAB1); }, QGMdC_ExtModulationAB1,
         "Канал B включён: канал A модулирует оба канала с внешнего входа 1"},
        {"A back to a sine", [&] { Choose(p.A().cmbBoxChMode, TframeCh::ItemNone); }, QGMdC_off,
         "Канал B выключен: режим канала A (синус без модуляции) несовместим с его режимом"},
        // The next edit on B does not switch its output back on.
        {"B edited", [&] { TypeAndEnter(b.edtPhase, QStringLiteral("30")); }, QGMdC_off, ""},
        {"B on", [&] { Click(b.chBox_ChOpen); }, QGMdC_ExtModulation, ""},
        {"A sweeping", [&] { Choose(p.A().cmbBoxChMode, TframeCh::ItemLFM); }, QGMdC_off,
         "Канал B выключен: режим канала A (ЛЧМ) несовместим с его режимом"},
    };
    for (const TStep& step : steps) {
        p.Main->statusBar()->clearMessage();
        step.Do();
        const bool bOn = step.ModeB != QGMdC_off;
        QVERIFY2(p.Gen().ChB.Mode() == step.ModeB, step.What);
        QVERIFY2(b.chBox_ChOpen->isChecked() == bOn, step.What);
        QVERIFY2(b.actCh_SetMode->isChecked() == bOn, step.What);
        QVERIFY2(PanelColour(b) == (bOn ? on : off), step.What);
        QVERIFY2(p.Out(QGCN_B).On == bOn, step.What);
        QVERIFY2(p.Status() == QString::fromUtf8(step.Notice),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step.What), p.Status())));
    }
    QVERIFY(p.Boxes.isEmpty());
}

void TestPanelInput::DuplexChannelBShowsTheTableItRuns() {
    TQvLocaleScope ru(QLocale(QLocale::Russian, QLocale::Russia));
    TQvPagesProgram p;
    TQvIntModPage& pageA = *TQvPagesProgram::Find<TQvIntModPage>(&p.A(), "tabSh_IntMod");
    TQvIntModPage& pageB = *TQvPagesProgram::Find<TQvIntModPage>(&p.B(), "tabSh_IntMod");
    for (TframeCh* f : {&p.A(), &p.B()}) {
        TypeAndEnter(LevelLine(*f), QStringLiteral("-20"));
        Choose(f->cmbBoxChMode, TframeCh::ItemIntMod);
        Click(f->chBox_ChOpen);
    }
    TypeAndEnter(pageB.edt_IntModFm, QStringLiteral("0,1"));
    TypeAndEnter(pageA.edt_IntModFm, QStringLiteral("2"));
    Choose(pageA.cmbBox_IntModFunc, 1);
    QVERIFY(pageB.isEnabled());
    // The same modulation on both: B runs A's table and its page says so.
    Click(pageA.chBox_IntModDuplexAB);
    QCOMPARE(p.Out(QGCN_A).IntMod.Form, TQvStartForm::Duplex);
    QCOMPARE(pageB.edt_IntModFm->text(), QStringLiteral("2"));
    QCOMPARE(pageB.cmbBox_IntModFunc->currentIndex(), 1);
    QCOMPARE(pageB.lblIntMod_RdsCnt->text(), QString::number(p.Gen().ChA.IntModulation.RdsCnt()));
    QVERIFY(!pageB.isEnabled());
    // An edit of B's carrier keeps B in A's table.
    TypeAndEnter(p.B().edtPhase, QStringLiteral("45"));
    QCOMPARE(p.Out(QGCN_A).IntMod.Form, TQvStartForm::Duplex);
    QCOMPARE(pageB.edt_IntModFm->text(), QStringLiteral("2"));
    // Duplex off: B's page is its own again.
    Click(pageA.chBox_IntModDuplexAB);
    QVERIFY(pageB.isEnabled());
    QCOMPARE(pageB.lblIntMod_RdsCnt->text(), QString::number(p.Gen().ChB.IntModulation.RdsCnt()));
    QVERIFY(p.Boxes.isEmpty());
}

void TestPanelInput::DisconnectedPanelsFollowTheirModes() {
    TQvPagesProgram p;
    TframeCh& b = p.B();
    Choose(b.cmbBoxChMode, TframeCh::ItemLFM);
    Click(b.chBox_ChOpen);
    QCOMPARE(p.Gen().ChB.Mode(), QGMdC_LFM);
    QVERIFY(!b.edtFreq->isEnabled());
    // Disconnected: B is off, and its carrier field is free again.
    p.Main->act_GenDisconnect->trigger();
    QCOMPARE(p.Gen().ChB.Mode(), QGMdC_off);
    QVERIFY(b.edtFreq->isEnabled());
    // Without cycles every change still shows what the channels hold.
    Choose(b.cmbBoxChMode, TframeCh::ItemNone);
    Choose(b.cmbBoxChMode, TframeCh::ItemLFM);
    QVERIFY(b.edtFreq->isEnabled());
    TypeAndEnter(b.edtPhase, QStringLiteral("15"));
    QVERIFY(b.edtFreq->isEnabled());
    QVERIFY(!b.chBox_ChOpen->isChecked());
    QVERIFY(p.Boxes.isEmpty());
}

void TestPanelInput::LongCycleKeepsTheWindowAlive() {
    TQvPagesProgram p;
    StartFourSymbolKeying(p);
    // Paints of a panel and the cursor, seen from inside the cycle (at every frame written).
    struct TPaintCounter : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* E) override {
            Paints += E->type() == QEvent::Paint;
            return false;
        }
    } counter;
    p.A().grBoxChParams->installEventFilter(&counter);
    int frames = 0;
    int paintsInCycle = 0;
    bool busyCursor = false;
    p.Wire.OnWrite = [&] {
        if (frames++ == 0) {
            p.A().grBoxChParams->update();
            counter.Paints = 0;
        }
        paintsInCycle = counter.Paints;
        const QCursor* cursor = QApplication::overrideCursor();
        busyCursor = busyCursor || (cursor && cursor->shape() == Qt::WaitCursor);
    };
    const int cycles = p.Wire.Cycles;
    TypeAndEnter(p.B().edtPhase, QStringLiteral("90"));
    p.Wire.OnWrite = nullptr;
    // One change, one cycle; the window painted and showed it was busy meanwhile.
    QCOMPARE(p.Wire.Cycles, cycles + 1);
    QVERIFY2(frames >= 41, qPrintable(QString::number(frames)));
    QVERIFY(paintsInCycle > 0);
    QVERIFY(busyCursor);
    // Once the message loop is idle again, the cursor is the operator's.
    QVERIFY(QTest::qWaitFor([] { return QApplication::overrideCursor() == nullptr; }));
    // Ticking one external option on channel A is one change, also when it unticks the other:
    // one cycle each.
    TypeAndEnter(LevelLine(p.A()), QStringLiteral("-20"));
    Choose(p.A().cmbBoxChMode, TframeCh::ItemExtMod);
    TQvExtModPage& ext = *TQvPagesProgram::Find<TQvExtModPage>(&p.A(), "tabSh_ExtMod");
    for (QCheckBox* option : {ext.chBox_ExtModA12, ext.chBox_ExtModAB1, ext.chBox_ExtModA12}) {
        const int before = p.Wire.Cycles;
        Click(option);
        QCOMPARE(p.Wire.Cycles, before + 1);
        QVERIFY(option->isChecked());
    }
    QCOMPARE(p.Gen().ChA.Mode(), QGMdC_ExtModulationA12);
    QVERIFY(!ext.chBox_ExtModAB1->isChecked());
    QVERIFY(p.Boxes.isEmpty());
}

void TestPanelInput::TimersWaitWhileACycleLetsTheWindowPaint() {
    TQvPagesProgram p;
    StartFourSymbolKeying(p);
    // A timer of the GUI's polling kind, due all the time: while a long cycle lets the window
    // paint it does not run (a poll would write into the middle of the cycle).
    int polls = 0;
    TQvQtTimer poll([&] { ++polls; });
    QVERIFY(poll.Start(0));
    int frames = 0;
    int pollsInCycle = -1;
    p.Wire.OnWrite = [&] {
        if (frames++ == 0) {
            polls = 0;
        }
        pollsInCycle = polls;
    };
    const int cycles = p.Wire.Cycles;
    TypeAndEnter(p.B().edtPhase, QStringLiteral("90"));
    p.Wire.OnWrite = nullptr;
    QCOMPARE(p.Wire.Cycles, cycles + 1);
    QVERIFY(frames >= 41);
    QCOMPARE(pollsInCycle, 0);
    // After the cycle it runs as before.
    QVERIFY(QTest::qWaitFor([&] { return polls > 0; }));
    QVERIFY(p.Boxes.isEmpty());
}

QTEST_MAIN(TestPanelInput)
#include "TestPanelInput.moc"

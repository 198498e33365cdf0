// The virtual instrument's window and the output preview, on the offscreen platform against the
// virtual instrument: what the plots show against what the instrument renders, the ADC slider,
// the fault switches and the program's answers to them, the monitor, the preview.
#include "QvApplication.h"
#include "QvOutputPlots.h"
#include "QvPagesProgram.h"
#include "QvSignalPlot.h"
#include "QvVirtualInstrument.h"
#include "frameCh.h"
#include "frmMain.h"
#include "frmOutputPreview.h"
#include "frmVirtualGen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The program on the virtual instrument (or on a link a test gives), a temporary INI file and a
// clock that never waits. The tuners' poll timers are kept so that a test can fire them. A
// message box that opens is closed and remembered.
// The program's one message when the instrument goes away.
QString LostText() {
    return QStringLiteral("Связь с генератором потеряна. Программа подключится к нему снова, как "
                          "только он появится.");
}

struct TProgram : TQvBoxCloser {
    QTemporaryDir Dir;
    std::unique_ptr<TDMmain> DM;
    std::unique_ptr<TfrmMain> Main;
    std::vector<TQvGen4ManualTimer*> Timers;

    explicit TProgram(TQvDevice Device = TQvDevice::Virtual,
                      std::function<std::unique_ptr<TQvGen4Link>(TQvDevice)> Links = {}) {
        TDMmainSetup setup;
        setup.IniPath = IniPath();
        setup.DeviceOverride = Device;
        setup.HelpDir = Dir.filePath(QStringLiteral("help"));
        setup.LinkFactory = std::move(Links);
        setup.TickFactory = [] { return std::make_unique<TQvGen4ManualTicks>(); };
        setup.TimerFactory = [this](std::function<void()> OnTimeout) {
            auto timer = std::make_unique<TQvGen4ManualTimer>(std::move(OnTimeout));
            Timers.push_back(timer.get());
            return std::unique_ptr<TQvGen4Timer>(std::move(timer));
        };
        setup.OpenUrl = [](const QUrl&) { return true; };
        DM = std::make_unique<TDMmain>(std::move(setup));
        Main = std::make_unique<TfrmMain>(*DM);
        Main->show();
        // The window connects once it has first been painted.
        if (!QTest::qWaitFor([this] { return Main->Started(); })) {
            qWarning("the main window did not finish starting");
        }
    }
    ~TProgram() {
        Main.reset();
        DM.reset();
    }
    QString IniPath() const { return Dir.filePath(QStringLiteral("QvVantor.ini")); }

    TQvGen4& Gen() { return DM->QvGen; }
    TQvVirtualInstrument& Instrument() { return *DM->VirtualInstrument(); }
    TfrmVirtualGen& Window() {
        Main->act_VirtualGen->trigger();
        if (!Main->frmVirtualGen) {
            qFatal("the window does not open");
        }
        return *Main->frmVirtualGen;
    }
    TfrmOutputPreview& Preview() {
        Main->act_OutputPreview->trigger();
        return *Main->frmOutputPreview;
    }
    // Sets the model up in one batch, as a write pass of the panels does.
    // An error is shown, as from a handler.
    void SetUp(const std::function<void(TQvGen4&)>& Setup) {
        QvGuard([&] {
            TQvGen4UpdateBatch batch(Gen());
            Setup(Gen());
        });
    }
    // Fires the poll timer of a tuning channel.
    void Poll() {
        for (TQvGen4ManualTimer* t : Timers) {
            QvGuard([t] { t->Fire(); });
        }
    }
    // The text of the last message box, once one has come (a lost instrument is handled from the
    // message loop when no error shows it); empty when none comes.
    QString LastBox() {
        (void)QTest::qWaitFor([this] { return !Boxes.isEmpty(); }, 1000);
        return Boxes.isEmpty() ? QString() : Boxes.takeLast();
    }
    // The operator switches output A on or off on its panel.
    void ClickOutputA() {
        QTest::mouseClick(Main->frameChA->chBox_ChOpen, Qt::LeftButton, {}, QPoint(8, 8));
    }
};

// Each plot of Plots holds exactly what the instrument renders over the plot's window.
void CheckPlotsRender(const TQvOutputPlots& Plots, const TQvVirtualInstrument& Instrument) {
    const auto samples =
        Instrument.Render(Plots.Output(), Plots.From(), Plots.To(), TQvOutputPlots::POINTS);
    QCOMPARE(Plots.plotFreq->Values().size(), samples.size());
    for (const TQvSignalPlot* p : {Plots.plotFreq, Plots.plotAmpl, Plots.plotPhase}) {
        QCOMPARE(p->From(), Plots.From());
        QCOMPARE(p->To(), Plots.To());
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (Plots.plotFreq->Values()[i] != samples[i].FrequencyHz ||
            Plots.plotAmpl->Values()[i] != samples[i].AmplitudePercent ||
            Plots.plotPhase->Values()[i] != samples[i].PhaseDeg) {
            QFAIL(qPrintable(QStringLiteral("sample %1 of output %2 differs")
                                 .arg(i)
                                 .arg(Plots.Output() == QGCN_A ? 'A' : 'B')));
        }
    }
}

// Both series of two plots agree sample for sample.
void CheckSameSeries(const TQvOutputPlots& Got, const TQvOutputPlots& Want) {
    QCOMPARE(Got.From(), Want.From());
    QCOMPARE(Got.To(), Want.To());
    QCOMPARE(Got.plotFreq->Values(), Want.plotFreq->Values());
    QCOMPARE(Got.plotAmpl->Values(), Want.plotAmpl->Values());
    QCOMPARE(Got.plotPhase->Values(), Want.plotPhase->Values());
}

using TSetup = std::function<void(TQvGen4&)>;

void On(TQvGen4Channel& Ch, TQvGen4ModesCommon Mode) {
    Ch.SetOpened(true);
    Ch.SetMode(Mode);
}

void IntMod(TQvGen4Channel& Ch, TQvGen4AFPModes Type) {
    On(Ch, QGMdC_IntModulation);
    Ch.Set_sinAmplitude(60); // room for the default depth
    Ch.IntModulation.SetType(Type);
    Ch.IntModulation.SetFm(1000);
}

// 10 to 20 MHz (plus Shift kHz), 1 ms up, 2 ms at the top, 4 ms down, 2 ms at the bottom.
void Sweep(TQvGen4Channel& Ch, int Shift = 0) {
    On(Ch, QGMdC_LFM);
    Ch.Set_sinFrequency(10000 + Shift);
    Ch.LFM.SetFreqTop(20000 + Shift);
    Ch.LFM.SetTinc0(1000);
    Ch.LFM.SetTinc1(2000);
    Ch.LFM.SetTdec0(4000);
    Ch.LFM.SetTdec1(2000);
}

void Keying(TQvGen4Channel& Ch, TQvGen4DDSmodModes Mode, TQvGen4AFPModes Type) {
    On(Ch, QGMdC_DDSMod);
    Ch.DDSMod.SetMode(Mode);
    Ch.DDSMod.SetType(Type);
    Ch.DDSMod.SetF1(1000);
    Ch.DDSMod.SetF2(2000);
    Ch.DDSMod.SetF3(3000);
    Ch.DDSMod.SetF4(4000);
    Ch.DDSMod.SetPh1(0);
    Ch.DDSMod.SetPh2(90);
    Ch.DDSMod.SetPh3(180);
    Ch.DDSMod.SetPh4(270);
    Ch.DDSMod.SetT1(100000); // ns
    Ch.DDSMod.SetT2(200000);
    Ch.DDSMod.SetT3(300000);
    Ch.DDSMod.SetT4(400000);
}

} // namespace

class TestSignalViews : public QObject {
    Q_OBJECT
private slots:
    void PlotsShowTheRenderedSamples_data();
    void PlotsShowTheRenderedSamples();
    void AdcSliderMovesTheTuningOutputAndReading();
    void NoDeviceAtConnection();
    void FailedWriteOfTheNextFrame();
    void SilentReads();
    void DevicePulledOut();
    void MonitorShowsSavesAndHighlights();
    void GeometryIsRemembered();
    void PreviewEqualsTheInstrument_data();
    void PreviewEqualsTheInstrument();
    void PreviewWithoutTheVirtualInstrument();
    void CursorReadsTimeAndValue();
};

void TestSignalViews::PlotsShowTheRenderedSamples_data() {
    QTest::addColumn<TSetup>("Setup");
    // How the window is driven once the set-up is in place: input 1 and the ADC slider.
    QTest::addColumn<int>("Input1Form");
    QTest::addColumn<int>("AdcPosition");
    // The span each output's window shows, worked out by hand from the set-up.
    QTest::addColumn<double>("SpanA");
    QTest::addColumn<double>("SpanB");
    QTest::addColumn<bool>("LiveA");

    const int sine = TfrmVirtualGen::InputSine;
    QTest::newRow("sine") << TSetup([](TQvGen4& G) {
        On(G.ChA, QGMdC_gen);
        G.ChA.Set_sinFrequency(1000);
    }) << sine << 0 << 1e-3
                          << 1e-3 << false;
    // Modulation at 1 kHz: three periods.
    QTest::newRow("int. modulation of frequency")
        << TSetup([](TQvGen4& G) { IntMod(G.ChA, QGAFPms_freq); }) << sine << 0 << 3e-3 << 1e-3
        << false;
    QTest::newRow("int. modulation of amplitude")
        << TSetup([](TQvGen4& G) { IntMod(G.ChA, QGAFPms_ampl); }) << sine << 0 << 3e-3 << 1e-3
        << false;
    QTest::newRow("int. modulation of phase")
        << TSetup([](TQvGen4& G) { IntMod(G.ChB, QGAFPms_phase); }) << sine << 0 << 1e-3 << 3e-3
        << false;
    // 1 + 2 + 4 + 2 ms: the whole trapezoid.
    QTest::newRow("sweep") << TSetup([](TQvGen4& G) { Sweep(G.ChA); }) << sine << 0 << 9e-3 << 1e-3
                           << false;
    QTest::newRow("synchronised sweep") << TSetup([](TQvGen4& G) {
        Sweep(G.ChA);
        Sweep(G.ChB, 500);
    }) << sine << 0 << 9e-3 << 9e-3 << false;
    // Two rounds of two symbols of 100 and 200 µs; of four of 100 to 400 µs.
    QTest::newRow("frequency keying, two symbols")
        << TSetup([](TQvGen4& G) { Keying(G.ChA, QGTMs_BxSK, QGAFPms_freq); }) << sine << 0
        << 0.6e-3 << 1e-3 << false;
    QTest::newRow("phase keying, four symbols")
        << TSetup([](TQvGen4& G) { Keying(G.ChB, QGTMs_QxSK, QGAFPms_phase); }) << sine << 0 << 1e-3
        << 2e-3 << false;
    // 300 ms of tuning up to the present, the slider at +0.4.
    QTest::newRow("tuning following the slider") << TSetup([](TQvGen4& G) {
        On(G.ChA, QGMdC_tuning);
        G.ChA.Tuner.SetScale(10);
    }) << sine << 40 << 0.3 << 1e-3 << true;
    // Input 1 a 1 kHz triangle: three periods up to the present.
    QTest::newRow("ext. modulation following input 1") << TSetup([](TQvGen4& G) {
        On(G.ChA, QGMdC_ExtModulation);
        G.ChA.ExtModulation.SetScale(8);
    }) << int(TfrmVirtualGen::InputTriangle) << 0 << 3e-3
                                                       << 1e-3 << true;
}

void TestSignalViews::PlotsShowTheRenderedSamples() {
    QFETCH(TSetup, Setup);
    QFETCH(int, Input1Form);
    QFETCH(int, AdcPosition);
    QFETCH(double, SpanA);
    QFETCH(double, SpanB);
    QFETCH(bool, LiveA);
    TProgram p;
    p.Main->act_GenConnect->trigger();
    TfrmVirtualGen& w = p.Window();
    w.cmbInputForm[0]->setCurrentIndex(Input1Form);
    w.sldADC->setValue(AdcPosition);
    p.SetUp(Setup);
    QVERIFY(p.Boxes.isEmpty());
    // A live plot ends at the window's present, a wall-clock time: some of it must have passed.
    if (LiveA) {
        QTRY_VERIFY(w.Now() >= 2 * TfrmVirtualGen::LIVE_REDRAW_MS / 1000.0);
    }
    w.Refresh();
    for (auto [plots, span] : {std::pair{w.OutputA, SpanA}, std::pair{w.OutputB, SpanB}}) {
        CheckPlotsRender(*plots, p.Instrument());
        QVERIFY2(std::abs(plots->To() - plots->From() - span) < span * 0.01,
                 qPrintable(QString::number(plots->To() - plots->From())));
    }
    // A live window ends at the present time, the others start at the programme's start.
    if (LiveA) {
        QVERIFY(w.OutputA->To() > 0.2 && w.OutputA->To() <= w.Now());
    } else {
        QCOMPARE(w.OutputA->From(), 0.0);
    }
}

void TestSignalViews::AdcSliderMovesTheTuningOutputAndReading() {
    TProgram p;
    p.Main->act_GenConnect->trigger();
    TfrmVirtualGen& w = p.Window();
    // 1 MHz tuned at scale 10: the input at full scale moves the word by 2^19, 48 828.125 Hz.
    p.SetUp([](TQvGen4& G) {
        On(G.ChA, QGMdC_tuning);
        G.ChA.Set_sinFrequency(1000);
        G.ChA.Tuner.SetScale(10);
    });
    const std::uint32_t centre = p.Instrument().Output(QGCN_A).CentreWord;
    QCOMPARE(centre, 10737417u); // 1 MHz at 400 MHz: 10 737 418.24 steps, word 0 one step
    // 1 MHz + 24 414.06 Hz, 1 MHz − 48 828.13 Hz; the panel shows the reading as the depth the
    // channel runs resolves it: scale 10 is "±48 кГц", in kHz.
    for (const auto& [position, words, hz, shown] :
         {std::tuple{50, 262144.0, 24414.0625, "1024 кГц"},
          std::tuple{-100, -524288.0, -48828.125, "951 кГц"}}) {
        w.sldADC->setValue(position);
        w.Refresh();
        const double last = w.OutputA->plotFreq->Values().back();
        const double atCentre = (centre + 1.0) * 400e6 / 4294967296.0;
        QVERIFY2(std::abs(last - atCentre - hz) < 1e-6, qPrintable(QString::number(last)));
        p.Poll();
        QCOMPARE(double(p.Gen().ChA.Tuner.ADCValue()), centre + words);
        auto* field = p.Main->frameChA->findChild<QLineEdit*>(QStringLiteral("edtADCvalue"));
        QVERIFY(field);
        QCOMPARE(field->text(), QString::fromUtf8(shown));
    }
    QVERIFY(p.Boxes.isEmpty());
}

void TestSignalViews::NoDeviceAtConnection() {
    TProgram p;
    TfrmVirtualGen& w = p.Window();
    w.chkFaultNoDevice->setChecked(true);
    p.Main->act_GenDisconnect->trigger();
    p.Main->act_GenConnect->trigger();
    QCOMPARE(p.LastBox(), QStringLiteral("Невозможно включить генератор!"));
    QVERIFY(!p.Gen().Active());
    QVERIFY(p.Main->act_GenConnect->isEnabled());
    // The device is back: the program connects and programs it.
    w.chkFaultNoDevice->setChecked(false);
    p.Main->act_GenConnect->trigger();
    QVERIFY(p.Gen().Active());
    QVERIFY(p.Boxes.isEmpty());
}

void TestSignalViews::FailedWriteOfTheNextFrame() {
    TProgram p;
    p.Main->act_GenConnect->trigger();
    TfrmVirtualGen& w = p.Window();
    QTest::mouseClick(w.btnFaultWrite, Qt::LeftButton);
    p.ClickOutputA();
    // A failed write counts as a lost instrument: one message, then the program waits for it.
    QCOMPARE(p.LastBox(), LostText());
    QVERIFY(p.Boxes.isEmpty());
    QVERIFY(!p.Gen().Active());
    // One frame failed; the next attempt finds the instrument and programs it, output on.
    QVERIFY(p.DM->TryReconnect());
    QVERIFY(p.Boxes.isEmpty());
    QVERIFY(p.Instrument().Output(QGCN_A).On);
}

void TestSignalViews::SilentReads() {
    TProgram p;
    p.Main->act_GenConnect->trigger();
    TfrmVirtualGen& w = p.Window();
    p.SetUp([](TQvGen4& G) { On(G.ChA, QGMdC_tuning); });
    w.chkFaultSilentReads->setChecked(true);
    p.Poll();
    QCOMPARE(p.LastBox(), LostText());
    QVERIFY(!p.Gen().Active());
    // Answers again: reconnecting runs the cycle that arms the poll, which reads.
    w.chkFaultSilentReads->setChecked(false);
    QVERIFY(p.DM->TryReconnect());
    p.SetUp([](TQvGen4& G) { G.ChA.Tuner.SetScale(1); });
    w.sldADC->setValue(100);
    p.Poll();
    QVERIFY(p.Boxes.isEmpty());
    QCOMPARE(p.Gen().ChA.Tuner.ADCValue(),
             p.Instrument().Output(QGCN_A).CentreWord + 1024u); // scale 1: 2^10 at full scale
}

void TestSignalViews::DevicePulledOut() {
    TProgram p;
    p.Main->act_GenConnect->trigger();
    TfrmVirtualGen& w = p.Window();
    w.chkFaultPulledOut->setChecked(true);
    p.ClickOutputA();
    QCOMPARE(p.LastBox(), LostText());
    QVERIFY(!p.Gen().Active());
    // Still gone: the attempt fails quietly and the program goes on waiting.
    QVERIFY(!p.DM->TryReconnect());
    QVERIFY(p.Boxes.isEmpty());
    // Plugged in again: the next attempt programs it from power-on, with the output on.
    w.chkFaultPulledOut->setChecked(false);
    QVERIFY(p.DM->TryReconnect());
    QVERIFY(p.Gen().Active());
    QVERIFY(p.Boxes.isEmpty());
    QVERIFY(p.Instrument().Output(QGCN_A).On);
}

void TestSignalViews::MonitorShowsSavesAndHighlights() {
    TProgram p;
    p.Main->act_GenConnect->trigger();
    TfrmVirtualGen& w = p.Window();
    p.SetUp([](TQvGen4& G) { IntMod(G.ChA, QGAFPms_freq); });
    // An unknown code: one protocol error after the cycle's frames.
    const std::uint8_t junk[6] = {0x33, 1, 2, 3, 4, 5};
    std::uint32_t written = 0;
    QCOMPARE(p.Instrument().Write(junk, 6, written), FT_OK);
    w.Refresh();
    const std::vector<std::string> lines = p.Instrument().MonitorText();
    QTextDocument* doc = w.memoMonitor->document();
    QCOMPARE(doc->blockCount(), int(lines.size()));
    QVERIFY(lines.size() > 5);
    for (int i = 0; i < doc->blockCount(); ++i) {
        const QTextBlock block = doc->findBlockByNumber(i);
        QCOMPARE(block.text(), QString::fromStdString(lines[std::size_t(i)]));
        const bool error = block.text().contains(QStringLiteral("ОШИБКА ПРОТОКОЛА"));
        QCOMPARE(block.begin().fragment().charFormat().foreground().color() == QColor(160, 0, 0),
                 error);
    }
    QVERIFY(doc->lastBlock().text().contains(QStringLiteral("ОШИБКА ПРОТОКОЛА")));

    const QString path = p.Dir.filePath(QStringLiteral("monitor.txt"));
    w.SaveMonitor(path);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QString want;
    for (const std::string& line : lines) {
        want += QString::fromStdString(line) + QLatin1Char('\n');
    }
    QCOMPARE(QString::fromUtf8(saved.readAll()), want);
    // A file that cannot be written is reported.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             w.SaveMonitor(p.Dir.filePath(QStringLiteral("no/such/dir/m.txt"))));
}

void TestSignalViews::GeometryIsRemembered() {
    QRect shown;
    {
        TProgram p;
        TfrmVirtualGen& w = p.Window();
        w.setGeometry(40, 50, 900, 700);
        QCoreApplication::sendPostedEvents(); // a pending layout request may still resize it
        shown = w.geometry();
        w.close();
        QFile ini(p.IniPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("[VirtualGen]"));
        // The next start reads the same INI file.
        p.Main.reset();
        p.Main = std::make_unique<TfrmMain>(*p.DM);
        TfrmVirtualGen& again = p.Window();
        QCOMPARE(again.size(), shown.size());
    }
}

void TestSignalViews::PreviewEqualsTheInstrument_data() {
    QTest::addColumn<TSetup>("Setup");
    QTest::newRow("sine") << TSetup([](TQvGen4& G) {
        On(G.ChA, QGMdC_gen);
        G.ChA.Set_sinFrequency(1234.5);
        G.ChA.Set_sinAmplitude(40);
        On(G.ChB, QGMdC_gen);
        G.ChB.SetPhase(45);
    });
    QTest::newRow("int. modulation, both outputs") << TSetup([](TQvGen4& G) {
        IntMod(G.ChA, QGAFPms_freq);
        IntMod(G.ChB, QGAFPms_ampl);
        G.ChB.IntModulation.SetMathFuncType(QMFT_triangle);
    });
    QTest::newRow("synchronised sweep") << TSetup([](TQvGen4& G) {
        Sweep(G.ChA);
        Sweep(G.ChB, 500);
    });
    QTest::newRow("keying") << TSetup([](TQvGen4& G) {
        Keying(G.ChA, QGTMs_QxSK, QGAFPms_freq);
        Keying(G.ChB, QGTMs_BxSK, QGAFPms_phase);
    });
    QTest::newRow("external reference") << TSetup([](TQvGen4& G) {
        G.SetUseExtRefFreq(true);
        G.SetRefFreq(25);
        G.SetFreqScale(12);
        Sweep(G.ChB);
    });
}

void TestSignalViews::PreviewEqualsTheInstrument() {
    QFETCH(TSetup, Setup);
    TProgram p;
    p.Main->act_GenConnect->trigger();
    p.SetUp(Setup);
    QVERIFY(p.Boxes.isEmpty());
    TfrmVirtualGen& w = p.Window();
    w.Refresh();
    TfrmOutputPreview& preview = p.Preview();
    QVERIFY(preview.windowTitle().contains(QStringLiteral("Предпросмотр")));
    CheckSameSeries(*preview.OutputA, *w.OutputA);
    CheckSameSeries(*preview.OutputB, *w.OutputB);
    QCOMPARE(preview.Instrument()->SnapshotJson().substr(0, 80),
             p.Instrument().SnapshotJson().substr(0, 80));
}

void TestSignalViews::PreviewWithoutTheVirtualInstrument() {
    // A USB device that is not there: the preview is computed all the same.
    TProgram p(TQvDevice::Usb, [](TQvDevice) { return std::unique_ptr<TQvGen4Link>(); });
    QTRY_VERIFY(!p.Boxes.isEmpty());
    p.Boxes.clear(); // the connection at start found nothing
    QVERIFY(!p.Main->act_VirtualGen->isEnabled());
    p.Main->act_VirtualGen->trigger();
    QVERIFY(!p.Main->frmVirtualGen);
    p.SetUp([](TQvGen4& G) { Sweep(G.ChA); });
    TfrmOutputPreview& preview = p.Preview();
    QVERIFY(p.Boxes.isEmpty());
    QCOMPARE(preview.OutputA->lblMode->text(), QStringLiteral("ЛЧМ"));
    const std::vector<double>& f = preview.OutputA->plotFreq->Values();
    // 10 MHz at the start, 20 MHz once the rise (1 ms of 9) is over.
    QVERIFY(std::abs(f.front() - 10e6) < 100);
    QVERIFY(std::abs(f[f.size() / 4] - 20e6) < 100);
}

void TestSignalViews::CursorReadsTimeAndValue() {
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    TQvSignalPlot ampl(TQvPlotQuantity::Amplitude);
    ampl.resize(400, 150);
    ampl.SetSeries(0, 2e-3, {25, 50, 100});
    TQvSignalPlot freq(TQvPlotQuantity::Frequency);
    freq.resize(400, 150);
    freq.SetSeries(0, 40e-6, {10e6, 10.0000005e6});
    // The plotted area runs from x = 66 to 389 in a plot 400 wide.
    QCOMPARE(ampl.ReadoutAt(66), QStringLiteral("t = 0.000 мс   25.000 % (-12.04 dB)"));
    QCOMPARE(ampl.ReadoutAt(228), QStringLiteral("t = 1.000 мс   50.000 % (-6.02 dB)"));
    QCOMPARE(ampl.ReadoutAt(389), QStringLiteral("t = 2.000 мс   100.000 % (0.00 dB)"));
    QCOMPARE(ampl.ReadoutAt(20), QString());
    QCOMPARE(freq.ReadoutAt(389), QStringLiteral("t = 40.000 мкс   10.000001 МГц"));
    QCOMPARE(freq.Title(), QStringLiteral("Частота, МГц"));
    QLocale::setDefault(before);
}

QTEST_MAIN(TestSignalViews)
#include "TestSignalViews.moc"

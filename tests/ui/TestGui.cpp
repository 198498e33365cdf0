// The program's windows driven by object name on the offscreen platform, against the instrument
// behind the device factory, with a clock that never waits.
#include "DMmain.h"
#include "QvApplication.h"
#include "QvColorBox.h"
#include "QvDevice.h"
#include "QvGen4Errors.h"
#include "QvProgramFixture.h"
#include "QvQtTimer.h"
#include "QvQuitSignals.h"
#include "QvRecordingLink.h"
#include "QvRoutines.h"
#include "QvSetUpFiles.h"
#include "QvTraceLink.h"
#include "QvVantorMain.h"
#include "QvVirtualInstrument.h"
#include "frameCh.h"
#include "frmMain.h"
#include "frmOptions.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <bit>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Formats any container with data() and size() as one hex line. A command built in the test can
// then be compared with an entry of p.Frames(), as UpdateWritesBothPanelsInOneCycle does with the
// carrier frame.
template <class TBytes> std::string Hex(const TBytes& Bytes) {
    return QvHexLine(Bytes.data(), Bytes.size());
}

using TProgram = TQvProgram;

// Types Text into a field the way an operator does: select all, type, leave with Enter.
void Type(QWidget* Field, const QString& Text) {
    // The field is either a QLineEdit or an editable QComboBox; the level field edtAmpl is the
    // combo kind and is read back with currentText(). For a combo box the keys go to its own line
    // edit.
    QLineEdit* edit = qobject_cast<QLineEdit*>(Field);
    if (!edit) {
        edit = qobject_cast<QComboBox*>(Field)->lineEdit();
    }
    // Focus first, so the key clicks land where an operator's would. A later focus change then
    // runs the field's leave handling, as CommaLocaleNormalisesSeparators relies on. Nothing here
    // presses Enter or moves focus away, so the value stays in the field until the caller acts.
    edit->setFocus();
    // Selecting all makes the typed text replace the old value instead of being inserted at the
    // cursor.
    edit->selectAll();
    QTest::keyClicks(edit, Text);
}

// The set-up an instrument holds: its snapshot without the stream's counters and errors.
QJsonObject SetUpOf(const std::string& Snapshot) {
    // Text that is not JSON gives an empty object here.
    QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(Snapshot)).object();
    // Two instruments that reached the same set-up by different paths differ in their stream
    // counters and error lists. Dropping both keys lets the comparison see only the set-up.
    o.remove(QStringLiteral("stream"));
    o.remove(QStringLiteral("errors"));
    return o;
}

// What a fresh instrument holds after one update cycle of Gen's set-up (through its file).
QJsonObject SetUpProgrammedBy(const TQvGen4& Gen) {
    // The round trip goes through SaveToFile and LoadFromFile. A comparison against this reference
    // therefore also shows that the file carries every field. The folder and the file are removed
    // when dir goes out of scope.
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("ref.qvg")).toStdString();
    Gen.SaveToFile(file, QvSetUpFiles());
    auto instr = std::make_shared<TQvVirtualInstrument>();
    // A second model on its own virtual instrument, with manual ticks and the manual timer
    // factory, so nothing in it waits on a real clock.
    TQvGen4 ref(QvMakeVirtualLink(instr), std::make_unique<TQvGen4ManualTicks>());
    ref.SetTimerFactory(TQvGen4ManualTimer::Factory());
    ref.LoadFromFile(file, QvSetUpFiles());
    // Activating the reference runs its connection cycle, which writes the loaded set-up to instr.
    // The snapshot taken after that is the expected set-up.
    ref.SetActive(true);
    return SetUpOf(instr->SnapshotJson());
}

// Sets the default QLocale for the life of the object and puts the previous default back in the
// destructor. A locale chosen by one test therefore cannot leak into the next one.
class TLocaleScope {
public:
    explicit TLocaleScope(const QLocale& L) : FOld(QLocale()) { QLocale::setDefault(L); }
    ~TLocaleScope() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

} // namespace

// QTest runs the private slots in the order they are declared. A slot with a _data partner runs
// once for each row that partner adds.
class TestGui : public QObject {
    Q_OBJECT
private slots:
    void FixDecimalSeparatorCases_data();
    void FixDecimalSeparatorCases();
    void NumberTextFollowsLocale();
    void CommandLine();
    void TraceLinkLogsEveryWrite();
    void PollTimerRunsOnTheMessageLoop();

    void StartWithoutIniConnectsWithDefaults();
    void StartWithIniClock_data();
    void StartWithIniClock();
    void DeviceChoice();
    void ColoursReachPanelsAndIni();
    void ConnectAndDisconnectEnableTheActions();
    void AbsentUsbDeviceReportsConnectionFailure();
    void ConnectionFailureShowsTheLinksReason();
    void UpdateWritesBothPanelsInOneCycle();
    void CarrierEdgeCases();
    void RefusedValueIsNamedInStatusBar_data();
    void RefusedValueIsNamedInStatusBar();
    void CommaLocaleNormalisesSeparators();
    void FunctionKeysSwitchOutputs();
    void OutputSwitchWhileDisconnected();
    void EmptyFieldErrorIsShownAndSurvived();
    void NotifyShowsEscapingException();
    void OverModulationQuestion();
    void SweepPagesFollowBothSelectors();
    void MultiplierFromReferenceFrequency_data();
    void MultiplierFromReferenceFrequency();
    void MultiplierKeptWhenReferenceUnchanged();
    void OptionsDialogOkAndCancel();
    void OkRefusesAClockTheGeneratorCannotUse();
    void ReferenceFrequencyErrors();
    void FailedIniWriteAtEndIsShown();
    void ChannelBFollowsExternalModulationOfA();
    void ColourCategorySelectsChannelA();
    void HelpOpensContextPages();
    void AboutBoxAndHomePage();
    void AccessibleNamesAndTabOrder();
    void ActionHints();

    void SetUpSavedChangedAndOpened();
    void OpenedSetUpComesBackWhole_data();
    void OpenedSetUpComesBackWhole();
    void RecentFilesKeptInIni();
    void DamagedOrForeignSetUpChangesNothing_data();
    void DamagedOrForeignSetUpChangesNothing();
    void SetUpFromDropAndCommandLine();
    void QuitAsksToSaveChangedSetUp();
    void LostInstrumentIsAwaitedAndGetsTheSetUp();
    void DisconnectEndsTheWait();
    void LevelRoundingToZeroShowsZero();
    void OutputBoxShowsTheRealState();
    void WindowShowsBeforeItConnects();
    void PassStoppedByAFieldChangesNothing_data();
    void PassStoppedByAFieldChangesNothing();
    void QuitSignalsCloseLikeExit_data();
    void QuitSignalsCloseLikeExit();
    void QuitSignalWithAnUnwritableIniFile();
    void IniFileOfAnInstalledCopy();
};

// Each row gives the input text, the separator wanted and the expected text. "mixed" shows that
// every point and every comma becomes the separator, not only the last one. The last row shows
// that any character given is used, even one that is no decimal separator.
void TestGui::FixDecimalSeparatorCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("result");
    QTest::newRow("point to comma") << "12.5"
                                    << ","
                                    << "12,5";
    QTest::newRow("comma to point") << "0,5"
                                    << "."
                                    << "0.5";
    QTest::newRow("mixed") << "1.2,3"
                           << ","
                           << "1,2,3";
    QTest::newRow("no separator") << "125"
                                  << ","
                                  << "125";
    QTest::newRow("other separator given") << "1,5"
                                           << ";"
                                           << "1;5";
}

// Both overloads are checked. The std::string one changes its argument in place and returns it;
// the QString one returns the result.
void TestGui::FixDecimalSeparatorCases() {
    QFETCH(QString, text);
    QFETCH(QString, sep);
    QFETCH(QString, result);
    std::string s = text.toStdString();
    // Only the first byte of the separator text is used: "," gives ',', ";" gives ';'.
    QCOMPARE(QString::fromStdString(FixDecimalSeparator(s, sep.toLatin1()[0])), result);
    QCOMPARE(s, result.toStdString()); // in place
    QString q = text;
    QCOMPARE(FixDecimalSeparator(q, sep[0]), result);
}

void TestGui::NumberTextFollowsLocale() {
    {
        // Under a Russian locale the comma is the decimal separator in both directions and a point
        // is refused. StrToFloat and FloatToStr therefore follow the default QLocale, which
        // TLocaleScope sets.
        TLocaleScope ru(QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(StrToFloat(QStringLiteral("1,5")), 1.5);
        QCOMPARE(FloatToStr(2.5), QStringLiteral("2,5"));
        QVERIFY_THROWS_EXCEPTION(EQvConvertError, StrToFloat(QStringLiteral("1.5")));
    }
    // Back in the previous locale, spaces around the number are accepted.
    QCOMPARE(StrToFloat(QStringLiteral(" -3 ")), -3.0);
    // The result keeps 15 significant digits: 123456789.123456789 prints as 123456789.123457.
    QCOMPARE(FloatToStr(123456789.123456789), QStringLiteral("123456789.123457"));
    // Each bad text throws EQvConvertError, and the message quotes the text itself. For the empty
    // input the message shows ''.
    for (const char* bad : {"", ",", ".", "abc", "1e", "--1"}) {
        try {
            StrToFloat(QString::fromLatin1(bad));
            // Reached only if StrToFloat accepted the text; QFAIL names which one.
            QFAIL(bad);
        } catch (const EQvConvertError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("'%1' is not a valid floating point value").arg(bad));
        }
    }
    // RoundTo(x, -3) rounds to a step of 0.001. 0.0125 lies between 0.012 and 0.013, and the
    // result is 0.012.
    QCOMPARE(RoundTo(0.0125, -3), 0.012); // ties to even
    // An error far below the step is rounded away, and the result compares exactly equal to -3.0.
    QCOMPARE(RoundTo(-3.0000000000004, -3), -3.0);
}

// "--trace" takes its path either from the next argument or after "=". Without a path it is an
// error.
void TestGui::CommandLine() {
    auto cl = ParseCommandLine(
        {QStringLiteral("--virtual"), QStringLiteral("--trace"), QStringLiteral("/tmp/x.log")});
    QVERIFY(cl.Error.isEmpty());
    QVERIFY(cl.Virtual);
    QCOMPARE(cl.TracePath, QStringLiteral("/tmp/x.log"));
    QCOMPARE(ParseCommandLine({QStringLiteral("--trace=/a")}).TracePath, QStringLiteral("/a"));
    QVERIFY(ParseCommandLine({QStringLiteral("--help")}).Help);
    // Help is answered before anything on the line is judged.
    QVERIFY(ParseCommandLine({QStringLiteral("--bogus"), QStringLiteral("-h")}).Help);
    QVERIFY(!ParseCommandLine({QStringLiteral("--trace")}).Error.isEmpty());
    QVERIFY(!ParseCommandLine({QStringLiteral("--bogus")}).Error.isEmpty());
    QVERIFY(CommandLineHelp().contains(QStringLiteral("--virtual")));
    QVERIFY(CommandLineHelp().contains(QStringLiteral("--trace")));
}

void TestGui::TraceLinkLogsEveryWrite() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.log"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier\n"); // appended to, never truncated
    }
    // OpenTraceLog gives an empty handle when the file cannot be opened, as the last check shows
    // with a folder that does not exist.
    auto log = OpenTraceLog(path.toStdString());
    QVERIFY(log);
    // A recording link sits under the trace wrapper, so the test can see that every write passes
    // through: two writes in, two recorded.
    auto inner = std::make_unique<TQvRecordingLink>();
    TQvRecordingLink* rec = inner.get();
    // The wrapper takes ownership of inner. rec stays usable only because the wrapper is still
    // alive at the end of the test.
    auto trace = WrapInTraceLog(std::move(inner), log);
    QCOMPARE(trace->Open(), FT_OK);
    const std::uint8_t frame[] = {0xF0, 0x00, 0x0A, 0xB1, 0xFF, 0x07};
    std::uint32_t written = 0;
    QCOMPARE(trace->Write(frame, 6, written), FT_OK);
    QCOMPARE(written, 6u);
    const std::uint8_t query[] = {0xFD};
    // This write's status is not checked; only its line in the log matters.
    trace->Write(query, 1, written);
    // Flushed at once: readable while the link is still alive.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Each write becomes one line of upper-case hex bytes separated by spaces, added after the
    // text that was there before.
    QCOMPARE(f.readAll(), QByteArray("earlier\nF0 00 0A B1 FF 07\nFD\n"));
    QCOMPARE(rec->Writes().size(), 2u);
    QVERIFY(!OpenTraceLog("/nonexistent-dir/x.log"));
}

void TestGui::PollTimerRunsOnTheMessageLoop() {
    // While modal lives, message boxes are recorded in modal.Boxes instead of waiting for an
    // answer. The thrown error therefore becomes a record and does not block the loop.
    TQvModals modal;
    int ticks = 0;
    // The factory takes the callback and returns a timer that stays stopped until Start. The
    // callback throws only on its second tick, so later ticks show whether the timer survived the
    // error.
    auto timer = TQvQtTimer::Factory()([&] {
        if (++ticks == 2) {
            throw EQvGen4Error("Ошибка при чтении данных из FTPort");
        }
    });
    QVERIFY(!timer->Active());
    // The period is 5 ms; 30 ms below counts as six periods.
    QVERIFY(timer->Start(5));
    QVERIFY(timer->Active());
    // A failed poll is shown and the timer goes on.
    QTRY_VERIFY(ticks >= 3);
    QCOMPARE(modal.Boxes.size(), 1u);
    // The shown text gains a full stop that the thrown text lacks; see
    // NotifyShowsEscapingException for the rule.
    QCOMPARE(modal.Boxes[0].Text, QStringLiteral("Ошибка при чтении данных из FTPort."));
    timer->Stop();
    QVERIFY(!timer->Active());
    // The count at the moment of stopping. Any tick during the wait that follows would raise it.
    const int stopped = ticks;
    QTest::qWait(30); // time for six periods: a stopped timer must not fire in it
    QCOMPARE(ticks, stopped);
}

void TestGui::StartWithoutIniConnectsWithDefaults() {
    TProgram p;
    TQvGen4& gen = p.DM->QvGen;
    // Without an INI file, auto-connect is on, the internal 25 MHz clock is used and the
    // multiplier is 16. 25 × 16 = 400, the value the options dialog shows.
    QVERIFY(p.DM->optAutoConnect->Value());
    QCOMPARE(gen.RefFreq(), 25.0);
    QCOMPARE(gen.FreqScale(), 16);
    QVERIFY(!gen.UseExtRefFreq());
    // The mode parameters start at their working values, on both channels.
    for (TQvGen4Channel* ch :
         {static_cast<TQvGen4Channel*>(&gen.ChA), static_cast<TQvGen4Channel*>(&gen.ChB)}) {
        // These defaults hold on both channels, checked through the common base type
        // TQvGen4Channel.
        QCOMPARE(ch->IntModulation.dA(), 50);
        QCOMPARE(ch->DDSMod.Ph2(), 180.0);
        QCOMPARE(ch->DDSMod.ReadingsCntMin(), 32);
        QVERIFY(ch->Tuner.ADCTimerEnabled());
    }
    // Connected at start, one cycle: the reset, nothing else (both outputs off).
    QVERIFY(gen.Active());
    QVERIFY(gen.AutoUpdate());
    // With both outputs off, the connection's cycle writes a single frame. Other tests find this
    // same frame first in every cycle.
    QCOMPARE(p.Frames(), std::vector<std::string>{"F0 00 00 00 00 00"});
    QVERIFY(p.Modal.Boxes.empty());
    // The panels show the stored carrier: 1 MHz, 0 dB, 0°.
    for (TframeCh* f : {&p.A(), &p.B()}) {
        QCOMPARE(f->edtFreq->text(), QStringLiteral("1"));
        QCOMPARE(f->edtAmpl->currentText(), QStringLiteral("0"));
        QCOMPARE(f->edtPhase->text(), QStringLiteral("0"));
        QVERIFY(!f->chBox_ChOpen->isChecked());
        // Output off and mode "none": the panel shows the empty page tabSh_None.
        QCOMPARE(f->pgCtrlChModes->currentWidget()->objectName(), QStringLiteral("tabSh_None"));
    }
    QCOMPARE(p.Main->windowTitle(), QStringLiteral("Сивалон Ж7-ТН4/90"));
    QVERIFY(p.Main->lblDevice->text().contains(QStringLiteral("Виртуальный генератор")));
    QVERIFY(p.Main->lblDevice->text().contains(QStringLiteral("подключено")));

    // At the end the INI file holds the application's options with their values.
    p.Main.reset();
    p.DM.reset();
    const QByteArray ini = p.IniText();
    // Device=usb is written although this run uses the virtual instrument: the device given to the
    // run is not stored unless the operator chooses one (see DeviceChoice).
    for (const char* line :
         {"AutoConnect=1", "RefFreq=25", "FreqScale=16", "UseExtFreq=0", "Device=usb"}) {
        QVERIFY2(ini.contains(line), ini.constData());
    }
}

// Each row gives the INI text the program starts from and what the model must hold after start-up:
// reference frequency, multiplier and whether it connected.
void TestGui::StartWithIniClock_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<double>("refFreq");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("connected");
    QTest::newRow("external 10.5")
        << QByteArray("[Gen]\nUseExtFreq=1\nRefFreq=10.5\n") << 10.5 << 16 << true;
    // With the external clock off, the stored reference and multiplier are not used, and the model
    // runs on 25 and 16.
    QTest::newRow("external off keeps 25 and 16")
        << QByteArray("[Gen]\nUseExtFreq=0\nRefFreq=10.5\nFreqScale=8\n") << 25.0 << 16 << true;
    // A lower-case "autoconnect" in a "[common]" section still turns auto-connect off. The
    // external clock is on but has no reference, so the reference reads 25 while the stored
    // multiplier 8 is kept.
    QTest::newRow("no auto-connect")
        << QByteArray("[common]\nautoconnect=0\n[Gen]\nUseExtFreq=1\nFreqScale=8\n") << 25.0 << 8
        << false;
    // A clock the generator cannot run on reads as the default rather than failing every start.
    QTest::newRow("reference not a number")
        << QByteArray("[Gen]\nUseExtFreq=1\nRefFreq=nan\nFreqScale=8\n") << 25.0 << 8 << true;
    // A negative reference is refused like "nan", and with no FreqScale in the file the multiplier
    // is the default 16.
    QTest::newRow("reference below zero")
        << QByteArray("[Gen]\nUseExtFreq=1\nRefFreq=-10\n") << 25.0 << 16 << true;
    QTest::newRow("reference 1e308")
        << QByteArray("[Gen]\nUseExtFreq=1\nRefFreq=1e308\n") << 25.0 << 16 << true;
    // 1e-300 is below the smallest reference the dialog accepts, 0.000001 MHz, and is refused. The
    // stored multiplier 8 stays.
    QTest::newRow("reference 1e-300")
        << QByteArray("[Gen]\nUseExtFreq=1\nRefFreq=1e-300\nFreqScale=8\n") << 25.0 << 8 << true;
    // Multipliers of 3 and 21 lie outside 4 to 20, the range MultiplierFromReferenceFrequency's
    // rows keep to. Both read as 16, while the valid reference 10.5 is kept.
    QTest::newRow("multiplier 3") << QByteArray("[Gen]\nUseExtFreq=1\nRefFreq=10.5\nFreqScale=3\n")
                                  << 10.5 << 16 << true;
    QTest::newRow("multiplier 21")
        << QByteArray("[Gen]\nUseExtFreq=1\nRefFreq=10.5\nFreqScale=21\n") << 10.5 << 16 << true;
}

void TestGui::StartWithIniClock() {
    QFETCH(QByteArray, ini);
    QFETCH(double, refFreq);
    QFETCH(int, scale);
    QFETCH(bool, connected);
    // TConfig gives the device for this run and the INI text the program starts from.
    TProgram p(TProgram::TConfig{TQvDevice::Virtual, ini});
    QCOMPARE(p.DM->QvGen.RefFreq(), refFreq);
    QCOMPARE(p.DM->QvGen.FreqScale(), scale);
    QCOMPARE(p.DM->QvGen.Active(), connected);
    // optRefFreq holds the option as read, even where the model does not use it. In "external off
    // keeps 25 and 16" the option is 10.5 while the model runs on 25. Every refused reference
    // reads back as 25.
    QCOMPARE(p.DM->optRefFreq->Value(), ini.contains("RefFreq=10.5") ? 10.5 : 25.0);
    // Only an external clock adds a frame to the start-up cycle: the multiplier after the reset.
    if (connected && p.DM->QvGen.UseExtRefFreq()) {
        // The connection's cycle sends the multiplier after the reset.
        QCOMPARE(p.Frames().size(), 2u);
        QCOMPARE(p.Frames()[1].substr(0, 2), std::string("E5"));
    }
}

void TestGui::DeviceChoice() {
    // --virtual is for one run: confirming the dialog unchanged keeps the stored choice.
    TProgram p(TProgram::TConfig{TQvDevice::Virtual, "[Common]\nDevice=usb\n"});
    TfrmOptions& dlg = p.Main->OptionsDialog();
    // OnDialog is called when the program opens a dialog, and each handler here ends it itself
    // with OK or Cancel. dlg is captured by reference, so the same options dialog is seen on each
    // open.
    p.Modal.OnDialog = [&](QDialog&) {
        // The dialog shows the device of this run (virtual), not the stored usb.
        QVERIFY(dlg.DeviceButton(TQvDevice::Virtual)->isChecked());
        dlg.btnOK->click();
    };
    p.Main->act_OptionsSet->trigger();
    // Confirming without a change leaves the stored choice as it was, and the connection stays.
    QVERIFY(p.IniText().contains("Device=usb"));
    QVERIFY(p.DM->QvGen.Active());

    // Choosing USB in the dialog stores it and moves the connection to it; no device answers.
    p.Modal.OnDialog = [&](QDialog&) {
        // A real mouse click on the radio button, at a point inside it, as an operator picks a
        // device.
        QTest::mouseClick(dlg.DeviceButton(TQvDevice::Usb), Qt::LeftButton, {}, QPoint(6, 6));
        dlg.btnOK->click();
    };
    p.Main->act_OptionsSet->trigger();
    // The new device takes effect at once. No FTDI device is attached, so the connection to it
    // fails.
    QCOMPARE(p.DM->Device(), TQvDevice::Usb);
    QVERIFY(!p.DM->QvGen.Active());
    // The failed connection says so as any other does, with the link's reason.
    QCOMPARE(p.Modal.Boxes.size(), 1u);
    QCOMPARE(p.Modal.Boxes[0].Name, QStringLiteral("msgConnection"));
    QCOMPARE(p.Modal.Boxes[0].Text, QStringLiteral("Невозможно включить генератор!"));
    QVERIFY(!p.Modal.Boxes[0].Informative.isEmpty());
    QVERIFY(p.Main->lblDevice->text().startsWith(QStringLiteral("Устройство: USB (FTDI)")));
    QVERIFY(p.IniText().contains("Device=usb"));

    // And back to the virtual generator, stored this time.
    p.Modal.OnDialog = [&](QDialog&) {
        // Checking the button directly has the same effect here as the click above.
        dlg.DeviceButton(TQvDevice::Virtual)->setChecked(true);
        dlg.btnOK->click();
    };
    p.Main->act_OptionsSet->trigger();
    // Unlike the unchanged confirmation at the start, a device the operator chose is written to
    // the INI file.
    QVERIFY(p.IniText().contains("Device=virtual"));
    QCOMPARE(p.DM->Device(), TQvDevice::Virtual);
    // Connecting by hand reaches the virtual instrument again.
    p.Main->act_GenConnect->trigger();
    QVERIFY(p.DM->QvGen.Active());
}

void TestGui::ColoursReachPanelsAndIni() {
    // Only channel B's off colour is stored. 255 read in BGR order is red 255, green 0, blue 0, as
    // the next check shows.
    const QByteArray ini("[ChB]\nOffColor=255\n");
    TProgram p(TProgram::TConfig{TQvDevice::Virtual, ini});
    // Colours from the INI file at start; defaults where it has none.
    QCOMPARE(p.B().grBoxChParams->palette().color(QPalette::Window), QColor(255, 0, 0));
    // Channel A has no stored colours and falls back to its defaults, given in the same BGR form.
    QCOMPARE(p.A().grBoxChParams->palette().color(QPalette::Window), ColorFromBGR(13816556));
    QCOMPARE(p.A().chBox_ChOpen->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    // With output A on, its panel shows the on colour, so changing channel A's on colour in the
    // dialog shows at once.
    p.A().actCh_SetMode->trigger(); // output A on: its on colour

    TfrmOptions& dlg = p.Main->OptionsDialog();
    p.Modal.OnDialog = [&](QDialog&) {
        QCOMPARE(dlg.clrBox_clr_chB_Off->ColorValue(), 255);
        QCOMPARE(dlg.clrBox_clr_chA_On->ColorValue(), 12632319);
        // Selects the first child of the second top-level category. ColourCategorySelectsChannelA
        // shows that this is channel A's colour page.
        dlg.treeViewCategrs->setCurrentItem(dlg.treeViewCategrs->topLevelItem(1)->child(0));
        // Lime from the list of named colours, as the operator picks it.
        TQvColorBox* on = dlg.clrBox_clr_chA_On;
        // Index 10 of the named colours is lime. setCurrentIndex alone does not emit activated, so
        // the signal is emitted to run what the operator's choice runs.
        on->setCurrentIndex(10);
        emit on->activated(10);
        // 0x123456 read in BGR order is red 0x56, green 0x34, blue 0x12. In the INI file it
        // appears as 1193046, the same number in decimal.
        dlg.clrBox_clr_chA_NameText->SetColorValue(0x123456);
        dlg.btnOK->click();
    };
    p.Main->act_OptionsSet->trigger();
    QCOMPARE(p.A().grBoxChParams->palette().color(QPalette::Window), QColor(0, 255, 0));
    QCOMPARE(p.A().chBox_ChOpen->palette().color(QPalette::Window), QColor(0, 255, 0));
    // The name text colour becomes the check box's WindowText colour.
    QCOMPARE(p.A().chBox_ChOpen->palette().color(QPalette::WindowText), QColor(0x56, 0x34, 0x12));
    const QByteArray text = p.IniText();
    // Lime is 0x00FF00, which is 65280 in the INI file.
    QVERIFY2(text.contains("OnColor=65280"), text.constData());
    QVERIFY(text.contains("NameTextClr=1193046"));
    // Both off colours are written: B's 255 read from the file and A's default, so every colour
    // option reaches the file, not only the changed ones.
    QVERIFY(text.contains("OffColor=255"));
    QVERIFY(text.contains("OffColor=13816556"));

    // Cancel changes nothing.
    p.Modal.OnDialog = [&](QDialog&) {
        dlg.clrBox_clr_chA_On->SetColorValue(0);
        dlg.btnCancel->click();
    };
    p.Main->act_OptionsSet->trigger();
    QCOMPARE(p.A().grBoxChParams->palette().color(QPalette::Window), QColor(0, 255, 0));
    // The INI text is byte for byte the same, so Cancel wrote nothing.
    QCOMPARE(p.IniText(), text);
}

void TestGui::ConnectAndDisconnectEnableTheActions() {
    TProgram p;
    QAction* connectAct = p.Find<QAction>(p.Main.get(), "act_GenConnect");
    QAction* disconnectAct = p.Find<QAction>(p.Main.get(), "act_GenDisconnect");
    // Auto-connect at start leaves Connect disabled and Disconnect enabled; the two always switch
    // together.
    QVERIFY(!connectAct->isEnabled());
    QVERIFY(disconnectAct->isEnabled());

    p.A().actCh_SetMode->trigger(); // output A on
    QVERIFY(p.A().chBox_ChOpen->isChecked());
    // Clears the recorded frames, so the check below sees only what the disconnect wrote.
    p.ClearFrames();
    disconnectAct->trigger();
    QVERIFY(!p.DM->QvGen.Active());
    QVERIFY(connectAct->isEnabled());
    QVERIFY(!disconnectAct->isEnabled());
    QCOMPARE(p.Frames().front(), std::string("F0 00 00 00 00 00")); // reset before closing
    QVERIFY(!p.Instrument().IsOpen());
    // Going inactive switches both outputs off and paints the panels in their off colour.
    QVERIFY(!p.A().chBox_ChOpen->isChecked());
    QCOMPARE(p.DM->QvGen.ChA.Mode(), QGMdC_off);
    // The off colour even though output A was on before the disconnect, because going inactive
    // switched it off.
    QCOMPARE(p.A().grBoxChParams->palette().color(QPalette::Window), ColorFromBGR(13816556));
    QVERIFY(p.Main->lblDevice->text().contains(QStringLiteral("нет подключения")));

    connectAct->trigger();
    QVERIFY(p.DM->QvGen.Active());
    QVERIFY(!connectAct->isEnabled());
    QVERIFY(disconnectAct->isEnabled());
    QVERIFY(p.Modal.Boxes.empty());

    // "Выход" disconnects and closes without a message.
    p.Main->show();
    // miExit with no set-up file changed asks nothing; it disconnects and hides the window.
    p.Find<QAction>(p.Main.get(), "miExit")->trigger();
    QVERIFY(!p.DM->QvGen.Active());
    QVERIFY(!p.Main->isVisible());
    QVERIFY(p.Modal.Boxes.empty());
}

void TestGui::AbsentUsbDeviceReportsConnectionFailure() {
    // No FTDI device is attached on a test machine: the start-up connection fails, is reported
    // before the window shows, and the program goes on.
    TProgram p(TProgram::TConfig{TQvDevice::Usb, {}});
    // Exactly one box, before the test does anything, from the start-up connection.
    QCOMPARE(p.Modal.Boxes.size(), 1u);
    QCOMPARE(p.Modal.Boxes[0].Title, QStringLiteral("Подключение к устройству"));
    QCOMPARE(p.Modal.Boxes[0].Text, QStringLiteral("Невозможно включить генератор!"));
    QCOMPARE(p.Modal.Boxes[0].Icon, QMessageBox::Critical);
    // libftdi's words (or ours when it has none) under the message.
    QVERIFY(!p.Modal.Boxes[0].Informative.isEmpty());
    QVERIFY(!p.Main->isVisible());
    QAction* connectAct = p.Find<QAction>(p.Main.get(), "act_GenConnect");
    QVERIFY(connectAct->isEnabled());
    QVERIFY(!p.Find<QAction>(p.Main.get(), "act_GenDisconnect")->isEnabled());
    // Each later attempt reports again: one box per failure, and Connect stays enabled for the
    // next try.
    connectAct->trigger();
    QCOMPARE(p.Modal.Boxes.size(), 2u);
    QCOMPARE(p.Modal.Boxes[1].Text, QStringLiteral("Невозможно включить генератор!"));
    QVERIFY(connectAct->isEnabled());
    // The device label still names the USB device after the failure.
    QVERIFY(p.Main->lblDevice->text().startsWith(QStringLiteral("Устройство: USB (FTDI)")));
}

void TestGui::ConnectionFailureShowsTheLinksReason() {
    TProgram p;
    QVERIFY(p.DM->QvGen.Active());
    p.Find<QAction>(p.Main.get(), "act_GenDisconnect")->trigger();
    // FailOpen makes the next Open fail. Its reason reaches the box's Informative text, and
    // ClearFaults below removes the fault.
    p.Instrument().FailOpen();
    p.Find<QAction>(p.Main.get(), "act_GenConnect")->trigger();
    QCOMPARE(p.Modal.Boxes.size(), 1u);
    QCOMPARE(p.Modal.Boxes[0].Name, QStringLiteral("msgConnection"));
    QCOMPARE(p.Modal.Boxes[0].Text, QStringLiteral("Невозможно включить генератор!"));
    QCOMPARE(p.Modal.Boxes[0].Informative,
             QStringLiteral("виртуальный прибор: Open вернул FT_DEVICE_NOT_FOUND"));
    QVERIFY(!p.DM->QvGen.Active());

    // With the fault gone, connecting works and shows nothing.
    p.Instrument().ClearFaults();
    p.Find<QAction>(p.Main.get(), "act_GenConnect")->trigger();
    QVERIFY(p.DM->QvGen.Active());
    // Still one box: the successful connect adds none.
    QCOMPARE(p.Modal.Boxes.size(), 1u);
}

void TestGui::UpdateWritesBothPanelsInOneCycle() {
    TProgram p;
    // The window is shown and made active here; the test then relies on key clicks reaching the
    // fields and on the focus check at the end.
    p.ShowActive();
    p.A().actCh_SetMode->trigger();
    p.B().actCh_SetMode->trigger();
    Type(p.A().edtFreq, QStringLiteral("2.5"));
    Type(p.A().edtAmpl, QStringLiteral("-6"));
    Type(p.A().edtPhase, QStringLiteral("90"));
    Type(p.B().edtFreq, QStringLiteral("100"));
    p.ClearFrames();
    // Enter in a field runs the default button "Обновить".
    QTest::keyClick(p.B().edtFreq, Qt::Key_Return);
    // Frequencies are kept in kHz: 2.5 MHz reads 2500 and 100 MHz reads 100000.
    QCOMPARE(p.DM->QvGen.ChA.Frequency(), 2500.0);
    QCOMPARE(p.DM->QvGen.ChB.Frequency(), 100000.0);
    QCOMPARE(p.DM->QvGen.ChA.Phase(), 90.0);
    const auto frames = p.Frames();
    // One cycle: reset, channel A on with its carrier, channel B likewise, update.
    std::vector<std::uint8_t> codes;
    // Wire.Writes holds the bytes of each write. The first byte of each is its command code, and
    // the ten codes fix the order of one cycle for both channels.
    for (const auto& w : p.Wire.Writes) {
        codes.push_back(w[0]);
    }
    QCOMPARE(codes, (std::vector<std::uint8_t>{0xF0, 0xF1, 0x04, 0x02, 0x05, 0xF9, 0x14, 0x12, 0x15,
                                               0x7F}));
    // The expected carrier frame is built from the model's own conversion of 2.5e6 Hz, so it
    // follows the clock settings. frames[2] is the third write, channel A's carrier.
    const auto code = static_cast<std::uint32_t>(p.DM->QvGen.Conv_FreqToCode(2.5e6));
    QCOMPARE(frames[2], Hex(TQvGen4Cmd::With32(QGCN_A, QGC_Frequency, code).Bytes));
    QCOMPARE(p.A().edtAmpl->currentText(), QStringLiteral("-6"));
    // The instrument puts out exactly what was typed (to a step of its frequency word).
    const TQvOutputSample a = p.Instrument().Sample(QGCN_A, 0.001);
    const TQvOutputSample b = p.Instrument().Sample(QGCN_B, 0.001);
    QVERIFY(a.On && b.On);
    // Within 0.1 Hz: the instrument puts out what its frequency word gives, which may differ from
    // the typed value by less than one step.
    QVERIFY(std::abs(a.FrequencyHz - 2.5e6) < 0.1);
    QVERIFY(std::abs(b.FrequencyHz - 100e6) < 0.1);
    // -6 dB of amplitude is 10^(-6/20) = 0.501187 of full scale, that is 50.1187 percent.
    QVERIFY(std::abs(a.AmplitudePercent - 50.1187) < 0.01); // -6 dB
    QVERIFY(std::abs(a.PhaseDeg - 90) < 0.01);
    // The instrument found nothing wrong in any frame of the cycle.
    QCOMPARE(p.Instrument().ProtocolErrorCount(), 0u);
    // The focus came back to the field.
    QCOMPARE(QApplication::focusWidget(), p.B().edtFreq);
}

void TestGui::CarrierEdgeCases() {
    TProgram p;
    p.A().actCh_SetMode->trigger();
    TQvGen4Channel& ch = p.DM->QvGen.ChA;
    struct TCase {
        const char* Field;
        const char* Typed;
        const char* Shown;
    };
    // Refused values reappear as the values the channel kept.
    const TCase cases[] = {
        {"edtAmpl", "-3", "-3"},   {"edtAmpl", "0,5", "-3"},  {"edtAmpl", "0", "0"},
        {"edtFreq", "1.5", "1.5"}, {"edtFreq", "250", "1.5"}, {"edtFreq", "0.3", "1.5"},
        {"edtFreq", "200", "200"}, {"edtPhase", "360", "0"},  {"edtPhase", "359.5", "359.5"},
    };
    // The cases run in order on the same channel, so each refused value shows the last one
    // accepted. After 1.5 MHz, both 250 and 0.3 show 1.5, and 360 degrees shows the earlier 0.
    for (const TCase& c : cases) {
        QWidget* field = p.Find<QWidget>(&p.A(), c.Field);
        Type(field, QString::fromLatin1(c.Typed));
        p.Main->act_UpdateChls->trigger();
        // The level field is a combo box and the others are line edits, so the shown text is read
        // from whichever type the field is.
        const QString shown = qobject_cast<QLineEdit*>(field)
                                  ? qobject_cast<QLineEdit*>(field)->text()
                                  : qobject_cast<QComboBox*>(field)->currentText();
        QVERIFY2(shown == QString::fromLatin1(c.Shown),
                 qPrintable(QStringLiteral("%1 %2 -> %3").arg(c.Field, c.Typed, shown)));
        // -3 dB is 10^(-3/20) = 0.707946 of full amplitude. Amplitude() gives percent, so 70.7946
        // × 10000 rounds to 707946.
        if (QByteArray(c.Typed) == "-3") {
            QCOMPARE(qRound(ch.Amplitude() * 10000), 707946);
        }
    }
    // The last accepted values remain: 0 dB is 100 percent, 200 MHz is 200000 kHz and 359.5
    // degrees.
    QCOMPARE(ch.Amplitude(), 100.0);
    QCOMPARE(ch.Frequency(), 200000.0);
    QCOMPARE(ch.Phase(), 359.5);
    // "нет" with the output on is a plain sine.
    QCOMPARE(ch.Mode(), QGMdC_gen);
    QVERIFY(p.Modal.Boxes.empty());
}

void TestGui::RefusedValueIsNamedInStatusBar_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("notice");
    // Each row starts from a fresh program with the default carrier (1 MHz, 0 dB, 0 degrees),
    // which is what a refused field shows again.
    QTest::newRow("frequency above 200 MHz") << "edtFreq"
                                             << "250"
                                             << "1"
                                             << "Несущая частота: допустимо от 0,4 до 200 МГц";
    QTest::newRow("frequency below 0.4 MHz") << "edtFreq"
                                             << "0,3"
                                             << "1"
                                             << "Несущая частота: допустимо от 0,4 до 200 МГц";
    QTest::newRow("positive level") << "edtAmpl"
                                    << "0,5"
                                    << "0"
                                    << "Уровень сигнала: не выше 0 dB";
    QTest::newRow("phase of a whole turn") << "edtPhase"
                                           << "360"
                                           << "0"
                                           << "Начальная фаза: допустимо от 0 до 360 °";
    // An accepted or unchanged value leaves the status bar empty.
    QTest::newRow("accepted frequency") << "edtFreq"
                                        << "200"
                                        << "200"
                                        << "";
    QTest::newRow("unchanged frequency") << "edtFreq"
                                         << "1"
                                         << "1"
                                         << "";
}

void TestGui::RefusedValueIsNamedInStatusBar() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, notice);
    // Under the Russian locale the notices print 0,4 with a comma, and a typed comma is a decimal
    // separator.
    TLocaleScope ru(QLocale(QLocale::Russian, QLocale::Russia));
    TProgram p;
    p.ShowActive();
    p.B().actCh_SetMode->trigger();
    // Channel B, not A, so the notice does not depend on which panel holds the field.
    QWidget* edit = p.Find<QWidget>(&p.B(), field.toLatin1().constData());
    Type(edit, typed);
    // A real click on the update button, so the path from the button is covered as well as the
    // action.
    QTest::mouseClick(p.Main->btnGenUpdate, Qt::LeftButton);
    // The value is dropped, the field shows what the channel kept, the status bar says why.
    const QString now = qobject_cast<QLineEdit*>(edit)
                            ? qobject_cast<QLineEdit*>(edit)->text()
                            : qobject_cast<QComboBox*>(edit)->currentText();
    QCOMPARE(now, shown);
    QCOMPARE(p.Main->statusBar()->currentMessage(), notice);
    QVERIFY(p.Modal.Boxes.empty());
}

void TestGui::CommaLocaleNormalisesSeparators() {
    TLocaleScope ru(QLocale(QLocale::Russian, QLocale::Russia));
    TProgram p;
    p.ShowActive();
    p.A().actCh_SetMode->trigger();
    // A point typed under a comma locale is still a decimal separator. The update takes 1.5 MHz
    // (1500 kHz) and the field then shows 1,5.
    Type(p.A().edtFreq, QStringLiteral("1.5"));
    // Still in the field: "Обновить" commits it first.
    p.Main->act_UpdateChls->trigger();
    QCOMPARE(p.DM->QvGen.ChA.Frequency(), 1500.0);
    QCOMPARE(p.A().edtFreq->text(), QStringLiteral("1,5"));
    Type(p.A().edtPhase, QStringLiteral("12.25"));
    // Focus moves to another field without any update, and the phase field rewrites its text with
    // the locale's comma.
    p.A().edtFreq->setFocus(); // leaving the field normalises it
    QCOMPARE(p.A().edtPhase->text(), QStringLiteral("12,25"));
    p.Main->act_UpdateChls->trigger();
    QCOMPARE(p.DM->QvGen.ChA.Phase(), 12.25);
    QVERIFY(p.Modal.Boxes.empty());
}

void TestGui::FunctionKeysSwitchOutputs() {
    TProgram p;
    p.ShowActive();
    // F2 switches output A and F3 switches output B.
    QTest::keyClick(p.Main.get(), Qt::Key_F2);
    QVERIFY(p.A().chBox_ChOpen->isChecked());
    QVERIFY(!p.B().chBox_ChOpen->isChecked());
    QCOMPARE(p.DM->QvGen.ChA.Mode(), QGMdC_gen);
    // 12632319 is channel A's default on colour; ColoursReachPanelsAndIni reads the same value in
    // the dialog.
    QCOMPARE(p.A().grBoxChParams->palette().color(QPalette::Window), ColorFromBGR(12632319));
    QTest::keyClick(p.Main.get(), Qt::Key_F3);
    QVERIFY(p.B().chBox_ChOpen->isChecked());
    QCOMPARE(p.DM->QvGen.ChB.Mode(), QGMdC_gen);
    QCOMPARE(p.B().grBoxChParams->palette().color(QPalette::Window), ColorFromBGR(16761024));
    // A click on the box is the same action.
    QTest::mouseClick(p.A().chBox_ChOpen, Qt::LeftButton, {},
                      QPoint(8, p.A().chBox_ChOpen->height() / 2));
    QVERIFY(!p.A().chBox_ChOpen->isChecked());
    // The check box and the panel's action stay in step, whichever of the two is used.
    QVERIFY(!p.A().actCh_SetMode->isChecked());
    QCOMPARE(p.DM->QvGen.ChA.Mode(), QGMdC_off);
    QCOMPARE(p.A().grBoxChParams->palette().color(QPalette::Window), ColorFromBGR(13816556));
    // The "&" before A marks the mnemonic letter of the action's caption.
    QCOMPARE(p.A().actCh_SetMode->text(), QStringLiteral("Выход канала &A"));
    QCOMPARE(p.B().actCh_SetMode->shortcut(), QKeySequence(Qt::Key_F3));
}

void TestGui::OutputSwitchWhileDisconnected() {
    TProgram p;
    p.ShowActive();
    p.Main->act_GenDisconnect->trigger();
    p.ClearFrames();
    // F2 while disconnected changes nothing and writes nothing.
    QTest::keyClick(p.Main.get(), Qt::Key_F2);
    QVERIFY(!p.A().chBox_ChOpen->isChecked());
    QCOMPARE(p.A().grBoxChParams->palette().color(QPalette::Window), ColorFromBGR(13816556));
    QCOMPARE(p.DM->QvGen.ChA.Mode(), QGMdC_off);
    QVERIFY(p.Frames().empty());
    // The selector only switches pages while the output is off.
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemTuner);
    QCOMPARE(p.A().pgCtrlChModes->currentWidget()->objectName(), QStringLiteral("tabSh_Tuner"));
    QCOMPARE(p.DM->QvGen.ChA.Mode(), QGMdC_off);
}

void TestGui::EmptyFieldErrorIsShownAndSurvived() {
    TProgram p;
    p.A().actCh_SetMode->trigger();
    // An empty carrier field, set directly without typing.
    p.A().edtFreq->setText(QString());
    p.ClearFrames();
    p.Main->act_UpdateChls->trigger();
    QCOMPARE(p.Modal.Boxes.size(), 1u);
    QCOMPARE(p.Modal.Boxes[0].Title, QStringLiteral("Сивалон Ж7-ТН4/90"));
    // The empty text fails conversion. The message quotes it as '' and gains a full stop, as every
    // text shown from an exception does.
    QCOMPARE(p.Modal.Boxes[0].Text, QStringLiteral("'' is not a valid floating point value."));
    QCOMPARE(p.Modal.Boxes[0].Icon, QMessageBox::Critical);
    // Nothing was written, and automatic update is on, so later changes still reach the
    // instrument.
    QCOMPARE(p.DM->QvGen.ChA.Mode(), QGMdC_gen);
    QVERIFY(p.DM->QvGen.AutoUpdate());
    QVERIFY(p.Frames().empty());
    // The program carries on: a good value goes through.
    p.A().edtFreq->setText(QStringLiteral("3"));
    p.Main->act_UpdateChls->trigger();
    // 3 MHz is 3000 kHz, and the box count is still one.
    QCOMPARE(p.DM->QvGen.ChA.Frequency(), 3000.0);
    QCOMPARE(p.Modal.Boxes.size(), 1u);
}

void TestGui::NotifyShowsEscapingException() {
    // The full stop is added only after a character that sorts after it.
    QCOMPARE(TQvApplication::ExceptionText(QStringLiteral("Ошибка при открытии файла")),
             QStringLiteral("Ошибка при открытии файла."));
    QCOMPARE(TQvApplication::ExceptionText(QStringLiteral("Переполнение!")),
             QStringLiteral("Переполнение!"));
    // Letters sort after '.', so they gain a full stop. '!' and ')' sort before it, so texts
    // ending with them are left alone.
    QCOMPARE(TQvApplication::ExceptionText(QStringLiteral("(> FF00 )")),
             QStringLiteral("(> FF00 )"));
    // An empty text stays empty and gains no full stop.
    QCOMPARE(TQvApplication::ExceptionText(QString()), QString());

    // An exception from an event handler that no guard caught reaches the message loop.
    class TThrower : public QObject {
    public:
        // A User event throws the program's own error type; User + 1 throws an int, which carries
        // no text.
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) {
                throw EQvGen4Error("Ошибка при записи команды в FTPort");
            }
            if (e->type() == QEvent::User + 1) {
                throw 42;
            }
            return QObject::event(e);
        }
    } thrower;
    // The records start once modal exists; the events are posted after that, so both boxes land in
    // modal.Boxes.
    TQvModals modal;
    // postEvent rather than sendEvent: the throw has to happen inside the message loop that
    // QTRY_COMPARE spins, where the application catches it.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTRY_COMPARE(modal.Boxes.size(), 1u);
    QCOMPARE(modal.Boxes[0].Text, QStringLiteral("Ошибка при записи команды в FTPort."));
    QCOMPARE(modal.Boxes[0].Title, QStringLiteral("Сивалон Ж7-ТН4/90"));
    QCOMPARE(modal.Boxes[0].Icon, QMessageBox::Critical);
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(QEvent::User + 1)));
    QTRY_COMPARE(modal.Boxes.size(), 2u);
    // An exception of a type the program does not know is still shown, with an empty text.
    QCOMPARE(modal.Boxes[1].Text, QString()); // not one of ours: no text
}

void TestGui::OverModulationQuestion() {
    TProgram p;
    TQvGen4& gen = p.DM->QvGen;
    p.A().actCh_SetMode->trigger();
    p.B().actCh_SetMode->trigger();

    // No keeps the level as it was.
    p.Modal.Answer = QMessageBox::No;
    // The handler is called directly with a limit in percent. With No, B's level stays at 100
    // percent, shown as 0 dB.
    gen.OnOverModulation(gen.ChB, 60);
    QCOMPARE(p.Modal.Boxes.back().Title, QStringLiteral("Внешняя модуляция"));
    QCOMPARE(p.Modal.Boxes.back().Text,
             QStringLiteral("Канал B.\nОбнаружено наличие перемодуляции.\nИсправить уровень "
                            "сигнала?"));
    QCOMPARE(p.Modal.Boxes.back().Icon, QMessageBox::NoIcon);
    QCOMPARE(gen.ChB.Amplitude(), 100.0);
    QCOMPARE(p.B().edtAmpl->currentText(), QStringLiteral("0"));

    // Another limit is another decision: asked again.
    p.Modal.Answer = QMessageBox::Yes;
    // Yes sets the level to the limit. 50 percent is 20·log10(0.5) = -6.0206 dB, shown to three
    // decimals as -6.021, and channel A is left alone.
    gen.OnOverModulation(gen.ChB, 50);
    QCOMPARE(gen.ChB.Amplitude(), 50.0);
    QCOMPARE(p.B().edtAmpl->currentText(), QStringLiteral("-6.021"));
    QCOMPARE(p.A().edtAmpl->currentText(), QStringLiteral("0"));

    // Internal modulation is named as such.
    p.Modal.Answer = QMessageBox::No;
    // The question's title follows the channel's mode at the time of the call: internal modulation
    // here, external below.
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemIntMod);
    QCOMPARE(gen.ChA.Mode(), QGMdC_IntModulation);
    gen.OnOverModulation(gen.ChA, 70);
    QCOMPARE(p.Modal.Boxes.back().Title, QStringLiteral("Внутренняя модуляция"));
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemExtMod);
    gen.OnOverModulation(gen.ChA, 70);
    QCOMPARE(p.Modal.Boxes.back().Title, QStringLiteral("Внешняя модуляция"));

    // In manual tuning the question names the tuning.
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemTuner);
    QCOMPARE(gen.ChA.Mode(), QGMdC_tuning);
    gen.OnOverModulation(gen.ChA, 70);
    QCOMPARE(p.Modal.Boxes.back().Title, QStringLiteral("Ручная подстройка"));
    QCOMPARE(p.Modal.Boxes.back().Text,
             QStringLiteral("Канал A.\nВозможно переполнение регистра амплитуды.\nИсправить "
                            "уровень сигнала?"));

    // Without panels (the main window gone) an event changes nothing.
    const std::size_t seen = p.Modal.Boxes.size();
    // With the main window gone there is no panel to ask through, so the call shows nothing.
    p.Main.reset();
    gen.OnOverModulation(gen.ChA, 10);
    QCOMPARE(p.Modal.Boxes.size(), seen);
}

void TestGui::SweepPagesFollowBothSelectors() {
    TProgram p;
    auto page = [](TframeCh& f) { return f.pgCtrlChModes->currentWidget()->objectName(); };
    p.B().cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    // B alone on a sweep gets tabSh_LFMm. Once A also sweeps, B switches to tabSh_LFMd, and it
    // goes back to tabSh_LFMm when A leaves the sweep.
    QCOMPARE(page(p.B()), QStringLiteral("tabSh_LFMm"));
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    QCOMPARE(page(p.A()), QStringLiteral("tabSh_LFMm"));
    QCOMPARE(page(p.B()), QStringLiteral("tabSh_LFMd"));
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemXSK);
    QCOMPARE(page(p.A()), QStringLiteral("tabSh_xSK"));
    QCOMPARE(page(p.B()), QStringLiteral("tabSh_LFMm"));
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemExtMod);
    QCOMPARE(page(p.A()), QStringLiteral("tabSh_ExtMod"));
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemIntMod);
    QCOMPARE(page(p.A()), QStringLiteral("tabSh_IntMod"));
}

void TestGui::MultiplierFromReferenceFrequency_data() {
    QTest::addColumn<QString>("ref");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("result");
    // Each row gives the reference typed, the multiplier expected and the product shown. The rows
    // fit the largest multiplier whose product stays at or below 410, kept between 4 and 20.
    QTest::newRow("25") << "25" << 16 << "400";
    // 27.5 × 15 = 412.5 would pass 410, so the multiplier is 14 and the product 385.
    QTest::newRow("27.5 passes 410") << "27.5" << 14 << "385";
    QTest::newRow("30") << "30" << 13 << "390";
    QTest::newRow("100") << "100" << 4 << "400";
    // 200 × 4 = 800: the multiplier does not go below 4, even when the product passes 410.
    QTest::newRow("200 clamped up") << "200" << 4 << "800";
    // 10 × 20 = 200: the multiplier does not go above 20.
    QTest::newRow("10 clamped down") << "10" << 20 << "200";
    // A typed comma is read as a decimal point: 12.5 × 20 = 250.
    QTest::newRow("comma") << "12,5" << 20 << "250";
}

void TestGui::MultiplierFromReferenceFrequency() {
    QFETCH(QString, ref);
    QFETCH(int, scale);
    QFETCH(QString, result);
    TProgram p;
    TfrmOptions& dlg = p.Main->OptionsDialog();
    // The external clock has to be on before the reference field counts.
    dlg.ChBox_gen_UseExtRefFreq->setChecked(true);
    Type(dlg.edt_RefFreq, ref);
    QTest::keyClick(dlg.edt_RefFreq, Qt::Key_Tab); // the value is taken when the field is left
    // The dialog is not shown here, so the Tab click moves no focus. Emitting editingFinished runs
    // what leaving a focused field would.
    emit dlg.edt_RefFreq->editingFinished();
    QCOMPARE(dlg.edtFreqScale->value(), scale);
    QCOMPARE(dlg.lblGenFreq->text(), result);
    // A comma in the reference is rewritten to a point in the field.
    QCOMPARE(dlg.edt_RefFreq->text(), QString(ref).replace(',', '.'));
    QVERIFY(p.Modal.Boxes.empty());
}

void TestGui::MultiplierKeptWhenReferenceUnchanged() {
    TProgram p;
    TfrmOptions& dlg = p.Main->OptionsDialog();
    p.DM->optUseExtFreq->SetValue(true);
    // SetValue on the options, then OptionsToControls, loads them into the dialog without the
    // operator.
    p.DM->optFreqScale->SetValue(12); // chosen by hand: 25 MHz x 12
    dlg.OptionsToControls(false);
    // 25 × 12 = 300, straight from the options, before any editing.
    QCOMPARE(dlg.lblGenFreq->text(), QStringLiteral("300"));
    dlg.show();
    // Unlike MultiplierFromReferenceFrequency, the dialog is shown and active here, so Tab really
    // moves the focus and the field's own leave handling runs.
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // Passing through the field without changing it keeps the multiplier.
    dlg.edt_RefFreq->setFocus();
    QTest::keyClick(dlg.edt_RefFreq, Qt::Key_Tab);
    QVERIFY(!dlg.edt_RefFreq->hasFocus());
    QCOMPARE(dlg.edtFreqScale->value(), 12);
    QCOMPARE(dlg.lblGenFreq->text(), QStringLiteral("300"));
    // A changed value computes it anew when the field is left.
    Type(dlg.edt_RefFreq, QStringLiteral("30"));
    QTest::keyClick(dlg.edt_RefFreq, Qt::Key_Tab);
    // 30 × 13 = 390, the same as the row "30" of MultiplierFromReferenceFrequency.
    QCOMPARE(dlg.edtFreqScale->value(), 13);
    QCOMPARE(dlg.lblGenFreq->text(), QStringLiteral("390"));
    dlg.hide();
    QVERIFY(p.Modal.Boxes.empty());
}

void TestGui::OptionsDialogOkAndCancel() {
    TProgram p;
    TQvGen4& gen = p.DM->QvGen;
    TfrmOptions& dlg = p.Main->OptionsDialog();
    // Cancel leaves everything as it was.
    p.Modal.OnDialog = [&](QDialog& d) {
        // The dialog passed to OnDialog is the options dialog itself.
        QCOMPARE(&d, static_cast<QDialog*>(&dlg));
        dlg.ChBox_gen_UseExtRefFreq->setChecked(true);
        dlg.edt_RefFreq->setText(QStringLiteral("10"));
        dlg.edtFreqScale->setValue(20);
        dlg.btnCancel->click();
    };
    p.ClearFrames();
    p.Main->act_OptionsSet->trigger();
    QVERIFY(!gen.UseExtRefFreq());
    QVERIFY(!p.DM->optUseExtFreq->Value());
    // Cancel writes nothing to the instrument.
    QVERIFY(p.Frames().empty());

    // The dialog shows the options again, not what was left in it.
    p.Modal.OnDialog = [&](QDialog&) {
        QVERIFY(!dlg.ChBox_gen_UseExtRefFreq->isChecked());
        // With the external clock off, the reference group and field are disabled. Clicking the
        // box enables them and the multiplier.
        QVERIFY(!dlg.grpBox_RefFreq->isEnabled());
        QVERIFY(!dlg.edt_RefFreq->isEnabled());
        QCOMPARE(dlg.edt_RefFreq->text(), QStringLiteral("25"));
        QCOMPARE(dlg.edtFreqScale->value(), 16);
        QCOMPARE(dlg.lblGenFreq->text(), QStringLiteral("400"));
        QVERIFY(dlg.DeviceButton(TQvDevice::Virtual)->isChecked());
        QTest::mouseClick(dlg.ChBox_gen_UseExtRefFreq, Qt::LeftButton);
        QVERIFY(dlg.edtFreqScale->isEnabled());
        dlg.edt_RefFreq->setText(QStringLiteral("10"));
        dlg.edtFreqScale->setValue(20);
        dlg.btnOK->click();
    };
    p.Main->act_OptionsSet->trigger();
    QVERIFY(gen.UseExtRefFreq());
    QCOMPARE(gen.RefFreq(), 10.0);
    QCOMPARE(gen.FreqScale(), 20);
    // One cycle with the new clock: reset, then the multiplier.
    const auto frames = p.Frames();
    // At least two frames: the reset and the multiplier frame come first in the cycle.
    QVERIFY(frames.size() >= 2);
    QCOMPARE(frames[0], std::string("F0 00 00 00 00 00"));
    QCOMPARE(frames[1].substr(0, 2), std::string("E5"));
    QVERIFY(p.Modal.Boxes.empty());
}

// A reference the generator cannot run on: OK says so, names the field and keeps the dialog
// open; options, generator and instrument stay as they were, and later changes still work.
void TestGui::OkRefusesAClockTheGeneratorCannotUse() {
    TProgram p;
    TQvGen4& gen = p.DM->QvGen;
    TfrmOptions& dlg = p.Main->OptionsDialog();
    // Both texts are zero, one plain and one with a comma and decimals. Each pass clears the
    // records first, so the counts below belong to that pass alone.
    for (const char* text : {"0", "0,000000"}) {
        p.Modal.Boxes.clear();
        p.ClearFrames();
        bool stayed = false;
        QWidget* focused = nullptr;
        // From the dialog's own loop, so that the driver answers the boxes this opens.
        p.Modal.OnDialog = [&](QDialog&) {
            // The steps are queued with a zero delay, so they run inside the dialog's own event
            // loop once it is open and not before it starts.
            QTimer::singleShot(0, &dlg, [&] {
                QTest::mouseClick(dlg.ChBox_gen_UseExtRefFreq, Qt::LeftButton);
                dlg.edt_RefFreq->setFocus();
                dlg.edt_RefFreq->selectAll();
                QTest::keyClicks(dlg.edt_RefFreq, QString::fromLatin1(text));
                // Leaving the field with a zero reference already shows the division by zero,
                // before OK.
                QTest::keyClick(dlg.edt_RefFreq, Qt::Key_Tab); // the division by zero, as before
                QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
                // Read before Cancel: whether OK left the dialog open and where it put the focus.
                stayed = dlg.isVisible();
                focused = dlg.focusWidget();
                dlg.btnCancel->click();
            });
        };
        p.Main->act_OptionsSet->trigger();
        QVERIFY(stayed);
        QCOMPARE(focused, static_cast<QWidget*>(dlg.edt_RefFreq));
        // Two boxes: the division by zero on leaving the field, then OK's refusal giving the
        // allowed range.
        QCOMPARE(p.Modal.Boxes.size(), 2u);
        QCOMPARE(p.Modal.Boxes[0].Text, QStringLiteral("Floating point division by zero."));
        QCOMPARE(p.Modal.Boxes[1].Text,
                 QStringLiteral("Опорная частота должна быть от 0,000001 до 999,999999 МГц."));
        // Options, model and instrument stay as they were: no external clock, 25 MHz, no frames.
        QVERIFY(!p.DM->optUseExtFreq->Value());
        QCOMPARE(p.DM->optRefFreq->Value(), 25.0);
        QVERIFY(!gen.UseExtRefFreq());
        QCOMPARE(gen.RefFreq(), 25.0);
        QVERIFY(p.Frames().empty());
    }
    // The model's own setter refuses it too, and a change afterwards runs a whole cycle.
    gen.SetUseExtRefFreq(true);
    // The model's setter refuses zero as well, with the external clock on, and keeps 25.
    gen.SetRefFreq(0);
    QCOMPARE(gen.RefFreq(), 25.0);
    p.ClearFrames();
    // A change to the model after the refusal raises no further box; the count stays at the two
    // from the last pass.
    gen.ChA.Set_sinFrequency(2000);
    QVERIFY(p.Modal.Boxes.size() == 2u);
}

void TestGui::ReferenceFrequencyErrors() {
    TProgram p;
    TfrmOptions& dlg = p.Main->OptionsDialog();
    // Loads the options into the controls without showing the dialog.
    dlg.OptionsToControls(false);
    dlg.ChBox_gen_UseExtRefFreq->setChecked(true);
    // Each text left in the reference field raises its own message. A lone comma is rewritten to a
    // point before conversion, so the message quotes '.'.
    const std::pair<const char*, const char*> cases[] = {
        {"", "'' is not a valid floating point value."},
        {",", "'.' is not a valid floating point value."}, // normalised first
        {"0", "Floating point division by zero."},
    };
    for (const auto& [text, message] : cases) {
        dlg.edt_RefFreq->setText(QString::fromLatin1(text));
        emit dlg.edt_RefFreq->editingFinished();
        QCOMPARE(p.Modal.Boxes.back().Text, QString::fromUtf8(message));
        // A failed reference leaves the multiplier at 16.
        QCOMPARE(dlg.edtFreqScale->value(), 16); // unchanged
    }
    // OK with such a text changes no option at all and applies nothing; the dialog stays.
    p.Modal.Boxes.clear();
    bool stayed = false;
    p.Modal.OnDialog = [&](QDialog&) {
        QTimer::singleShot(0, &dlg, [&] {
            // Auto-connect is unchecked too, so the checks below show that OK applied none of the
            // options while one field was bad.
            dlg.chBox_comn_AutoConnect->setChecked(false);
            dlg.ChBox_gen_UseExtRefFreq->setChecked(true);
            dlg.edt_RefFreq->setText(QString());
            dlg.btnOK->click();
            stayed = dlg.isVisible();
            dlg.btnCancel->click();
        });
    };
    p.Main->act_OptionsSet->trigger();
    QVERIFY(stayed);
    // OK's refusal; leaving the field for Cancel then says the same of the field.
    QVERIFY(!p.Modal.Boxes.empty());
    QCOMPARE(p.Modal.Boxes[0].Text, QStringLiteral("'' is not a valid floating point value."));
    QVERIFY(p.DM->optAutoConnect->Value());
    QVERIFY(!p.DM->optUseExtFreq->Value());
    QVERIFY(!p.DM->QvGen.UseExtRefFreq());
    // Nothing is in the INI file yet: OK wrote no option.
    QVERIFY(p.IniText().isEmpty());
}

void TestGui::FailedIniWriteAtEndIsShown() {
    TProgram p;
    // The folder of the INI file disappears while the program runs.
    QVERIFY(p.Dir.remove());
    p.Main.reset();
    // The data module writes the INI file as it goes. The failure is shown as one box with the
    // program's title.
    p.DM.reset();
    QCOMPARE(p.Modal.Boxes.size(), 1u);
    QVERIFY(p.Modal.Boxes[0].Text.startsWith(QStringLiteral("Unable to write to ")));
    QCOMPARE(p.Modal.Boxes[0].Title, QStringLiteral("Сивалон Ж7-ТН4/90"));
}

void TestGui::ChannelBFollowsExternalModulationOfA() {
    TProgram p;
    TQvGen4& gen = p.DM->QvGen;
    p.A().actCh_SetMode->trigger();
    // The modulation type is set first, then the mode that drives both channels from input 1.
    gen.ChA.ExtModulation.SetType(QGAFPms_ampl);
    // Channel A modulated from input 1 for both channels: channel B follows.
    gen.ChA.SetMode(QGMdC_ExtModulationAB1);
    QCOMPARE(gen.ChB.Mode(), QGMdC_ExtModulationAB1);
    QVERIFY(p.B().chBox_ChOpen->isChecked());
    QCOMPARE(p.B().cmbBoxChMode->currentIndex(), int(TframeCh::ItemExtMod));
    // While A drives B, B's mode selector, page and level are disabled, and its frequency stays
    // editable.
    QVERIFY(!p.B().cmbBoxChMode->isEnabled());
    QVERIFY(!p.B().pgCtrlChModes->isEnabled());
    QVERIFY(!p.B().edtAmpl->isEnabled());
    QVERIFY(p.B().edtFreq->isEnabled());
    // Toggling B's output does not take B out of A's modulation.
    p.B().actCh_SetMode->trigger();
    QCOMPARE(gen.ChB.Mode(), QGMdC_ExtModulationAB1);
    // A back to a plain sine: B's controls come back at the next refresh.
    gen.ChA.SetMode(QGMdC_gen);
    QVERIFY(p.B().cmbBoxChMode->isEnabled());
    QVERIFY(p.B().pgCtrlChModes->isEnabled());
    QVERIFY(p.B().edtAmpl->isEnabled());
}

void TestGui::ColourCategorySelectsChannelA() {
    TProgram p;
    TfrmOptions& dlg = p.Main->OptionsDialog();
    // The section title starts with a space, both here and after the change below.
    QCOMPARE(dlg.lblSection->text(), QStringLiteral(" Общие"));
    dlg.treeViewCategrs->setCurrentItem(dlg.treeViewCategrs->topLevelItem(1));
    // Selecting the colours category moves the current item to its first child, channel A.
    QCOMPARE(dlg.treeViewCategrs->currentItem()->text(0), QStringLiteral("Канал A"));
    QCOMPARE(dlg.pgCtrlSections->currentWidget()->objectName(), QStringLiteral("tabSh_clr_chA"));
    QCOMPARE(dlg.lblSection->text(), QStringLiteral(" Цвета: Канал A"));
    // The operator cannot fold the tree.
    dlg.show();
    QTreeWidgetItem* colours = dlg.treeViewCategrs->topLevelItem(1);
    const QPoint at = dlg.treeViewCategrs->visualItemRect(colours).center();
    // A double click and two Left keys would fold the item in a plain tree. Here it stays expanded
    // and the current item stays on channel A.
    QTest::mouseDClick(dlg.treeViewCategrs->viewport(), Qt::LeftButton, {}, at);
    QTest::keyClick(dlg.treeViewCategrs, Qt::Key_Left);
    QTest::keyClick(dlg.treeViewCategrs, Qt::Key_Left);
    QVERIFY(colours->isExpanded());
    QCOMPARE(dlg.treeViewCategrs->currentItem()->text(0), QStringLiteral("Канал A"));
    dlg.hide();
}

void TestGui::HelpOpensContextPages() {
    TProgram p;
    bool callDefault = true;
    // HELP_SETPOPUP_POS returns false and clears callDefault; HELP_QUIT returns true. Neither
    // opens a page.
    QVERIFY(!p.DM->ApplicationEventsMainHelp(TDMmain::HELP_SETPOPUP_POS, 0, callDefault));
    QVERIFY(!callDefault);
    QVERIFY(p.OpenedUrls.empty());
    QVERIFY(p.DM->ApplicationEventsMainHelp(TDMmain::HELP_QUIT, 0, callDefault));
    QVERIFY(p.OpenedUrls.empty());

    p.ShowActive();
    p.A().edtFreq->setFocus();
    // F1 in a field opens that field's page, F1 elsewhere in the window opens the window's page,
    // and the contents action opens index.html, giving three URLs in that order.
    QTest::keyClick(p.A().edtFreq, Qt::Key_F1);
    p.Main->btnGenUpdate->setFocus();
    QTest::keyClick(p.Main.get(), Qt::Key_F1);
    p.Find<QAction>(p.Main.get(), "actHelpContents")->trigger();
    QCOMPARE(p.OpenedUrls.size(), 3u);
    QCOMPARE(p.OpenedUrls[0].fileName(), QStringLiteral("carrier.html"));
    QCOMPARE(p.OpenedUrls[1].fileName(), QStringLiteral("mainwindow.html"));
    QCOMPARE(p.OpenedUrls[2].fileName(), QStringLiteral("index.html"));
    // Help pages open as local files under the help folder the fixture sets.
    QVERIFY(p.OpenedUrls[0].isLocalFile());

    // Every context the windows carry has its page among the shipped ones.
    for (int context : {0, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2010, 2020}) {
        const QString page = QStringLiteral(QV_HELP_SOURCE_DIR "/") + p.DM->HelpPage(context);
        QVERIFY2(QFile::exists(page), qPrintable(page));
    }
}

void TestGui::AboutBoxAndHomePage() {
    TProgram p;
    QString title;
    p.Modal.OnDialog = [&](QDialog& d) {
        title = d.windowTitle();
        // The About box has a fixed size.
        QCOMPARE(d.size(), QSize(442, 256));
        QVERIFY(d.findChild<QLabel*>(QStringLiteral("lblVersion"))->text().contains("1.0.1.11"));
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    };
    p.Find<QAction>(p.Main.get(), "miHelpAbout")->trigger();
    QCOMPARE(title, QStringLiteral("О программе Модуль управления Сивалон Ж7-ТН4/90"));
    // With no address in the INI file the logo opens the help's start page, which exists.
    QTest::mouseClick(p.Main->btnTzweb, Qt::LeftButton);
    QCOMPARE(p.OpenedUrls.size(), 1u);
    QCOMPARE(p.OpenedUrls[0],
             QUrl::fromLocalFile(p.Dir.filePath(QStringLiteral("help/index.html"))));
    QVERIFY(QFile::exists(QStringLiteral(QV_HELP_SOURCE_DIR "/index.html")));
    // The address of Common/HomePage, from the menu too.
    TProgram q(
        TProgram::TConfig{TQvDevice::Virtual, "[Common]\nHomePage=https://example.org/g4\n"});
    q.Main->act_TzwebPage->trigger();
    QCOMPARE(q.OpenedUrls.size(), 1u);
    QCOMPARE(q.OpenedUrls[0], QUrl(QStringLiteral("https://example.org/g4")));
}

void TestGui::AccessibleNamesAndTabOrder() {
    TProgram p;
    TframeCh& f = p.A();
    QCOMPARE(f.edtFreq->accessibleName(), QStringLiteral("Несущая частота"));
    QCOMPARE(f.edtAmpl->accessibleName(), QStringLiteral("Уровень сигнала"));
    QCOMPARE(f.edtPhase->accessibleName(), QStringLiteral("Начальная фаза"));
    QCOMPARE(f.cmbBoxChMode->accessibleName(), QStringLiteral("Режим"));
    QCOMPARE(f.chBox_ChOpen->text(), QStringLiteral("Канал A"));
    // Tab walks the panel from top to bottom.
    p.ShowActive();
    f.chBox_ChOpen->setFocus();
    const std::vector<QWidget*> order{f.edtFreq, f.edtAmpl, f.edtPhase, f.cmbBoxChMode};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // Focus may land on a child of the expected widget, such as the line edit inside the level
        // combo box.
        QVERIFY(now == next || now->parentWidget() == next);
    }
}

void TestGui::ActionHints() {
    TProgram p;
    struct TCase {
        const char* Name;
        // The tool tip and the status bar's long hint are checked separately; for Help Contents
        // they are the same text.
        QString Tip, Status; // tool tip and the status bar's long hint
    };
    const TCase cases[] = {
        {"act_GenConnect", QStringLiteral("Подключиться"),
         QStringLiteral("Подключение к генератору")},
        {"act_OptionsSet", QStringLiteral("Параметры"),
         QStringLiteral("Открытие диалогового окна для настройки параметров приложения")},
        {"act_UpdateChls", QStringLiteral("Обновить"),
         QStringLiteral("Обновление параметров каналов генератора")},
        {"actHelpContents", QStringLiteral("Help Contents"), QStringLiteral("Help Contents")},
    };
    for (const TCase& c : cases) {
        QAction* a = p.Find<QAction>(p.Main.get(), c.Name);
        QCOMPARE(a->toolTip(), c.Tip);
        QCOMPARE(a->statusTip(), c.Status);
    }
    QCOMPARE(p.A().actCh_SetMode->statusTip(),
             QStringLiteral("Управление состоянием выхода канала"));
}

// The program's own application object is built before the test object, so every slot runs under
// it. NotifyShowsEscapingException depends on it turning exceptions that reach the message loop
// into boxes.
int main(int argc, char** argv) {
    TQvApplication app(argc, argv);
    TestGui tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "TestGui.moc"

void TestGui::SetUpSavedChangedAndOpened() {
    TProgram p;
    TQvGen4& gen = p.DM->QvGen;
    const QString file = p.Dir.filePath(QStringLiteral("bench.qvg"));
    // A: a sine of 2.5 MHz, −3 dB, 45°; B: QPSK keying.
    p.A().actCh_SetMode->trigger();
    Type(p.A().edtFreq, QStringLiteral("2.5"));
    Type(p.A().edtAmpl, QStringLiteral("-3"));
    Type(p.A().edtPhase, QStringLiteral("45"));
    p.Main->act_UpdateChls->trigger();
    p.B().actCh_SetMode->trigger();
    p.B().cmbBoxChMode->setCurrentIndex(TframeCh::ItemXSK);
    auto* qpsk = p.Find<QRadioButton>(&p.B(), "rdBtn_xSK_QPSK");
    auto* symbol3 = p.Find<QLineEdit>(&p.B(), "edt_xSK_p3");
    qpsk->click();
    // The QPSK radio button first, so that the symbol 3 field belongs to the active keying.
    Type(symbol3, QStringLiteral("90"));
    p.Main->act_UpdateChls->trigger();
    QCOMPARE(gen.ChB.Mode(), QGMdC_DDSMod);
    QCOMPARE(p.Main->windowTitle(), QStringLiteral("Сивалон Ж7-ТН4/90"));

    // Saved through the dialog, which offers the set-up files and adds their extension.
    QStringList filters;
    p.Modal.OnDialog = [&](QDialog& d) {
        // The dialog the save action opens is a QFileDialog, so the cast is expected to succeed.
        auto& dlg = dynamic_cast<QFileDialog&>(d);
        filters = dlg.nameFilters();
        // The name is given without an extension; the dialog adds .qvg, as the check for bench.qvg
        // shows.
        dlg.selectFile(p.Dir.filePath(QStringLiteral("bench")));
        static_cast<QDialog&>(dlg).accept();
    };
    p.Main->act_SetUpSave->trigger();
    QCOMPARE(filters.front(), QStringLiteral("Настройки генератора (*.qvg)"));
    QVERIFY(QFile::exists(file));
    QCOMPARE(p.Main->SetUpFile(), file);
    // A saved set-up puts the file name before the program's name in the title.
    QCOMPARE(p.Main->windowTitle(), QStringLiteral("bench.qvg — Сивалон Ж7-ТН4/90"));
    QCOMPARE(p.Main->act_SetUpSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(p.Main->act_SetUpOpen->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));

    // Changed: the title marks it.
    Type(p.A().edtFreq, QStringLiteral("7"));
    p.Main->act_UpdateChls->trigger();
    // A mode change without an update also counts as a change to the set-up.
    p.B().cmbBoxChMode->setCurrentIndex(TframeCh::ItemNone);
    QCOMPARE(gen.ChA.Frequency(), 7000.0);
    // An asterisk after the file name marks a changed set-up.
    QCOMPARE(p.Main->windowTitle(), QStringLiteral("bench.qvg* — Сивалон Ж7-ТН4/90"));

    // Opened through the dialog: every value back, both outputs off, one cycle (the reset).
    p.ClearFrames();
    p.Modal.OnDialog = [&](QDialog& d) {
        auto& dlg = dynamic_cast<QFileDialog&>(d);
        dlg.selectFile(file);
        static_cast<QDialog&>(dlg).accept();
    };
    p.Main->act_SetUpOpen->trigger();
    QVERIFY(p.Modal.Boxes.empty());
    // Opening switches both outputs off, so the instrument gets only the reset frame, while every
    // value from the file reaches the panels.
    QCOMPARE(p.Frames(), std::vector<std::string>{"F0 00 00 00 00 00"});
    QVERIFY(!p.Instrument().Sample(QGCN_A, 0).On);
    QVERIFY(!p.Instrument().Sample(QGCN_B, 0).On);
    for (TframeCh* f : {&p.A(), &p.B()}) {
        QVERIFY(!f->chBox_ChOpen->isChecked());
        QVERIFY(!f->actCh_SetMode->isChecked());
    }
    QCOMPARE(gen.ChA.Mode(), QGMdC_off);
    QCOMPARE(gen.ChB.Mode(), QGMdC_off);
    QCOMPARE(gen.ChA.Frequency(), 2500.0);
    QCOMPARE(gen.ChA.Phase(), 45.0);
    QCOMPARE(p.A().edtFreq->text(), QStringLiteral("2.5"));
    QCOMPARE(p.A().edtAmpl->currentText(), QStringLiteral("-3"));
    QCOMPARE(p.A().edtPhase->text(), QStringLiteral("45"));
    QCOMPARE(p.B().cmbBoxChMode->currentIndex(), int(TframeCh::ItemXSK));
    QVERIFY(qpsk->isChecked());
    QCOMPARE(symbol3->text(), QStringLiteral("90"));
    QCOMPARE(p.Main->windowTitle(), QStringLiteral("bench.qvg — Сивалон Ж7-ТН4/90"));
    QVERIFY(p.Main->statusBar()->currentMessage().contains(QStringLiteral("bench.qvg")));

    // The operator switches the outputs on: the saved set-up goes out as saved.
    p.A().actCh_SetMode->trigger();
    p.B().actCh_SetMode->trigger();
    QCOMPARE(gen.ChA.Mode(), QGMdC_gen);
    QCOMPARE(gen.ChB.Mode(), QGMdC_DDSMod);
    QCOMPARE(gen.ChB.DDSMod.Mode(), QGTMs_QxSK);
    QCOMPARE(gen.ChB.DDSMod.Ph3(), 90.0);
    QCOMPARE(qRound(p.Instrument().Sample(QGCN_A, 0).FrequencyHz), 2500000);
    // The instrument compares equal to a fresh one programmed from the model's set-up through a
    // file.
    QCOMPARE(SetUpOf(p.Instrument().SnapshotJson()), SetUpProgrammedBy(gen));
    // Switching the outputs on after opening counts as a change, so the asterisk is back.
    QCOMPARE(p.Main->windowTitle(), QStringLiteral("bench.qvg* — Сивалон Ж7-ТН4/90"));
}

void TestGui::RecentFilesKeptInIni() {
    QTemporaryDir files;
    const auto path = [&](int i) { return files.filePath(QStringLiteral("s%1.qvg").arg(i)); };
    {
        TProgram p;
        for (int i = 1; i <= 9; ++i) {
            // Nine saves into a list of at most eight: s1, the oldest, drops out.
            p.Main->SaveSetUp(path(i));
        }
        // Up to eight, newest first, in the INI file at once.
        QStringList expected;
        for (int i = 9; i >= 2; --i) {
            expected << path(i);
        }
        QCOMPARE(p.Main->RecentFiles(), expected);
        QVERIFY(
            p.IniText().contains(("[Recent]\nFile1=" + path(9) + "\nFile2=" + path(8)).toUtf8()));
        QCOMPARE(p.Main->miRecentFiles->actions().size(), 8);
        // Choosing one opens it and moves it to the top.
        p.Main->miRecentFiles->actions()[3]->trigger();
        QCOMPARE(p.Main->SetUpFile(), path(6));
        QCOMPARE(p.Main->RecentFiles().front(), path(6));
    }
    // A file gone by the next start leaves the list, with a word in the status bar.
    QFile::remove(path(8));
    const QByteArray ini = "[Recent]\nFile1=" + path(9).toUtf8() + "\nFile2=" + path(8).toUtf8() +
                           "\nFile3=" + path(7).toUtf8() + "\n";
    TProgram q(TProgram::TConfig{TQvDevice::Virtual, ini});
    // s8 is dropped from the menu and the list, while s9 and s7 keep their order.
    QCOMPARE(q.Main->RecentFiles(), (QStringList{path(9), path(7)}));
    QCOMPARE(q.Main->miRecentFiles->actions().size(), 2);
    QVERIFY(q.Main->statusBar()->currentMessage().contains(QStringLiteral("s8.qvg")));
    // The dropped file is also gone from the INI file the second program writes.
    QVERIFY(!q.IniText().contains("s8.qvg"));
}

void TestGui::DamagedOrForeignSetUpChangesNothing_data() {
    // keep ≥ 0 writes only the first keep bytes of a good file; -1 writes a text file of another
    // kind; -2 writes the whole good file with one value patched.
    QTest::addColumn<int>("keep");     // bytes of a good file kept; -1: a foreign text; -2: patched
    QTest::addColumn<QString>("text"); // the message
    // The file is cut at 100 of its 475 bytes, and the message gives both counts.
    QTest::newRow("cut short") << 100
                               << "Файл настроек генератора повреждён: запись обрывается после "
                                  "100 из 475 байт.";
    QTest::newRow("foreign") << -1
                             << "Файл «bad.qvg» не является файлом настроек этого генератора.";
    QTest::newRow("carrier no setter takes")
        << -2
        << "Файл настроек генератора повреждён: недопустимое значение 1e+308 поля ChA.Frequency "
           "(допустимо от 400 до 200000 кГц)";
}

void TestGui::DamagedOrForeignSetUpChangesNothing() {
    QFETCH(int, keep);
    QFETCH(QString, text);
    TProgram p;
    TQvGen4& gen = p.DM->QvGen;
    const QString good = p.Dir.filePath(QStringLiteral("good.qvg"));
    p.A().actCh_SetMode->trigger();
    p.Main->SaveSetUp(good);
    QFile in(good);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The good file is read in full or in part, or replaced by foreign text, according to keep.
    QByteArray bytes = keep == -1   ? QByteArray("[Common]\nnot a set-up\n")
                       : keep == -2 ? in.readAll()
                                    : in.read(keep);
    if (keep == -2) { // channel A's carrier, the double at 25, set to 1e308 kHz
        // bits >> (8 * i) takes the bytes lowest first, so the double is stored in little-endian
        // order.
        const auto bits = std::bit_cast<quint64>(1e308);
        for (int i = 0; i < 8; ++i) {
            bytes[25 + i] = static_cast<char>(bits >> (8 * i));
        }
    }
    const QString bad = p.Dir.filePath(QStringLiteral("bad.qvg"));
    QFile out(bad);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    // A change after the save, so the good file is marked changed and a refused open has to keep
    // that mark.
    Type(p.A().edtFreq, QStringLiteral("4"));
    p.Main->act_UpdateChls->trigger();
    p.ClearFrames();

    // OpenSetUp runs under QvGuard, and the refusal appears as the single box checked next.
    QvGuard([&] { p.Main->OpenSetUp(bad); });
    QCOMPARE(p.Modal.Boxes.size(), 1u);
    QCOMPARE(p.Modal.Boxes[0].Text, text);
    QVERIFY(p.Frames().empty());
    QCOMPARE(gen.ChA.Mode(), QGMdC_gen);
    QCOMPARE(gen.ChA.Frequency(), 4000.0);
    QVERIFY(p.A().chBox_ChOpen->isChecked());
    QCOMPARE(p.Main->SetUpFile(), good);
    QCOMPARE(p.Main->windowTitle(), QStringLiteral("good.qvg* — Сивалон Ж7-ТН4/90"));
    // The bad file does not join the recent list.
    QCOMPARE(p.Main->RecentFiles(), QStringList{good});
}

void TestGui::SetUpFromDropAndCommandLine() {
    TProgram p;
    const QString file = p.Dir.filePath(QStringLiteral("drop.qvg"));
    // 3300 kHz is saved, then 1000 is set, so a successful drop shows 3.3 in the field.
    p.DM->QvGen.ChA.Set_sinFrequency(3300);
    p.DM->QvGen.SaveToFile(file.toStdString(), QvSetUpFiles());
    p.DM->QvGen.ChA.Set_sinFrequency(1000);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.Main.get(), &enter);
    // The enter event has to be accepted, otherwise a window would receive no drop.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.Main.get(), &drop);
    QCOMPARE(p.Main->SetUpFile(), file);
    QCOMPARE(p.A().edtFreq->text(), QStringLiteral("3.3"));

    const TQvCommandLine cl =
        ParseCommandLine({QStringLiteral("--virtual"), QStringLiteral("bench.qvg")});
    QVERIFY(cl.Error.isEmpty());
    QVERIFY(cl.Virtual);
    QCOMPARE(cl.SetUpFile, QStringLiteral("bench.qvg"));
    // Two set-up files on one command line are an error.
    QVERIFY(!ParseCommandLine({QStringLiteral("a.qvg"), QStringLiteral("b.qvg")}).Error.isEmpty());
    QVERIFY(CommandLineHelp().contains(QStringLiteral(".qvg")));
}

void TestGui::QuitAsksToSaveChangedSetUp() {
    TProgram p;
    p.ShowActive();
    const QString file = p.Dir.filePath(QStringLiteral("q.qvg"));
    p.Main->SaveSetUp(file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    f.close();
    p.A().actCh_SetMode->trigger();
    Type(p.A().edtFreq, QStringLiteral("6"));
    p.Main->act_UpdateChls->trigger();

    // Cancel: the program goes on, still connected.
    p.Modal.Answer = QMessageBox::Cancel;
    p.Main->miExit->trigger();
    QVERIFY(p.Main->isVisible());
    QVERIFY(p.DM->QvGen.Active());
    // Named picks the boxes by object name, so other boxes do not disturb the count.
    const auto asked = p.Modal.Named("msgSaveSetUp");
    QCOMPARE(asked.size(), 1u);
    QCOMPARE(asked[0].Text, QStringLiteral("Настройки изменены. Сохранить их в файле «q.qvg»?"));
    // Closing the window asks as well; Save writes the file and the program ends.
    p.Modal.Answer = QMessageBox::Save;
    p.Main->close();
    QVERIFY(!p.Main->isVisible());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file now differs from the copy read before the change.
    QVERIFY(f.readAll() != saved);
    QCOMPARE(p.Main->windowTitle(), QStringLiteral("q.qvg — Сивалон Ж7-ТН4/90"));
}

void TestGui::LostInstrumentIsAwaitedAndGetsTheSetUp() {
    TProgram p;
    TQvGen4& gen = p.DM->QvGen;
    p.A().actCh_SetMode->trigger();
    Type(p.A().edtFreq, QStringLiteral("3"));
    p.Main->act_UpdateChls->trigger();

    // Pulled out in the middle of a cycle.
    p.Instrument().PullOutAfterFrames(2);
    Type(p.A().edtFreq, QStringLiteral("4"));
    p.Main->act_UpdateChls->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(p.Modal.Boxes.size(), 1u);
    QCOMPARE(p.Modal.Boxes[0].Name, QStringLiteral("msgInstrumentLost"));
    QCOMPARE(p.Modal.Boxes[0].Text,
             QStringLiteral("Связь с генератором потеряна. Программа подключится к нему снова, "
                            "как только он появится."));
    QVERIFY(p.Modal.Boxes[0].Informative.startsWith(
        QStringLiteral("Ошибка при записи команды в FTPort")));
    QVERIFY(!gen.Active());
    QVERIFY(p.DM->WaitingForInstrument());
    QVERIFY(p.DM->ReconnectTimer.isActive());
    // The reconnect timer tries every 2000 ms while the program waits.
    QCOMPARE(p.DM->ReconnectTimer.interval(), 2000);
    QVERIFY(p.Main->lblDevice->text().endsWith(QStringLiteral("ожидание генератора…")));
    // While waiting, both Connect and Disconnect are enabled.
    QVERIFY(p.Main->act_GenDisconnect->isEnabled());
    QVERIFY(p.Main->act_GenConnect->isEnabled());
    // Nothing typed is lost.
    QVERIFY(p.A().chBox_ChOpen->isChecked());
    QCOMPARE(gen.ChA.Mode(), QGMdC_gen);
    QCOMPARE(gen.ChA.Frequency(), 4000.0);

    // Changes made meanwhile stay in the model; attempts fail quietly.
    Type(p.A().edtFreq, QStringLiteral("5"));
    p.Main->act_UpdateChls->trigger();
    p.B().actCh_SetMode->trigger();
    QVERIFY(p.B().chBox_ChOpen->isChecked());
    // A reconnect attempt while the instrument is unplugged fails quietly, with no new box.
    QVERIFY(!p.DM->TryReconnect());
    QVERIFY(p.DM->WaitingForInstrument());
    QCOMPARE(p.Modal.Boxes.size(), 1u);

    // Plugged in again: connected, one cycle, the instrument holds the window's set-up.
    p.Instrument().PlugIn();
    // Reconnecting sends one whole cycle with the model's state, including the 5 MHz and output B
    // from the wait.
    QVERIFY(p.DM->TryReconnect());
    QVERIFY(gen.Active());
    QVERIFY(!p.DM->WaitingForInstrument());
    QVERIFY(!p.DM->ReconnectTimer.isActive());
    QVERIFY(p.Main->lblDevice->text().endsWith(QStringLiteral("подключено")));
    QCOMPARE(qRound(p.Instrument().Sample(QGCN_A, 0).FrequencyHz), 5000000);
    QVERIFY(p.Instrument().Sample(QGCN_B, 0).On);
    QCOMPARE(SetUpOf(p.Instrument().SnapshotJson()), SetUpProgrammedBy(gen));
    QCOMPARE(p.Instrument().ProtocolErrorCount(), 0u);
    QCOMPARE(p.Modal.Boxes.size(), 1u);

    // A read that times out (the tuning poll) is a loss too.
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemTuner);
    p.Instrument().SilenceReads(true);
    // The tuning page's poll timer comes from the fixture's manual timer factory. Fire runs one
    // poll, whose read now times out.
    auto* poll = dynamic_cast<TQvGen4ManualTimer*>(gen.ChA.Tuner.PollTimer());
    QVERIFY(poll);
    QvGuard([&] { poll->Fire(); });
    QCOMPARE(p.Modal.Named("msgInstrumentLost").size(), 2u);
    QCOMPARE(p.Modal.Boxes.back().Name, QStringLiteral("msgInstrumentLost"));
    QVERIFY(p.DM->WaitingForInstrument());
    p.Instrument().SilenceReads(false);
    // The timer makes the attempt.
    QTRY_VERIFY_WITH_TIMEOUT(gen.Active(), 5000);
    QCOMPARE(SetUpOf(p.Instrument().SnapshotJson()), SetUpProgrammedBy(gen));
}

void TestGui::DisconnectEndsTheWait() {
    TProgram p;
    p.A().actCh_SetMode->trigger();
    // With zero frames, the update's very first write fails, and the program starts waiting.
    p.Instrument().PullOutAfterFrames(0);
    p.Main->act_UpdateChls->trigger();
    QVERIFY(p.DM->WaitingForInstrument());
    p.Main->act_GenDisconnect->trigger();
    QVERIFY(!p.DM->WaitingForInstrument());
    QVERIFY(!p.DM->ReconnectTimer.isActive());
    // Disconnect ends the wait: the timer is stopped and Disconnect is disabled.
    QVERIFY(!p.Main->act_GenDisconnect->isEnabled());
    QVERIFY(p.Main->lblDevice->text().endsWith(QStringLiteral("нет подключения")));
    // Disconnected as the operator's command leaves it: the outputs off.
    QVERIFY(!p.A().chBox_ChOpen->isChecked());
    QCOMPARE(p.DM->QvGen.ChA.Mode(), QGMdC_off);
    QCOMPARE(p.Modal.Boxes.size(), 1u);
    // Connecting by hand to an instrument still gone says so as any failed connection does.
    p.Main->act_GenConnect->trigger();
    QCOMPARE(p.Modal.Boxes.back().Name, QStringLiteral("msgConnection"));
    QVERIFY(!p.DM->WaitingForInstrument());
}

void TestGui::LevelRoundingToZeroShowsZero() {
    // A negative zero is shown without its sign.
    QCOMPARE(FloatToStr(-0.0), QStringLiteral("0"));
    TProgram p;
    p.A().actCh_SetMode->trigger();
    // Each of these levels rounds to zero at three decimals and is shown as "0", never "-0".
    for (const char* typed : {"-0.0001", "-0.0004", "-0"}) {
        Type(p.A().edtAmpl, QString::fromLatin1(typed));
        p.Main->act_UpdateChls->trigger();
        QCOMPARE(p.A().edtAmpl->currentText(), QStringLiteral("0"));
    }
    // -0.0006 rounds to -0.001 and keeps its sign.
    Type(p.A().edtAmpl, QStringLiteral("-0.0006"));
    p.Main->act_UpdateChls->trigger();
    QCOMPARE(p.A().edtAmpl->currentText(), QStringLiteral("-0.001"));
}

void TestGui::OutputBoxShowsTheRealState() {
    TProgram p;
    QCheckBox* box = p.A().chBox_ChOpen;
    QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(box);
    QVERIFY(acc && acc->actionInterface());
    const auto toggle = [&] {
        // The toggle goes through the accessibility interface, as a screen reader would send it.
        acc->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    // Connected: the accessibility action switches the output as a click does.
    toggle();
    QVERIFY(box->isChecked());
    QCOMPARE(p.DM->QvGen.ChA.Mode(), QGMdC_gen);
    QVERIFY(p.Instrument().Sample(QGCN_A, 0).On);
    // setChecked from code, without a click, still switches the output.
    box->setChecked(false); // a program
    QCOMPARE(p.DM->QvGen.ChA.Mode(), QGMdC_off);
    QVERIFY(!p.Instrument().Sample(QGCN_A, 0).On);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QVERIFY(box->isChecked());
    QCOMPARE(p.DM->QvGen.ChA.Mode(), QGMdC_gen);
    // Disconnected the output cannot go on, and the box goes back to show it off.
    p.Main->act_GenDisconnect->trigger();
    QVERIFY(!box->isChecked());
    toggle();
    QVERIFY(!box->isChecked());
    // While disconnected, even setChecked(true) is put back, so the box always shows the model's
    // state.
    box->setChecked(true);
    QVERIFY(!box->isChecked());
    QCOMPARE(p.DM->QvGen.ChA.Mode(), QGMdC_off);
}

void TestGui::WindowShowsBeforeItConnects() {
    QTemporaryDir dir;
    TQvModals modal;
    // The same setup fields as TQvPagesProgram uses, without its wait for start-up, so the state
    // before the first paint can be observed.
    TDMmainSetup setup;
    setup.IniPath = dir.filePath(QStringLiteral("QvVantor.ini"));
    setup.DeviceOverride = TQvDevice::Virtual;
    setup.TickFactory = [] { return std::make_unique<TQvGen4ManualTicks>(); };
    setup.TimerFactory = TQvGen4ManualTimer::Factory();
    auto dm = std::make_unique<TDMmain>(std::move(setup));
    auto main = std::make_unique<TfrmMain>(*dm);
    // Built, not yet connected: the connection waits until the window has been painted, and the
    // steps queued for after start-up run after the connection, in order.
    QVERIFY(!dm->QvGen.Active());
    struct TPaintWatch : QObject {
        TDMmain& DM;
        int Paints = 0;
        bool ActiveAtFirstPaint = true;
        explicit TPaintWatch(TDMmain& Dm) : DM(Dm) {}
        bool eventFilter(QObject*, QEvent* Event) override {
            // The post-increment makes only the first paint record whether the model was
            // connected.
            if (Event->type() == QEvent::Paint && Paints++ == 0) {
                ActiveAtFirstPaint = DM.QvGen.Active();
            }
            // Returning false lets every paint go on to the window.
            return false;
        }
    } watch(*dm);
    main->installEventFilter(&watch);
    std::vector<std::pair<int, bool>> steps;
    main->WhenStarted([&] { steps.emplace_back(1, dm->QvGen.Active()); });
    main->WhenStarted([&] { steps.emplace_back(2, dm->QvGen.Active()); });
    main->show();
    QCoreApplication::processEvents();
    // If start-up already finished within this one round of events, a paint must have come before
    // it.
    QVERIFY(!main->Started() || watch.Paints > 0);
    QTRY_VERIFY(main->Started());
    QVERIFY(watch.Paints > 0);
    QVERIFY(!watch.ActiveAtFirstPaint);
    QVERIFY(dm->QvGen.Active());
    // Both queued steps ran after the connection and in the order they were queued.
    QCOMPARE(steps, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}}));
    // Once started, a step still runs, from the message loop.
    bool late = false;
    // A step queued after start-up does not run at once but from the next turn of the message
    // loop.
    main->WhenStarted([&] { late = true; });
    QVERIFY(!late);
    QTRY_VERIFY(late);
    main->removeEventFilter(&watch);
    main.reset();
    dm.reset();
}

void TestGui::QuitSignalsCloseLikeExit_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestGui::QuitSignalsCloseLikeExit() {
    QFETCH(int, signal);
    TProgram p;
    p.ShowActive();
    p.A().actCh_SetMode->trigger();
    // A changed set-up in a file: a signal asks nothing.
    p.Main->SaveSetUp(p.Dir.filePath(QStringLiteral("s.qvg")));
    p.A().actCh_SetMode->trigger();
    p.ClearFrames();
    // The handler runs QuitBySignal. Installed() reports whether the signal handling could be set
    // up.
    TQvQuitSignals quitSignals([&] { p.Main->QuitBySignal(); });
    QVERIFY(quitSignals.Installed());
    std::raise(signal);
    QTRY_VERIFY(!p.Main->isVisible());
    QVERIFY(!p.DM->QvGen.Active());
    // The quit disconnects the way Exit does: the only frame is the reset.
    QCOMPARE(p.Frames(), std::vector<std::string>{"F0 00 00 00 00 00"}); // the instrument reset
    QVERIFY(p.Modal.Named("msgSaveSetUp").empty());
    // The options are written when the data module goes, as after "Выход".
    p.Main.reset();
    p.DM.reset();
    QVERIFY(p.IniText().contains("[Common]"));
}

// Everything written to stderr while it lives.
class TStderrCapture {
public:
    // Redirects file descriptor 2 into a temporary file for the object's lifetime. stderr is
    // flushed first, so earlier output goes to the old target.
    TStderrCapture() {
        std::fflush(stderr);
        FSaved = ::dup(STDERR_FILENO);
        FFile = std::tmpfile();
        ::dup2(::fileno(FFile), STDERR_FILENO);
    }
    ~TStderrCapture() { Restore(); }
    // Restores stderr first, so the data is flushed into the file before it is read back from the
    // start.
    QString Text() {
        Restore();
        std::rewind(FFile);
        QByteArray bytes;
        char buf[512];
        // Reads in 512-byte blocks until fread returns zero.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, FFile)) > 0;) {
            bytes.append(buf, qsizetype(n));
        }
        return QString::fromLocal8Bit(bytes);
    }

private:
    // FSaved is set to -1 after restoring, so a second call (from Text and then the destructor)
    // does nothing.
    void Restore() {
        if (FSaved >= 0) {
            std::fflush(stderr);
            ::dup2(FSaved, STDERR_FILENO);
            ::close(FSaved);
            FSaved = -1;
        }
    }
    int FSaved = -1;
    std::FILE* FFile = nullptr;
};

// A signal ends the program also when its INI file cannot be written: the failure goes to
// stderr, no box waits for an answer.
void TestGui::QuitSignalWithAnUnwritableIniFile() {
    TProgram p;
    p.ShowActive();
    // A folder where the INI file should be makes writing it fail.
    QVERIFY(QDir().mkdir(p.IniPath())); // a folder where the file should be
    TQvQuitSignals quitSignals([&] { p.Main->QuitBySignal(); });
    QVERIFY(quitSignals.Installed());
    TStderrCapture err;
    std::raise(SIGTERM);
    QTRY_VERIFY(!p.Main->isVisible());
    p.Main.reset();
    p.DM.reset();
    // Text is read only after the data module is gone, so the write failure has already gone to
    // stderr.
    const QString text = err.Text();
    QVERIFY(p.Modal.Boxes.empty());
    QVERIFY2(text.startsWith(QStringLiteral("qvvantor: Unable to write to ")), qPrintable(text));
}

// The INI file of a copy installed under the system's prefix is in the user's folder, even for
// root, who could write beside the program; a portable copy keeps it beside itself.
void TestGui::IniFileOfAnInstalledCopy() {
    // A user's configuration folder, passed in so the result depends on no real home folder.
    const QString config = QStringLiteral("/home/u/.config/Sivalon");
    struct TCase {
        const char* ExeDir;
        const char* Prefix;
        bool Writable;
        const char* Ini;
    };
    // Each case gives the executable's folder, the install prefix, whether that folder is
    // writable, and the expected INI path. Trailing slashes on both sides still count as under the
    // prefix. /home/u/usrstuff and /opt/qvvantor-portable share text with a prefix but are not
    // inside it. An unwritable folder always goes to the configuration folder.
    const TCase cases[] = {
        {"/usr/bin", "/usr/local", true, "/home/u/.config/Sivalon/QvVantor.ini"},
        {"/usr/local/bin", "/usr/local", true, "/home/u/.config/Sivalon/QvVantor.ini"},
        {"/bin", "/usr", true, "/home/u/.config/Sivalon/QvVantor.ini"},
        {"/opt/qvvantor/bin", "/opt/qvvantor", true, "/home/u/.config/Sivalon/QvVantor.ini"},
        {"/opt/qvvantor/bin/", "/opt/qvvantor/", true, "/home/u/.config/Sivalon/QvVantor.ini"},
        {"/home/u/build/ui", "/usr/local", true, "/home/u/build/ui/QvVantor.ini"},
        {"/home/u/usrstuff", "/usr", true, "/home/u/usrstuff/QvVantor.ini"},
        {"/opt/qvvantor-portable", "/opt/qvvantor", true, "/opt/qvvantor-portable/QvVantor.ini"},
        {"/home/u/unpacked", "/usr/local", false, "/home/u/.config/Sivalon/QvVantor.ini"},
    };
    for (const auto& c : cases) {
        QCOMPARE(TDMmain::IniPathFor(QString::fromLatin1(c.ExeDir), config,
                                     QString::fromLatin1(c.Prefix), c.Writable),
                 QString::fromLatin1(c.Ini));
    }
}

void TestGui::PassStoppedByAFieldChangesNothing_data() {
    // The mode selector's item to set before the pass.
    QTest::addColumn<int>("item");      // the mode selector's item
    QTest::addColumn<QString>("field"); // object name of the field that holds no number
    QTest::newRow("carrier phase") << int(TframeCh::ItemNone) << "edtPhase";
    QTest::newRow("keying, second symbol") << int(TframeCh::ItemXSK) << "edt_xSK_p1";
    QTest::newRow("keying, last time") << int(TframeCh::ItemXSK) << "edt_xSK_T1";
    QTest::newRow("sweep, last time") << int(TframeCh::ItemLFM) << "edtLFM_decT1";
    QTest::newRow("internal modulation, rate") << int(TframeCh::ItemIntMod) << "edt_IntModFm";
}

void TestGui::PassStoppedByAFieldChangesNothing() {
    QFETCH(int, item);
    QFETCH(QString, field);
    TProgram p;
    TQvGen4& gen = p.DM->QvGen;
    p.A().actCh_SetMode->trigger();
    p.A().cmbBoxChMode->setCurrentIndex(item);
    const QString before = p.Dir.filePath(QStringLiteral("before.qvg"));
    const QString after = p.Dir.filePath(QStringLiteral("after.qvg"));
    gen.SaveToFile(before.toStdString(), QvSetUpFiles());
    // The instrument's frame count before the failing pass; the pass must not raise it.
    const std::uint64_t frames = p.Instrument().FrameCount();

    // A field read before the bad one changes, the bad one holds no number.
    Type(p.A().edtAmpl, QStringLiteral("-6"));
    auto* bad = p.Find<QLineEdit>(&p.A(), qPrintable(field));
    bad->setText(QStringLiteral("x"));
    p.Main->act_UpdateChls->trigger();
    QCOMPARE(p.Modal.Boxes.size(), 1u);
    QCOMPARE(p.Modal.Boxes[0].Text, QStringLiteral("'x' is not a valid floating point value."));
    gen.SaveToFile(after.toStdString(), QvSetUpFiles());
    QFile a(before), b(after);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The set-up saved after the failed pass matches the one saved before it, byte for byte.
    QCOMPARE(b.readAll(), a.readAll());
    QCOMPARE(p.Instrument().FrameCount(), frames);
    QCOMPARE(gen.ChA.Amplitude(), 100.0);
    // The same for a pass of the panel alone (the output switched off and on).
    p.A().actCh_SetMode->trigger();
    p.A().actCh_SetMode->trigger();
    QCOMPARE(p.Modal.Boxes.size(), 2u);
    QCOMPARE(gen.ChA.Amplitude(), 100.0);
}

void TestGui::OpenedSetUpComesBackWhole_data() {
    // Channel A's set-up, made through its panel: the mode item, then the page's choices.
    QTest::addColumn<int>("item");
    // Each row's check box or radio button is clicked first, then its combo box is set to the last
    // item, then an update applies both.
    QTest::addColumn<QString>("combo");  // a drop-down of the page set to the last item, or none
    QTest::addColumn<QString>("option"); // a check box or radio button of the page clicked, or none
    QTest::newRow("tuning") << int(TframeCh::ItemTuner) << "cmbBox_TunerScale"
                            << "";
    QTest::newRow("internal modulation of the amplitude")
        << int(TframeCh::ItemIntMod) << "cmbBox_IntModBy"
        << "";
    QTest::newRow("internal modulation in the synthesizer's memory")
        << int(TframeCh::ItemIntMod) << "cmbBox_IntModFunc"
        << "rdBtnIntMod_ramDDS";
    QTest::newRow("external modulation of inputs 1 and 2")
        << int(TframeCh::ItemExtMod) << "cmbBox_ExtModScale"
        << "chBox_ExtModA12";
    QTest::newRow("sweep") << int(TframeCh::ItemLFM) << ""
                           << "";
    QTest::newRow("keying") << int(TframeCh::ItemXSK) << ""
                            << "rdBtn_xSK_QPSK";
}

void TestGui::OpenedSetUpComesBackWhole() {
    QFETCH(int, item);
    QFETCH(QString, combo);
    QFETCH(QString, option);
    TProgram p;
    // No keeps the level whenever the over-modulation question comes up.
    p.Modal.Answer = QMessageBox::No; // the over-modulation question keeps the level
    TQvGen4& gen = p.DM->QvGen;
    p.A().actCh_SetMode->trigger();
    p.A().cmbBoxChMode->setCurrentIndex(item);
    if (!option.isEmpty()) {
        p.Find<QAbstractButton>(&p.A(), qPrintable(option))->click();
    }
    if (!combo.isEmpty()) {
        auto* box = p.Find<QComboBox>(&p.A(), qPrintable(combo));
        // The last item of the drop-down, so the saved choice differs from the default first item.
        box->setCurrentIndex(box->count() - 1);
    }
    p.Main->act_UpdateChls->trigger();
    const QString file = p.Dir.filePath(QStringLiteral("whole.qvg"));
    p.Main->SaveSetUp(file);
    // The instrument's set-up before the change, to compare after reopening.
    const QJsonObject saved = SetUpOf(p.Instrument().SnapshotJson());

    // Another set-up, then the file again: once the operator switches the output on, the
    // model and the instrument hold the saved set-up.
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemNone);
    Type(p.A().edtFreq, QStringLiteral("9"));
    p.Main->act_UpdateChls->trigger();
    QVERIFY(p.Main->OpenSetUp(file));
    QCOMPARE(p.A().cmbBoxChMode->currentIndex(), item);
    // Opening leaves the output off; the saved set-up reaches the instrument only when the output
    // is switched on.
    QVERIFY(!p.A().chBox_ChOpen->isChecked());
    p.A().actCh_SetMode->trigger();
    const QString again = p.Dir.filePath(QStringLiteral("again.qvg"));
    gen.SaveToFile(again.toStdString(), QvSetUpFiles());
    QFile a(file), b(again);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The model saved again equals the original file, and the instrument holds the set-up it held
    // before.
    QCOMPARE(b.readAll(), a.readAll());
    QCOMPARE(SetUpOf(p.Instrument().SnapshotJson()), saved);
}

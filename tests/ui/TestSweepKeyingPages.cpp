// The sweep pages (single and synchronised) and the keying page of the channel panels, driven by
// object name with real key presses and clicks on the offscreen platform, against the virtual
// instrument: what the page shows, what the model keeps and what the instrument ends up holding.
#include "QvLFMPage.h"
#include "QvLFMdPage.h"
#include "QvPagesProgram.h"
#include "QvPanelFields.h"
#include "QvSweepDiagram.h"
#include "QvVirtualInstrument.h"
#include "QvXSKPage.h"
#include "frameCh.h"
#include "frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// Each test builds its own TProgram and reaches the model through DM, the window through Main and
// the virtual instrument through Instrument(); this struct only adds a name lookup and an
// operator-style switch-on.
struct TProgram : TQvPagesProgram {
    // Finds the line edit by object name anywhere under the panel. The tests use the pointer at
    // once, so the name must match the page's object name exactly.
    static QLineEdit* Field(TframeCh& Panel, const char* Name) {
        return Find<QLineEdit>(&Panel, Name);
    }

    // Output on and the mode chosen, as the operator does: a click and the drop-down.
    void SwitchOn(TframeCh& Panel, int Item) {
        // Toggles the output check box with a real click at (8, 8). The box starts off, so this
        // turns the output on; calling SwitchOn twice on one panel would turn it off again.
        QTest::mouseClick(Panel.chBox_ChOpen, Qt::LeftButton, {}, QPoint(8, 8));
        // Setting the index emits the combo's change signal just as a choice from the drop-down
        // does, so the panel turns to that mode's page. Item is one of TframeCh's Item constants.
        Panel.cmbBoxChMode->setCurrentIndex(Item);
    }
};

// Types Text into a field the way an operator does: focus, select all, type.
void Type(QLineEdit* Field, const QString& Text) {
    // Focus comes first so the key events reach this field as typed input.
    Field->setFocus();
    // Selecting all makes the typed text replace what the field showed rather than add to it: "7"
    // typed over "2" gives "7", not "27".
    Field->selectAll();
    // Each character passes through the field's validator, so input the mask refuses never
    // arrives. SweepFieldRefusals relies on "0,0005" stopping at "0,000".
    QTest::keyClicks(Field, Text);
}

// Types into each field, then presses Enter in the last one: "Обновить" writes both panels.
void TypeAndEnter(std::initializer_list<std::pair<QLineEdit*, const char*>> Fields) {
    // Starts null, so at least one field must be passed; Return goes to whichever field came last.
    QLineEdit* last = nullptr;
    // Fields are typed in the order given. This matters when one limit depends on another, as the
    // upper sweep frequency's floor depends on the lower frequency.
    for (const auto& [field, text] : Fields) {
        Type(field, QString::fromUtf8(text));
        last = field;
    }
    // Earlier fields are only typed, and the single write that follows picks up all of their texts
    // in one pass.
    QTest::keyClick(last, Qt::Key_Return);
}

// Names the page the panel's mode stack shows, for example "tabSh_LFMm" for a single sweep,
// "tabSh_LFMd" for channel B's synchronised sweep and "tabSh_xSK" for keying.
QString PageOf(TframeCh& Panel) {
    return Panel.pgCtrlChModes->currentWidget()->objectName();
}

double Hz(const QJsonObject& Object, const char* Key) {
    return Object[QString::fromLatin1(Key)].toDouble();
}

} // namespace

// QTest runs the private slots in declaration order; each *_data slot supplies the rows that its
// partner slot reads with QFETCH.
class TestSweepKeyingPages : public QObject {
    Q_OBJECT
private slots:
    void StartUpState();
    void SingleSweepRoundTrip();
    void SweepFieldRefusals_data();
    void SweepFieldRefusals();
    void SweepFrequenciesInOnePass();
    void SynchronisedSweepFromChannelA();
    void SegmentWidths_data();
    void SegmentWidths();
    void DiagramFollowsTheFields();
    void KeyingItemRows_data();
    void KeyingItemRows();
    void KeyingSymbolsReachTheInstrument();
    void ExternalTimesDisableTheTimeRows();
    void KeyingFieldLimits_data();
    void KeyingFieldLimits();
};

// Checks both channels' defaults before any input, the fields' accessible names and label buddies,
// and how the lower sweep frequency tracks the carrier outside sweep mode.
void TestSweepKeyingPages::StartUpState() {
    TProgram p;
    // Both panels are checked, because each has its own sweep and keying pages.
    for (TframeCh* f : {&p.A(), &p.B()}) {
        auto* xsk = TProgram::Find<TQvXSKPage>(f, "tabSh_xSK");
        // A fresh keying page starts on BFSK, which shows only the first two symbol and time rows;
        // this is why the third symbol field and the fourth time unit are hidden.
        QVERIFY(xsk->rdBtn_xSK[TQvXSKPage::ItemBFSK]->isChecked());
        QCOMPARE(xsk->lbl_xSK_p[1]->text(), QStringLiteral("F2"));
        QCOMPARE(xsk->lbl_xSK_pdim[0]->text(), QStringLiteral("МГц"));
        QVERIFY(!xsk->edt_xSK_p[2]->isVisibleTo(xsk));
        QVERIFY(!xsk->lbl_xSK_Tdim[3]->isVisibleTo(xsk));
        // The keying object's symbols and times: 1000 kHz and 1000 ns.
        QCOMPARE(xsk->edt_xSK_p[0]->text(), QStringLiteral("1"));
        QCOMPARE(xsk->edt_xSK_T[3]->text(), QStringLiteral("1"));
        // The upper sweep frequency starts at 2 MHz and is shown without decimals.
        QCOMPARE(TProgram::Field(*f, "edtLFM_freqTop")->text(), QStringLiteral("2"));
        // "0,5" in the locale's form.
        QCOMPARE(TProgram::Field(*f, "edtLFM_freqDelta")->text(), QStringLiteral("0.5"));
    }
    // Every field is named for the screen reader; the diagram's by its level or segment.
    struct TName {
        const char* Field;
        const char* Name;
    };
    // Pairs a field's object name with the accessible name a screen reader announces; the keying
    // fields carry their row labels.
    const TName names[] = {
        {"edtLFM_freqTop", "Верхняя частота"},
        {"edtLFM_freqBot", "Нижняя частота"},
        {"edtLFM_incT0", "Время нарастания"},
        {"edtLFM_incT1", "Время на верхней частоте"},
        {"edtLFM_decT0", "Время спада"},
        {"edtLFM_decT1", "Время на нижней частоте"},
        {"edtLFM_freqDelta", "ΔF, МГц"},
        {"edt_xSK_p1", "F1"},
        {"edt_xSK_T4", "T4"},
    };
    // Only channel A's fields are checked for names.
    for (const TName& n : names) {
        QCOMPARE(TProgram::Field(p.A(), n.Field)->accessibleName(), QString::fromUtf8(n.Name));
    }
    // Setting the buddy ties the label to its field, so the label's shortcut moves focus to that
    // field.
    QCOMPARE(TProgram::Find<QLabel>(&p.A(), "Label1")->buddy(),
             TProgram::Field(p.A(), "edtLFM_freqTop"));
    QCOMPARE(TProgram::Find<QLabel>(&p.A(), "Label3")->buddy(),
             TProgram::Field(p.A(), "edtLFM_freqDelta"));
    QCOMPARE(TProgram::Find<QLabel>(&p.A(), "Label3")->text(), QStringLiteral("ΔF"));

    // Outside sweep mode the lower sweep frequency follows the carrier, so a sweep starts there.
    QTest::mouseClick(p.A().chBox_ChOpen, Qt::LeftButton, {}, QPoint(8, 8));
    // Enter writes the 5 MHz carrier, which the model keeps as 5000 kHz.
    TypeAndEnter({{p.A().edtFreq, "5"}});
    QCOMPARE(TProgram::Field(p.A(), "edtLFM_freqBot")->text(), QStringLiteral("5"));
    // The upper frequency is typed but not entered; the mode change on the next line writes it, as
    // the 7000 kHz check confirms.
    Type(TProgram::Field(p.A(), "edtLFM_freqTop"), QStringLiteral("7"));
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    QCOMPARE(p.DM->QvGen.ChA.Frequency(), 5000.0);
    QCOMPARE(p.DM->QvGen.ChA.LFM.FreqTop(), 7000);
    // In sweep mode the carrier field is locked, because the lower sweep frequency takes its
    // place.
    QVERIFY(!p.A().edtFreq->isEnabled());
    // Boxes collects every message box the run raised, and it must still be empty.
    QVERIFY(p.Boxes.isEmpty());
}

// Types all six sweep fields and presses Enter once, then checks the model, the fields as redrawn
// and the instrument's sweep state.
void TestSweepKeyingPages::SingleSweepRoundTrip() {
    TProgram p;
    p.SwitchOn(p.A(), TframeCh::ItemLFM);
    QCOMPARE(PageOf(p.A()), QStringLiteral("tabSh_LFMm"));
    TframeCh& a = p.A();
    // The field order follows the page: the two levels, then rise, top hold, fall and bottom hold;
    // only decT1 gets the Enter.
    TypeAndEnter({{TProgram::Field(a, "edtLFM_freqBot"), "1"},
                  {TProgram::Field(a, "edtLFM_freqTop"), "2"},
                  {TProgram::Field(a, "edtLFM_incT0"), "1"},
                  {TProgram::Field(a, "edtLFM_incT1"), "2"},
                  {TProgram::Field(a, "edtLFM_decT0"), "3"},
                  {TProgram::Field(a, "edtLFM_decT1"), "4"}});
    const TQvGen4Channel& ch = p.DM->QvGen.ChA;
    QCOMPARE(ch.Mode(), QGMdC_LFM);
    QCOMPARE(ch.Frequency(), 1000.0);
    QCOMPARE(ch.LFM.FreqTop(), 2000);
    // Times are kept in µs, so 1 ms typed becomes 1000.
    QCOMPARE(ch.LFM.Tinc0(), 1000);
    QCOMPARE(ch.LFM.Tinc1(), 2000);
    QCOMPARE(ch.LFM.Tdec0(), 3000);
    QCOMPARE(ch.LFM.Tdec1(), 4000);
    const char* shown[][2] = {{"edtLFM_freqBot", "1"}, {"edtLFM_freqTop", "2"},
                              {"edtLFM_incT0", "1"},   {"edtLFM_incT1", "2"},
                              {"edtLFM_decT0", "3"},   {"edtLFM_decT1", "4"}};
    // After the write the fields are refilled from the model, so they must show exactly what was
    // typed, with no trailing zeros.
    for (const auto& s : shown) {
        QCOMPARE(TProgram::Field(a, s[0])->text(), QString::fromLatin1(s[1]));
    }
    // The carrier field shows the lower frequency and is locked in sweep mode.
    QCOMPARE(a.edtFreq->text(), QStringLiteral("1"));
    QVERIFY(!a.edtFreq->isEnabled());

    // The instrument sweeps 1 to 2 MHz, rise plus hold at the top 3 ms = 1500 units of 2 µs,
    // fall plus hold at the bottom 7 ms = 3500 units.
    const QJsonObject out = p.Output("A");
    QCOMPARE(out[QStringLiteral("mode")].toString(), QStringLiteral("sweep"));
    // Compared within 0.1 Hz rather than exactly, because the snapshot's Hz value is a double.
    QVERIFY(std::abs(Hz(out, "frequency_hz") - 1e6) < 0.1);
    const QJsonObject sweep = out[QStringLiteral("sweep")].toObject();
    QVERIFY(sweep[QStringLiteral("started")].toBool());
    QVERIFY(std::abs(Hz(sweep, "top_hz") - 2e6) < 0.1);
    // sweep_timing sits at the top level of the snapshot, not under an output.
    const QJsonObject timing = p.Snapshot()[QStringLiteral("sweep_timing")].toObject();
    QCOMPARE(timing[QStringLiteral("rise_half")].toInt(), 1500);
    QCOMPARE(timing[QStringLiteral("fall_half")].toInt(), 3500);
    // The virtual instrument counted no malformed frame or block during the session.
    QCOMPARE(p.Instrument().ProtocolErrorCount(), 0u);
    QVERIFY(p.Boxes.isEmpty());
}

// Columns: the field's object name, the typed text, what the field shows afterwards, the value the
// model keeps and the status-bar notice, which is empty when the value is accepted.
void TestSweepKeyingPages::SweepFieldRefusals_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("kept"); // µs or kHz
    QTest::addColumn<QString>("notice");
    // The mask stops at three decimals: "0,0005" arrives as "0,000", which is 0 µs.
    QTest::newRow("rise 0,0005 ms")
        << "edtLFM_incT0"
        << "0,0005"
        << "1" << 1000 << "Время нарастания: допустимо от 0.01 до 10000 мс";
    // 0,009 passes the mask but lies under the 0.01 ms floor, so the field returns to the 1 ms it
    // held and the model keeps 1000 µs.
    QTest::newRow("hold 0,009 ms")
        << "edtLFM_incT1"
        << "0,009"
        << "1" << 1000 << "Время на верхней частоте: допустимо от 0.01 до 10000 мс";
    // The floor itself is accepted: 0.01 ms is kept as 10 µs, with no notice.
    QTest::newRow("fall 0,01 ms, shortest") << "edtLFM_decT0"
                                            << "0,01"
                                            << "0.01" << 10 << "";
    // Just under the 10000 ms ceiling, 9999.999 ms is kept to the microsecond, as 9999999 µs.
    QTest::newRow("hold 9999,999 ms") << "edtLFM_decT1"
                                      << "9999,999"
                                      << "9999.999" << 9999999 << "";
    // 1.001 × 1000 is 1000.999… in binary: the typed microsecond must not be cut off.
    QTest::newRow("rise 1,001 ms") << "edtLFM_incT0"
                                   << "1,001"
                                   << "1.001" << 1001 << "";
    // The same product arises for the upper frequency when MHz becomes kHz, so 1.001 MHz must give
    // 1001 kHz and not 1000.
    QTest::newRow("upper 1,001 MHz") << "edtLFM_freqTop"
                                     << "1,001"
                                     << "1.001" << 1001 << "";
    // Their neighbours: 2.002 × 1000 falls just below its integer too; 0.999 stays below one unit.
    QTest::newRow("fall 2,002 ms") << "edtLFM_decT0"
                                   << "2,002"
                                   << "2.002" << 2002 << "";
    QTest::newRow("hold 0,999 ms") << "edtLFM_decT1"
                                   << "0,999"
                                   << "0.999" << 999 << "";
    QTest::newRow("upper 2,002 MHz") << "edtLFM_freqTop"
                                     << "2,002"
                                     << "2.002" << 2002 << "";
    // Below the carrier of 1 MHz the upper frequency is no sweep.
    QTest::newRow("upper 0,999 MHz") << "edtLFM_freqTop"
                                     << "0,999"
                                     << "2" << 2000 << "Верхняя частота: допустимо от 1 до 200 МГц";
    // Beyond the channel's range the frequency word would wrap round.
    QTest::newRow("upper 250 MHz") << "edtLFM_freqTop"
                                   << "250"
                                   << "2" << 2000 << "Верхняя частота: допустимо от 1 до 200 МГц";
    // 200 MHz, the top of the range, is accepted and kept as 200000 kHz.
    QTest::newRow("upper 200 MHz") << "edtLFM_freqTop"
                                   << "200"
                                   << "200" << 200000 << "";
    // The upper frequency is kept in whole kHz.
    QTest::newRow("upper 2,0009 MHz") << "edtLFM_freqTop"
                                      << "2,0009"
                                      << "2" << 2000 << "";
}

// Each row starts from a fresh program in sweep mode, types one field and presses Enter, then
// compares the redrawn text, the kept value and the status bar.
void TestSweepKeyingPages::SweepFieldRefusals() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, kept);
    QFETCH(QString, notice);
    TProgram p;
    p.SwitchOn(p.A(), TframeCh::ItemLFM);
    QLineEdit* edit = TProgram::Field(p.A(), qPrintable(field));
    TypeAndEnter({{edit, qPrintable(typed)}});
    // A refused value does not stay in the field; the field shows the model's value again, which
    // is why shown can differ from typed.
    QCOMPARE(edit->text(), shown);
    const TQvGen4LFM& lfm = p.DM->QvGen.ChA.LFM;
    // Maps the field's object name to the model getter; any name not listed reads the upper
    // frequency.
    const int value = field == QStringLiteral("edtLFM_incT0")   ? lfm.Tinc0()
                      : field == QStringLiteral("edtLFM_incT1") ? lfm.Tinc1()
                      : field == QStringLiteral("edtLFM_decT0") ? lfm.Tdec0()
                      : field == QStringLiteral("edtLFM_decT1") ? lfm.Tdec1()
                                                                : lfm.FreqTop();
    QCOMPARE(value, kept);
    // An accepted value leaves the status bar empty; a refused one puts the field's name and its
    // permitted range there.
    QCOMPARE(p.Status(), notice);
    QVERIFY(p.Boxes.isEmpty());
}

// Both levels are typed, upper first, and then one Enter, so the new pair is judged as a whole
// rather than each value against the old pair.
void TestSweepKeyingPages::SweepFrequenciesInOnePass() {
    TProgram p;
    p.SwitchOn(p.A(), TframeCh::ItemLFM);
    QLineEdit* top = TProgram::Field(p.A(), "edtLFM_freqTop");
    QLineEdit* bottom = TProgram::Field(p.A(), "edtLFM_freqBot");
    const TQvGen4Channel& ch = p.DM->QvGen.ChA;
    // One pass: the two texts typed, then the upper and lower frequencies the model should keep,
    // in kHz, and the expected notice.
    struct TStep {
        const char* Top;
        const char* Bottom;
        int TopKHz;
        double BottomKHz;
        const char* Notice;
    };
    const TStep steps[] = {
        // Raising both above the old upper frequency.
        {"120", "100", 120000, 100000, ""},
        // Lowering both below the old lower frequency: exactly what was typed, in one pass.
        {"20", "10", 20000, 10000, ""},
        // An upper frequency below the lower one is refused; the lower one is taken.
        {"5", "8", 20000, 8000, "Верхняя частота: допустимо от 8 до 200 МГц"},
        {"8", "8", 8000, 8000, ""},
    };
    for (const TStep& s : steps) {
        // Labels a failing step as bottom-top, for example "10-20".
        const QString row = QStringLiteral("%1-%2").arg(s.Bottom, s.Top);
        // Cleared so that each step's notice is judged on its own and nothing is left over from a
        // refusal in an earlier step.
        p.Main->statusBar()->clearMessage();
        TypeAndEnter({{top, s.Top}, {bottom, s.Bottom}});
        QVERIFY2(ch.LFM.FreqTop() == s.TopKHz, qPrintable(row));
        QVERIFY2(ch.Frequency() == s.BottomKHz, qPrintable(row));
        // TopKHz / 1000 is integer division; it fits here because every upper frequency in the
        // table is a whole number of MHz.
        QVERIFY2(top->text() == QString::number(s.TopKHz / 1000), qPrintable(row));
        QVERIFY2(p.Status() == QString::fromUtf8(s.Notice), qPrintable(row + p.Status()));
        const QJsonObject out = p.Output("A");
        // The instrument must hold the same pair as the model, converted from kHz to Hz.
        QVERIFY2(std::abs(Hz(out, "frequency_hz") - s.BottomKHz * 1000) < 0.1, qPrintable(row));
        QVERIFY2(std::abs(Hz(out[QStringLiteral("sweep")].toObject(), "top_hz") -
                          s.TopKHz * 1000.0) < 0.1,
                 qPrintable(row));
    }
    QVERIFY(p.Boxes.isEmpty());
}

// When both channels sweep, channel B's page takes its frequencies and times from channel A, plus
// B's own offset ΔF.
void TestSweepKeyingPages::SynchronisedSweepFromChannelA() {
    // The Russian locale makes the fields show a decimal comma, as in "20,5" below.
    TQvLocaleScope ru(QLocale(QLocale::Russian, QLocale::Russia));
    TProgram p;
    TframeCh& a = p.A();
    TframeCh& b = p.B();
    p.SwitchOn(a, TframeCh::ItemLFM);
    p.SwitchOn(b, TframeCh::ItemLFM);
    QCOMPARE(PageOf(a), QStringLiteral("tabSh_LFMm"));
    // Because channel A is already in sweep mode, choosing a sweep for B opens the synchronised
    // page instead of the single one.
    QCOMPARE(PageOf(b), QStringLiteral("tabSh_LFMd"));

    // Channel A's page is typed but not written; channel B's own write pass writes it first.
    Type(TProgram::Field(a, "edtLFM_freqBot"), QStringLiteral("10"));
    Type(TProgram::Field(a, "edtLFM_freqTop"), QStringLiteral("20"));
    const char* times[] = {"1", "2", "3", "4"};
    const char* timeFields[] = {"edtLFM_incT0", "edtLFM_incT1", "edtLFM_decT0", "edtLFM_decT1"};
    for (int i = 0; i < 4; ++i) {
        Type(TProgram::Field(a, timeFields[i]), QString::fromLatin1(times[i]));
    }
    Type(TProgram::Field(b, "edtLFM_freqDelta"), QStringLiteral("0,5"));
    // Writes channel B directly, without Enter; channel A's typed values reach the model in the
    // same call, as the chA checks show.
    b.UpdateGenChannel();

    const TQvGen4Channel& chA = p.DM->QvGen.ChA;
    const TQvGen4Channel& chB = p.DM->QvGen.ChB;
    QCOMPARE(chA.LFM.FreqTop(), 20000);
    QCOMPARE(chA.Frequency(), 10000.0);
    // B = A + ΔF: 20000 + 500 = 20500 kHz at the top and 10000 + 500 = 10500 kHz at the bottom.
    QCOMPARE(chB.LFM.FreqTop(), 20500);
    QCOMPARE(chB.Frequency(), 10500.0);
    QCOMPARE(chB.LFM.Tinc0(), 1000);
    QCOMPARE(chB.LFM.Tinc1(), 2000);
    QCOMPARE(chB.LFM.Tdec0(), 3000);
    QCOMPARE(chB.LFM.Tdec1(), 4000);
    // Channel B's single-sweep fields show what it now sweeps.
    QCOMPARE(TProgram::Field(b, "edtLFM_freqTop")->text(), QStringLiteral("20,5"));
    QCOMPARE(TProgram::Field(b, "edtLFM_freqBot")->text(), QStringLiteral("10,5"));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(TProgram::Field(b, timeFields[i])->text(), QString::fromLatin1(times[i]));
    }
    // The instrument: both outputs sweep, B 0.5 MHz above A, with A's times.
    const QJsonObject outA = p.Output("A");
    const QJsonObject outB = p.Output("B");
    QCOMPARE(outA[QStringLiteral("mode")].toString(), QStringLiteral("sweep"));
    QCOMPARE(outB[QStringLiteral("mode")].toString(), QStringLiteral("sweep"));
    QVERIFY(std::abs(Hz(outA, "frequency_hz") - 10e6) < 0.1);
    QVERIFY(std::abs(Hz(outB, "frequency_hz") - 10.5e6) < 0.1);
    QVERIFY(std::abs(Hz(outA[QStringLiteral("sweep")].toObject(), "top_hz") - 20e6) < 0.1);
    QVERIFY(std::abs(Hz(outB[QStringLiteral("sweep")].toObject(), "top_hz") - 20.5e6) < 0.1);
    const QJsonObject timing = p.Snapshot()[QStringLiteral("sweep_timing")].toObject();
    // The same 1500 and 3500 as in the single sweep, because B runs on A's times of 1, 2, 3 and 4
    // ms.
    QCOMPARE(timing[QStringLiteral("rise_half")].toInt(), 1500);
    QCOMPARE(timing[QStringLiteral("fall_half")].toInt(), 3500);
    // The diagram of the synchronised page follows channel A's sweep.
    auto* diagram = TProgram::Find<TQvSweepDiagram>(&b, "Image2");
    // Image2 is the diagram on B's synchronised page, and it shows A's four times.
    QCOMPARE(diagram->Times(), (std::array<double, 4>{1, 2, 3, 4}));

    // Channel A leaves "ЛЧМ": channel B's page turns back without writing channel B.
    Type(TProgram::Field(b, "edtLFM_freqTop"), QStringLiteral("50"));
    // B's upper field holds a "50" that was never written; switching A off must not send it.
    a.cmbBoxChMode->setCurrentIndex(TframeCh::ItemNone);
    QCOMPARE(PageOf(b), QStringLiteral("tabSh_LFMm"));
    // Still 20500, because the page turned back without writing B.
    QCOMPARE(chB.LFM.FreqTop(), 20500);
    QCOMPARE(chB.Mode(), QGMdC_LFM);
    QCOMPARE(p.Instrument().ProtocolErrorCount(), 0u);
    QVERIFY(p.Boxes.isEmpty());
}

// Columns: four segment times in ms, then the pixel widths expected for a 300 px diagram with a 46
// px minimum per segment.
void TestSweepKeyingPages::SegmentWidths_data() {
    QTest::addColumn<double>("t0");
    QTest::addColumn<double>("t1");
    QTest::addColumn<double>("t2");
    QTest::addColumn<double>("t3");
    QTest::addColumn<int>("w0");
    QTest::addColumn<int>("w1");
    QTest::addColumn<int>("w2");
    QTest::addColumn<int>("w3");
    // 300 pixels, at least 46 each.
    QTest::newRow("equal") << 1.0 << 1.0 << 1.0 << 1.0 << 75 << 75 << 75 << 75;
    // The three short segments take 3 × 46 = 138 px, so the 9 ms fall gets the remaining 162.
    QTest::newRow("1 ms rise, 9 ms fall") << 1.0 << 1.0 << 9.0 << 1.0 << 46 << 46 << 162 << 46;
    // 30 px would be too narrow: 46, and the others grow by the same step per millisecond.
    QTest::newRow("1 2 3 4") << 1.0 << 2.0 << 3.0 << 4.0 << 46 << 65 << 85 << 104;
    // NaN and 0 both get the 46 px minimum, and the two 2 ms segments share the remaining 208 px,
    // 104 each.
    QTest::newRow("no number yet counts as shortest")
        << std::nan("") << 2.0 << 2.0 << 0.0 << 46 << 104 << 104 << 46;
}

void TestSweepKeyingPages::SegmentWidths() {
    QFETCH(double, t0);
    QFETCH(double, t1);
    QFETCH(double, t2);
    QFETCH(double, t3);
    QFETCH(int, w0);
    QFETCH(int, w1);
    QFETCH(int, w2);
    QFETCH(int, w3);
    // The widths come back in segment order: rise, hold at the top, fall, hold at the bottom.
    QCOMPARE(QvSweepSegmentWidths({t0, t1, t2, t3}, 300, 46), (std::array<int, 4>{w0, w1, w2, w3}));
}

// Before any write, the diagram redraws from the typed texts and places the time fields under
// their segments and the level fields at their levels.
void TestSweepKeyingPages::DiagramFollowsTheFields() {
    TProgram p;
    p.SwitchOn(p.A(), TframeCh::ItemLFM);
    auto* diagram = TProgram::Find<TQvSweepDiagram>(&p.A(), "Image1");
    QLineEdit* rise = TProgram::Field(p.A(), "edtLFM_incT0");
    QLineEdit* fall = TProgram::Field(p.A(), "edtLFM_decT0");
    // Typing alone redraws: nothing is written yet.
    Type(rise, QStringLiteral("1"));
    Type(fall, QStringLiteral("9"));
    // The untouched hold fields keep their 1 ms, so only the fall differs from the others.
    QCOMPARE(diagram->Times(), (std::array<double, 4>{1, 1, 9, 1}));
    // The layout gives the segment boundaries in X, five entries for four segments, and the y of
    // the two levels.
    TQvSweepLayout l = diagram->Layout();
    QVERIFY(l.SegmentWidth(0) < l.SegmentWidth(2));
    QCOMPARE(l.SegmentWidth(0), l.SegmentWidth(1));
    // Every time field stands under its own segment and stays usable.
    const std::array<QLineEdit*, 4> fields{rise, TProgram::Field(p.A(), "edtLFM_incT1"), fall,
                                           TProgram::Field(p.A(), "edtLFM_decT1")};
    for (int i = 0; i < 4; ++i) {
        const QRect g = fields[static_cast<std::size_t>(i)]->geometry();
        // Each field must lie between its segment's left and right boundary and keep at least 40
        // px, so even a 46 px segment holds a usable field.
        QVERIFY(g.left() >= l.X[static_cast<std::size_t>(i)]);
        QVERIFY(g.right() <= l.X[static_cast<std::size_t>(i) + 1]);
        QVERIFY(g.width() >= 40);
    }
    // The level fields at the levels, the upper above the lower.
    for (auto [name, level] :
         {std::pair{"edtLFM_freqTop", l.YTop}, {"edtLFM_freqBot", l.YBottom}}) {
        const QRect g = TProgram::Field(p.A(), name)->geometry();
        // The field's vertical centre, its top plus half its height, must equal the level's y
        // exactly.
        QCOMPARE(g.top() + g.height() / 2, level);
    }
    // A smaller y is higher on screen, so the upper level's y must be the smaller one.
    QVERIFY(l.YTop < l.YBottom);
    // The other way round.
    Type(rise, QStringLiteral("9"));
    Type(fall, QStringLiteral("1"));
    l = diagram->Layout();
    // Swapping the times swaps the widths, and the fields resize along with their segments.
    QVERIFY(l.SegmentWidth(0) > l.SegmentWidth(2));
    QVERIFY(fields[0]->width() > fields[2]->width());
}

// Columns: the radio item's index, the label prefix and unit, whether four rows show, the keying
// object's expected mode and type, and the instrument's keying program and destination.
void TestSweepKeyingPages::KeyingItemRows_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("four");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("program");
    QTest::addColumn<QString>("destination");
    // BFSK and BPSK use two rows and program 2; QFSK and QPSK use four rows and program 3.
    QTest::newRow("BFSK") << 0 << "F"
                          << "МГц" << false << int(QGTMs_BxSK) << int(QGAFPms_freq) << 2
                          << "frequency";
    QTest::newRow("QFSK") << 1 << "F"
                          << "МГц" << true << int(QGTMs_QxSK) << int(QGAFPms_freq) << 3
                          << "frequency";
    QTest::newRow("BPSK") << 2 << "Ph"
                          << "°" << false << int(QGTMs_BxSK) << int(QGAFPms_phase) << 2 << "phase";
    QTest::newRow("QPSK") << 3 << "Ph"
                          << "°" << true << int(QGTMs_QxSK) << int(QGAFPms_phase) << 3 << "phase";
}

void TestSweepKeyingPages::KeyingItemRows() {
    QFETCH(int, item);
    QFETCH(QString, prefix);
    QFETCH(QString, unit);
    QFETCH(bool, four);
    QFETCH(int, mode);
    QFETCH(int, type);
    QFETCH(int, program);
    QFETCH(QString, destination);
    TProgram p;
    p.SwitchOn(p.A(), TframeCh::ItemXSK);
    auto* page = TProgram::Find<TQvXSKPage>(&p.A(), "tabSh_xSK");
    QCOMPARE(PageOf(p.A()), QStringLiteral("tabSh_xSK"));
    // Leave the item first, so that each row's click really changes it.
    QRadioButton* other = page->rdBtn_xSK[item == 3 ? 0 : 3];
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseClick(page->rdBtn_xSK[static_cast<std::size_t>(item)], Qt::LeftButton, {},
                      QPoint(6, 6));
    // The symbol fields must carry the frequency mask for F rows and the phase mask for Ph rows;
    // the two patterns are compared as strings.
    const QString mask =
        MaskExpression(prefix == QStringLiteral("F") ? TQvMask::FreqInMHz : TQvMask::PhaseInGrade)
            .pattern();
    const TQvGen4DDSMod& dds = p.DM->QvGen.ChA.DDSMod;
    for (std::size_t i = 0; i < 4; ++i) {
        QCOMPARE(page->lbl_xSK_p[i]->text(), prefix + QString::number(i + 1));
        QCOMPARE(page->lbl_xSK_pdim[i]->text(), unit);
        QCOMPARE(page->lbl_xSK_T[i]->text(), QStringLiteral("T") + QString::number(i + 1));
        QCOMPARE(page->lbl_xSK_Tdim[i]->text(), QStringLiteral("мкс"));
        const auto* v =
            qobject_cast<const QRegularExpressionValidator*>(page->edt_xSK_p[i]->validator());
        QCOMPARE(v->regularExpression().pattern(), mask);
        // The fields show the keying object's symbols: 1 MHz each, phases 0, 180, 90, 270.
        const double shown[] = {dds.F1() / 1000, dds.F2() / 1000, dds.F3() / 1000, dds.F4() / 1000};
        const double phases[] = {0, 180, 90, 270};
        QCOMPARE(page->edt_xSK_p[i]->text().toDouble(),
                 prefix == QStringLiteral("F") ? shown[i] : phases[i]);
        // Rows 1 and 2 always show; rows 3 and 4 show only for the four-symbol items.
        QCOMPARE(page->edt_xSK_p[i]->isVisibleTo(page), i < 2 || four);
        QCOMPARE(page->edt_xSK_T[i]->isVisibleTo(page), i < 2 || four);
        QCOMPARE(page->lbl_xSK_p[i]->isVisibleTo(page), i < 2 || four);
    }
    QCOMPARE(int(dds.Mode()), mode);
    QCOMPARE(int(dds.Type()), type);
    // Choosing an item writes at once: the instrument's memory already holds the program and
    // destination without any Enter.
    const QJsonObject memory = p.Output("A")[QStringLiteral("memory")].toObject();
    QCOMPARE(p.Output("A")[QStringLiteral("mode")].toString(), QStringLiteral("keying"));
    QCOMPARE(memory[QStringLiteral("keying_program")].toInt(), program);
    QCOMPARE(memory[QStringLiteral("destination")].toString(), destination);
    QVERIFY(p.Boxes.isEmpty());
}

// Types symbols and times for QFSK, BFSK and QPSK in turn, and reads back the words and step times
// held in the instrument's memory.
void TestSweepKeyingPages::KeyingSymbolsReachTheInstrument() {
    TProgram p;
    p.SwitchOn(p.A(), TframeCh::ItemXSK);
    auto* page = TProgram::Find<TQvXSKPage>(&p.A(), "tabSh_xSK");
    const TQvGen4DDSMod& dds = p.DM->QvGen.ChA.DDSMod;
    // Both helpers read the snapshot afresh on each call, so every check sees the instrument's
    // latest state.
    const auto symbols = [&p] {
        return p.Output("A")[QStringLiteral("memory")][QStringLiteral("symbols")].toArray();
    };
    const auto profile = [&p](int i) {
        return p.Output("A")[QStringLiteral("memory")][QStringLiteral("profiles")][i]
            .toObject()[QStringLiteral("step_time")]
            .toInt();
    };

    // QFSK: four frequencies and four times, each in its segment; dwell steps of 20 ns.
    QTest::mouseClick(page->rdBtn_xSK[TQvXSKPage::ItemQFSK], Qt::LeftButton, {}, QPoint(6, 6));
    TypeAndEnter({{page->edt_xSK_p[0], "1"},
                  {page->edt_xSK_p[1], "2"},
                  {page->edt_xSK_p[2], "3"},
                  {page->edt_xSK_p[3], "4"},
                  {page->edt_xSK_T[0], "1"},
                  {page->edt_xSK_T[1], "2"},
                  {page->edt_xSK_T[2], "3"},
                  {page->edt_xSK_T[3], "4"}});
    const double freqs[] = {1e6, 2e6, 3e6, 4e6};
    // Each time in ns divided by the 20 ns step: 1000 / 20 = 50, up to 4000 / 20 = 200.
    const int steps[] = {50, 100, 150, 200};
    for (int i = 0; i < 4; ++i) {
        const double word = symbols()[i].toDouble();
        // WordToHz turns the stored frequency word back into Hz, which is compared within 0.1 Hz.
        QVERIFY2(std::abs(p.Instrument().WordToHz(word) - freqs[i]) < 0.1,
                 qPrintable(QString::number(i)));
        QCOMPARE(profile(i), steps[i]);
    }
    // Times are kept in ns, so 4 µs typed becomes 4000.
    QCOMPARE(dds.T4(), 4000.0);

    // BFSK after it: two rows shown, yet all four symbols written; a hidden field keeps its text.
    QTest::mouseClick(page->rdBtn_xSK[TQvXSKPage::ItemBFSK], Qt::LeftButton, {}, QPoint(6, 6));
    QVERIFY(!page->edt_xSK_p[3]->isVisibleTo(page));
    QCOMPARE(page->edt_xSK_p[3]->text(), QStringLiteral("4"));
    // The hidden fields are filled with setText, since they are not on screen to type into; the
    // Enter on row 1 then writes all four rows.
    page->edt_xSK_p[3]->setText(QStringLiteral("5"));
    page->edt_xSK_T[3]->setText(QStringLiteral("6"));
    TypeAndEnter({{page->edt_xSK_p[0], "7"}});
    QCOMPARE(dds.F1(), 7000.0);
    // F4 = 5000 kHz and T4 = 6000 ns, both from the hidden rows, show that the write took them.
    QCOMPARE(dds.F4(), 5000.0);
    QCOMPARE(dds.T4(), 6000.0);
    QVERIFY(std::abs(p.Instrument().WordToHz(symbols()[0].toDouble()) - 7e6) < 0.1);
    QCOMPARE(p.Output("A")[QStringLiteral("memory")][QStringLiteral("keying_program")].toInt(), 2);

    // QPSK: the phase words, the code in the top bits.
    QTest::mouseClick(page->rdBtn_xSK[TQvXSKPage::ItemQPSK], Qt::LeftButton, {}, QPoint(6, 6));
    TypeAndEnter({{page->edt_xSK_p[0], "0"},
                  {page->edt_xSK_p[1], "90"},
                  {page->edt_xSK_p[2], "180"},
                  {page->edt_xSK_p[3], "270"}});
    // Each word is the phase over 360, times 2^32: 90° gives 2^30 = 1073741824, 180° gives 2^31
    // and 270° gives 3 × 2^30.
    const double words[] = {0.0, 1073741824.0, 2147483648.0, 3221225472.0};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(symbols()[i].toDouble(), words[i]);
    }
    // The model keeps the phase in degrees, as typed.
    QCOMPARE(dds.Ph2(), 90.0);
    QCOMPARE(p.Output("A")[QStringLiteral("memory")][QStringLiteral("destination")].toString(),
             QStringLiteral("phase"));
    QCOMPARE(p.Instrument().ProtocolErrorCount(), 0u);
    QVERIFY(p.Boxes.isEmpty());
}

// External timing greys out the four time rows but leaves the symbol rows usable, and the
// instrument's memory follows the box both ways.
void TestSweepKeyingPages::ExternalTimesDisableTheTimeRows() {
    TProgram p;
    p.SwitchOn(p.A(), TframeCh::ItemXSK);
    auto* page = TProgram::Find<TQvXSKPage>(&p.A(), "tabSh_xSK");
    Type(page->edt_xSK_T[0], QStringLiteral("2"));
    // The click writes the channel, which picks up the T1 typed just before without Enter.
    QTest::mouseClick(page->ChBox_xSKUseExtTimes, Qt::LeftButton, {}, QPoint(6, 6));
    const TQvGen4DDSMod& dds = p.DM->QvGen.ChA.DDSMod;
    QVERIFY(dds.UseExtTimes());
    QCOMPARE(dds.T1(), 2000.0); // the times are written all the same
    for (std::size_t i = 0; i < 4; ++i) {
        QVERIFY(!page->lbl_xSK_T[i]->isEnabled());
        QVERIFY(!page->edt_xSK_T[i]->isEnabled());
        QVERIFY(!page->lbl_xSK_Tdim[i]->isEnabled());
        QVERIFY(page->edt_xSK_p[i]->isEnabled());
    }
    const QJsonObject memory = p.Output("A")[QStringLiteral("memory")].toObject();
    QVERIFY(memory[QStringLiteral("external_times")].toBool());

    // A second click turns external timing off again: the rows come back into use and the
    // instrument's flag clears.
    QTest::mouseClick(page->ChBox_xSKUseExtTimes, Qt::LeftButton, {}, QPoint(6, 6));
    QVERIFY(!dds.UseExtTimes());
    QVERIFY(page->edt_xSK_T[3]->isEnabled());
    QVERIFY(!p.Output("A")[QStringLiteral("memory")][QStringLiteral("external_times")].toBool());
    QVERIFY(p.Boxes.isEmpty());
}

// Columns: the keying item, the field's object name, the typed text, what the field then shows,
// the kept value (ns for times, kHz for frequencies, degrees for phases) and the notice.
void TestSweepKeyingPages::KeyingFieldLimits_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("kept");
    QTest::addColumn<QString>("notice");
    QTest::newRow("T1 0,01 µs") << 0 << "edt_xSK_T1"
                                << "0,01"
                                << "1" << 1000.0 << "T1: допустимо от 0.02 до 1300 мкс";
    QTest::newRow("T1 0,02 µs, shortest") << 0 << "edt_xSK_T1"
                                          << "0,02"
                                          << "0.02" << 20.0 << "";
    QTest::newRow("T2 1300 µs, longest") << 0 << "edt_xSK_T2"
                                         << "1300"
                                         << "1300" << 1300000.0 << "";
    // 1300,001 passes the mask but not the 1300 µs ceiling.
    QTest::newRow("T2 1300,001 µs") << 0 << "edt_xSK_T2"
                                    << "1300,001"
                                    << "1" << 1000.0 << "T2: допустимо от 0.02 до 1300 мкс";
    QTest::newRow("F1 250 MHz") << 0 << "edt_xSK_p1"
                                << "250"
                                << "1" << 1000.0 << "F1: допустимо от 0.4 до 200 МГц";
    // Item 2 is BPSK, whose second symbol field holds a phase; 360° is refused and the default
    // 180° stays.
    QTest::newRow("Ph2 360°") << 2 << "edt_xSK_p2"
                              << "360"
                              << "180" << 180.0 << "Ph2: допустимо от 0 до 360 °";
}

void TestSweepKeyingPages::KeyingFieldLimits() {
    QFETCH(int, item);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, kept);
    QFETCH(QString, notice);
    TProgram p;
    p.SwitchOn(p.A(), TframeCh::ItemXSK);
    auto* page = TProgram::Find<TQvXSKPage>(&p.A(), "tabSh_xSK");
    // The click comes even for item 0, which the page already shows; clicking a radio button that
    // is already checked changes nothing.
    QTest::mouseClick(page->rdBtn_xSK[static_cast<std::size_t>(item)], Qt::LeftButton, {},
                      QPoint(6, 6));
    QLineEdit* edit = TProgram::Field(p.A(), qPrintable(field));
    TypeAndEnter({{edit, qPrintable(typed)}});
    QCOMPARE(edit->text(), shown);
    const TQvGen4DDSMod& dds = p.DM->QvGen.ChA.DDSMod;
    // Any name not listed reads Ph2.
    const double value = field == QStringLiteral("edt_xSK_T1")   ? dds.T1()
                         : field == QStringLiteral("edt_xSK_T2") ? dds.T2()
                         : field == QStringLiteral("edt_xSK_p1") ? dds.F1()
                                                                 : dds.Ph2();
    QCOMPARE(value, kept);
    QCOMPARE(p.Status(), notice);
    QVERIFY(p.Boxes.isEmpty());
}

// The application object is created by hand instead of through QTEST_MAIN, so the widgets run
// under TQvApplication; it must exist before qExec.
int main(int argc, char** argv) {
    TQvApplication app(argc, argv);
    TestSweepKeyingPages tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "TestSweepKeyingPages.moc"

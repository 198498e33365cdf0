// The manual-tuning, internal- and external-modulation pages of the channel panels, driven by
// object name on the offscreen platform against the virtual instrument: what the page shows, what
// the model keeps and what the instrument ends up doing.
#include "QvExtModPage.h"
#include "QvPagesProgram.h"
#include "QvRoutines.h"
#include "QvXSKPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The program with a level that leaves room for every amplitude swing, so that no
// over-modulation question interrupts a test that is not about it.
struct TProgram : TQvPagesProgram {
    // Both channels' level fields get -10 before any test runs, so every amplitude swing stays
    // below full scale. OperatorSetsUpEachMode later reads this same -10 dB back as the amplitude
    // word 5180.
    TProgram() {
        // Channel B is set as well, because several tests start channel B or let it follow channel
        // A.
        for (TframeCh* f : {Main->frameChA, Main->frameChB}) {
            f->edtAmpl->setCurrentText(QStringLiteral("-10"));
        }
    }

    // Each of these helpers narrows Find to one widget type under the frame F. Tests can then name
    // a control by its object name alone.
    QComboBox* Combo(TframeCh& F, const char* Name) { return Find<QComboBox>(&F, Name); }
    QLineEdit* Edit(TframeCh& F, const char* Name) { return Find<QLineEdit>(&F, Name); }
    QCheckBox* Check(TframeCh& F, const char* Name) { return Find<QCheckBox>(&F, Name); }
    QRadioButton* Radio(TframeCh& F, const char* Name) { return Find<QRadioButton>(&F, Name); }
    QLabel* Label(TframeCh& F, const char* Name) { return Find<QLabel>(&F, Name); }

    // Output on in the mode of selector item Item.
    void Start(TframeCh& F, int Item) {
        // The mode is chosen before the output is switched on. When the output is already on, only
        // the selector changes and no click is sent.
        F.cmbBoxChMode->setCurrentIndex(Item);
        // The click is sent only to an unchecked box, because a second click would toggle the
        // output off again.
        if (!F.chBox_ChOpen->isChecked()) {
            // The click lands near the top-left corner of the check box, not at its centre.
            QTest::mouseClick(F.chBox_ChOpen, Qt::LeftButton, {}, QPoint(8, 8));
        }
        // A failing QVERIFY returns only from this helper and records the failure; the calling
        // test still goes on to its next line.
        QVERIFY(F.chBox_ChOpen->isChecked());
    }
    // Types Text into a field as an operator does and presses "Обновить".
    void TypeAndUpdate(QLineEdit* Field, const QString& Text) {
        // Focus and a full selection make the typed keys replace the field's old text instead of
        // being added to it.
        Field->setFocus();
        Field->selectAll();
        QTest::keyClicks(Field, Text);
        // The button runs the write pass, which reads every field of the panel. Typing alone does
        // not reach the channel.
        QTest::mouseClick(Main->btnGenUpdate, Qt::LeftButton);
    }
    // One poll of the channel's ADC reading, as the timer does it.
    void Poll(TQvGen4Channel& Ch) {
        // The cast gives null unless the tuner's poll timer is the manual kind, and the QVERIFY
        // turns that into a failure. The timer must also be active, so Poll only works after Start
        // has opened tuning.
        auto* timer = dynamic_cast<TQvGen4ManualTimer*>(Ch.Tuner.PollTimer());
        QVERIFY(timer && timer->Active());
        // The poll runs at once, without waiting for the timer's interval.
        timer->Fire();
    }
};

// The items are joined with '|', so a whole list compares as one string against the expected lists
// in the data functions. A box with no items gives an empty string.
QString Texts(const QComboBox* Box) {
    QStringList items;
    for (int i = 0; i < Box->count(); ++i) {
        items << Box->itemText(i);
    }
    return items.join(QLatin1Char('|'));
}

// Frequency words of the table the instrument's microcontroller plays for Out.
std::vector<std::uint32_t> TableWords(const TQvVirtualInstrument& Instr,
                                      const TQvOutputState& Out) {
    // Each table reading is four bytes in memory, with the first byte the most significant. For
    // example, the bytes 00 0F 42 40 make the word 1000000.
    std::vector<std::uint32_t> words;
    const auto& mem = Instr.State().McuMemory;
    // The bound is written as i + 3 < start + bytes, so no unsigned value is subtracted. A
    // TableBytes of 0 gives no words, and trailing bytes that do not fill a word are skipped.
    // TableStart is widened before the add. With TableBytes 276 the loop yields 69 words.
    for (std::size_t i = Out.IntMod.TableStart;
         i + 3 < std::size_t{Out.IntMod.TableStart} + Out.IntMod.TableBytes; i += 4) {
        words.push_back(std::uint32_t{mem[i]} << 24 | std::uint32_t{mem[i + 1]} << 16 |
                        std::uint32_t{mem[i + 2]} << 8 | mem[i + 3]);
    }
    return words;
}

// A page's whole view of its panel, over a bare generator: what the page asks for is recorded.
class TFakeContext final : public TQvPageContext {
public:
    // The fake context records each refusal text and counts each request for a write pass; its
    // other hooks do nothing. Page throws, so a page that tries to reach a sibling page fails the
    // test. The allowed ranges come from TframeCh's own statics, so the limits match the real
    // panel.
    TFakeContext(TQvGen4Channel& Ch, bool ChannelA) : FCh(Ch), FChannelA(ChannelA) {}

    TQvGen4Channel& Channel() const override { return FCh; }
    bool IsChannelA() const override { return FChannelA; }
    void Refuse(const QString& Notice) override { Notices << Notice; }
    void UpdateChannel() override { ++Passes; }
    void NoteEdited() override {}
    // The context always reports true here and ignores attempts to change that, so a page's change
    // handlers always run.
    bool ReactOnChange() const override { return true; }
    void SetReactOnChange(bool) override {}
    void ShowCarrier() override {}
    void WriteOtherSweep() override {}
    TQvModePage& Page(TQvPanelModes::TPage) override { throw std::logic_error("no panel"); }
    const TQvModePage* OtherPanelPage(TQvPanelModes::TPage) const override { return nullptr; }
    TQvAllowedRange FreqAllowed() const override { return TframeCh::FreqAllowed(); }
    TQvAllowedRange AmplAllowed() const override { return TframeCh::AmplAllowed(); }
    TQvAllowedRange PhaseAllowed() const override { return TframeCh::PhaseAllowed(); }

    // Every text the page passed to Refuse, in call order. The keying test expects exactly one.
    QStringList Notices;
    // The number of UpdateChannel requests. A change of option on a page is expected to raise it.
    int Passes = 0;

private:
    // The context holds a reference, so the channel must outlive it. In the tests, the generator
    // is a local that is declared before the contexts.
    TQvGen4Channel& FCh;
    bool FChannelA;
};

} // namespace

// Each slot builds its own TProgram, so no widget or instrument state carries over between tests.
// By the QtTest convention, a slot ending in _data supplies the rows for the slot of the same
// name.
class TestModePages : public QObject {
    Q_OBJECT
private slots:
    void RefusedModulationRateKeepsWhatRuns();
    void RangeItemsWriteTheirCodes_data();
    void RangeItemsWriteTheirCodes();
    void AdcReadingFormats_data();
    void AdcReadingFormats();
    void AdcButtonWritesTheCarrier_data();
    void AdcButtonWritesTheCarrier();
    void AdcButtonRefusalIsNamed();
    void ShapeCoefficient_data();
    void ShapeCoefficient();
    void SynthesizerMemoryDropsAmplitude();
    void CommaLocaleTakesEitherSeparator();
    void RefusedValuesAreNamed_data();
    void RefusedValuesAreNamed();
    void ExternalOptionsExcludeEachOther();
    void ChannelBHasNoChannelAOptions();
    void DuplexSelectsChannelBWithoutWriting();
    void OperatorSetsUpEachMode();
    void TabWalksEachPage_data();
    void TabWalksEachPage();
    void HelpOfEachPage_data();
    void HelpOfEachPage();
    void PagesWorkThroughTheirContextAlone();
};

// Each row gives the selector item, the parameter index, the range item chosen, the expected list
// of range texts, the caption of the label, and the type and scale code that both the model and
// the instrument must end up with.
void TestModePages::RangeItemsWriteTheirCodes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("caption"); // the range field's label (ADC label when tuning)
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("scale");
    const QString ampl = QStringLiteral("±12,5%|±25%|±50%");
    const QString phase = QStringLiteral("±5,5°|±11°|±22,5°|±45°|±90°");
    const QString freq = QStringLiteral("±92 Гц|±750 Гц|±6 кГц|±48 кГц|±190 кГц|±750 кГц");
    // These shorthands keep each row on one line. Tuning and external modulation share the same
    // range lists and differ only in their captions.
    const int tune = TframeCh::ItemTuner;
    const int ext = TframeCh::ItemExtMod;
    // The captions are kept as UTF-8 char pointers and turned into QString with fromUtf8 when each
    // row is added, because they hold Cyrillic text.
    struct TRow {
        const char* Name;
        int Mode, Parameter, Item;
        QString Items;
        const char* Caption;
        TQvGen4AFPModes Type;
        int Scale;
    };
    // Only some range items are listed for each page; for example, the external amplitude rows
    // cover ±25% alone. Rows with item 0 check that choosing the range already shown costs no
    // write.
    const TRow rows[] = {
        {"tuning amplitude ±12,5%", tune, 0, 0, ampl, "Амплитуда", QGAFPms_ampl, 18},
        {"tuning amplitude ±50%", tune, 0, 2, ampl, "Амплитуда", QGAFPms_ampl, 20},
        {"tuning phase ±5,5°", tune, 1, 0, phase, "Фаза", QGAFPms_phase, 15},
        {"tuning phase ±90°", tune, 1, 4, phase, "Фаза", QGAFPms_phase, 19},
        {"tuning frequency ±92 Гц", tune, 2, 0, freq, "Частота", QGAFPms_freq, 1},
        {"tuning frequency ±750 Гц", tune, 2, 1, freq, "Частота", QGAFPms_freq, 4},
        {"tuning frequency ±6 кГц", tune, 2, 2, freq, "Частота", QGAFPms_freq, 7},
        {"tuning frequency ±48 кГц", tune, 2, 3, freq, "Частота", QGAFPms_freq, 10},
        {"tuning frequency ±190 кГц", tune, 2, 4, freq, "Частота", QGAFPms_freq, 12},
        {"tuning frequency ±750 кГц", tune, 2, 5, freq, "Частота", QGAFPms_freq, 14},
        {"external amplitude ±25%", ext, 0, 1, ampl, "Глубина модуляции", QGAFPms_ampl, 19},
        {"external phase ±5,5°", ext, 1, 0, phase, "Девиация фазы", QGAFPms_phase, 15},
        {"external phase ±11°", ext, 1, 1, phase, "Девиация фазы", QGAFPms_phase, 16},
        {"external phase ±22,5°", ext, 1, 2, phase, "Девиация фазы", QGAFPms_phase, 17},
        {"external phase ±45°", ext, 1, 3, phase, "Девиация фазы", QGAFPms_phase, 18},
        {"external frequency ±92 Гц", ext, 2, 0, freq, "Девиация частоты", QGAFPms_freq, 1},
        {"external frequency ±750 кГц", ext, 2, 5, freq, "Девиация частоты", QGAFPms_freq, 14},
    };
    for (const TRow& r : rows) {
        // The row name is the first column, so a failure report names the mode, the parameter and
        // the range.
        QTest::newRow(r.Name) << r.Mode << r.Parameter << r.Item << r.Items
                              << QString::fromUtf8(r.Caption) << int(r.Type) << r.Scale;
    }
}

void TestModePages::RangeItemsWriteTheirCodes() {
    QFETCH(int, mode);
    QFETCH(int, parameter);
    QFETCH(int, item);
    QFETCH(QString, items);
    QFETCH(QString, caption);
    QFETCH(int, type);
    QFETCH(int, scale);
    TProgram p;
    // The tuning and external pages use different object names for the same two selectors, so the
    // flag picks the right pair.
    const bool tuning = mode == TframeCh::ItemTuner;
    // The channel is opened in the mode first, so that the later parameter and range changes are
    // written to a running output.
    p.Start(p.A(), mode);
    QComboBox* by = p.Combo(p.A(), tuning ? "cmbBox_TunerBy" : "cmbBox_ExtModBy");
    QComboBox* range = p.Combo(p.A(), tuning ? "cmbBox_TunerScale" : "cmbBox_ExtModScale");
    by->setCurrentIndex(parameter);
    // At this point the parameter has already been changed, so the range list compared here
    // belongs to the new parameter.
    QCOMPARE(Texts(range), items);
    // A new parameter starts with its narrowest range, written at once.
    QCOMPARE(range->currentIndex(), 0);
    // The count is taken after the parameter change, so only the write caused by the range choice
    // is counted.
    const int before = p.Wire.Cycles;
    range->setCurrentIndex(item);
    // QComboBox signals only when the index actually changes. Choosing item 0 while item 0 is
    // shown therefore gives no write and adds 0; any other item adds exactly one write.
    QCOMPARE(p.Wire.Cycles, before + (item != 0 ? 1 : 0));
    // The model's channel is checked here, and afterwards p.Out shows what the virtual instrument
    // holds, so both sides must agree on type and scale.
    const TQvGen4Channel& ch = p.Gen().ChA;
    if (tuning) {
        QCOMPARE(int(ch.Tuner.Type()), type);
        QCOMPARE(ch.Tuner.Scale(), scale);
        QCOMPARE(p.Label(p.A(), "lblADCparam")->text(), caption);
        QVERIFY(p.Out(QGCN_A).Tuning.Active);
        QCOMPARE(int(p.Out(QGCN_A).Tuning.Parameter), type);
        QCOMPARE(int(p.Out(QGCN_A).Tuning.Scale), scale);
    } else {
        QCOMPARE(int(ch.ExtModulation.Type()), type);
        QCOMPARE(ch.ExtModulation.Scale(), scale);
        QCOMPARE(p.Label(p.A(), "lblExtMod_ParamDeep")->text(), caption);
        QVERIFY(p.Out(QGCN_A).ExtMod.Running);
        QCOMPARE(int(p.Out(QGCN_A).ExtMod.Parameter), type);
        QCOMPARE(int(p.Out(QGCN_A).ExtMod.Scale), scale);
    }
    // No message box text was recorded while the ranges were changed.
    QVERIFY(p.Boxes.isEmpty());
}

void TestModePages::AdcReadingFormats_data() {
    QTest::addColumn<int>("parameter");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<double>("input"); // the ADC input, a fraction of full swing
    QTest::addColumn<QString>("shown");
    // The ADC input at 0 V: the instrument reports the carrier's own word.
    // 1.234568 MHz is word 13256072, read back as 1234568.0036 Hz.
    QTest::newRow("frequency, ±48 кГц in kHz") << 2 << 3 << "edtFreq"
                                               << "1.234568" << 0.0 << "1235 кГц";
    // The two widest frequency ranges show the reading in whole kHz. For example, 1234568.0036 Hz
    // becomes "1235 кГц".
    QTest::newRow("frequency, ±750 кГц in kHz") << 2 << 5 << "edtFreq"
                                                << "1.234568" << 0.0 << "1235 кГц";
    // The narrower frequency ranges keep the reading in whole Hz.
    QTest::newRow("frequency, ±6 кГц in Hz") << 2 << 2 << "edtFreq"
                                             << "1.234568" << 0.0 << "1234568 Гц";
    QTest::newRow("frequency, ±92 Гц in Hz") << 2 << 0 << "edtFreq"
                                             << "1.234568" << 0.0 << "1234568 Гц";
    // -6 dB is word 8210, read back as 50.11597 % = -6.0005 dB.
    QTest::newRow("level") << 0 << 0 << "edtAmpl"
                           << "-6" << 0.0 << "-6 dB";
    // Full scale is word 16383, read back as 99.9999996 %: "0 dB", not "-0 dB". (The operator
    // is asked about the over-modulation first and declines.)
    QTest::newRow("full-scale level") << 0 << 0 << "edtAmpl"
                                      << "0" << 0.0 << "0 dB";
    // 123.456° is word 5619, read back as 123.46436°.
    QTest::newRow("phase") << 1 << 2 << "edtPhase"
                           << "123.456" << 0.0 << "123.46 °";
}

// The parameter and range are chosen before the output is opened. The first poll then formats the
// reading for the chosen range.
void TestModePages::AdcReadingFormats() {
    QFETCH(int, parameter);
    QFETCH(int, item);
    QFETCH(QString, field);
    QFETCH(QString, carrier);
    QFETCH(double, input);
    QFETCH(QString, shown);
    TProgram p;
    // The ADC input is set before anything starts, so the first poll already reads it.
    p.Instr->SetAdcInput(QvConstantInput(input));
    QWidget* f = p.Find<QWidget>(&p.A(), field.toLatin1().constData());
    // The level field is a combo box, while frequency and phase are line edits, so the carrier is
    // typed into whichever kind was found.
    if (auto* combo = qobject_cast<QComboBox*>(f)) {
        combo->setCurrentText(carrier);
    } else {
        qobject_cast<QLineEdit*>(f)->setText(carrier);
    }
    p.Combo(p.A(), "cmbBox_TunerBy")->setCurrentIndex(parameter);
    p.Combo(p.A(), "cmbBox_TunerScale")->setCurrentIndex(item);
    p.Start(p.A(), TframeCh::ItemTuner);
    QLineEdit* adc = p.Edit(p.A(), "edtADCvalue");
    // The reading field must be visible once tuning runs, or the text compared below would never
    // be seen.
    QVERIFY(adc->isVisible());
    p.Poll(p.Gen().ChA);
    QCOMPARE(adc->text(), shown);
    // Only the full-scale row, whose carrier is "0", records a box: the over-modulation question
    // mentioned in its data row.
    QCOMPARE(p.Boxes.size(), carrier == QStringLiteral("0") ? 1 : 0);
}

// The value column is the model's property, in the model's units: frequency in kHz, phase in
// degrees, level in percent. The shown column is the text the carrier field holds afterwards.
void TestModePages::AdcButtonWritesTheCarrier_data() {
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<double>("value"); // the channel's property after the button
    QTest::addColumn<QString>("shown");
    QTest::addColumn<quint32>("word"); // the carrier word the instrument then holds
    // The reading, not rounded: 1234568.0035657643 Hz; the field shows it to its 1 Hz.
    QTest::newRow("frequency") << 2 << "edtFreq"
                               << "1.234568" << 1234.5680035657642 << "1.234568"
                               << quint32(13256072);
    // 123.4643557497° rounded to 0.001.
    QTest::newRow("phase") << 1 << "edtPhase"
                           << "123.456" << 123.464 << "123.464" << quint32(5619);
    // 50.1159665916 %, not rounded.
    QTest::newRow("level") << 0 << "edtAmpl"
                           << "-6" << 50.1159665916 << "-6" << quint32(8210);
}

// The flow is: set the carrier, tune it, poll once, then press the button in the reading field.
// The reading must then become the new carrier in the model, in its field, and in the instrument's
// word.
void TestModePages::AdcButtonWritesTheCarrier() {
    QFETCH(int, parameter);
    QFETCH(QString, field);
    QFETCH(QString, carrier);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QFETCH(quint32, word);
    TProgram p;
    // With the ADC input at 0, the reading is the carrier's own word read back, so the button
    // writes almost the same carrier.
    p.Instr->SetAdcInput(QvConstantInput(0));
    QWidget* f = p.Find<QWidget>(&p.A(), field.toLatin1().constData());
    if (auto* combo = qobject_cast<QComboBox*>(f)) {
        combo->setCurrentText(carrier);
    } else {
        qobject_cast<QLineEdit*>(f)->setText(carrier);
    }
    p.Combo(p.A(), "cmbBox_TunerBy")->setCurrentIndex(parameter);
    p.Start(p.A(), TframeCh::ItemTuner);
    p.Poll(p.Gen().ChA);
    // The count is taken after the poll, so the single write expected is the button's write.
    const int before = p.Wire.Cycles;
    // The button inside the reading's field, pressed from the keyboard.
    QLineEdit* adc = p.Edit(p.A(), "edtADCvalue");
    adc->setFocus();
    // Space on the focused reading field presses the button that sits inside it.
    QTest::keyClick(adc, Qt::Key_Space);
    QCOMPARE(p.Wire.Cycles, before + 1);
    const TQvGen4Channel& ch = p.Gen().ChA;
    // The parameter index 2, 1 or 0 selects frequency, phase or level, in the same order as
    // cmbBox_TunerBy.
    const double got = parameter == 2   ? ch.Frequency()
                       : parameter == 1 ? ch.Phase()
                                        : ch.Amplitude();
    // The tolerance is 1e-9. On failure, the actual value is printed with 17 significant digits,
    // so a rounding difference is visible.
    QVERIFY2(std::abs(got - value) < 1e-9, qPrintable(QString::number(got, 'g', 17)));
    // For the level, a cast of the edtAmpl combo box to QLineEdit would give null, so its current
    // text is read from the combo instead.
    const QString text =
        parameter == 0 ? p.A().edtAmpl->currentText() : qobject_cast<QLineEdit*>(f)->text();
    QCOMPARE(text, shown);
    const TQvOutputState& out = p.Out(QGCN_A);
    QCOMPARE(parameter == 2 ? out.FreqWord : parameter == 1 ? out.PhaseWord : out.AmplWord, word);
    QVERIFY(p.Boxes.isEmpty());
}

// The refused reading must leave the carrier as it was and name the allowed range in the status
// bar, not in a box.
void TestModePages::AdcButtonRefusalIsNamed() {
    TProgram p;
    // 0.4 MHz tuned down by the full ±750 kHz: the reading wraps round to about 399.6 MHz.
    p.Instr->SetAdcInput(QvConstantInput(-1));
    p.A().edtFreq->setText(QStringLiteral("0.4"));
    p.Combo(p.A(), "cmbBox_TunerBy")->setCurrentIndex(2);
    p.Combo(p.A(), "cmbBox_TunerScale")->setCurrentIndex(5);
    p.Start(p.A(), TframeCh::ItemTuner);
    p.Poll(p.Gen().ChA);
    QLineEdit* adc = p.Edit(p.A(), "edtADCvalue");
    // The widest range shows the reading in kHz, as in AdcReadingFormats.
    QVERIFY(adc->text().endsWith(QStringLiteral(" кГц")));
    adc->setFocus();
    QTest::keyClick(adc, Qt::Key_Space);
    // The model keeps frequency in kHz (the 1.234568 MHz field reads as 1234.568…), so 400.0 is
    // the 0.4 MHz that was typed, left unchanged.
    QCOMPARE(p.Gen().ChA.Frequency(), 400.0);
    QCOMPARE(p.A().edtFreq->text(), QStringLiteral("0.4"));
    QCOMPARE(p.Status(), QStringLiteral("Несущая частота: допустимо от 0.4 до 200 МГц"));
    QVERIFY(p.Boxes.isEmpty());
}

// A rectangle's coefficient is typed as a duty ratio and stored as its reciprocal: 4 is stored as
// 0.25 and 10 as 0.1. Out-of-range values reset to 1 for a rectangle and to 0.5 for a triangle.
// The high column counts table words above the carrier: 172 × 0.25 = 43 for the ratio 4, and all
// 172 for the ratio 1.
void TestModePages::ShapeCoefficient_data() {
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("cc");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("high"); // readings above the carrier of 172 (Fm 1 kHz), -1: not counted
    QTest::newRow("rectangle 4") << 2 << "4" << 0.25 << "4"
                                 << "" << 43;
    QTest::newRow("rectangle 20 resets to 1") << 2 << "20" << 1.0 << "1"
                                              << "Скважность: допустимо от 1 до 10" << 172;
    QTest::newRow("rectangle 0.5 resets to 1") << 2 << "0.5" << 1.0 << "1"
                                               << "Скважность: допустимо от 1 до 10" << 172;
    QTest::newRow("rectangle 10") << 2 << "10" << 0.1 << "10"
                                  << "" << -1;
    QTest::newRow("triangle 1.5 resets to 0.5") << 1 << "1.5" << 0.5 << "0.5"
                                                << "Коэффициент: допустимо от 0 до 1" << -1;
    QTest::newRow("triangle 0.3") << 1 << "0.3" << 0.3 << "0.3"
                                  << "" << -1;
}

// The function is chosen on the running internal-modulation page. The typed coefficient then goes
// through a write pass, and the model, the field, the status bar and, for counted rows, the
// instrument's table are all compared.
void TestModePages::ShapeCoefficient() {
    QFETCH(int, function);
    QFETCH(QString, typed);
    QFETCH(double, cc);
    QFETCH(QString, shown);
    QFETCH(QString, notice);
    QFETCH(int, high);
    TProgram p;
    p.Start(p.A(), TframeCh::ItemIntMod);
    QComboBox* func = p.Combo(p.A(), "cmbBox_IntModFunc");
    QLineEdit* duty = p.Edit(p.A(), "edtIntMod_OffDuty");
    QLabel* dutyLabel = p.Label(p.A(), "lblIntMod_OffDuty");
    // The default function is a sine, so the field starts hidden.
    QVERIFY(duty->isHidden()); // a sine has no coefficient
    func->setCurrentIndex(function);
    // Choosing a triangle or a rectangle must show both the field and its label.
    QVERIFY(!duty->isHidden() && !dutyLabel->isHidden());
    QCOMPARE(dutyLabel->text(),
             function == 1 ? QStringLiteral("Коэффициент") : QStringLiteral("Скважность"));
    p.TypeAndUpdate(duty, typed);
    const TQvGen4IntModulation& mod = p.Gen().ChA.IntModulation;
    QCOMPARE(int(mod.MathFuncType()), function);
    // The stored coefficient is compared within 1e-12, because reciprocals such as 0.1 are not
    // exact in binary.
    QVERIFY2(std::abs(mod.CC() - cc) < 1e-12, qPrintable(QString::number(mod.CC())));
    QCOMPARE(duty->text(), shown);
    QCOMPARE(p.Status(), notice);
    // A row with a high value of -1 skips the table check.
    if (high >= 0) {
        // Frequency modulation by 100 Hz around 1 MHz: 172 readings, the high ones above.
        const auto words = TableWords(*p.Instr, p.Out(QGCN_A));
        QCOMPARE(words.size(), std::size_t{172});
        // The carrier word is the output's own frequency word. A table word counts as high only
        // when it lies strictly above it.
        const std::uint32_t carrier = p.Out(QGCN_A).FreqWord;
        QCOMPARE(int(std::count_if(words.begin(), words.end(),
                                   [&](std::uint32_t w) { return w > carrier; })),
                 high);
        QVERIFY(p.Out(QGCN_A).IntMod.Running);
    }
    QVERIFY(p.Boxes.isEmpty());
}

// The memory choice changes the offered parameters, the fields shown and the generator's mode. The
// selector keeps the right items and index in each direction.
void TestModePages::SynthesizerMemoryDropsAmplitude() {
    TProgram p;
    TQvGen4Channel& ch = p.Gen().ChA;
    QComboBox* by = p.Combo(p.A(), "cmbBox_IntModBy");
    QLabel* minLabel = p.Label(p.A(), "lblIntMod_RdsCntMin");
    QLineEdit* minEdit = p.Edit(p.A(), "edtIntMod_RdsCntMin");
    QCheckBox* duplex = p.Check(p.A(), "chBox_IntModDuplexAB");
    // Before any output is on, the microcontroller memory is selected and all three parameters are
    // offered.
    QCOMPARE(Texts(by), QStringLiteral("Частота|Фаза|Амплитуда"));
    // The minimum reading count belongs to the synthesizer memory alone, so it starts hidden,
    // while the duplex option is shown.
    QVERIFY(minLabel->isHidden() && minEdit->isHidden());
    QVERIFY(!duplex->isHidden());
    p.Start(p.A(), TframeCh::ItemIntMod);
    by->setCurrentIndex(2);
    // At this point amplitude is selected, and the page has switched its caption, unit and default
    // depth to amplitude.
    QCOMPARE(p.Label(p.A(), "lblIntMod_ParamDeep")->text(), QStringLiteral("Глубина модуляции"));
    QCOMPARE(p.Label(p.A(), "lblIntMod_ParamDeepDim")->text(), QStringLiteral("%"));
    QCOMPARE(p.Edit(p.A(), "edtIntMod_DeepParam")->text(), QStringLiteral("50"));
    QCOMPARE(ch.Mode(), QGMdC_IntModulation);
    QCOMPARE(ch.IntModulation.Type(), QGAFPms_ampl);
    QCOMPARE(p.Out(QGCN_A).IntMod.Parameter, QGAFPms_ampl);
    // The reading count of the amplitude table, as the page computes it.
    QCOMPARE(p.Label(p.A(), "lblIntMod_RdsCnt")->text(), QStringLiteral("307"));

    // The synthesizer memory: frequency instead of amplitude, in one write pass.
    const int before = p.Wire.Cycles;
    // The mouse click switches the memory choice to the synthesizer.
    QTest::mouseClick(p.Radio(p.A(), "rdBtnIntMod_ramDDS"), Qt::LeftButton, {}, QPoint(6, 6));
    // Leaving amplitude and changing the memory must together cost a single write.
    QCOMPARE(p.Wire.Cycles, before + 1);
    // Amplitude is no longer offered, so the selector falls back to index 0, frequency.
    QCOMPARE(Texts(by), QStringLiteral("Частота|Фаза"));
    QCOMPARE(by->currentIndex(), 0);
    QCOMPARE(p.Label(p.A(), "lblIntMod_ParamDeep")->text(), QStringLiteral("Девиация частоты"));
    QCOMPARE(p.Label(p.A(), "lblIntMod_ParamDeepDim")->text(), QStringLiteral("кГц"));
    // The keying object's deviation, 1000 Hz.
    QCOMPARE(p.Edit(p.A(), "edtIntMod_DeepParam")->text(), QStringLiteral("1"));
    // The two fields swap: the minimum count appears and the duplex option hides.
    QVERIFY(!minLabel->isHidden() && !minEdit->isHidden());
    QVERIFY(duplex->isHidden());
    QCOMPARE(ch.Mode(), QGMdC_DDSMod);
    QCOMPARE(ch.DDSMod.Mode(), QGTMs_User);
    QCOMPARE(ch.DDSMod.Type(), QGAFPms_freq);
    // 1 kHz from the synthesizer memory: 1000 readings of 10 ns steps (a half period of a sine).
    QCOMPARE(p.Label(p.A(), "lblIntMod_RdsCnt")->text(), QStringLiteral("1000"));
    QCOMPARE(p.Out(QGCN_A).Mode(), TQvOutputMode::MemoryTable);
    QVERIFY(p.Out(QGCN_A).MemoryEnabled());
    // The table drives frequency, not phase.
    QVERIFY(!p.Out(QGCN_A).MemoryToPhase());

    // A smaller minimum is taken by the next write pass.
    p.TypeAndUpdate(minEdit, QStringLiteral("64"));
    // After the update, the model holds the typed minimum of 64.
    QCOMPARE(ch.DDSMod.ReadingsCntMin(), 64);

    // And back: amplitude is offered again, at the end of the list.
    QTest::mouseClick(p.Radio(p.A(), "rdBtnIntMod_ramMK"), Qt::LeftButton, {}, QPoint(6, 6));
    // Back on microcontroller memory, the selector stays on frequency rather than returning to the
    // amplitude chosen before.
    QCOMPARE(Texts(by), QStringLiteral("Частота|Фаза|Амплитуда"));
    QCOMPARE(by->currentIndex(), 0);
    QVERIFY(minLabel->isHidden() && minEdit->isHidden());
    QVERIFY(!duplex->isHidden());
    QCOMPARE(ch.Mode(), QGMdC_IntModulation);
    // The internal modulation type follows the selector's frequency, not the earlier amplitude.
    QCOMPARE(ch.IntModulation.Type(), QGAFPms_freq);
    QCOMPARE(p.Out(QGCN_A).Mode(), TQvOutputMode::IntModulation);
    QVERIFY(p.Boxes.isEmpty());
}

// A modulation rate the divider cannot reach: refused before anything is sent, the output
// keeps its modulation, and the panel shows the rate that runs, not the one typed.
void TestModePages::RefusedModulationRateKeepsWhatRuns() {
    // Both channels are started, so the outputs snapshot holds two running modulations that must
    // both survive the refusal.
    TProgram p;
    p.Start(p.A(), TframeCh::ItemIntMod);
    p.Start(p.B(), TframeCh::ItemIntMod);
    QCOMPARE(p.Out(QGCN_A).Mode(), TQvOutputMode::IntModulation);
    // The snapshot of all outputs and the frame count are taken before typing. Equality afterwards
    // proves that nothing was sent.
    const QJsonObject before = p.Snapshot()[QStringLiteral("outputs")].toObject();
    const std::uint64_t frames = p.Instrument().FrameCount();
    QLineEdit* fm = p.Edit(p.A(), "edt_IntModFm");
    // The field is in kHz, so "0,001" asks for 1 Hz.
    p.TypeAndUpdate(fm, QStringLiteral("0,001")); // 1 Hz
    // The divider refusal is the one case in this file that raises a box, and it must be the only
    // box.
    QCOMPARE(p.Boxes, QStringList{QStringLiteral("Переполнение делителя! (> FF80 или > FF00 )")});
    QCOMPARE(p.Instrument().FrameCount(), frames);
    QCOMPARE(p.Snapshot()[QStringLiteral("outputs")].toObject(), before);
    // The model keeps 1000 Hz, the rate that runs, and the field shows it back as 1 kHz.
    QCOMPARE(p.Gen().ChA.IntModulation.Fm(), 1000);
    QCOMPARE(fm->text(), QStringLiteral("1"));
    QVERIFY(p.A().chBox_ChOpen->isChecked());
    QCOMPARE(p.A().cmbBoxChMode->currentIndex(), int(TframeCh::ItemIntMod));
}

void TestModePages::CommaLocaleTakesEitherSeparator() {
    // The Russian locale is held by ru for the rest of the test, so the system decimal separator
    // is a comma.
    TQvLocaleScope ru(QLocale(QLocale::Russian, QLocale::Russia));
    TProgram p;
    p.Start(p.A(), TframeCh::ItemIntMod);
    // A triangle is chosen, so the coefficient field appears and its limits are 0 to 1.
    p.Combo(p.A(), "cmbBox_IntModFunc")->setCurrentIndex(1);
    // A point typed where the system writes a comma: the field is normalised when left, so
    // the write pass reads it.
    QLineEdit* fm = p.Edit(p.A(), "edt_IntModFm");
    // The rate is typed without an update. The next field's setFocus takes the focus away, which
    // normalises the text before the write pass reads it.
    fm->setFocus();
    fm->selectAll();
    QTest::keyClicks(fm, QStringLiteral("2.5"));
    p.TypeAndUpdate(p.Edit(p.A(), "edtIntMod_OffDuty"), QStringLiteral("1.5"));
    // 2.5 kHz is stored as 2500 Hz. The field then shows it with the locale's comma.
    QCOMPARE(p.Gen().ChA.IntModulation.Fm(), 2500);
    QCOMPARE(fm->text(), QStringLiteral("2,5"));
    // The typed 1.5 is outside 0 to 1, so it resets to 0.5, as in ShapeCoefficient. The field
    // shows this with a comma and the status bar names the range.
    QCOMPARE(p.Gen().ChA.IntModulation.CC(), 0.5);
    QCOMPARE(p.Edit(p.A(), "edtIntMod_OffDuty")->text(), QStringLiteral("0,5"));
    QCOMPARE(p.Status(), QStringLiteral("Коэффициент: допустимо от 0 до 1"));
    QVERIFY(p.Boxes.isEmpty());
}

// The dds flag switches to synthesizer memory before typing. The parameter selects the item of
// cmbBox_IntModBy; the shown column is the text left in the field, and an empty notice means the
// status bar stays clear.
void TestModePages::RefusedValuesAreNamed_data() {
    QTest::addColumn<bool>("dds");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("notice");
    QTest::newRow("modulation frequency above 20 kHz")
        << false << 0 << "edt_IntModFm"
        << "25"
        << "1"
        << "Частота модуляции: допустимо от 0.001 до 20 кГц";
    QTest::newRow("modulation frequency below 1 Hz")
        << false << 0 << "edt_IntModFm"
        << "0.0005"
        << "1"
        << "Частота модуляции: допустимо от 0.001 до 20 кГц";
    QTest::newRow("phase deviation above 180°") << false << 1 << "edtIntMod_DeepParam"
                                                << "181"
                                                << "90"
                                                << "Девиация фазы: допустимо от 0 до 180 °";
    QTest::newRow("depth above 100 %") << false << 2 << "edtIntMod_DeepParam"
                                       << "101"
                                       << "50"
                                       << "Глубина модуляции: допустимо от 0 до 100 %";
    // In microcontroller memory the depth "25,7" is kept as 25, with no notice.
    QTest::newRow("accepted depth") << false << 2 << "edtIntMod_DeepParam"
                                    << "25,7"
                                    << "25"
                                    << "";
    // In synthesizer memory the rate limits become 0.2 to 1500 kHz.
    QTest::newRow("synthesizer memory: modulation frequency below 0.2 kHz")
        << true << 0 << "edt_IntModFm"
        << "0.1"
        << "1"
        << "Частота модуляции: допустимо от 0.2 до 1500 кГц";
    // An out-of-range minimum count resets to 32, not to either limit.
    QTest::newRow("synthesizer memory: minimum count above 1024")
        << true << 0 << "edtIntMod_RdsCntMin"
        << "2000"
        << "32"
        << "Минимум: допустимо от 16 до 1024";
    // In synthesizer memory a fractional deviation survives, unlike the depth in the "accepted
    // depth" row.
    QTest::newRow("synthesizer memory: fractional deviation kept")
        << true << 1 << "edtIntMod_DeepParam"
        << "45.5"
        << "45.5"
        << "";
}

void TestModePages::RefusedValuesAreNamed() {
    QFETCH(bool, dds);
    QFETCH(int, parameter);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, notice);
    TProgram p;
    p.Start(p.A(), TframeCh::ItemIntMod);
    if (dds) {
        // The memory is chosen before the parameter, because the synthesizer list has no amplitude
        // item.
        p.Radio(p.A(), "rdBtnIntMod_ramDDS")->click();
    }
    p.Combo(p.A(), "cmbBox_IntModBy")->setCurrentIndex(parameter);
    // Any message left from starting is cleared, so rows that expect no notice compare against an
    // empty status bar.
    p.Main->statusBar()->clearMessage();
    QLineEdit* edit = p.Edit(p.A(), field.toLatin1().constData());
    p.TypeAndUpdate(edit, typed);
    // The field shows what the channel kept; the status bar says why a value vanished.
    QCOMPARE(edit->text(), shown);
    QCOMPARE(p.Status(), notice);
    QVERIFY(p.Boxes.isEmpty());
}

// The two channel-A options exclude each other. AB1 also takes over channel B, and outside
// external modulation neither option stays checked.
void TestModePages::ExternalOptionsExcludeEachOther() {
    TProgram p;
    TQvGen4& gen = p.Gen();
    QCheckBox* a12 = p.Check(p.A(), "chBox_ExtModA12");
    QCheckBox* ab1 = p.Check(p.A(), "chBox_ExtModAB1");
    // Broken into two lines to fit the panel.
    QCOMPARE(a12->text().replace('\n', ' '),
             QStringLiteral("Модуляция суммой сигналов со входов 1 и 2"));
    QCOMPARE(ab1->text().replace('\n', ' '),
             QStringLiteral("Модуляция с внешнего входа 1 каналов A и B"));
    QCOMPARE(a12->accessibleName(), QStringLiteral("Модуляция суммой сигналов со входов 1 и 2"));
    p.Start(p.A(), TframeCh::ItemExtMod);
    QCOMPARE(gen.ChA.Mode(), QGMdC_ExtModulation);
    // With no option checked, the instrument's external modulation runs in the Single form.
    QCOMPARE(p.Out(QGCN_A).ExtMod.Form, TQvStartForm::Single);

    QTest::mouseClick(a12, Qt::LeftButton, {}, QPoint(6, 6));
    QVERIFY(a12->isChecked());
    QCOMPARE(gen.ChA.Mode(), QGMdC_ExtModulationA12);
    QCOMPARE(p.Out(QGCN_A).ExtMod.Form, TQvStartForm::A12);

    // The other option takes over: the first is unchecked, channel B follows channel A.
    QTest::mouseClick(ab1, Qt::LeftButton, {}, QPoint(6, 6));
    // Checking AB1 unchecks A12 and puts both channels into the AB1 mode.
    QVERIFY(ab1->isChecked());
    QVERIFY(!a12->isChecked());
    QCOMPARE(gen.ChA.Mode(), QGMdC_ExtModulationAB1);
    QCOMPARE(gen.ChB.Mode(), QGMdC_ExtModulationAB1);
    QCOMPARE(p.Out(QGCN_A).ExtMod.Form, TQvStartForm::AB1);
    // Channel B's panel is opened and switched to external modulation, and its selector is locked
    // while B follows A.
    QVERIFY(p.B().chBox_ChOpen->isChecked());
    QCOMPARE(p.B().cmbBoxChMode->currentIndex(), int(TframeCh::ItemExtMod));
    QVERIFY(!p.B().cmbBoxChMode->isEnabled());

    // Unchecked: channel A alone again, channel B's selector free.
    QTest::mouseClick(ab1, Qt::LeftButton, {}, QPoint(6, 6));
    // With AB1 unchecked, channel A returns to plain external modulation and channel B's selector
    // is enabled again.
    QCOMPARE(gen.ChA.Mode(), QGMdC_ExtModulation);
    QVERIFY(p.B().cmbBoxChMode->isEnabled());

    // Outside external modulation the options never stay checked.
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemNone);
    // With the mode set to none, a click on A12 does not leave it checked, and the channel stays
    // in plain generation.
    QTest::mouseClick(a12, Qt::LeftButton, {}, QPoint(6, 6));
    QVERIFY(!a12->isChecked());
    QCOMPARE(gen.ChA.Mode(), QGMdC_gen);
    QVERIFY(p.Boxes.isEmpty());
}

void TestModePages::ChannelBHasNoChannelAOptions() {
    TProgram p;
    TQvGen4& gen = p.Gen();
    // All three channel-A options exist on both panels, but only channel A shows them.
    for (const char* name : {"chBox_ExtModA12", "chBox_ExtModAB1", "chBox_IntModDuplexAB"}) {
        QVERIFY2(p.Check(p.B(), name)->isHidden(), name);
        QVERIFY2(!p.Check(p.A(), name)->isHidden(), name);
    }
    // The external options on channel B are also disabled, not only hidden.
    QVERIFY(!p.Check(p.B(), "chBox_ExtModA12")->isEnabled());
    QVERIFY(!p.Check(p.B(), "chBox_ExtModAB1")->isEnabled());
    // Channel B's memory choice never shows the duplex option either.
    p.Radio(p.B(), "rdBtnIntMod_ramDDS")->click();
    p.Radio(p.B(), "rdBtnIntMod_ramMK")->click();
    QVERIFY(p.Check(p.B(), "chBox_IntModDuplexAB")->isHidden());

    // Channel B external: its own parameter and range.
    p.Start(p.B(), TframeCh::ItemExtMod);
    // Choosing phase on channel B writes phase with scale code 15, the narrowest phase range, the
    // same code as the "external phase ±5,5°" row.
    p.Combo(p.B(), "cmbBox_ExtModBy")->setCurrentIndex(1);
    QCOMPARE(gen.ChB.Mode(), QGMdC_ExtModulation);
    QCOMPARE(gen.ChB.ExtModulation.Type(), QGAFPms_phase);
    QCOMPARE(gen.ChB.ExtModulation.Scale(), 15);

    // Following channel A from input 1, its page writes nothing.
    p.Start(p.A(), TframeCh::ItemExtMod);
    // Checking AB1 on channel A makes channel B follow channel A's input 1.
    p.Check(p.A(), "chBox_ExtModAB1")->click();
    QCOMPARE(gen.ChB.Mode(), QGMdC_ExtModulationAB1);
    // While following, changing channel B's parameter to amplitude and forcing its write pass
    // leaves its mode, type and scale as they were.
    p.Combo(p.B(), "cmbBox_ExtModBy")->setCurrentIndex(2);
    p.B().UpdateGenChannel();
    QCOMPARE(gen.ChB.Mode(), QGMdC_ExtModulationAB1);
    QCOMPARE(gen.ChB.ExtModulation.Type(), QGAFPms_phase);
    QCOMPARE(gen.ChB.ExtModulation.Scale(), 15);
    QCOMPARE(p.Out(QGCN_B).ExtMod.Form, TQvStartForm::AB1);
    QVERIFY(p.Boxes.isEmpty());
}

void TestModePages::DuplexSelectsChannelBWithoutWriting() {
    TProgram p;
    TQvGen4& gen = p.Gen();
    // Channel B is opened with no mode, so its output is a plain sine.
    p.Start(p.B(), TframeCh::ItemNone);
    QCheckBox* duplex = p.Check(p.A(), "chBox_IntModDuplexAB");
    // The click on the duplex option comes while channel A's output is off. Only starting channel
    // A's internal modulation turns the generator's duplex option on.
    duplex->click(); // the output is off: nothing is written yet
    QVERIFY(!gen.Options.EnableDuplexIntMod());
    p.Start(p.A(), TframeCh::ItemIntMod);
    QVERIFY(gen.Options.EnableDuplexIntMod());
    // Channel B's selector follows, its channel does not.
    QCOMPARE(p.B().cmbBoxChMode->currentIndex(), int(TframeCh::ItemIntMod));
    // Channel B's page stack shows the internal-modulation page, found here by its object name.
    QCOMPARE(p.B().pgCtrlChModes->currentWidget()->objectName(), QStringLiteral("tabSh_IntMod"));
    QCOMPARE(gen.ChB.Mode(), QGMdC_gen);
    // Channel B's output stays on and plays the plain sine until the next write pass.
    QVERIFY(p.Out(QGCN_B).On);
    QCOMPARE(p.Out(QGCN_B).Mode(), TQvOutputMode::Sine);

    // "Обновить" writes channel B too: both play channel A's table.
    QTest::mouseClick(p.Main->btnGenUpdate, Qt::LeftButton);
    // After the update, channel B runs internal modulation and the instrument starts channel A's
    // table in the Duplex form.
    QCOMPARE(gen.ChB.Mode(), QGMdC_IntModulation);
    QCOMPARE(p.Out(QGCN_A).IntMod.Form, TQvStartForm::Duplex);
    QVERIFY(p.Out(QGCN_A).IntMod.Running);

    // Channel B's own write never moves channel A's selector.
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemNone);
    // Changing channel B's function triggers B's write, and that write must leave channel A's
    // selector at none.
    p.Combo(p.B(), "cmbBox_IntModFunc")->setCurrentIndex(1);
    QCOMPARE(p.A().cmbBoxChMode->currentIndex(), int(TframeCh::ItemNone));
    QCOMPARE(gen.ChB.Mode(), QGMdC_IntModulation);
    QVERIFY(p.Boxes.isEmpty());
}

void TestModePages::OperatorSetsUpEachMode() {
    // Keys and clicks only: choose the mode, switch the output on, type, press "Обновить".
    TProgram p;
    TframeCh& a = p.A();
    // Arrow keys move the selector one item per press, in whichever direction reaches Item, so the
    // current mode may lie above or below the target.
    auto chooseMode = [&](int Item) {
        a.cmbBoxChMode->setFocus();
        while (a.cmbBoxChMode->currentIndex() < Item) {
            QTest::keyClick(a.cmbBoxChMode, Qt::Key_Down);
        }
        while (a.cmbBoxChMode->currentIndex() > Item) {
            QTest::keyClick(a.cmbBoxChMode, Qt::Key_Up);
        }
    };
    // Unlike TypeAndUpdate, this only types into the field. The update comes from a separate click
    // or from Enter.
    auto type = [&](QLineEdit* Field, const QString& Text) {
        Field->setFocus();
        Field->selectAll();
        QTest::keyClicks(Field, Text);
    };
    // The output is switched on once, before any mode is chosen. Each later mode change happens on
    // a running output.
    QTest::mouseClick(a.chBox_ChOpen, Qt::LeftButton, {}, QPoint(8, 8));

    // Manual tuning of the phase, ±45°.
    chooseMode(TframeCh::ItemTuner);
    QComboBox* tunerBy = p.Combo(a, "cmbBox_TunerBy");
    tunerBy->setFocus();
    // One Down from frequency's neighbour at index 0 selects index 1, phase.
    QTest::keyClick(tunerBy, Qt::Key_Down);
    QComboBox* tunerScale = p.Combo(a, "cmbBox_TunerScale");
    tunerScale->setFocus();
    // Three Downs from ±5,5° reach item 3, ±45°. Its scale code 18 matches the "external phase
    // ±45°" row.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(tunerScale, Qt::Key_Down);
    }
    type(a.edtPhase, QStringLiteral("30"));
    QTest::mouseClick(p.Main->btnGenUpdate, Qt::LeftButton);
    // The output state is bound once as a reference and read again after each later step, so each
    // check sees what the instrument holds at that moment.
    const TQvOutputState& out = p.Out(QGCN_A);
    QCOMPARE(out.Mode(), TQvOutputMode::Tuning);
    QCOMPARE(out.Tuning.Parameter, QGAFPms_phase);
    QCOMPARE(int(out.Tuning.Scale), 18);
    QCOMPARE(int(out.Centre16()), 1365); // 30° is phase word 1365

    // Internal modulation of the frequency by a 2.5 kHz triangle, ±20 kHz.
    chooseMode(TframeCh::ItemIntMod);
    QComboBox* func = p.Combo(a, "cmbBox_IntModFunc");
    func->setFocus();
    // One Down from sine selects index 1, the triangle.
    QTest::keyClick(func, Qt::Key_Down);
    type(p.Edit(a, "edt_IntModFm"), QStringLiteral("2,5")); // the comma is normalised
    type(p.Edit(a, "edtIntMod_DeepParam"), QStringLiteral("20"));
    // The point typed here needs no normalising in the default locale. On Enter, 0.25 is kept as a
    // triangle coefficient within 0 to 1.
    type(p.Edit(a, "edtIntMod_OffDuty"), QStringLiteral("0.25"));
    QTest::keyClick(p.Edit(a, "edtIntMod_OffDuty"), Qt::Key_Return); // Enter is "Обновить"
    const TQvGen4IntModulation& mod = p.Gen().ChA.IntModulation;
    QCOMPARE(mod.Fm(), 2500);
    QCOMPARE(mod.dF(), 20000);
    QCOMPARE(mod.MathFuncType(), QMFT_triangle);
    QCOMPARE(mod.CC(), 0.25);
    // The comma typed into the rate field shows as a point after normalising.
    QCOMPARE(p.Edit(a, "edt_IntModFm")->text(), QStringLiteral("2.5"));
    QCOMPARE(out.Mode(), TQvOutputMode::IntModulation);
    QVERIFY(out.IntMod.Running);
    QCOMPARE(out.IntMod.Parameter, QGAFPms_freq);
    // 88473600 / (2500 × 512) = 69 readings of 4 bytes; 65536 − ceil(88473600 / 172500).
    QCOMPARE(int(out.IntMod.TableBytes), 69 * 4);
    // The divider uses the reading rate: 2500 × 69 = 172500. 88473600 / 172500 ≈ 512.9 rounds up
    // to 513, and 65536 − 513 = 65023.
    QCOMPARE(int(out.IntMod.Divider), 65023);
    QCOMPARE(p.Label(a, "lblIntMod_RdsCnt")->text(), QStringLiteral("69"));
    const auto words = TableWords(*p.Instr, out);
    // The span between the smallest and largest table word measures the deviation the instrument
    // plays.
    const auto [lo, hi] = std::minmax_element(words.begin(), words.end());
    // ±20 kHz around 1 MHz: 40 kHz are 429497 words; the 69 readings miss the peaks a little.
    const std::uint32_t span = *hi - *lo;
    // The span must not exceed the full ±20 kHz of 429497 words, and must come within about 2% of
    // it.
    QVERIFY2(span > 420000 && span <= 429497, qPrintable(QString::number(span)));

    // External modulation of the amplitude from inputs 1 and 2, ±25%.
    chooseMode(TframeCh::ItemExtMod);
    QComboBox* extScale = p.Combo(a, "cmbBox_ExtModScale");
    extScale->setFocus();
    // One Down selects item 1, ±25%. Amplitude, index 0 of the parameter list, stays selected,
    // which gives scale code 19 as in the "external amplitude ±25%" row.
    QTest::keyClick(extScale, Qt::Key_Down);
    QCheckBox* a12 = p.Check(a, "chBox_ExtModA12");
    a12->setFocus();
    // Space checks the focused A12 option, as a click would.
    QTest::keyClick(a12, Qt::Key_Space);
    QTest::mouseClick(p.Main->btnGenUpdate, Qt::LeftButton);
    QCOMPARE(out.Mode(), TQvOutputMode::ExtModulation);
    QCOMPARE(out.ExtMod.Form, TQvStartForm::A12);
    QCOMPARE(out.ExtMod.Parameter, QGAFPms_ampl);
    QCOMPARE(int(out.ExtMod.Scale), 19);
    QCOMPARE(int(out.Centre16()), 5180); // -10 dB is amplitude word 5180
    QVERIFY(p.Boxes.isEmpty());
}

void TestModePages::TabWalksEachPage_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("tuning") << int(TframeCh::ItemTuner)
                            << QStringList{"cmbBox_TunerBy", "cmbBox_TunerScale", "edtADCvalue"};
    // The walk ends at rdBtnIntMod_ramMK; rdBtnIntMod_ramDDS is not among the Tab stops listed.
    QTest::newRow("internal modulation")
        << int(TframeCh::ItemIntMod)
        << QStringList{"cmbBox_IntModBy",  "cmbBox_IntModFunc",   "edtIntMod_OffDuty",
                       "edt_IntModFm",     "edtIntMod_DeepParam", "chBox_IntModDuplexAB",
                       "rdBtnIntMod_ramMK"};
    QTest::newRow("external modulation") << int(TframeCh::ItemExtMod)
                                         << QStringList{"cmbBox_ExtModBy", "cmbBox_ExtModScale",
                                                        "chBox_ExtModA12", "chBox_ExtModAB1"};
}

// Each Tab press must land on the next named control. Each stop must also carry an accessible name
// unless it is a button, which carries its own text.
void TestModePages::TabWalksEachPage() {
    QFETCH(int, mode);
    QFETCH(QStringList, order);
    TProgram p;
    TframeCh& a = p.A();
    p.Start(a, mode);
    if (mode == TframeCh::ItemTuner) {
        // The reading field is a Tab stop only when it is visible, so its visibility is checked
        // before the walk.
        QVERIFY(p.Edit(a, "edtADCvalue")->isVisible());
    }
    if (mode == TframeCh::ItemIntMod) {
        // The coefficient field is hidden for a sine, and hidden widgets are skipped by Tab, so a
        // triangle is chosen to put it in the walk.
        p.Combo(a, "cmbBox_IntModFunc")->setCurrentIndex(1); // the coefficient is shown
    }
    // From the mode selector down the page, every control by Tab, in order.
    a.cmbBoxChMode->setFocus();
    for (const QString& name : order) {
        // The key goes to whatever widget holds the focus now, so a wrong step moves the focus off
        // the expected path and the next check fails.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        QVERIFY2(now && now->objectName() == name,
                 qPrintable(name + QStringLiteral(" expected, got ") +
                            (now ? now->objectName() : QStringLiteral("nothing"))));
        QVERIFY2(!now->accessibleName().isEmpty() || qobject_cast<QAbstractButton*>(now),
                 qPrintable(name));
    }
}

void TestModePages::HelpOfEachPage_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("page");
    QTest::newRow("tuning") << int(TframeCh::ItemTuner) << "cmbBox_TunerScale"
                            << "tuning.html";
    QTest::newRow("internal modulation") << int(TframeCh::ItemIntMod) << "edt_IntModFm"
                                         << "intmod.html";
    QTest::newRow("external modulation") << int(TframeCh::ItemExtMod) << "cmbBox_ExtModBy"
                                         << "extmod.html";
}

void TestModePages::HelpOfEachPage() {
    QFETCH(int, mode);
    QFETCH(QString, field);
    QFETCH(QString, page);
    TProgram p;
    // Only the mode is selected and no output is opened: the help key works on a page that is
    // merely shown.
    p.A().cmbBoxChMode->setCurrentIndex(mode);
    auto* w = p.Find<QWidget>(&p.A(), field.toLatin1().constData());
    w->setFocus();
    // F1 on a field of the page opens the page's help.
    QTest::keyClick(w, Qt::Key_F1);
    // Exactly one link must be opened, and only its file name is compared.
    QCOMPARE(p.OpenedUrls.size(), std::size_t{1});
    QCOMPARE(p.OpenedUrls[0].fileName(), page);
}

void TestModePages::PagesWorkThroughTheirContextAlone() {
    // A bare generator with no panel lets each page be driven through a TFakeContext alone.
    TQvGen4 gen;
    // The external-modulation page decides channel A's mode from its options; channel B follows
    // channel A's input 1 and sets no mode of its own then.
    TFakeContext a(gen.ChA, true);
    // The page is built from a descriptor: page id, selector item, object name, a second string
    // and help code. InitPage must run before the page's controls are used.
    TQvExtModPage ext(a,
                      {TframeCh::PageExtMod, TframeCh::ItemExtMod, "tabSh_ExtMod", "", HC_ExtMod});
    ext.InitPage();
    QCOMPARE(ext.objectName(), QStringLiteral("tabSh_ExtMod"));
    QCOMPARE(ext.ModeItem(), TframeCh::ItemExtMod);
    // The fake context's UpdateChannel only counts calls, so SetChannelMode is called by hand
    // after each option change to apply it.
    ext.SetChannelMode();
    QCOMPARE(gen.ChA.Mode(), QGMdC_ExtModulation);
    ext.chBox_ExtModA12->setChecked(true);
    QVERIFY(a.Passes > 0); // the option's change asks the panel for a write pass
    ext.SetChannelMode();
    QCOMPARE(gen.ChA.Mode(), QGMdC_ExtModulationA12);
    ext.chBox_ExtModAB1->setChecked(true);
    // Checking AB1 unchecks A12 on the page itself, without any panel.
    QVERIFY(!ext.chBox_ExtModA12->isChecked());
    ext.SetChannelMode();
    QCOMPARE(gen.ChA.Mode(), QGMdC_ExtModulationAB1);
    TFakeContext b(gen.ChB, false);
    TQvExtModPage extB(b,
                       {TframeCh::PageExtMod, TframeCh::ItemExtMod, "tabSh_ExtMod", "", HC_ExtMod});
    // Channel B's mode is recorded before its page runs, so the check below proves that the page
    // did not touch it.
    const TQvGen4ModesCommon before = gen.ChB.Mode();
    extB.SetChannelMode();
    QCOMPARE(gen.ChB.Mode(), before);

    // The keying page writes its symbols; a value the model refuses reaches the context's notice
    // sink, and the field shows what the model kept.
    TFakeContext k(gen.ChA, true);
    TQvXSKPage xsk(k, {TframeCh::PageXSK, TframeCh::ItemXSK, "tabSh_xSK", "xSK", HC_Keying});
    xsk.InitPage();
    // The keying page puts channel A into synthesizer modulation.
    xsk.SetChannelMode();
    QCOMPARE(gen.ChA.Mode(), QGMdC_DDSMod);
    const double kept = gen.ChA.DDSMod.F1();
    // The fields take kHz, so "2" becomes 2000.0 in the model, while "999" is outside the F1
    // range.
    xsk.edt_xSK_p[0]->setText(QStringLiteral("999"));
    xsk.edt_xSK_p[1]->setText(QStringLiteral("2"));
    // Calling WriteChannel directly sends the refusal to the context's Refuse, and that call adds
    // it to Notices.
    xsk.WriteChannel();
    QCOMPARE(k.Notices.size(), qsizetype{1});
    QVERIFY2(k.Notices[0].startsWith(QStringLiteral("F1: допустимо от ")),
             qPrintable(k.Notices[0]));
    QCOMPARE(gen.ChA.DDSMod.F1(), kept);
    QCOMPARE(gen.ChA.DDSMod.F2(), 2000.0);
    // The refused field is rewritten from the kept model value through Conv_Value and FloatToStr,
    // not left at 999.
    QCOMPARE(xsk.edt_xSK_p[0]->text(), FloatToStr(TQvGen4::Conv_Value(kept, 1, 1000)));
}

// The test runs on TQvApplication rather than a plain QApplication. The arguments are passed on so
// that QTest's command-line options, such as selecting one slot, still work. The moc include at
// the end is needed because the Q_OBJECT class is defined in this .cpp file.
int main(int argc, char** argv) {
    TQvApplication app(argc, argv);
    TestModePages tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "TestModePages.moc"

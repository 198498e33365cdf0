// The windows in English: the options dialog, the About box, the virtual instrument's window and
// the output preview show no Russian text; a model's error reaches the operator in English; the
// language chosen in the options reaches the INI file.
#include "QvLanguage.h"
#include "QvPagesProgram.h"
#include "QvSignalPlot.h"
#include "frmAbout.h"
#include "frmOptions.h"
#include "frmOutputPreview.h"
#include "frmVirtualGen.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

class TestEnglish : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void DialogsAndViewsShowNoRussian();
    void MainWindowShowsNoRussian();
    void RefusalNoticeInEnglish();
    void ModelErrorShownInEnglish();
    void LinksReasonShownInEnglish();
    void LanguageChosenInTheOptions();

private:
    TQvTranslations FEnglish;
};

namespace {

// Every text a widget shows or tells a screen reader, with where it is.
QStringList TextsOf(QWidget* Top) {
    QStringList texts;
    QList<QWidget*> all = Top->findChildren<QWidget*>();
    all.prepend(Top);
    for (QWidget* w : all) {
        const QString at = w->objectName().isEmpty()
                               ? QString::fromLatin1(w->metaObject()->className())
                               : w->objectName();
        const auto add = [&](const QString& Text) {
            if (!Text.isEmpty()) {
                texts << at + QStringLiteral(": ") + Text;
            }
        };
        add(w->windowTitle());
        add(w->accessibleName());
        add(w->toolTip());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            add(l->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            add(b->text());
        } else if (auto* m = qobject_cast<QMenu*>(w)) {
            add(m->title());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            add(g->title());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i) {
                // The language list names each language in its own tongue.
                if (c->objectName() != QLatin1String("cmbBox_comn_Language") ||
                    c->itemData(i).toString() != QLatin1String("ru")) {
                    add(c->itemText(i));
                }
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            add(e->text());
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            add(s->prefix() + s->suffix());
        } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
            add(d->prefix() + d->suffix());
        } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
            for (QTreeWidgetItemIterator it(t); *it; ++it) {
                add((*it)->text(0));
            }
        } else if (auto* p = qobject_cast<TQvSignalPlot*>(w)) {
            add(p->Title());
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            for (const QString& line : m->toPlainText().split(QLatin1Char('\n'))) {
                add(line);
            }
        }
    }
    // Menus, tool bar and panel actions: their captions and hints.
    for (QAction* a : Top->findChildren<QAction*>()) {
        const QString at = QStringLiteral("action ") + a->objectName() + QStringLiteral(": ");
        for (const QString& t : {a->text(), a->toolTip(), a->statusTip()}) {
            if (!t.isEmpty()) {
                texts << at + t;
            }
        }
    }
    return texts;
}

const QRegularExpression& Cyrillic() {
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return cyrillic;
}

QStringList Russian(QWidget* Top) {
    return TextsOf(Top).filter(Cyrillic());
}

} // namespace

void TestEnglish::initTestCase() {
    QVERIFY(FEnglish.Load(TQvLanguage::English, {QStringLiteral(QV_QM_DIR)}));
    FEnglish.Install(*QCoreApplication::instance());
}

void TestEnglish::DialogsAndViewsShowNoRussian() {
    TQvPagesProgram p;
    QStringList found;
    const auto check = [&found](const char* Name, QWidget* W) {
        for (const QString& t : Russian(W)) {
            found << QString::fromLatin1(Name) + QStringLiteral(" / ") + t;
        }
    };
    TfrmOptions& options = p.Main->OptionsDialog();
    options.show();
    // Every page in turn, so that the section title of each is seen.
    for (QTreeWidgetItemIterator it(options.treeViewCategrs); *it; ++it) {
        options.treeViewCategrs->setCurrentItem(*it);
        QCoreApplication::processEvents();
        check("options", &options);
    }
    options.hide();
    TfrmAbout about(p.Main.get());
    check("about", &about);
    // The views on a programmed instrument, so that plots, units and mode captions are filled.
    p.A().actCh_SetMode->trigger();
    TfrmVirtualGen instrument(*p.DM, p.Main.get());
    instrument.show();
    QCoreApplication::processEvents();
    check("instrument", &instrument);
    TfrmOutputPreview preview(*p.DM, p.Main.get());
    preview.show();
    QCoreApplication::processEvents();
    check("preview", &preview);
    found.removeDuplicates();
    for (const QString& f : found) {
        qWarning("%s", qPrintable(f));
    }
    QVERIFY2(found.isEmpty(), "Russian texts in the English windows (listed above)");
    // And the texts are really there: the walk is not looking at nothing.
    QVERIFY(TextsOf(&options).contains(QStringLiteral("frmOptions: Options")));
}

// The main window on the virtual instrument, each channel through every mode page and the forms
// of the pages, with both outputs on: menus, tool bar, panels and status bar all in English.
void TestEnglish::MainWindowShowsNoRussian() {
    TQvPagesProgram p;
    QStringList found;
    const auto check = [&](const QString& State) {
        QCoreApplication::processEvents();
        QStringList texts = TextsOf(p.Main.get());
        texts << QStringLiteral("status: ") + p.Status();
        for (const QString& t : texts.filter(Cyrillic())) {
            found << State + QStringLiteral(" / ") + t;
        }
    };
    QCOMPARE(p.Main->windowTitle(), QStringLiteral("Sivalon Zh7-TN4/90"));
    check(QStringLiteral("start"));
    for (TframeCh* f : {&p.A(), &p.B()}) {
        QTest::mouseClick(f->chBox_ChOpen, Qt::LeftButton, {}, QPoint(8, 8));
    }
    QTRY_VERIFY(p.Gen().ChA.Opened() && p.Gen().ChB.Opened());
    check(QStringLiteral("outputs on"));
    for (TframeCh* f : {&p.A(), &p.B()}) {
        const QString ch{QLatin1Char(f->ChLetter)};
        for (int item = TframeCh::ItemNone; item <= TframeCh::ItemXSK; ++item) {
            f->cmbBoxChMode->setCurrentIndex(item);
            check(ch + QStringLiteral(" mode %1").arg(item));
        }
        f->cmbBoxChMode->setCurrentIndex(TframeCh::ItemIntMod);
        auto* func = TQvPagesProgram::Find<QComboBox>(f, "cmbBox_IntModFunc");
        for (int w = 0; w < func->count(); ++w) {
            func->setCurrentIndex(w);
            check(ch + QStringLiteral(" waveform %1").arg(w));
        }
        f->cmbBoxChMode->setCurrentIndex(TframeCh::ItemTuner);
        auto* tunerBy = TQvPagesProgram::Find<QComboBox>(f, "cmbBox_TunerBy");
        for (int b = 0; b < tunerBy->count(); ++b) {
            tunerBy->setCurrentIndex(b);
            check(ch + QStringLiteral(" tuned %1").arg(b));
        }
        f->cmbBoxChMode->setCurrentIndex(TframeCh::ItemXSK);
        for (const char* mode :
             {"rdBtn_xSK_BFSK", "rdBtn_xSK_QFSK", "rdBtn_xSK_BPSK", "rdBtn_xSK_QPSK"}) {
            TQvPagesProgram::Find<QRadioButton>(f, mode)->click();
            check(ch + QLatin1Char(' ') + QLatin1String(mode));
        }
        f->cmbBoxChMode->setCurrentIndex(TframeCh::ItemNone);
    }
    // Channel A alone on the sum of both inputs: the second depth row and B switched off.
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemExtMod);
    TQvPagesProgram::Find<QCheckBox>(&p.A(), "chBox_ExtModA12")->click();
    check(QStringLiteral("A sum of inputs"));
    TQvPagesProgram::Find<QCheckBox>(&p.A(), "chBox_ExtModA12")->click();
    // Both on a sweep: B's page is the synchronised one.
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    p.B().cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    check(QStringLiteral("sweeps"));
    p.Main->OptionsDialog().show();
    check(QStringLiteral("options"));
    p.Main->OptionsDialog().hide();
    // The questions the modes raised on the way (over-modulation at full level) as well.
    for (const QString& box : p.Boxes.filter(Cyrillic())) {
        found << QStringLiteral("box / ") + box;
    }
    // The virtual instrument's protocol monitor: every frame the walk sent, each mode's lines.
    TfrmVirtualGen instrument(*p.DM, p.Main.get());
    instrument.show();
    QCoreApplication::processEvents();
    const QStringList monitor = TextsOf(instrument.memoMonitor);
    for (const QString& line : monitor.filter(Cyrillic())) {
        found << QStringLiteral("monitor / ") + line;
    }
    for (const char* line :
         {"Carrier frequency: ", "Internal modulation start: ", "DDS RAM segment 0: step ",
          "Sweep rise and top: ", "External modulation start: "}) {
        QVERIFY2(!monitor.filter(QLatin1String(line)).isEmpty(), line);
    }
    found.removeDuplicates();
    for (const QString& f : found) {
        qWarning("%s", qPrintable(f));
    }
    QVERIFY2(found.isEmpty(), "Russian texts in the English main window (listed above)");
    // The walk sees the pages' texts in English, not nothing.
    const QStringList texts = TextsOf(p.Main.get());
    QVERIFY(texts.contains(QStringLiteral("lblFreq: Carrier frequency")));
    QVERIFY(texts.contains(QStringLiteral("action act_UpdateChls: Update")));
}

// A value the instrument cannot take: the notice names the field and its range in English.
void TestEnglish::RefusalNoticeInEnglish() {
    TQvLocaleScope en(QLocale(QLocale::English, QLocale::UnitedStates));
    TQvPagesProgram p;
    QTest::mouseClick(p.A().chBox_ChOpen, Qt::LeftButton, {}, QPoint(8, 8));
    QTRY_VERIFY(p.Gen().ChA.Opened());
    p.A().edtFreq->setText(QStringLiteral("250"));
    p.Main->findChild<QAction*>(QStringLiteral("act_UpdateChls"))->trigger();
    QTRY_COMPARE(p.Status(), QStringLiteral("Carrier frequency: allowed from 0.4 to 200 MHz"));
}

// A clock the generator cannot use, refused by the options dialog: the model's message in English.
void TestEnglish::ModelErrorShownInEnglish() {
    TQvPagesProgram p;
    TfrmOptions& options = p.Main->OptionsDialog();
    options.OptionsToControls(false);
    options.ChBox_gen_UseExtRefFreq->setChecked(true);
    options.edt_RefFreq->setText(QStringLiteral("0"));
    options.btnOK->click();
    QTRY_COMPARE(p.Boxes.size(), 1);
    QCOMPARE(p.Boxes.front(), QStringLiteral("The reference frequency must be from 0.000001 to "
                                             "999.999999 MHz."));
}

// A device that cannot be opened: under the connection message, the link's own reason in English.
void TestEnglish::LinksReasonShownInEnglish() {
    TQvPagesProgram p;
    QStringList informative;
    p.Modal.OnMessage = [&](const TQvMessage& Message) {
        p.Boxes << Message.Text;
        informative << Message.Informative;
    };
    p.Main->findChild<QAction*>(QStringLiteral("act_GenDisconnect"))->trigger();
    p.Instr->FailOpen();
    p.Main->findChild<QAction*>(QStringLiteral("act_GenConnect"))->trigger();
    QTRY_COMPARE(informative.size(), 1);
    QCOMPARE(p.Boxes.front(), QStringLiteral("Unable to switch the generator on!"));
    QCOMPARE(informative.front(),
             QStringLiteral("virtual instrument: Open returned FT_DEVICE_NOT_FOUND"));
}

void TestEnglish::LanguageChosenInTheOptions() {
    TQvPagesProgram p;
    TfrmOptions& options = p.Main->OptionsDialog();
    options.OptionsToControls(false);
    QCOMPARE(options.cmbBox_comn_Language->currentData().toString(), QStringLiteral("auto"));
    options.cmbBox_comn_Language->setCurrentIndex(
        options.cmbBox_comn_Language->findData(QStringLiteral("en")));
    options.ControlsToOptions(true);
    QFile ini(p.DM->QvAppOptionsRep.FileName().c_str());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().contains("Language=en"));
    // Read back as the next start reads it.
    options.cmbBox_comn_Language->setCurrentIndex(0);
    options.OptionsToControls(true);
    QCOMPARE(options.cmbBox_comn_Language->currentData().toString(), QStringLiteral("en"));
}

QTEST_MAIN(TestEnglish)
#include "TestEnglish.moc"

// What the operator sees: every page of both panels and of the options dialog shows its texts and
// fields whole at the window's size, also with larger fonts; the options dialog's tree and clock
// label; the sweep diagram's segments; the plots' axis labels; the hints.
#include "QvHintStyle.h"
#include "QvLanguage.h"
#include "QvPagesProgram.h"
#include "QvSignalPlot.h"
#include "QvSweepDiagram.h"
#include "frmAbout.h"
#include "frmOptions.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <cmath>
#include <functional>
#include <memory>

namespace {

QString NameOf(const QWidget* W) {
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(W)) {
        text = l->text();
    } else if (auto* b = qobject_cast<const QAbstractButton*>(W)) {
        text = b->text();
    } else if (auto* g = qobject_cast<const QGroupBox*>(W)) {
        text = g->title();
    }
    return QStringLiteral("%1 \"%2\"").arg(W->objectName(), text);
}

bool IsControl(const QWidget* W) {
    return qobject_cast<const QLabel*>(W) || qobject_cast<const QAbstractButton*>(W) ||
           qobject_cast<const QComboBox*>(W) || qobject_cast<const QLineEdit*>(W) ||
           qobject_cast<const QAbstractSpinBox*>(W) || qobject_cast<const QGroupBox*>(W);
}

// A control's own parts (the line of an editable box or a spin box) are not looked at apart.
bool IsPart(const QWidget* W) {
    for (QWidget* p = W->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
            qobject_cast<QAbstractScrollArea*>(p)) {
            return true;
        }
    }
    return false;
}

// The width a text needs in a line edit of this style and font.
int LineEditNeeds(const QLineEdit* E, const QString& Text) {
    QStyleOptionFrame opt;
    opt.initFrom(E);
    opt.lineWidth = E->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, E);
    const QRect contents = E->style()->subElementRect(QStyle::SE_LineEditContents, &opt, E);
    const QMargins m = E->textMargins();
    const int frame = E->width() - contents.width();
    return E->fontMetrics().horizontalAdvance(Text) + frame + m.left() + m.right() + 4;
}

// Every visible control of Top whose text or field is not whole: smaller than it asks for,
// outside its parent (or under a group box's title and frame), or over a sibling.
QStringList Clipped(QWidget* Top) {
    QStringList faults;
    const auto controls = Top->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        if (!IsControl(w) || !w->isVisibleTo(Top) || IsPart(w) || w->isWindow()) {
            continue;
        }
        const QString name = NameOf(w);
        QSize needs;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || l->wordWrap()) {
                continue;
            }
            needs = l->sizeHint();
        } else if (auto* t = qobject_cast<QToolButton*>(w)) {
            if (t->toolButtonStyle() == Qt::ToolButtonIconOnly) {
                continue; // a picture: its size is its own
            }
            // Picture and text side by side, inside the button's frame.
            needs = {t->iconSize().width() + 4 + t->fontMetrics().horizontalAdvance(t->text()) + 6,
                     std::max(t->iconSize().height(), t->fontMetrics().height()) + 4};
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty()) {
                continue; // a picture: its size is its own
            }
            needs = qobject_cast<QPushButton*>(w) ? w->minimumSizeHint() : w->sizeHint();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // The closed box shows its chosen item whole, whichever it is.
            int widest = 0;
            for (int i = 0; i < c->count(); ++i) {
                widest = std::max(widest, c->fontMetrics().horizontalAdvance(c->itemText(i)));
            }
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = c->isEditable();
            needs = c->style()->sizeFromContents(QStyle::CT_ComboBox, &opt,
                                                 QSize(widest, c->fontMetrics().height()), c);
            needs.setHeight(c->minimumSizeHint().height());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            needs = {LineEditNeeds(e, e->text()), e->minimumSizeHint().height()};
        } else {
            needs = w->minimumSizeHint();
        }
        if (w->width() < needs.width() || w->height() < needs.height()) {
            faults << QStringLiteral("%1: %2x%3, needs %4x%5")
                          .arg(name)
                          .arg(w->width())
                          .arg(w->height())
                          .arg(needs.width())
                          .arg(needs.height());
        }
        QWidget* parent = w->parentWidget();
        const QRect room =
            qobject_cast<QGroupBox*>(parent) ? parent->contentsRect() : parent->rect();
        if (!room.contains(w->geometry())) {
            faults << QStringLiteral("%1: outside %2").arg(name, NameOf(parent));
        }
        for (QWidget* s : controls) {
            if (s != w && s->parentWidget() == parent && IsControl(s) && s->isVisibleTo(Top) &&
                s->geometry().intersects(w->geometry()) && std::less<QWidget*>()(w, s)) {
                faults << QStringLiteral("%1 over %2").arg(name, NameOf(s));
            }
        }
    }
    return faults;
}

// The program built with its application font Scale times the usual size.
struct TScaledProgram {
    QFont Old = QApplication::font();
    std::unique_ptr<TQvPagesProgram> P;

    explicit TScaledProgram(double Scale) {
        QFont f = Old;
        f.setPointSizeF(Old.pointSizeF() * Scale);
        QApplication::setFont(f);
        P = std::make_unique<TQvPagesProgram>();
    }
    ~TScaledProgram() {
        P.reset();
        QApplication::setFont(Old);
    }
};

} // namespace

class TestLooks : public QObject {
    Q_OBJECT
private slots:
    void EveryPageWhole_data();
    void EveryPageWhole();
    void EnglishDialogsWhole_data();
    void EnglishDialogsWhole();
    void OptionsTreeHighlightFollowsPage();
    void ClockFollowsEveryKeystroke();
    void SweepWidthsGrowWithTimes_data();
    void SweepWidthsGrowWithTimes();
    void SweepDiagramOnThePage();
    void PlotLabelsWholeAndApart_data();
    void PlotLabelsWholeAndApart();
    void HintsInTheHintStyle();
};

void TestLooks::EveryPageWhole_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("english");
    for (const bool english : {false, true}) {
        const char* language = english ? "English" : "Russian";
        QTest::addRow("%s 100 %%", language) << 1.0 << english;
        QTest::addRow("%s 125 %%", language) << 1.25 << english;
        QTest::addRow("%s 150 %%", language) << 1.5 << english;
    }
}

// Each page of each panel in each of its forms (waveforms, memories, keying modes, the options
// that add rows), with both outputs on, and each page of the options dialog.
void TestLooks::EveryPageWhole() {
    QFETCH(double, scale);
    QFETCH(bool, english);
    TQvTranslations translations;
    if (english) {
        QVERIFY(translations.Load(TQvLanguage::English, {QStringLiteral(QV_QM_DIR)}));
        translations.Install(*QCoreApplication::instance());
    }
    TScaledProgram scaled(scale);
    TQvPagesProgram& p = *scaled.P;
    QStringList faults;
    const auto look = [&](const QString& State) {
        QCoreApplication::processEvents();
        for (const QString& f : Clipped(p.Main.get())) {
            faults << State + QStringLiteral(": ") + f;
        }
    };
    for (TframeCh* f : {&p.A(), &p.B()}) {
        f->edtAmpl->setCurrentText(QStringLiteral("-10"));
        QTest::mouseClick(f->chBox_ChOpen, Qt::LeftButton, {}, QPoint(8, 8));
    }
    look(QStringLiteral("start"));
    for (TframeCh* f : {&p.A(), &p.B()}) {
        const QString ch = QString(QLatin1Char(f->ChLetter));
        for (int item = TframeCh::ItemNone; item <= TframeCh::ItemXSK; ++item) {
            f->cmbBoxChMode->setCurrentIndex(item);
            look(ch + QStringLiteral(" item %1").arg(item));
        }
        f->cmbBoxChMode->setCurrentIndex(TframeCh::ItemIntMod);
        auto* func = TQvPagesProgram::Find<QComboBox>(f, "cmbBox_IntModFunc");
        auto* by = TQvPagesProgram::Find<QComboBox>(f, "cmbBox_IntModBy");
        for (const char* ram : {"rdBtnIntMod_ramMK", "rdBtnIntMod_ramDDS"}) {
            TQvPagesProgram::Find<QRadioButton>(f, ram)->click();
            for (int w = 0; w < func->count(); ++w) {
                func->setCurrentIndex(w);
                for (int b = 0; b < by->count(); ++b) {
                    by->setCurrentIndex(b);
                    look(ch + QStringLiteral(" %1 %2 %3").arg(QLatin1String(ram)).arg(w).arg(b));
                }
            }
        }
        TQvPagesProgram::Find<QRadioButton>(f, "rdBtnIntMod_ramMK")->click();
        f->cmbBoxChMode->setCurrentIndex(TframeCh::ItemExtMod);
        auto* extBy = TQvPagesProgram::Find<QComboBox>(f, "cmbBox_ExtModBy");
        for (int b = 0; b < extBy->count(); ++b) {
            extBy->setCurrentIndex(b);
            look(ch + QStringLiteral(" ext %1").arg(b));
        }
        f->cmbBoxChMode->setCurrentIndex(TframeCh::ItemTuner);
        auto* tunerBy = TQvPagesProgram::Find<QComboBox>(f, "cmbBox_TunerBy");
        for (int b = 0; b < tunerBy->count(); ++b) {
            tunerBy->setCurrentIndex(b);
            look(ch + QStringLiteral(" tuner %1").arg(b));
        }
        f->cmbBoxChMode->setCurrentIndex(TframeCh::ItemXSK);
        for (const char* mode :
             {"rdBtn_xSK_BFSK", "rdBtn_xSK_QFSK", "rdBtn_xSK_BPSK", "rdBtn_xSK_QPSK"}) {
            TQvPagesProgram::Find<QRadioButton>(f, mode)->click();
            look(ch + QLatin1Char(' ') + QLatin1String(mode));
        }
    }
    // Both on a sweep: B's page is the synchronised one.
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    p.B().cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    look(QStringLiteral("sweeps"));

    TfrmOptions& dlg = p.Main->OptionsDialog();
    dlg.show();
    for (int node = 0; node < 4; ++node) {
        QTreeWidgetItem* item = dlg.treeViewCategrs->topLevelItem(node < 2 ? node : 1);
        if (node >= 2) {
            item = item->child(node - 2);
        }
        dlg.treeViewCategrs->setCurrentItem(item);
        QCoreApplication::processEvents();
        for (const QString& f : Clipped(&dlg)) {
            faults << QStringLiteral("options %1: ").arg(node) + f;
        }
    }
    dlg.hide();
    TfrmAbout about(p.Main.get());
    about.show();
    QCoreApplication::processEvents();
    for (const QString& f : Clipped(&about)) {
        faults << QStringLiteral("about: ") + f;
    }
    faults.removeDuplicates();
    for (const QString& f : faults) {
        qWarning("%s", qPrintable(f));
    }
    QVERIFY2(faults.isEmpty(), "texts or fields cut (listed above)");
}

void TestLooks::EnglishDialogsWhole_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("125 %") << 1.25;
    QTest::newRow("150 %") << 1.5;
}

// The options dialog and the About box in English, at each font size: their longer texts whole.
void TestLooks::EnglishDialogsWhole() {
    QFETCH(double, scale);
    TQvTranslations english;
    QVERIFY(english.Load(TQvLanguage::English, {QStringLiteral(QV_QM_DIR)}));
    english.Install(*QCoreApplication::instance()); // until the translators go with the scope
    TScaledProgram scaled(scale);
    TQvPagesProgram& p = *scaled.P;
    QStringList faults;
    TfrmOptions& dlg = p.Main->OptionsDialog();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Options"));
    dlg.show();
    for (QTreeWidgetItemIterator it(dlg.treeViewCategrs); *it; ++it) {
        dlg.treeViewCategrs->setCurrentItem(*it);
        QCoreApplication::processEvents();
        for (const QString& f : Clipped(&dlg)) {
            faults << (*it)->text(0) + QStringLiteral(": ") + f;
        }
    }
    dlg.hide();
    TfrmAbout about(p.Main.get());
    about.show();
    QCoreApplication::processEvents();
    for (const QString& f : Clipped(&about)) {
        faults << QStringLiteral("about: ") + f;
    }
    faults.removeDuplicates();
    for (const QString& f : faults) {
        qWarning("%s", qPrintable(f));
    }
    QVERIFY2(faults.isEmpty(), "texts or fields cut (listed above)");
}

// "Цвета" has no page: clicking it shows channel A's colours, and the highlight goes there too.
void TestLooks::OptionsTreeHighlightFollowsPage() {
    TQvPagesProgram p;
    TfrmOptions& dlg = p.Main->OptionsDialog();
    dlg.show();
    QTreeWidget* tree = dlg.treeViewCategrs;
    QTreeWidgetItem* colours = tree->topLevelItem(1);
    QTreeWidgetItem* chA = colours->child(0);
    const auto shows = [&](QTreeWidgetItem* Node, const char* Page) {
        QTRY_COMPARE(tree->currentItem(), Node);
        QTRY_COMPARE(tree->selectedItems(), QList<QTreeWidgetItem*>{Node});
        QCOMPARE(dlg.pgCtrlSections->currentWidget()->objectName(), QString::fromLatin1(Page));
    };
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(colours).center());
    shows(chA, "tabSh_clr_chA");
    QCOMPARE(dlg.lblSection->text(), QStringLiteral(" Цвета: Канал A"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    shows(tree->topLevelItem(0), "tabSh_Common");
    // By keyboard from "Общие" down onto "Цвета".
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Down);
    shows(chA, "tabSh_clr_chA");
    dlg.hide();
}

// The multiplier and the resulting clock follow the reference frequency as it is typed, before
// the field is left; a text that is no number yet changes nothing and asks nothing until then.
void TestLooks::ClockFollowsEveryKeystroke() {
    TQvPagesProgram p;
    TfrmOptions& dlg = p.Main->OptionsDialog();
    dlg.OptionsToControls(false);
    dlg.show();
    QApplication::setActiveWindow(&dlg); // for the field's focus
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.ChBox_gen_UseExtRefFreq->setChecked(true);
    QLineEdit* ref = dlg.edt_RefFreq;
    ref->setFocus();
    ref->selectAll();
    QTest::keyClicks(ref, QStringLiteral("30"));
    QCOMPARE(dlg.edtFreqScale->value(), 13);
    QCOMPARE(dlg.lblGenFreq->text(), QStringLiteral("390"));
    QTest::keyClick(ref, Qt::Key_Backspace);
    QTest::keyClick(ref, Qt::Key_Backspace);
    QTest::keyClicks(ref, QStringLiteral("10"));
    QCOMPARE(dlg.edtFreqScale->value(), 20);
    QCOMPARE(dlg.lblGenFreq->text(), QStringLiteral("200"));
    // Emptied on the way to another value: no message, nothing recomputed.
    QTest::keyClick(ref, Qt::Key_Backspace);
    QTest::keyClick(ref, Qt::Key_Backspace);
    QVERIFY(p.Boxes.isEmpty());
    QCOMPARE(dlg.edtFreqScale->value(), 20);
    QTest::keyClicks(ref, QStringLiteral("100"));
    QCOMPARE(dlg.edtFreqScale->value(), 4);
    QCOMPARE(dlg.lblGenFreq->text(), QStringLiteral("400"));
    QVERIFY(ref->hasFocus());
    // A text that is no number is still reported once the field is left.
    ref->selectAll();
    QTest::keyClick(ref, Qt::Key_Backspace);
    dlg.edtFreqScale->setFocus();
    QTRY_COMPARE(p.Boxes.size(), 1);
    QVERIFY(p.Boxes[0].startsWith(QStringLiteral("'' is not a valid floating point value")));
    dlg.hide();
}

void TestLooks::SweepWidthsGrowWithTimes_data() {
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("widths");
    // 46 pixels at least, in the room a panel leaves and in more.
    QTest::newRow("1 2 3 4, little room")
        << QList<double>{1, 2, 3, 4} << 208 << QList<int>{46, 50, 54, 58};
    QTest::newRow("1 2 4 2, little room")
        << QList<double>{1, 2, 4, 2} << 208 << QList<int>{46, 51, 60, 51};
    QTest::newRow("room for proportions")
        << QList<double>{1, 2, 3, 4} << 1000 << QList<int>{100, 200, 300, 400};
    QTest::newRow("one long time")
        << QList<double>{1, 1, 1, 1000} << 208 << QList<int>{46, 46, 46, 70};
    QTest::newRow("no room for the minimum")
        << QList<double>{1, 2, 3, 4} << 150 << QList<int>{38, 37, 38, 37};
}

void TestLooks::SweepWidthsGrowWithTimes() {
    QFETCH(QList<double>, times);
    QFETCH(int, width);
    QFETCH(QList<int>, widths);
    const auto got = QvSweepSegmentWidths({times[0], times[1], times[2], times[3]}, width, 46);
    QCOMPARE(QList<int>(got.begin(), got.end()), widths);
}

// On the page, at the window's size: 1, 2, 3 and 4 ms are drawn wider and wider, and every time
// field stays whole under its segment.
void TestLooks::SweepDiagramOnThePage() {
    TQvPagesProgram p;
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    auto* diagram = TQvPagesProgram::Find<TQvSweepDiagram>(&p.A(), "Image1");
    const std::array<const char*, 4> names{"edtLFM_incT0", "edtLFM_incT1", "edtLFM_decT0",
                                           "edtLFM_decT1"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        QLineEdit* field = TQvPagesProgram::Find<QLineEdit>(&p.A(), names[i]);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::number(i + 1));
    }
    QCOMPARE(diagram->Times(), (std::array<double, 4>{1, 2, 3, 4}));
    const TQvSweepLayout l = diagram->Layout();
    for (int i = 1; i < 4; ++i) {
        QVERIFY2(l.SegmentWidth(i) > l.SegmentWidth(i - 1),
                 qPrintable(QStringLiteral("segment %1: %2 px, segment %3: %4 px")
                                .arg(i - 1)
                                .arg(l.SegmentWidth(i - 1))
                                .arg(i)
                                .arg(l.SegmentWidth(i))));
    }
    QVERIFY2(Clipped(diagram).isEmpty(), qPrintable(Clipped(diagram).join(QLatin1Char('\n'))));
}

void TestLooks::PlotLabelsWholeAndApart_data() {
    QTest::addColumn<int>("quantity");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("span");
    QTest::addColumn<QString>("longest"); // a value label of the usual sizes, whole
    const int f = int(TQvPlotQuantity::Frequency);
    const int a = int(TQvPlotQuantity::Amplitude);
    const int ph = int(TQvPlotQuantity::Phase);
    QTest::newRow("10 MHz and 5 Hz") << f << 10e6 << 10e6 + 5 << 1e-3 << "10,000004";
    QTest::newRow("amplitude 10 to 90 %") << a << 10.0 << 90.0 << 3e-3 << "60";
    QTest::newRow("amplitude 88,5 % flat") << a << 88.5 << 88.5 << 1e-3 << "89,0";
    QTest::newRow("phase 0 to 359°") << ph << 0.0 << 359.0 << 0.3 << "300";
    QTest::newRow("sweep 10 to 20 MHz over 10 ms") << f << 10e6 << 20e6 << 10e-3 << "20";
}

// Every label of both axes and the title whole inside the plot's area and clear of each other,
// at the smallest plot and at the windows' usual sizes, with the usual and a larger font.
void TestLooks::PlotLabelsWholeAndApart() {
    QFETCH(int, quantity);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, span);
    QFETCH(QString, longest);
    TQvLocaleScope russian{QLocale(QLocale::Russian)};
    TQvSignalPlot plot(static_cast<TQvPlotQuantity>(quantity));
    std::vector<double> values(64);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = low + (high - low) * double(i) / double(values.size() - 1);
    }
    plot.SetSeries(0, span, values);
    for (const int pixels : {12, 18}) {
        QFont font = plot.font();
        font.setPixelSize(pixels);
        const QFontMetrics fm(font);
        for (const QSize size : {plot.minimumSizeHint(), QSize(520, 150), QSize(700, 220)}) {
            const QRect area(QPoint(0, 0), size);
            const TQvPlotLayout l = plot.Layout(area, fm);
            const QString where = QStringLiteral("%1 px font, %2x%3: ")
                                      .arg(pixels)
                                      .arg(size.width())
                                      .arg(size.height());
            QVERIFY2(!l.Plot.isEmpty(), qPrintable(where + QStringLiteral("no plot")));
            QStringList texts;
            int values = 0;
            int times = 0;
            for (std::size_t i = 0; i < l.Texts.size(); ++i) {
                const TQvPlotText& t = l.Texts[i];
                texts << t.Text;
                QVERIFY2(area.contains(t.Rect), qPrintable(where + t.Text + " leaves the area"));
                QVERIFY2(t.Rect.width() >= fm.horizontalAdvance(t.Text) &&
                             t.Rect.height() >= fm.height(),
                         qPrintable(where + t.Text + " cut"));
                QVERIFY2(!t.Rect.intersects(l.Plot) || i == 0,
                         qPrintable(where + t.Text + " on the plot"));
                for (std::size_t j = 0; j < i; ++j) {
                    QVERIFY2(!t.Rect.intersects(l.Texts[j].Rect),
                             qPrintable(where + t.Text + " over " + l.Texts[j].Text));
                }
                values += t.Rect.right() < l.Plot.left();
                times +=
                    t.Rect.top() > l.Plot.bottom() && !t.Text.startsWith(QStringLiteral("t, "));
            }
            // The smallest plot has room for fewer ticks.
            const int least = size == plot.minimumSizeHint() ? 1 : 2;
            QVERIFY2(texts.contains(plot.Title()) && (least == 1 || texts.contains(longest)) &&
                         texts.filter(QStringLiteral("t, ")).size() == 1 && values >= least &&
                         times >= least,
                     qPrintable(where + texts.join(QStringLiteral(" | "))));
        }
    }
}

// Every control of the main window that has a hint shows it in the rounded hint window with the
// information picture, not as a plain tool tip, until the mouse leaves the control.
void TestLooks::HintsInTheHintStyle() {
    TQvPagesProgram p;
    // Both on a sweep: the sweep pages' fields have hints too.
    p.A().cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    p.B().cmbBoxChMode->setCurrentIndex(TframeCh::ItemLFM);
    QCoreApplication::processEvents();
    auto* hint = p.Main->findChild<TQvHintWindow*>();
    QVERIFY(hint);
    QStringList hinted;
    for (QWidget* w : p.Main->findChildren<QWidget*>()) {
        if (w->toolTip().isEmpty() || !w->isVisible() || w->isWindow()) {
            continue;
        }
        hinted << w->objectName();
        const QPoint at = w->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &help);
        QVERIFY2(hint->isVisible(), qPrintable(w->objectName()));
        QCOMPARE(hint->Text(), w->toolTip());
        QVERIFY(!QToolTip::isVisible());
        auto* icon = hint->findChild<QLabel*>(QStringLiteral("imgHintIcon"));
        auto* text = hint->findChild<QLabel*>(QStringLiteral("lblHintText"));
        QVERIFY(!icon->pixmap().isNull());
        QVERIFY(icon->geometry().right() < text->geometry().left());
        // Rounded: the corners are cut off the window, its middle and edges are not.
        const QRect r = hint->rect();
        for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            QVERIFY(!hint->mask().contains(corner));
        }
        QVERIFY(hint->mask().contains(r.center()));
        QVERIFY(hint->mask().contains(QPoint(r.center().x(), r.top())));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
        QVERIFY(!hint->isVisible());
    }
    for (const char* name :
         {"btnGenUpdate", "chBox_ChOpen", "edtLFM_freqTop", "edtLFM_freqDelta"}) {
        QVERIFY2(hinted.contains(QString::fromLatin1(name)), name);
    }
}

QTEST_MAIN(TestLooks)
#include "TestLooks.moc"

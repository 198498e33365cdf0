/*
 * Builds and runs the keying page: a radio group of four keying kinds, four rows each holding a
 * symbol value and its time, and a box for external times. The checked item decides two things:
 * whether the symbol fields hold frequencies in MHz or phases in degrees, and whether rows 3 and 4
 * are shown. Tables of member pointers map a row index to the keying object's F, Ph and T
 * accessors. Each Apply method writes its rows through the context's checked write, and each Show
 * method reads back what the object kept. Both handlers adjust the fields, then start a panel
 * write pass and report the edit.
 */
#include "QvXSKPage.h"

#include "QvApplication.h"
#include "QvGen4.h"
#include "QvGen4Params.h"
#include "QvPanelFields.h"
#include "QvRoutines.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The order matches TItem, so index i is both the button id and the TItem value, for example 2 for
// BPSK.
constexpr std::array<const char*, 4> ItemNames{"BFSK", "QFSK", "BPSK", "QPSK"};

// The keying object's symbol members by index.
using TGetD = double (TQvGen4DDSMod::*)() const;
using TSetD = void (TQvGen4DDSMod::*)(double);
// Indexed by row 0 to 3, which is symbol 1 to 4; callers invoke them as (dds.*GetF[i])().
constexpr std::array<TGetD, 4> GetF{&TQvGen4DDSMod::F1, &TQvGen4DDSMod::F2, &TQvGen4DDSMod::F3,
                                    &TQvGen4DDSMod::F4};
constexpr std::array<TSetD, 4> SetF{&TQvGen4DDSMod::SetF1, &TQvGen4DDSMod::SetF2,
                                    &TQvGen4DDSMod::SetF3, &TQvGen4DDSMod::SetF4};
constexpr std::array<TGetD, 4> GetPh{&TQvGen4DDSMod::Ph1, &TQvGen4DDSMod::Ph2, &TQvGen4DDSMod::Ph3,
                                     &TQvGen4DDSMod::Ph4};
constexpr std::array<TSetD, 4> SetPh{&TQvGen4DDSMod::SetPh1, &TQvGen4DDSMod::SetPh2,
                                     &TQvGen4DDSMod::SetPh3, &TQvGen4DDSMod::SetPh4};
constexpr std::array<TGetD, 4> GetT{&TQvGen4DDSMod::T1, &TQvGen4DDSMod::T2, &TQvGen4DDSMod::T3,
                                    &TQvGen4DDSMod::T4};
constexpr std::array<TSetD, 4> SetT{&TQvGen4DDSMod::SetT1, &TQvGen4DDSMod::SetT2,
                                    &TQvGen4DDSMod::SetT3, &TQvGen4DDSMod::SetT4};

// These are functions, so tr runs at each call rather than once at start-up; Degree needs no
// translation and stays a constant.
QString MHz() {
    return TQvXSKPage::tr("МГц");
}
const QString Degree = QStringLiteral("°");
QString Us() {
    return TQvXSKPage::tr("мкс");
}

// Index is zero-based and shown one-based: Numbered("lbl_xSK_p", 1, "dim") gives "lbl_xSK_p2dim".
QString Numbered(const char* Prefix, std::size_t Index, const char* Suffix = "") {
    return QStringLiteral("%1%2%3")
        .arg(QString::fromLatin1(Prefix))
        .arg(Index + 1)
        .arg(QString::fromLatin1(Suffix));
}

QLabel* NamedLabel(const QString& Text, const QString& Name) {
    auto* label = new QLabel(Text);
    label->setObjectName(Name);
    return label;
}

} // namespace

TQvXSKPage::TQvXSKPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent)
    : TQvModePage(Context, Info, Parent) {
    grBox_xSK = new QGroupBox(Caption());
    grBox_xSK->setObjectName(QStringLiteral("grBox_xSK"));

    radGr_xSKmode = new QGroupBox(tr("Режим модуляции"));
    radGr_xSKmode->setObjectName(QStringLiteral("radGr_xSKmode"));
    radGr_xSKmodeButtons = new QButtonGroup(this);
    auto* modes = new QGridLayout(radGr_xSKmode);
    modes->setContentsMargins(6, 2, 6, 2);
    for (std::size_t i = 0; i < ItemNames.size(); ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(ItemNames[i]));
        button->setObjectName(QStringLiteral("rdBtn_xSK_") + QString::fromLatin1(ItemNames[i]));
        rdBtn_xSK[i] = button;
        radGr_xSKmodeButtons->addButton(button, static_cast<int>(i));
        // Two columns, filled column by column: BFSK, QFSK | BPSK, QPSK.
        modes->addWidget(button, static_cast<int>(i % 2), static_cast<int>(i / 2));
    }
    // ItemIndex and its two tests read checkedId, which is -1 while nothing is checked; checking
    // BFSK here gives them a real item from the start.
    rdBtn_xSK[ItemBFSK]->setChecked(true);
    // idClicked comes only from a click, not from setChecked, so ShowXSK calls the handler itself
    // after checking a button.
    connect(radGr_xSKmodeButtons, &QButtonGroup::idClicked, this,
            Guarded([this](int) { radGr_xSKmodeClick(); }));

    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(4);
    for (std::size_t i = 0; i < 4; ++i) {
        const int r = static_cast<int>(i);
        // Every row starts as a frequency row with the frequency mask, matching BFSK;
        // radGr_xSKmodeClick relabels the rows and swaps the validator when a phase item is
        // chosen.
        edt_xSK_p[i] = MakeMaskedEdit(qPrintable(Numbered("edt_xSK_p", i)), TQvMask::FreqInMHz,
                                      QStringLiteral("1"));
        lbl_xSK_p[i] = NamedLabel(Numbered("F", i), Numbered("lbl_xSK_p", i));
        lbl_xSK_p[i]->setBuddy(edt_xSK_p[i]);
        // The accessible name follows the caption, and radGr_xSKmodeClick keeps the two in step.
        edt_xSK_p[i]->setAccessibleName(lbl_xSK_p[i]->text());
        lbl_xSK_pdim[i] = NamedLabel(MHz(), Numbered("lbl_xSK_p", i, "dim"));

        edt_xSK_T[i] = MakeMaskedEdit(qPrintable(Numbered("edt_xSK_T", i)), TQvMask::TimeInMilliSec,
                                      QStringLiteral("1"));
        lbl_xSK_T[i] = NamedLabel(Numbered("T", i), Numbered("lbl_xSK_T", i));
        lbl_xSK_T[i]->setBuddy(edt_xSK_T[i]);
        edt_xSK_T[i]->setAccessibleName(lbl_xSK_T[i]->text());
        lbl_xSK_Tdim[i] = NamedLabel(Us(), Numbered("lbl_xSK_T", i, "dim"));

        rows->addWidget(lbl_xSK_p[i], r, 0);
        rows->addWidget(edt_xSK_p[i], r, 1);
        rows->addWidget(lbl_xSK_pdim[i], r, 2);
        rows->addWidget(lbl_xSK_T[i], r, 4);
        rows->addWidget(edt_xSK_T[i], r, 5);
        rows->addWidget(lbl_xSK_Tdim[i], r, 6);
    }
    // Only the two edit columns stretch, so captions and units keep their natural width.
    rows->setColumnStretch(1, 1);
    rows->setColumnStretch(5, 1);
    rows->setColumnMinimumWidth(3, 6); // between a symbol's unit and its time

    // The caption is longer than the panel is wide: it takes two lines.
    const QString extTimes = tr("Использовать времена с внешних входов");
    ChBox_xSKUseExtTimes = new QCheckBox(tr("Использовать времена с внешних\nвходов"));
    ChBox_xSKUseExtTimes->setObjectName(QStringLiteral("ChBox_xSKUseExtTimes"));
    // Screen readers get the one-line caption, without the line break of the visible text.
    ChBox_xSKUseExtTimes->setAccessibleName(extTimes);
    // toggled also fires when code calls setChecked and the state changes, so ShowXSK and
    // ApplyXSKParams can run this handler.
    connect(ChBox_xSKUseExtTimes, &QCheckBox::toggled, this,
            Guarded([this](bool) { ChBox_xSKUseExtTimesPropertiesChange(); }));

    auto* box = new QVBoxLayout(grBox_xSK);
    box->setContentsMargins(6, 2, 6, 4);
    box->addWidget(radGr_xSKmode);
    box->addLayout(rows);
    box->addWidget(ChBox_xSKUseExtTimes);
    box->addStretch();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(grBox_xSK);

    // The tab chain runs from the last radio button through F1, T1, F2, T2 and so on to the box;
    // hidden rows are skipped by the focus chain.
    QWidget* previous = rdBtn_xSK[ItemQPSK];
    for (std::size_t i = 0; i < 4; ++i) {
        setTabOrder(previous, edt_xSK_p[i]);
        setTabOrder(edt_xSK_p[i], edt_xSK_T[i]);
        previous = edt_xSK_T[i];
    }
    setTabOrder(previous, ChBox_xSKUseExtTimes);

    // BFSK is checked, so only two rows are shown.
    ShowFourRows(false);
}

void TQvXSKPage::ShowFourRows(bool Shown) {
    // Only rows 2 and 3 change; the first two symbols are always visible.
    for (std::size_t i = 2; i < 4; ++i) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{lbl_xSK_p[i], edt_xSK_p[i], lbl_xSK_pdim[i],
                                             lbl_xSK_T[i], edt_xSK_T[i], lbl_xSK_Tdim[i]}) {
            w->setVisible(Shown);
        }
    }
}

int TQvXSKPage::ItemIndex() const {
    return radGr_xSKmodeButtons->checkedId();
}

// Ids 2 and 3 are phase keying and ids 1 and 3 use four symbols, so QFSK (1) is frequency keying
// with four rows.
bool TQvXSKPage::PhaseKeying() const {
    return ItemIndex() == ItemBPSK || ItemIndex() == ItemQPSK;
}

bool TQvXSKPage::FourSymbols() const {
    return ItemIndex() == ItemQFSK || ItemIndex() == ItemQPSK;
}

void TQvXSKPage::radGr_xSKmodeClick() {
    const bool phase = PhaseKeying();
    const TQvMask mask = phase ? TQvMask::PhaseInGrade : TQvMask::FreqInMHz;
    for (std::size_t i = 0; i < 4; ++i) {
        lbl_xSK_p[i]->setText(Numbered(phase ? "Ph" : "F", i));
        edt_xSK_p[i]->setAccessibleName(lbl_xSK_p[i]->text());
        lbl_xSK_pdim[i]->setText(phase ? Degree : MHz());
        // A new validator is installed on every call, parented to its field.
        edt_xSK_p[i]->setValidator(
            new QRegularExpressionValidator(MaskExpression(mask), edt_xSK_p[i]));
    }
    // The fields are reloaded from the object in the new unit before the write pass below reads
    // them; otherwise MHz text would be read as degrees, or the reverse.
    if (phase) {
        ShowXSKPhases();
    } else {
        ShowXSKFreqs();
    }
    ShowFourRows(FourSymbols());
    // The panel's write pass reaches ApplyXSKParams through WriteChannel when this page's mode is
    // written.
    FContext.UpdateChannel();
    FContext.NoteEdited();
}

void TQvXSKPage::ShowXSK() {
    const TQvGen4DDSMod& dds = FContext.Channel().DDSMod;
    const bool four = dds.Mode() == QGTMs_QxSK;
    const bool phase = dds.Type() == QGAFPms_phase;
    // Mode QxSK means four symbols and type phase means phase keying, so BxSK with a frequency
    // type checks BFSK.
    rdBtn_xSK[phase ? (four ? ItemQPSK : ItemBPSK) : (four ? ItemQFSK : ItemBFSK)]->setChecked(
        true);
    // The keying object's values are read before the handlers' write passes can touch them.
    const bool extTimes = dds.UseExtTimes();
    // setChecked emitted no idClicked, so the captions, masks, rows and symbol values are
    // refreshed here.
    radGr_xSKmodeClick();
    ShowXSKTimes();
    // If the state changes, toggled runs the box's handler, which enables or disables the time
    // rows and starts another write pass.
    ChBox_xSKUseExtTimes->setChecked(extTimes);
}

void TQvXSKPage::ChBox_xSKUseExtTimesPropertiesChange() {
    const bool fixed = !ChBox_xSKUseExtTimes->isChecked();
    for (std::size_t i = 0; i < 4; ++i) {
        lbl_xSK_T[i]->setEnabled(fixed);
        edt_xSK_T[i]->setEnabled(fixed);
        lbl_xSK_Tdim[i]->setEnabled(fixed);
    }
    FContext.UpdateChannel();
    FContext.NoteEdited();
}

void TQvXSKPage::ApplyXSKParams() {
    TQvGen4DDSMod& dds = FContext.Channel().DDSMod;
    // Mode and type are set before the symbols, so the symbols are written under the kind they
    // belong to.
    dds.SetMode(FourSymbols() ? QGTMs_QxSK : QGTMs_BxSK);
    if (PhaseKeying()) {
        dds.SetType(QGAFPms_phase);
        ApplyXSKPhases();
        ShowXSKPhases();
    } else {
        dds.SetType(QGAFPms_freq);
        ApplyXSKFreqs();
        ShowXSKFreqs();
    }
    ApplyXSKTimes();
    ShowXSKTimes();
    dds.SetUseExtTimes(ChBox_xSKUseExtTimes->isChecked());
    // The box shows the flag the object stored; toggled fires only if that differs from the box.
    ChBox_xSKUseExtTimes->setChecked(dds.UseExtTimes());
}

void TQvXSKPage::ApplyXSKFreqs() {
    TQvGen4DDSMod& dds = FContext.Channel().DDSMod;
    for (std::size_t i = 0; i < 4; ++i) {
        // A copy of the carrier range, renamed per row so that a refusal names the row, for
        // example "F3".
        TQvAllowedRange allowed = FContext.FreqAllowed();
        allowed.Caption = Numbered("F", i);
        // The field's MHz go to the object's unit through Conv_Value(…, 1000, 1), and ShowXSKFreqs
        // reverses this with (…, 1, 1000).
        FContext.WriteChecked(
            allowed, TQvGen4::Conv_Value(FieldFloat(*edt_xSK_p[i]), 1000, 1),
            [&dds, i](double v) { (dds.*SetF[i])(v); }, [&dds, i] { return (dds.*GetF[i])(); });
    }
}

void TQvXSKPage::ShowXSKFreqs() {
    const TQvGen4DDSMod& dds = FContext.Channel().DDSMod;
    for (std::size_t i = 0; i < 4; ++i) {
        edt_xSK_p[i]->setText(FloatToStr(TQvGen4::Conv_Value((dds.*GetF[i])(), 1, 1000)));
    }
}

void TQvXSKPage::ApplyXSKPhases() {
    TQvGen4DDSMod& dds = FContext.Channel().DDSMod;
    for (std::size_t i = 0; i < 4; ++i) {
        TQvAllowedRange allowed = FContext.PhaseAllowed();
        allowed.Caption = Numbered("Ph", i);
        FContext.WriteChecked(
            allowed, FieldFloat(*edt_xSK_p[i]), [&dds, i](double v) { (dds.*SetPh[i])(v); },
            [&dds, i] { return (dds.*GetPh[i])(); });
    }
}

void TQvXSKPage::ShowXSKPhases() {
    const TQvGen4DDSMod& dds = FContext.Channel().DDSMod;
    for (std::size_t i = 0; i < 4; ++i) {
        edt_xSK_p[i]->setText(FloatToStr((dds.*GetPh[i])()));
    }
}

void TQvXSKPage::ApplyXSKTimes() {
    TQvGen4DDSMod& dds = FContext.Channel().DDSMod;
    for (std::size_t i = 0; i < 4; ++i) {
        // All four rows take T1's limits, converted from ns to µs; a missing limit becomes 0.
        const TQvGen4Param& time = QvGen4Param("ChA.DDSMod.T1"); // ns, as the other three
        const TQvAllowedRange allowed{Numbered("T", i), Us(),
                                      TQvGen4::Conv_Value(time.Min.value_or(0), 1, 1000),
                                      TQvGen4::Conv_Value(time.Max.value_or(0), 1, 1000)};
        FContext.WriteChecked(
            allowed, TQvGen4::Conv_Value(FieldFloat(*edt_xSK_T[i]), 1000, 1),
            [&dds, i](double v) { (dds.*SetT[i])(v); }, [&dds, i] { return (dds.*GetT[i])(); });
    }
}

void TQvXSKPage::ShowXSKTimes() {
    const TQvGen4DDSMod& dds = FContext.Channel().DDSMod;
    for (std::size_t i = 0; i < 4; ++i) {
        edt_xSK_T[i]->setText(FloatToStr(TQvGen4::Conv_Value((dds.*GetT[i])(), 1, 1000)));
    }
}

void TQvXSKPage::InitPage() {
    // Runs the item handler once so captions, masks and visible rows match the item; its write
    // pass follows.
    radGr_xSKmodeClick();
    ShowXSKTimes();
}

void TQvXSKPage::SetChannelMode() {
    TQvGen4Channel& ch = FContext.Channel();
    ch.SetMode(QGMdC_DDSMod);
    ch.DDSMod.SetMode(QGTMs_BxSK);
}

void TQvXSKPage::WriteChannel() {
    ApplyXSKParams();
}

// The mode is not used: the page always shows whatever the keying object holds.
void TQvXSKPage::ShowChannel(TQvGen4ModesCommon) {
    ShowXSK();
}

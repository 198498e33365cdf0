#include "frameCh.h"

#include "QvApplication.h"
#include "QvExtModPage.h"
#include "QvGen4Errors.h"
#include "QvGen4Params.h"
#include "QvIntModPage.h"
#include "QvLFMPage.h"
#include "QvLFMdPage.h"
#include "QvPanelFields.h"
#include "QvRoutines.h"
#include "QvStyle.h"
#include "QvTunerPage.h"
#include "QvXSKPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TMakePage = TQvModePage* (*)(TQvPageContext& Context, const TQvPageInfo& Info);

template <class TPageClass>
TQvModePage* MakePage(TQvPageContext& Context, const TQvPageInfo& Info) {
    return new TPageClass(Context, Info);
}

struct TPageEntry {
    TQvPageInfo Info;
    TMakePage Make;
};

// The mode pages: one row each. The panel asks them in this order at every step (start, write
// pass, refresh, showing), so a page whose handlers start a write pass of their own (the
// external-modulation options) comes before the pages that only show.
constexpr std::array<TPageEntry, 6> ModePageTable{{
    {{TframeCh::PageTuner, TframeCh::ItemTuner, "tabSh_Tuner",
      QT_TRANSLATE_NOOP("TframeCh", "Ручная подстройка"), HC_Tuner},
     &MakePage<TQvTunerPage>},
    {{TframeCh::PageExtMod, TframeCh::ItemExtMod, "tabSh_ExtMod",
      QT_TRANSLATE_NOOP("TframeCh", "Модуляция внешним сигналом"), HC_ExtMod},
     &MakePage<TQvExtModPage>},
    {{TframeCh::PageIntMod, TframeCh::ItemIntMod, "tabSh_IntMod",
      QT_TRANSLATE_NOOP("TframeCh", "Внутренняя модуляция"), HC_IntMod},
     &MakePage<TQvIntModPage>},
    {{TframeCh::PageLFMm, TframeCh::ItemLFM, "tabSh_LFMm", QT_TRANSLATE_NOOP("TframeCh", "ЛЧМ"),
      HC_Sweep},
     &MakePage<TQvLFMPage>},
    {{TframeCh::PageLFMd, TframeCh::ItemLFM, "tabSh_LFMd",
      QT_TRANSLATE_NOOP("TframeCh", "Синхронная ЛЧМ"), HC_Sweep},
     &MakePage<TQvLFMdPage>},
    {{TframeCh::PageXSK, TframeCh::ItemXSK, "tabSh_xSK", "xSK", HC_Keying}, &MakePage<TQvXSKPage>},
}};

// Every page but that of "нет" has its row, once.
constexpr bool EveryPageOnce() {
    for (int index = 1; index < TframeCh::PageCount; ++index) {
        int rows = 0;
        for (const TPageEntry& e : ModePageTable) {
            rows += e.Info.Index == index ? 1 : 0;
        }
        if (rows != 1) {
            return false;
        }
    }
    return ModePageTable.size() + 1 == TframeCh::PageCount;
}
static_assert(EveryPageOnce());

const TPageEntry* EntryOf(int Index) {
    for (const TPageEntry& e : ModePageTable) {
        if (e.Info.Index == Index) {
            return &e;
        }
    }
    return nullptr;
}

// The page a selector item shows: its one page. An item with several pages (the sweep: single
// or synchronised) leaves the choice to the window (OnChSetMode); "нет" has none.
int PageOfItem(int Item) {
    int page = TframeCh::PageNone;
    int pages = 0;
    for (const TPageEntry& e : ModePageTable) {
        if (e.Info.Item == Item) {
            page = e.Info.Index;
            ++pages;
        }
    }
    return pages == 1 ? page : TframeCh::PageNone;
}

void SetBackground(QWidget* Widget, const QColor& Color) {
    QPalette pal = Widget->palette();
    pal.setColor(QPalette::Window, Color);
    pal.setColor(QPalette::Button, Color);
    Widget->setPalette(pal);
    Widget->setBackgroundRole(QPalette::Window);
    Widget->setAutoFillBackground(true);
}

// The carrier frequency (kHz) as its field shows it: MHz to the mask's six decimals, 1 Hz, so
// that a value from the tuning reading fits the field whole.
QString FreqText(double KHz) {
    return FloatToStr(RoundTo(TQvGen4::Conv_Value(KHz, 1, 1000), -6) + 0.0);
}

// The level (percent) as its field shows it: dB to 0.001, so that a typed "-3" shows "-3" again
// although the percentage is not exact.
QString LevelText(double Percent) {
    return FloatToStr(RoundTo(TQvGen4::Conv_AmplTodB(Percent), -3));
}

} // namespace

// What the pages see of their panel.
class TframeCh::TContext final : public TQvPageContext {
public:
    explicit TContext(TframeCh& Panel) : FPanel(Panel) {}

    TQvGen4Channel& Channel() const override { return FPanel.Channel; }
    bool IsChannelA() const override { return FPanel.IsChannelA(); }
    void Refuse(const QString& Notice) override { emit FPanel.ValueRefused(Notice); }
    void UpdateChannel() override { FPanel.UpdateGenChannel(); }
    void NoteEdited() override { FPanel.NoteEdited(); }
    bool ReactOnChange() const override { return FPanel.ReactOnChange; }
    void SetReactOnChange(bool React) override { FPanel.ReactOnChange = React; }
    void ShowCarrier() override { FPanel.ShowSineParams(); }
    void WriteOtherSweep() override {
        if (FPanel.OnLFMmodePrep) {
            FPanel.OnLFMmodePrep(FPanel);
        }
    }
    TQvModePage& Page(TPage Index) override { return FPanel.PageAt(Index); }
    const TQvModePage* OtherPanelPage(TPage Index) const override {
        const TframeCh* other = FPanel.OtherPanel;
        return other && other->Completed() ? &other->PageAt(Index) : nullptr;
    }
    TQvAllowedRange FreqAllowed() const override { return TframeCh::FreqAllowed(); }
    TQvAllowedRange AmplAllowed() const override { return TframeCh::AmplAllowed(); }
    TQvAllowedRange PhaseAllowed() const override { return TframeCh::PhaseAllowed(); }

private:
    TframeCh& FPanel;
};

TframeCh::TframeCh(TDMmain& DM_, TQvGen4Channel& Channel_, QWidget* Parent)
    : QFrame(Parent), DM(DM_), Channel(Channel_), FContext(std::make_unique<TContext>(*this)) {
    QFont editorFont = font();
    editorFont.setPixelSize(DM.cxEdStyleCtrlMain.FontPixelSize);
    setFont(editorFont);
    // The panel's controls are built as children of the panel or of their group, so that they
    // have its font from the start: a combo box that gets a new font later builds its whole
    // pop-up list then, a good part of the window's start-up time. Built in this order, they
    // also come in the focus chain in the order of the panel.
    SetHelpContext(this, HC_Channel);
    ChLetter = IsChannelA() ? 'A' : 'B';

    BuildOutputSwitch();
    BuildCarrierGroup();
    BuildModeSelector();
    BuildPages();
    LayOutPanel();
}

// The large check box with the channel's name, the face of the output action.
void TframeCh::BuildOutputSwitch() {
    actCh_SetMode = new QAction(tr("Канал"), this);
    actCh_SetMode->setObjectName(QStringLiteral("actCh_SetMode"));
    actCh_SetMode->setCheckable(true);
    actCh_SetMode->setToolTip(tr("Выход канала"));
    actCh_SetMode->setStatusTip(tr("Управление состоянием выхода канала"));
    actCh_SetMode->setProperty("category", QStringLiteral("Channel"));
    connect(actCh_SetMode, &QAction::triggered, this,
            Guarded([this](bool) { actCh_SetModeExecute(); }));

    chBox_ChOpen = new QCheckBox(tr("Канал"), this);
    chBox_ChOpen->setObjectName(QStringLiteral("chBox_ChOpen"));
    QFont big = chBox_ChOpen->font();
    big.setPixelSize(QvScaled(19));
    chBox_ChOpen->setFont(big);
    chBox_ChOpen->setToolTip(actCh_SetMode->toolTip());
    chBox_ChOpen->setStatusTip(actCh_SetMode->statusTip());
    SetHelpContext(chBox_ChOpen, HC_Channel);
    // The box is the action's face: any change of the box (mouse, keyboard, the accessibility
    // "Toggle" action, a program) runs the action, and the box then shows what the action holds,
    // so it never claims an output that stayed off.
    connect(chBox_ChOpen, &QCheckBox::toggled, this, [this](bool On) {
        if (On != actCh_SetMode->isChecked()) {
            actCh_SetMode->trigger();
        }
        chBox_ChOpen->setChecked(actCh_SetMode->isChecked());
    });
    connect(actCh_SetMode, &QAction::toggled, chBox_ChOpen, &QCheckBox::setChecked);
}

// "Синус": carrier frequency, level and starting phase.
void TframeCh::BuildCarrierGroup() {
    GrpBox_Sinus = new QGroupBox(tr("Синус"), this);
    GrpBox_Sinus->setObjectName(QStringLiteral("GrpBox_Sinus"));
    SetHelpContext(GrpBox_Sinus, HC_Carrier);

    edtFreq = MakeMaskedEdit("edtFreq", TQvMask::FreqInMHz, QStringLiteral("1"), GrpBox_Sinus);

    edtAmpl = new QComboBox(GrpBox_Sinus);
    edtAmpl->setObjectName(QStringLiteral("edtAmpl"));
    // Editable through its own line, as setEditable would make it, without the pop-up list that
    // setEditable builds at once: the list comes when it is first opened, the same.
    auto* amplLine = new QLineEdit(edtAmpl);
    amplLine->setPalette(edtAmpl->palette());
    edtAmpl->setLineEdit(amplLine);
    // What the operator types is the level: no inline completion, which would turn "-1" into
    // "-10" and take the Enter meant for the window.
    edtAmpl->setCompleter(nullptr);
    edtAmpl->setInsertPolicy(QComboBox::NoInsert);
    edtAmpl->addItems({QStringLiteral("0"), QStringLiteral("-3"), QStringLiteral("-6"),
                       QStringLiteral("-10"), QStringLiteral("-20")});
    edtAmpl->setCurrentText(QStringLiteral("0"));
    // The level has no mask, but its separator is normalised like the masked fields'.
    QLineEdit* amplEdit = edtAmpl->lineEdit();
    connect(amplEdit, &QLineEdit::editingFinished, this,
            Guarded([this, amplEdit] { edtTextValidate(amplEdit); }));

    edtPhase = MakeMaskedEdit("edtPhase", TQvMask::PhaseInGrade, QStringLiteral("0"), GrpBox_Sinus);

    auto* sinus = new QGridLayout(GrpBox_Sinus);
    const TQvAllowedRange freq = FreqAllowed();
    const TQvAllowedRange ampl = AmplAllowed();
    const TQvAllowedRange phase = PhaseAllowed();
    AddLabelledField(*sinus, 0, freq.Caption, edtFreq, freq.Unit, "lblFreq");
    AddLabelledField(*sinus, 1, ampl.Caption, edtAmpl, ampl.Unit, "lblAmpl");
    AddLabelledField(*sinus, 2, phase.Caption, edtPhase, phase.Unit, "lblPhase");
    sinus->setContentsMargins(6, 2, 6, 4);
    sinus->setVerticalSpacing(2);
    sinus->setColumnStretch(1, 1);
}

// "Режим": the drop-down that chooses the channel's mode and its page.
void TframeCh::BuildModeSelector() {
    cmbBoxChMode = new QComboBox(this);
    cmbBoxChMode->setObjectName(QStringLiteral("cmbBoxChMode"));
    cmbBoxChMode->addItems({tr("нет"), tr("Ручная подстройка"), tr("Внутренняя модуляция"),
                            tr("Внешняя модуляция"), tr("ЛЧМ"), QStringLiteral("xSK")});
    cmbBoxChMode->setCurrentIndex(ItemNone);
    connect(cmbBoxChMode, &QComboBox::currentIndexChanged, this,
            Guarded([this](int) { cmbBoxChModePropertiesChange(); }));
    lblChMode = new QLabel(tr("Режим"));
    lblChMode->setObjectName(QStringLiteral("lblChMode"));
    lblChMode->setBuddy(cmbBoxChMode);
    cmbBoxChMode->setAccessibleName(tr("Режим"));
}

// The page of "нет", and a placeholder in the place of each mode page until the pages are built
// (PlugModePages): its group box with the page's caption, so the panel has its size from the
// start.
void TframeCh::BuildPages() {
    pgCtrlChModes = new QStackedWidget(this);
    pgCtrlChModes->setObjectName(QStringLiteral("pgCtrlChModes"));
    pgCtrlChModes->setFocusPolicy(Qt::NoFocus);
    for (int index = 0; index < PageCount; ++index) {
        const TPageEntry* entry = EntryOf(index);
        auto* page = new QWidget;
        page->setObjectName(entry ? QString::fromLatin1(entry->Info.Name)
                                  : QStringLiteral("tabSh_None"));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        if (entry) {
            SetHelpContext(page, entry->Info.HelpContext);
            auto* box = new QGroupBox(QCoreApplication::translate("TframeCh", entry->Info.Caption));
            box->setObjectName(QStringLiteral("grBox_") + page->objectName().mid(6));
            pageLayout->addWidget(box);
        } else {
            pageLayout->addStretch();
        }
        pgCtrlChModes->addWidget(page);
    }
    pgCtrlChModes->setCurrentIndex(PageNone);
}

// Each mode page in place of its placeholder; the panel owns them from then on.
void TframeCh::PlugModePages() {
    for (const TPageEntry& entry : ModePageTable) {
        TQvModePage* page = entry.Make(*FContext, entry.Info);
        const int index = entry.Info.Index;
        QWidget* placeholder = pgCtrlChModes->widget(index);
        const bool shown = pgCtrlChModes->currentIndex() == index;
        pgCtrlChModes->removeWidget(placeholder);
        delete placeholder;
        pgCtrlChModes->insertWidget(index, page);
        if (shown) {
            pgCtrlChModes->setCurrentIndex(index);
        }
        FModePages.push_back(page);
    }
}

const std::vector<TQvModePage*>& TframeCh::ModePages() {
    CompletePanel();
    return FModePages;
}

TQvModePage& TframeCh::PageAt(TPage Index) const {
    for (TQvModePage* page : FModePages) {
        if (page->Index() == Index) {
            return *page;
        }
    }
    throw std::logic_error("the panel has no page " + std::to_string(Index));
}

TQvModePage* TframeCh::PageFor(int Item) {
    TQvModePage* first = nullptr;
    for (TQvModePage* page : ModePages()) {
        if (page->ModeItem() != Item) {
            continue;
        }
        if (page == pgCtrlChModes->currentWidget()) {
            return page;
        }
        if (!first) {
            first = page;
        }
    }
    return first;
}

const TQvModePage* TframeCh::ShownModePage() const {
    return qobject_cast<const TQvModePage*>(pgCtrlChModes->currentWidget());
}

// The switch on top; below it the parameter area: carrier, mode row, pages.
void TframeCh::LayOutPanel() {
    grBoxChParams = new QGroupBox(QStringLiteral(" "), this);
    grBoxChParams->setObjectName(QStringLiteral("grBoxChParams"));
    SetHelpContext(grBoxChParams, HC_Channel);

    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(lblChMode);
    modeRow->addWidget(cmbBoxChMode, 1);

    // Narrow margins: the fullest page (four keying symbols, a rectangle with its duplex option)
    // must fit the panel's height whole.
    auto* params = new QVBoxLayout(grBoxChParams);
    params->setContentsMargins(2, 2, 2, 4);
    params->setSpacing(4);
    params->addWidget(GrpBox_Sinus);
    params->addLayout(modeRow);
    params->addWidget(pgCtrlChModes, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    outer->addWidget(chBox_ChOpen);
    outer->addWidget(grBoxChParams, 1);

    setTabOrder(chBox_ChOpen, edtFreq);
    setTabOrder(edtFreq, edtAmpl);
    setTabOrder(edtAmpl, edtPhase);
    setTabOrder(edtPhase, cmbBoxChMode);
}

void TframeCh::ChainPageFocus() {
    // From the selector down the pages, each page's controls in their own order, and then on to
    // what followed the selector before; hidden pages and controls are passed over. The pages
    // join the window after everything else, so their place in the chain is set here.
    QWidget* previous = cmbBoxChMode;
    for (int index = 0; index < pgCtrlChModes->count(); ++index) {
        QWidget* page = pgCtrlChModes->widget(index);
        std::vector<QWidget*> controls;
        for (QWidget* w = page->nextInFocusChain(); w != page && page->isAncestorOf(w);
             w = w->nextInFocusChain()) {
            // A control's own parts (an editable box's line) move with it.
            const bool part = std::any_of(controls.begin(), controls.end(),
                                          [w](const QWidget* c) { return c->isAncestorOf(w); });
            if (w->focusPolicy() != Qt::NoFocus && !part) {
                controls.push_back(w);
            }
        }
        for (QWidget* control : controls) {
            setTabOrder(previous, control);
            previous = control;
        }
    }
}

// The carrier's limits, as the property table gives them for both channels.
TQvAllowedRange TframeCh::FreqAllowed() {
    const TQvGen4Param& freq = QvGen4Param("ChA.Frequency"); // kHz
    return {tr("Несущая частота"), tr("МГц"), TQvGen4::Conv_Value(freq.Min.value_or(0), 1, 1000),
            TQvGen4::Conv_Value(freq.Max.value_or(0), 1, 1000)};
}

TQvAllowedRange TframeCh::AmplAllowed() {
    // Any level down to the smallest positive amplitude is taken: only the top is a limit.
    const TQvGen4Param& ampl = QvGen4Param("ChA.Amplitude"); // percent of full scale
    return {tr("Уровень сигнала"), QStringLiteral("dB"), 0,
            TQvGen4::Conv_AmplTodB(ampl.Max.value_or(0)), false};
}

TQvAllowedRange TframeCh::PhaseAllowed() {
    const TQvGen4Param& phase = QvGen4Param("ChA.Phase");
    return {tr("Начальная фаза"), QStringLiteral("°"), phase.Min.value_or(0),
            phase.Max.value_or(0)};
}

TframeCh::~TframeCh() {
    // The pages work through the context, which goes with the panel's members: they go first.
    for (TQvModePage* page : FModePages) {
        delete page;
    }
}

bool TframeCh::IsChannelA() const {
    return &Channel == &DM.QvGen.ChA;
}

void TframeCh::SetNameTextColor(int Color) {
    QPalette pal = chBox_ChOpen->palette();
    pal.setColor(QPalette::WindowText, ColorFromBGR(Color));
    pal.setColor(QPalette::ButtonText, ColorFromBGR(Color));
    chBox_ChOpen->setPalette(pal);
}

void TframeCh::ListenToDataModule() {
    // Direct connections: each runs inside the model's event, where the data module used to call
    // the panel, so the frames keep their order and an error reaches the one who wrote.
    const TQvGen4ChNames mine = Channel.ChannelType();
    connect(
        &DM, &TDMmain::ChannelUpdated, this,
        [this, mine](TQvGen4ChNames Ch) {
            if (Ch == mine) {
                RefreshAfterUpdate();
            }
        },
        Qt::DirectConnection);
    connect(
        &DM, &TDMmain::ChannelDisconnected, this,
        [this, mine](TQvGen4ChNames Ch) {
            if (Ch == mine) {
                UpdateOutputState();
            }
        },
        Qt::DirectConnection);
    connect(
        &DM, &TDMmain::AdcReading, this,
        [this, mine](TQvGen4ChNames Ch) {
            if (Ch == mine) {
                ShowADCValue();
            }
        },
        Qt::DirectConnection);
}

void TframeCh::InitPanel() {
    const std::string section = std::string("Ch") + ChLetter;
    TQvAppOptionsRepository& rep = DM.QvAppOptionsRep;
    optNameTextClr = rep.AddAppColorOption(
        FOptionOwner, section, "NameTextClr",
        static_cast<TQvColor>(ColorToBGR(chBox_ChOpen->palette().color(QPalette::WindowText))));
    optOnColor = rep.AddAppColorOption(FOptionOwner, section, "OnColor",
                                       static_cast<TQvColor>(cxEdStyle_Channel.Color));
    optOffColor =
        rep.AddAppColorOption(FOptionOwner, section, "OffColor",
                              static_cast<TQvColor>(cxEdStyle_Channel.EffectiveDisabledColor()));
    ApplyColorOptions(true);
}

void TframeCh::CompletePanel() {
    if (FCompleted) {
        return;
    }
    FCompleted = true;
    PlugModePages();
    ChainPageFocus();
    // The pages' handlers run once, so that captions and dependent items match the pages. Their
    // write passes only keep the channel off (the output is off).
    for (TQvModePage* page : FModePages) {
        page->InitPage();
    }
    UpdateGenChannel();
    // Start-up leaves automatic update off until the panels exist; from here on it stays on.
    Channel.Owner().SetAutoUpdate(true);
}

TQvPanelColors TframeCh::ColorOptions() const {
    return {optNameTextClr->GetValue(), optOnColor->GetValue(), optOffColor->GetValue()};
}

void TframeCh::SetColorOptions(const TQvPanelColors& Colors) {
    optNameTextClr->SetValue(Colors.NameText);
    optOnColor->SetValue(Colors.On);
    optOffColor->SetValue(Colors.Off);
}

void TframeCh::ApplyColorOptions(bool Reload) {
    if (Reload) {
        DM.QvAppOptionsRep.LoadOptions();
    }
    SetNameTextColor(optNameTextClr->GetValue());
    ApplyPanelColor();
}

void TframeCh::ApplyPanelColor() {
    cxEdStyle_Channel.Color = (chBox_ChOpen->isChecked() ? optOnColor : optOffColor)->GetValue();
    const QColor color = ColorFromBGR(cxEdStyle_Channel.Color);
    SetBackground(grBoxChParams, color);
    SetBackground(chBox_ChOpen, color);
}

void TframeCh::SetModeFromSelector() {
    const int item = cmbBoxChMode->currentIndex();
    if (item == ItemNone) {
        Channel.SetMode(QGMdC_gen);
    } else if (TQvModePage* page = PageFor(item)) {
        page->SetChannelMode();
    }
}

void TframeCh::CheckFields() const {
    // With the output off a pass reads no field.
    if (!actCh_SetMode->isChecked()) {
        return;
    }
    // In sweep mode the carrier frequency field is not read (the sweep's lower one is).
    if (cmbBoxChMode->currentIndex() != ItemLFM) {
        FieldFloat(*edtFreq);
    }
    FieldFloat(*edtAmpl);
    FieldFloat(*edtPhase);
    // The number fields of the page shown.
    if (const TQvModePage* page = ShownModePage()) {
        page->CheckFields();
    }
}

void TframeCh::ApplyToChannel() {
    // A pass that comes before the window completed the panel builds the pages (and runs their
    // first handlers) before it reads anything.
    ModePages();
    // Every field is read and converted before anything is written: a field with no number stops
    // the pass with the model and the instrument as they were.
    CheckFields();
    TQvGen4Channel& ch = Channel;
    // Channel B follows channel A's external modulation from input 1; its mode is not ours then.
    if (IsChannelA() || ch.Mode() != QGMdC_ExtModulationAB1) {
        if (actCh_SetMode->isChecked()) {
            SetModeFromSelector();
        } else {
            ch.SetMode(QGMdC_off);
        }
    }
    if (ch.Mode() == QGMdC_off) {
        return;
    }
    // A carrier field that still shows the channel's value is not written back: its text is the
    // value rounded for showing, and writing it would move a carrier set from the tuning reading
    // or by the over-modulation correction. In sweep mode the carrier is the sweep's lower
    // frequency, written by the sweep page.
    if (ch.Mode() != QGMdC_LFM && edtFreq->text() != FreqText(ch.Frequency())) {
        FContext->WriteChecked(
            FreqAllowed(), TQvGen4::Conv_Value(FieldFloat(*edtFreq), 1000, 1),
            [&ch](double v) { ch.Set_sinFrequency(v); }, [&ch] { return ch.Frequency(); });
    }
    if (edtAmpl->currentText() != LevelText(ch.Amplitude())) {
        FContext->WriteChecked(
            AmplAllowed(), TQvGen4::Conv_AdBToAmpl(FieldFloat(*edtAmpl)),
            [&ch](double v) { ch.Set_sinAmplitude(v); }, [&ch] { return ch.Amplitude(); });
    }
    FContext->WriteChecked(
        PhaseAllowed(), FieldFloat(*edtPhase), [&ch](double v) { ch.SetPhase(v); },
        [&ch] { return ch.Phase(); });
    // The page of the mode writes its sub-object.
    const TQvGen4ModesCommon mode = ch.Mode();
    if (TQvModePage* page = PageFor(ItemOf(mode, ch.DDSMod.Mode()))) {
        page->WriteChannel();
        if (mode == QGMdC_IntModulation && OnIntModApplied) {
            OnIntModApplied(*this);
        }
    }
    ShowSineParams();
}

void TframeCh::UpdateGenChannel() {
    const std::uint64_t cycles = DM.CyclesEnded();
    try {
        TQvGen4UpdateBatch batch(Channel.Owner());
        ApplyToChannel();
    } catch (const EQvGen4Error&) {
        ShowRunning();
        throw;
    }
    // Disconnected, no cycle runs and so no refresh follows; the panels still show what the
    // channels now hold (a carrier field disabled by a sweep comes back with the mode). A pass
    // inside a larger one leaves that to the larger one.
    if (DM.CyclesEnded() == cycles && Channel.Owner().AutoUpdate()) {
        DM.RefreshPanels();
    }
}

void TframeCh::ShowRunning() {
    const TQvGen4ModesCommon mode = Channel.Mode();
    if (mode != QGMdC_off) {
        SetSelectorSilently(ItemOf(mode, Channel.DDSMod.Mode()));
    }
    RefreshAfterUpdate();
    ShowSineParams();
    for (TQvModePage* page : ModePages()) {
        page->ShowRunning();
    }
}

void TframeCh::UpdateOutputState() {
    // The output cannot be switched on while the generator is disconnected; while a lost
    // instrument is awaited it can, and the change reaches the instrument when it is back.
    if (!Channel.Owner().Active() && !DM.WaitingForInstrument()) {
        actCh_SetMode->setChecked(false);
    }
    ApplyPanelColor();
    UpdateGenChannel();
}

void TframeCh::actCh_SetModeExecute() {
    UpdateOutputState();
    emit Edited();
}

void TframeCh::NoteEdited() {
    emit Edited();
}

TframeCh::TModeItem TframeCh::ItemOfMode(TQvGen4ModesCommon Mode) {
    switch (Mode) {
    case QGMdC_tuning:
        return ItemTuner;
    case QGMdC_IntModulation:
        return ItemIntMod;
    case QGMdC_ExtModulation:
    case QGMdC_ExtModulationA12:
    case QGMdC_ExtModulationAB1:
        return ItemExtMod;
    case QGMdC_LFM:
        return ItemLFM;
    case QGMdC_DDSMod:
        return ItemXSK;
    case QGMdC_off:
    case QGMdC_gen:
        break;
    }
    return ItemNone;
}

TframeCh::TModeItem TframeCh::ItemOf(TQvGen4ModesCommon Mode, TQvGen4DDSmodModes DDSMode) {
    return Mode == QGMdC_DDSMod && DDSMode == QGTMs_User ? ItemIntMod : ItemOfMode(Mode);
}

void TframeCh::ShowChannel(TQvGen4ModesCommon Mode) {
    const std::vector<TQvModePage*>& pages = ModePages();
    // The output first: every write pass the pages start below then only keeps the channel off,
    // and writes nothing of what the pages show.
    actCh_SetMode->setChecked(false);
    ApplyPanelColor();
    SetSelectorSilently(ItemOf(Mode, Channel.DDSMod.Mode()));
    ShowModePage();
    ShowSineParams();
    for (TQvModePage* page : pages) {
        page->ShowChannel(Mode);
    }
}

void TframeCh::RefreshAfterUpdate() {
    const std::vector<TQvModePage*>& pages = ModePages();
    TQvGen4Channel& ch = Channel;
    EnableSineEdits(true);
    const bool on = ch.Mode() != QGMdC_off;
    if (on != actCh_SetMode->isChecked()) {
        // Only the execute handler writes; setting the checked state does not run it.
        actCh_SetMode->setChecked(on);
        ApplyPanelColor();
    }
    for (TQvModePage* page : pages) {
        page->Refresh();
    }
    if (!IsChannelA()) {
        const bool follows = ch.Mode() == QGMdC_ExtModulationAB1;
        if (follows) {
            SetSelectorSilently(ItemExtMod);
        }
        cmbBoxChMode->setEnabled(!follows);
        pgCtrlChModes->setEnabled(!follows);
        if (follows) {
            // The parameter that channel A's input modulates is not ours to set.
            switch (ch.GetOtherCh().ExtModulation.Type()) {
            case QGAFPms_freq:
                edtFreq->setEnabled(false);
                break;
            case QGAFPms_ampl:
                edtAmpl->setEnabled(false);
                break;
            case QGAFPms_phase:
                edtPhase->setEnabled(false);
                break;
            }
        }
    }
    if (ch.Mode() == QGMdC_LFM) {
        edtFreq->setEnabled(false);
    }
}

void TframeCh::SetSelectorSilently(int Item) {
    ReactOnChange = false;
    cmbBoxChMode->setCurrentIndex(Item);
    ReactOnChange = true;
}

void TframeCh::SelectIntModSilently() {
    SetSelectorSilently(ItemIntMod);
}

void TframeCh::ShowSineParams() {
    const std::vector<TQvModePage*>& pages = ModePages();
    const TQvGen4Channel& ch = Channel;
    edtFreq->setText(FreqText(ch.Frequency()));
    edtAmpl->setCurrentText(LevelText(ch.Amplitude()));
    edtPhase->setText(FloatToStr(ch.Phase()));
    for (TQvModePage* page : pages) {
        page->FollowCarrier(edtFreq->text());
    }
}

void TframeCh::EnableSineEdits(bool Enabled) {
    edtFreq->setEnabled(Enabled);
    edtAmpl->setEnabled(Enabled);
    edtPhase->setEnabled(Enabled);
}

void TframeCh::ShowModePage() {
    pgCtrlChModes->setCurrentIndex(PageOfItem(cmbBoxChMode->currentIndex()));
    if (OnChSetMode) {
        OnChSetMode(*this);
    }
}

void TframeCh::cmbBoxChModePropertiesChange() {
    ShowModePage();
    if (ReactOnChange) {
        UpdateGenChannel();
        emit Edited();
    }
}

void TframeCh::edtTextValidate(QLineEdit* Edit) {
    NormaliseDecimalSeparator(*Edit);
}

void TframeCh::ShowADCValue() {
    for (TQvModePage* page : ModePages()) {
        page->ShowReading();
    }
}

// The sweep page shown writes the channel's sweep (a synchronised one the other panel's first).
void TframeCh::PrepareLFM() {
    if (TQvModePage* page = PageFor(ItemLFM)) {
        page->WriteChannel();
    }
}

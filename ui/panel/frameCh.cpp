#include "frameCh.h"

#include "QvApplication.h"
#include "QvExtModPage.h"
#include "QvGen4Errors.h"
#include "QvIntModPage.h"
#include "QvLFMPage.h"
#include "QvLFMdPage.h"
#include "QvPanelFields.h"
#include "QvRoutines.h"
#include "QvScaleTable.h"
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
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

struct TPageInfo {
    const char* Name;
    TQvHelpContext HelpContext;
    const char* Caption;
};

constexpr std::array<TPageInfo, 7> PageInfo{{
    {"tabSh_None", HC_None, nullptr},
    {"tabSh_Tuner", HC_Tuner, "Ручная подстройка"},
    {"tabSh_IntMod", HC_IntMod, "Внутренняя модуляция"},
    {"tabSh_ExtMod", HC_ExtMod, "Модуляция внешним сигналом"},
    {"tabSh_LFMm", HC_Sweep, "ЛЧМ"},
    {"tabSh_LFMd", HC_Sweep, "Синхронная ЛЧМ"},
    {"tabSh_xSK", HC_Keying, "xSK"},
}};

// The page each selector item shows; the sweep item leaves the choice of its page to the main
// window (single or synchronised sweep).
constexpr std::array<int, 6> PageOfItem{TframeCh::PageNone,   TframeCh::PageTuner,
                                        TframeCh::PageIntMod, TframeCh::PageExtMod,
                                        TframeCh::PageNone,   TframeCh::PageXSK};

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

TframeCh::TframeCh(TDMmain& DM_, TQvGen4Channel& Channel_, QWidget* Parent)
    : QFrame(Parent), DM(DM_), Channel(Channel_) {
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
    actCh_SetMode = new QAction(QStringLiteral("Канал"), this);
    actCh_SetMode->setObjectName(QStringLiteral("actCh_SetMode"));
    actCh_SetMode->setCheckable(true);
    actCh_SetMode->setToolTip(QStringLiteral("Выход канала"));
    actCh_SetMode->setStatusTip(QStringLiteral("Управление состоянием выхода канала"));
    actCh_SetMode->setProperty("category", QStringLiteral("Channel"));
    connect(actCh_SetMode, &QAction::triggered, this,
            Guarded([this](bool) { actCh_SetModeExecute(); }));

    chBox_ChOpen = new QCheckBox(QStringLiteral("Канал"), this);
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
    GrpBox_Sinus = new QGroupBox(QStringLiteral("Синус"), this);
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
    cmbBoxChMode->addItems({QStringLiteral("нет"), QStringLiteral("Ручная подстройка"),
                            QStringLiteral("Внутренняя модуляция"),
                            QStringLiteral("Внешняя модуляция"), QStringLiteral("ЛЧМ"),
                            QStringLiteral("xSK")});
    cmbBoxChMode->setCurrentIndex(ItemNone);
    connect(cmbBoxChMode, &QComboBox::currentIndexChanged, this,
            Guarded([this](int) { cmbBoxChModePropertiesChange(); }));
    lblChMode = new QLabel(QStringLiteral("Режим"));
    lblChMode->setObjectName(QStringLiteral("lblChMode"));
    lblChMode->setBuddy(cmbBoxChMode);
    cmbBoxChMode->setAccessibleName(QStringLiteral("Режим"));
}

// One placeholder page per mode; the pages' own classes replace them (PlugModePages).
void TframeCh::BuildPages() {
    pgCtrlChModes = new QStackedWidget(this);
    pgCtrlChModes->setObjectName(QStringLiteral("pgCtrlChModes"));
    pgCtrlChModes->setFocusPolicy(Qt::NoFocus);
    for (std::size_t i = 0; i < PageInfo.size(); ++i) {
        const auto index = static_cast<TPage>(i);
        auto* page = new QWidget;
        page->setObjectName(PageName(index));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        if (PageInfo[i].Caption) {
            SetHelpContext(page, PageInfo[i].HelpContext);
            auto* box = new QGroupBox(PageCaption(index));
            box->setObjectName(QStringLiteral("grBox_") + PageName(index).mid(6));
            pageLayout->addWidget(box);
        } else {
            pageLayout->addStretch();
        }
        pgCtrlChModes->addWidget(page);
        Pages[i] = page;
    }
    pgCtrlChModes->setCurrentIndex(PageNone);
}

void TframeCh::PlugModePages() {
    // Tuning, internal and external modulation pages:
    TunerPage = new TQvTunerPage(*this);
    PlugPage(PageTuner, TunerPage);
    IntModPage = new TQvIntModPage(*this);
    PlugPage(PageIntMod, IntModPage);
    ExtModPage = new TQvExtModPage(*this);
    PlugPage(PageExtMod, ExtModPage);

    // Sweep and keying pages:
    LFMPage = new TQvLFMPage(*this);
    PlugPage(PageLFMm, LFMPage);
    LFMdPage = new TQvLFMdPage(*this);
    PlugPage(PageLFMd, LFMdPage);
    XSKPage = new TQvXSKPage(*this);
    PlugPage(PageXSK, XSKPage);
}

void TframeCh::PlugPage(TPage Index, QWidget* Page) {
    const auto i = static_cast<std::size_t>(Index);
    QWidget* placeholder = Pages[i];
    const bool shown = pgCtrlChModes->currentIndex() == Index;
    pgCtrlChModes->removeWidget(placeholder);
    delete placeholder;
    Page->setObjectName(PageName(Index));
    SetHelpContext(Page, PageInfo[i].HelpContext);
    pgCtrlChModes->insertWidget(Index, Page);
    Pages[i] = Page;
    if (shown) {
        pgCtrlChModes->setCurrentIndex(Index);
    }
}

QString TframeCh::PageName(TPage Index) {
    return QString::fromLatin1(PageInfo[static_cast<std::size_t>(Index)].Name);
}

QString TframeCh::PageCaption(TPage Index) {
    const char* caption = PageInfo[static_cast<std::size_t>(Index)].Caption;
    return caption ? QString::fromUtf8(caption) : QString();
}

TQvHelpContext TframeCh::PageHelpContext(TPage Index) {
    return PageInfo[static_cast<std::size_t>(Index)].HelpContext;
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
    for (QWidget* page : Pages) {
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

TQvAllowedRange TframeCh::FreqAllowed() {
    return {QStringLiteral("Несущая частота"), QStringLiteral("МГц"),
            TQvGen4::Conv_Value(TQvGen4Channel::FREQUENCY_BOT, 1, 1000),
            TQvGen4::Conv_Value(TQvGen4Channel::FREQUENCY_TOP, 1, 1000)};
}

TQvAllowedRange TframeCh::AmplAllowed() {
    // Any level down to the smallest positive amplitude is taken: only the top is a limit.
    return {QStringLiteral("Уровень сигнала"), QStringLiteral("dB"), 0,
            TQvGen4::Conv_AmplTodB(TQvGen4Channel::AMPL_TOP), false};
}

TQvAllowedRange TframeCh::PhaseAllowed() {
    return {QStringLiteral("Начальная фаза"), QStringLiteral("°"), TQvGen4Channel::PHASE_BOT,
            TQvGen4Channel::PHASE_TOP};
}

TframeCh::~TframeCh() = default;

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
    // write passes only keep the channel off (the output is off), and the first of them switches
    // the generator's automatic update on for good.
    TunerPage->InitPage();
    ExtModPage->InitPage();
    IntModPage->InitPage();
    // The keying rows' captions, units and masks for the radio group's item, and the times.
    XSKPage->radGr_xSKmodeClick();
    XSKPage->ShowXSKTimes();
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
    CompletePanel();
    TQvGen4Channel& ch = Channel;
    switch (cmbBoxChMode->currentIndex()) {
    case ItemNone:
        ch.SetMode(QGMdC_gen);
        break;
    case ItemTuner:
        ch.SetMode(QGMdC_tuning);
        break;
    case ItemIntMod:
        // The memory that keeps the readings decides: the microcontroller's, or the
        // synthesizer's own (the keying object's user table).
        if (IntModPage->rdBtnIntMod_ramMK->isChecked()) {
            ch.SetMode(QGMdC_IntModulation);
        } else if (IntModPage->rdBtnIntMod_ramDDS->isChecked()) {
            ch.SetMode(QGMdC_DDSMod);
            ch.DDSMod.SetMode(QGTMs_User);
        }
        break;
    case ItemExtMod:
        if (IsChannelA()) {
            ch.SetMode(ExtModPage->chBox_ExtModA12->isChecked()   ? QGMdC_ExtModulationA12
                       : ExtModPage->chBox_ExtModAB1->isChecked() ? QGMdC_ExtModulationAB1
                                                                  : QGMdC_ExtModulation);
        } else if (ch.GetOtherCh().Mode() != QGMdC_ExtModulationAB1) {
            ch.SetMode(QGMdC_ExtModulation);
        }
        break;
    case ItemLFM:
        ch.SetMode(QGMdC_LFM);
        break;
    case ItemXSK:
        // The keying page refines the program (frequency or phase, two or four symbols).
        ch.SetMode(QGMdC_DDSMod);
        ch.DDSMod.SetMode(QGTMs_BxSK);
        break;
    default:
        break;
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
    // The number fields of the page of the mode: the masked ones. A field the page hides (a
    // coefficient the waveform has not, the rows of symbols not used) is not read.
    std::vector<const QWidget*> pages{pgCtrlChModes->currentWidget()};
    if (pgCtrlChModes->currentIndex() == PageLFMd) {
        // The synchronised sweep copies the other panel's sweep page, written first.
        const TframeCh* other = OtherPanel;
        if (other && other->Completed()) {
            pages.push_back(other->LFMPage);
        }
    }
    for (const QWidget* page : pages) {
        for (const QLineEdit* field : page->findChildren<QLineEdit*>()) {
            if (field->validator() && field->isVisibleTo(page)) {
                FieldFloat(*field);
            }
        }
    }
}

void TframeCh::ApplyToChannel() {
    CompletePanel();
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
        WriteChecked(
            FreqAllowed(), TQvGen4::Conv_Value(FieldFloat(*edtFreq), 1000, 1),
            [&ch](double v) { ch.Set_sinFrequency(v); }, [&ch] { return ch.Frequency(); });
    }
    if (edtAmpl->currentText() != LevelText(ch.Amplitude())) {
        WriteChecked(
            AmplAllowed(), TQvGen4::Conv_AdBToAmpl(FieldFloat(*edtAmpl)),
            [&ch](double v) { ch.Set_sinAmplitude(v); }, [&ch] { return ch.Amplitude(); });
    }
    WriteChecked(
        PhaseAllowed(), FieldFloat(*edtPhase), [&ch](double v) { ch.SetPhase(v); },
        [&ch] { return ch.Phase(); });
    // The page of the mode writes its sub-object.
    switch (ch.Mode()) {
    case QGMdC_tuning:
        TunerPage->ApplyTunerParams();
        break;
    case QGMdC_IntModulation:
        IntModPage->ApplyIntModParams();
        IntModPage->ShowIntModParams();
        break;
    case QGMdC_ExtModulation:
    case QGMdC_ExtModulationA12:
    case QGMdC_ExtModulationAB1:
        ExtModPage->ApplyExtModParams();
        break;
    case QGMdC_LFM:
        PrepareLFM();
        break;
    case QGMdC_DDSMod:
        if (ch.DDSMod.Mode() == QGTMs_User) {
            IntModPage->ApplyDDSModParams();
            IntModPage->ShowDDSModParams();
        } else {
            XSKPage->ApplyXSKParams();
        }
        break;
    case QGMdC_off:
    case QGMdC_gen:
        break;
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
        const bool synthMemory = mode == QGMdC_DDSMod && Channel.DDSMod.Mode() == QGTMs_User;
        SetSelectorSilently(synthMemory ? ItemIntMod : ItemOfMode(mode));
    }
    RefreshAfterUpdate();
    ShowSineParams();
    if (mode == QGMdC_DDSMod && Channel.DDSMod.Mode() == QGTMs_User) {
        IntModPage->ShowDDSModParams();
    } else {
        IntModPage->ShowIntModParams();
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

void TframeCh::ShowChannel(TQvGen4ModesCommon Mode) {
    CompletePanel();
    // What the pages show is read first: their handlers below start write passes.
    const struct {
        TQvGen4AFPModes Type;
        std::int32_t Scale;
    } tuner{Channel.Tuner.Type(), Channel.Tuner.Scale()},
        ext{Channel.ExtModulation.Type(), Channel.ExtModulation.Scale()};
    const struct {
        TQvGen4DDSmodModes Mode;
        TQvGen4AFPModes Type;
        TMathFuncsTypes Func;
    } dds{Channel.DDSMod.Mode(), Channel.DDSMod.Type(), Channel.DDSMod.MathFuncType()};
    const struct {
        TQvGen4AFPModes Type;
        TMathFuncsTypes Func;
    } intMod{Channel.IntModulation.Type(), Channel.IntModulation.MathFuncType()};
    // The output first: every write pass the pages start below then only keeps the channel off.
    actCh_SetMode->setChecked(false);
    ApplyPanelColor();
    SetSelectorSilently(Mode == QGMdC_DDSMod && dds.Mode == QGTMs_User ? ItemIntMod
                                                                       : ItemOfMode(Mode));
    ShowModePage();
    ShowSineParams();
    LFMPage->ShowLFM();
    XSKPage->ShowXSK();
    ShowScaleChoice(*TunerPage->cmbBox_TunerBy, *TunerPage->cmbBox_TunerScale, tuner.Type,
                    tuner.Scale);
    ShowScaleChoice(*ExtModPage->cmbBox_ExtModBy, *ExtModPage->cmbBox_ExtModScale, ext.Type,
                    ext.Scale);
    if (IsChannelA()) {
        ExtModPage->chBox_ExtModA12->setChecked(Mode == QGMdC_ExtModulationA12);
        ExtModPage->chBox_ExtModAB1->setChecked(Mode == QGMdC_ExtModulationAB1);
        ExtModPage->ShowInput2Scale(Channel.GetOtherCh().ExtModulation.Scale());
    }
    // Internal modulation: the memory, the parameter, the waveform, then the fields, from the
    // object the memory names.
    const bool synthMemory = Mode == QGMdC_DDSMod && dds.Mode == QGTMs_User;
    (synthMemory ? IntModPage->rdBtnIntMod_ramDDS : IntModPage->rdBtnIntMod_ramMK)
        ->setChecked(true);
    const TQvGen4AFPModes intType = synthMemory ? dds.Type : intMod.Type;
    const int byItem =
        IntModPage->cmbBox_IntModBy->findText(QString::fromUtf8(QvParamCaptions(intType).Name));
    if (byItem >= 0) {
        IntModPage->cmbBox_IntModBy->setCurrentIndex(byItem);
    }
    IntModPage->cmbBox_IntModFunc->setCurrentIndex(
        static_cast<int>(synthMemory ? dds.Func : intMod.Func));
    if (synthMemory) {
        IntModPage->ShowDDSModParams();
    } else {
        IntModPage->ShowIntModParams();
    }
}

void TframeCh::ShowScaleChoice(QComboBox& By, QComboBox& Scale, TQvGen4AFPModes Type,
                               std::int32_t Code) {
    const auto* at = std::find(std::begin(QvScaleParams), std::end(QvScaleParams), Type);
    if (at == std::end(QvScaleParams)) {
        return;
    }
    const int parameter = static_cast<int>(at - std::begin(QvScaleParams));
    By.setCurrentIndex(parameter); // refills the range items
    for (int i = 0; i < Scale.count(); ++i) {
        if (QvScaleCode(parameter, i) == Code) {
            Scale.setCurrentIndex(i);
            break;
        }
    }
}

void TframeCh::RefreshAfterUpdate() {
    CompletePanel();
    TQvGen4Channel& ch = Channel;
    EnableSineEdits(true);
    const bool on = ch.Mode() != QGMdC_off;
    if (on != actCh_SetMode->isChecked()) {
        // Only the execute handler writes; setting the checked state does not run it.
        actCh_SetMode->setChecked(on);
        ApplyPanelColor();
    }
    TunerPage->ShowADCControls(ch.Mode() == QGMdC_tuning);
    if (IsChannelA()) {
        // Unchecking an option is an ordinary change: it starts a write pass of its own. With
        // the output off (an opened set-up holds it off) the options keep the operator's choice.
        if (ch.Mode() != QGMdC_off) {
            ExtModPage->UncheckOptionsNotIn(ch.Mode() == QGMdC_ExtModulationA12,
                                            ch.Mode() == QGMdC_ExtModulationAB1);
        }
    } else {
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
    // The readings count in use, from whichever memory holds the table.
    if (ch.Mode() == QGMdC_IntModulation) {
        IntModPage->ShowReadingsCount(ch.IntModulation.RdsCnt());
    } else if (ch.Mode() == QGMdC_DDSMod && ch.DDSMod.Mode() == QGTMs_User) {
        IntModPage->ShowReadingsCount(ch.DDSMod.N());
    }
    // Channel B in the same internal modulation as A runs A's table: its page shows that table
    // and takes no input until B runs its own again.
    const bool duplex = !IsChannelA() && ch.Mode() == QGMdC_IntModulation &&
                        ch.GetOtherCh().Mode() == QGMdC_IntModulation &&
                        ch.Owner().Options.EnableDuplexIntMod();
    if (duplex) {
        IntModPage->ShowFollowing(ch.GetOtherCh().IntModulation);
    } else if (FFollowsDuplex) {
        IntModPage->ShowIntModParams();
    }
    FFollowsDuplex = duplex;
    IntModPage->setEnabled(!duplex);
    // The synchronised sweep's picture shows the other channel's sweep as it now stands.
    LFMdPage->ShowDiagram();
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
    CompletePanel();
    const TQvGen4Channel& ch = Channel;
    edtFreq->setText(FreqText(ch.Frequency()));
    edtAmpl->setCurrentText(LevelText(ch.Amplitude()));
    edtPhase->setText(FloatToStr(ch.Phase()));
    // Outside sweep mode the sweep's lower frequency follows the carrier, so that a sweep starts
    // from the carrier that was set.
    if (ch.Mode() != QGMdC_LFM) {
        LFMPage->SetLowerText(edtFreq->text());
    }
}

void TframeCh::EnableSineEdits(bool Enabled) {
    edtFreq->setEnabled(Enabled);
    edtAmpl->setEnabled(Enabled);
    edtPhase->setEnabled(Enabled);
}

void TframeCh::ShowModePage() {
    CompletePanel();
    const int item = cmbBoxChMode->currentIndex();
    pgCtrlChModes->setCurrentIndex(item >= 0 && item < static_cast<int>(PageOfItem.size())
                                       ? PageOfItem[static_cast<std::size_t>(item)]
                                       : PageNone);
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
    CompletePanel();
    TunerPage->ShowADCValue();
}

void TframeCh::FillScaleItems(QComboBox* Box, int Parameter) {
    ::FillScaleItems(Box, Parameter);
}

void TframeCh::PrepareLFM() {
    CompletePanel();
    if (pgCtrlChModes->currentIndex() == PageLFMd) {
        // The other channel's page is written first: this channel copies its sweep object.
        if (OnLFMmodePrep) {
            OnLFMmodePrep(*this);
        }
        LFMdPage->PrepareLFM();
        LFMPage->ShowLFM();
    } else {
        LFMPage->PrepareLFM();
    }
}

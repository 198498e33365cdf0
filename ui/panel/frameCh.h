// The panel of one output channel: the output switch, the carrier (frequency, level, phase), the
// mode selector and one page per mode. It writes into its channel object with automatic update
// suspended and then lets the generator run one update cycle; after every cycle it shows what
// the channel really holds, so refused values reappear as the values the channel kept.
#pragma once

#include "DMmain.h"
#include "QvHelpContext.h"
#include "QvPanelColors.h"
#include "QvPanelFields.h"

#include <QFrame>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;
class TQvLFMPage;
class TQvLFMdPage;
class TQvXSKPage;
class TQvExtModPage;
class TQvIntModPage;
class TQvTunerPage;

class TframeCh final : public QFrame, public TQvPanelColorOptions {
    Q_OBJECT
public:
    using TPanelEvent = std::function<void(TframeCh& Panel)>;

    // Bound for life to its data module and its channel (channel A or B of DM.QvGen).
    TframeCh(TDMmain& DM, TQvGen4Channel& Channel, QWidget* Parent = nullptr);
    ~TframeCh() override;

    // Pages of pgCtrlChModes.
    enum TPage : int {
        PageNone = 0,
        PageTuner = 1,
        PageIntMod = 2,
        PageExtMod = 3,
        PageLFMm = 4,
        PageLFMd = 5,
        PageXSK = 6,
    };
    // Items of cmbBoxChMode.
    enum TModeItem : int {
        ItemNone = 0,
        ItemTuner = 1,
        ItemIntMod = 2,
        ItemExtMod = 3,
        ItemLFM = 4,
        ItemXSK = 5,
    };

    // Registers the colour options and shows the panel in its colours: what the window needs
    // before it first shows.
    void InitPanel();
    // Builds the mode pages, runs their handlers once and makes the first write pass; from then
    // on the generator's automatic update stays on. The hidden pages are a good part of the
    // window's start-up, so the window completes its panels right after it first shows; until
    // then the selector's item "нет" is the only page. Every entry below that reads or shows a
    // page completes the panel first (CheckFields reads only the page shown, before then that of
    // "нет"); a second call does nothing.
    void CompletePanel();
    bool Completed() const { return FCompleted; }
    void ApplyToChannel();
    // Reads and converts every number field the panel's next write pass reads; throws the
    // conversion error of the first that holds no number.
    void CheckFields() const;
    void UpdateGenChannel();
    // After a cycle refused before it wrote anything (the model is back at what the instrument
    // runs): the panel shows that again instead of what was typed.
    void ShowRunning();
    void UpdateOutputState();
    void RefreshAfterUpdate();
    void ShowSineParams();
    void ApplyPanelColor();
    void ApplyColorOptions(bool Reload);
    void SelectIntModSilently();
    void SetModeFromSelector();
    void ShowModePage();
    void EnableSineEdits(bool Enabled);
    void ShowADCValue();
    void PrepareLFM();
    // Shows every value of the channel, with the output off and the selector on the item of
    // Mode (the mode the set-up had before its output was held off).
    void ShowChannel(TQvGen4ModesCommon Mode);
    static TModeItem ItemOfMode(TQvGen4ModesCommon Mode);
    // A page's handler changed the set-up.
    void NoteEdited();
    // Refills a range drop-down of the tuning or external-modulation page.
    void FillScaleItems(QComboBox* Box, int Parameter);

    bool IsChannelA() const;

    // A mode page of its own class takes the place of the placeholder at Index (see
    // QvPanelFields.h); the panel owns it from then on.
    void PlugPage(TPage Index, QWidget* Page);
    static QString PageName(TPage Index);    // tabSh_None, tabSh_Tuner, …
    static QString PageCaption(TPage Index); // the caption of the page's group box
    static TQvHelpContext PageHelpContext(TPage Index);

    // Writes Value through Set and reads back with Get what the model kept. When that differs
    // (the model refused Value and kept its old one), raises ValueRefused with the allowed
    // range; the field shows the kept value after the write pass anyway. Returns whether the
    // model took Value.
    template <class T, class TSet, class TGet>
    bool WriteChecked(const TQvAllowedRange& Allowed, const T& Value, TSet&& Set, TGet&& Get) {
        Set(Value);
        if (Get() == Value) {
            return true;
        }
        emit ValueRefused(Allowed.Notice());
        return false;
    }
    // What the carrier fields allow, from the channel's limits.
    static TQvAllowedRange FreqAllowed();
    static TQvAllowedRange AmplAllowed();
    static TQvAllowedRange PhaseAllowed();

    // Not owned; the panel's for life.
    TDMmain& DM;
    TQvGen4Channel& Channel;
    bool ReactOnChange = true;
    TPanelEvent OnChSetMode;
    TPanelEvent OnLFMmodePrep;
    TPanelEvent OnIntModApplied;
    char ChLetter = 'A';

    // Colour options (0x00BBGGRR) under "ChA" or "ChB", registered by InitPanel: the channel
    // name, the panel with the output on and off.
    TQvAppColorOption* optNameTextClr = nullptr;
    TQvAppColorOption* optOnColor = nullptr;
    TQvAppColorOption* optOffColor = nullptr;

    // The panel colour; its base (the data module's style of the channel) gives the disabled
    // colour.
    TQvEdStyle cxEdStyle_Channel;

    QAction* actCh_SetMode;
    QCheckBox* chBox_ChOpen;
    QGroupBox* grBoxChParams;
    QGroupBox* GrpBox_Sinus;
    QLineEdit* edtFreq;
    QComboBox* edtAmpl;
    QLineEdit* edtPhase;
    QLabel* lblChMode;
    QComboBox* cmbBoxChMode;
    QStackedWidget* pgCtrlChModes;
    std::array<QWidget*, 7> Pages{};
    // The sweep and keying pages (owned through pgCtrlChModes).
    TQvLFMPage* LFMPage = nullptr;
    TQvLFMdPage* LFMdPage = nullptr;
    TQvXSKPage* XSKPage = nullptr;
    // The tuning and modulation pages (owned through pgCtrlChModes).
    TQvTunerPage* TunerPage = nullptr;
    TQvIntModPage* IntModPage = nullptr;
    TQvExtModPage* ExtModPage = nullptr;

    // The colour the name of the channel is drawn in (0x00BBGGRR).
    void SetNameTextColor(int Color);

    // From now on the panel shows what the data module announces about its channel: the
    // update cycle's result, a disconnection, the tuning reading. The window calls it once,
    // when it binds its panels.
    void ListenToDataModule();
    // The other channel's panel (the synchronised sweep reads its page); set by the window.
    const TframeCh* OtherPanel = nullptr;

    // The three colour options, for the options dialog.
    TQvPanelColors ColorOptions() const override;
    void SetColorOptions(const TQvPanelColors& Colors) override;

signals:
    // A value typed into a field was refused by the model; Notice names the field and the
    // allowed range. The main window shows it in its status bar.
    void ValueRefused(const QString& Notice);
    // The operator changed the set-up (a field written, the output, the mode).
    void Edited();

private:
    void BuildOutputSwitch();
    void BuildCarrierGroup();
    void BuildModeSelector();
    void BuildPages();
    void PlugModePages();
    void LayOutPanel();
    void ChainPageFocus();
    bool FCompleted = false;
    bool FFollowsDuplex = false; // the page of internal modulation shows channel A's table

    void actCh_SetModeExecute();
    void cmbBoxChModePropertiesChange();
    void edtTextValidate(QLineEdit* Edit);
    void SetSelectorSilently(int Item);
    // A parameter drop-down and its range drop-down on the items of Type and Code.
    static void ShowScaleChoice(QComboBox& By, QComboBox& Scale, TQvGen4AFPModes Type,
                                std::int32_t Code);

    TQvAppOptionOwner FOptionOwner;
};

// The panel of one output channel: the output switch, the carrier (frequency, level, phase), the
// mode selector and one page per mode. It writes into its channel object with automatic update
// suspended and then lets the generator run one update cycle; after every cycle it shows what
// the channel really holds, so refused values reappear as the values the channel kept.
#pragma once

#include "DMmain.h"
#include "QvHelpContext.h"
#include "QvModePage.h"
#include "QvPanelColors.h"
#include "QvPanelFields.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;

// Its pages (pgCtrlChModes, TPage) and the items of its mode selector (cmbBoxChMode, TModeItem)
// are numbered in TQvPanelModes.
class TframeCh final : public QFrame, public TQvPanelColorOptions, public TQvPanelModes {
    Q_OBJECT
public:
    using TPanelEvent = std::function<void(TframeCh& Panel)>;

    // Bound for life to its data module and its channel (channel A or B of DM.QvGen).
    TframeCh(TDMmain& DM, TQvGen4Channel& Channel, QWidget* Parent = nullptr);
    ~TframeCh() override;

    // Registers the colour options and shows the panel in its colours: what the window needs
    // before it first shows.
    void InitPanel();
    // Builds the mode pages, runs their handlers once and makes the first write pass; from then
    // on the generator's automatic update stays on. The hidden pages are a good part of the
    // window's start-up, so the window completes its panels right after it first shows; until
    // then placeholders hold the pages' places. The panel reaches its pages only through the
    // list this builds, so whichever entry needs them first builds them; a second call does
    // nothing.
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

    bool IsChannelA() const;

    // What the carrier fields allow, from the channel's limits.
    static TQvAllowedRange FreqAllowed();
    static TQvAllowedRange AmplAllowed();
    static TQvAllowedRange PhaseAllowed();

    // Not owned; the panel's for life.
    TDMmain& DM;
    TQvGen4Channel& Channel;
    // Off while the panel sets its selector for showing: the change handlers then write nothing.
    bool ReactOnChange = true;
    // The selector showed its page; the window picks the sweep page (single or synchronised).
    TPanelEvent OnChSetMode;
    // A synchronised sweep is about to copy the other channel's: that panel writes its own first.
    TPanelEvent OnLFMmodePrep;
    // The internal-modulation page wrote the channel (the window keeps the duplex selection).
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

    QAction* actCh_SetMode;   // the channel's output on or off (checked: on)
    QCheckBox* chBox_ChOpen;  // the action's face, captioned with the channel's name
    QGroupBox* grBoxChParams; // everything below the switch, in the panel's colour
    QGroupBox* GrpBox_Sinus;  // the carrier: frequency, level, starting phase
    QLineEdit* edtFreq;       // carrier frequency, MHz
    QComboBox* edtAmpl;       // signal level, dB (editable, with a list of usual levels)
    QLineEdit* edtPhase;      // starting phase, degrees
    QLabel* lblChMode;        // "Режим"
    QComboBox* cmbBoxChMode;  // the mode selector (items: TModeItem)
    // One page per TPage; the mode pages are found by their object names (tabSh_Tuner, …).
    QStackedWidget* pgCtrlChModes;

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
    class TContext;

    void BuildOutputSwitch();
    void BuildCarrierGroup();
    void BuildModeSelector();
    void BuildPages();
    void PlugModePages();
    void LayOutPanel();
    void ChainPageFocus();
    bool FCompleted = false;

    // The mode pages in the order of the registration table (owned through pgCtrlChModes),
    // built on first use.
    const std::vector<TQvModePage*>& ModePages();
    // The page at Index; the pages must have been built.
    TQvModePage& PageAt(TPage Index) const;
    // The page that serves selector item Item: the page shown when it is one of the item's,
    // else the item's first; none for "нет".
    TQvModePage* PageFor(int Item);
    const TQvModePage* ShownModePage() const;
    // The selector item of a channel in Mode whose keying object is in DDSMode: the
    // synthesizer's memory is the internal-modulation page's.
    static TModeItem ItemOf(TQvGen4ModesCommon Mode, TQvGen4DDSmodModes DDSMode);

    void actCh_SetModeExecute();
    void cmbBoxChModePropertiesChange();
    void edtTextValidate(QLineEdit* Edit);
    void SetSelectorSilently(int Item);

    TQvAppOptionOwner FOptionOwner;
    std::unique_ptr<TContext> FContext;
    std::vector<TQvModePage*> FModePages;
};

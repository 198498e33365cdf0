// What a channel panel (TframeCh) and its mode pages know of each other: the numbers of the
// selector's items and of the pages, the narrow context a page works through, and the operations
// every page offers. The panel holds its pages only as TQvModePage and loops over them; a page
// never sees the panel itself.
//
// Adding a mode page: a class of its own derived from TQvModePage (constructor taking
// `TQvPageContext&` and `const TQvPageInfo&`), putting its controls into a group box captioned
// Info.Caption, and one row in the panel's registration table (ModePageTable in frameCh.cpp).
#pragma once

#include "QvGen4Types.h"
#include "QvHelpContext.h"
#include "QvPanelFields.h"

#include <QCoreApplication>
#include <QWidget>

class TQvGen4Channel;
class TQvModePage;

// Numbers shared by the panel and its pages.
struct TQvPanelModes {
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
    static constexpr int PageCount = 7;
    // Items of cmbBoxChMode.
    enum TModeItem : int {
        ItemNone = 0,
        ItemTuner = 1,
        ItemIntMod = 2,
        ItemExtMod = 3,
        ItemLFM = 4,
        ItemXSK = 5,
    };
};

// A page's place in its panel, given by the panel's registration table.
struct TQvPageInfo {
    TQvPanelModes::TPage Index;
    TQvPanelModes::TModeItem Item; // the selector item the page stands for
    const char* Name;              // object name: tabSh_Tuner, …
    const char* Caption;           // caption of the page's group box
    TQvHelpContext HelpContext;
};

// What a page may use of its panel.
class TQvPageContext {
public:
    virtual ~TQvPageContext() = default;

    // The channel of the panel (the other one is Channel().GetOtherCh()).
    virtual TQvGen4Channel& Channel() const = 0;
    virtual bool IsChannelA() const = 0;
    // A value the model refused: Notice names the field and its allowed range (status bar).
    virtual void Refuse(const QString& Notice) = 0;
    // Runs the panel's write pass: every field into the channel, then one update cycle.
    virtual void UpdateChannel() = 0;
    // The operator changed the set-up.
    virtual void NoteEdited() = 0;
    // Off while the panel sets its choices for showing; a page's handlers then write nothing.
    virtual bool ReactOnChange() const = 0;
    virtual void SetReactOnChange(bool React) = 0;
    // The carrier fields from the channel again.
    virtual void ShowCarrier() = 0;
    // Synchronised sweep: the other panel writes its sweep page first.
    virtual void WriteOtherSweep() = 0;
    // Another page of this panel, and a page of the other panel (null until that panel has
    // built its pages).
    virtual TQvModePage& Page(TQvPanelModes::TPage Index) = 0;
    virtual const TQvModePage* OtherPanelPage(TQvPanelModes::TPage Index) const = 0;
    // What the carrier fields allow, from the channel's limits.
    virtual TQvAllowedRange FreqAllowed() const = 0;
    virtual TQvAllowedRange AmplAllowed() const = 0;
    virtual TQvAllowedRange PhaseAllowed() const = 0;

    // Writes Value through Set and reads back with Get what the model kept. When that differs
    // (the model refused Value and kept its old one), refuses with the allowed range; the field
    // shows the kept value after the write pass anyway. Returns whether the model took Value.
    template <class T, class TSet, class TGet>
    bool WriteChecked(const TQvAllowedRange& Allowed, const T& Value, TSet&& Set, TGet&& Get) {
        Set(Value);
        if (Get() == Value) {
            return true;
        }
        Refuse(Allowed.Notice());
        return false;
    }
};

// A page of the panel's page control: one mode's controls, read into and shown from the channel.
class TQvModePage : public QWidget, public TQvPanelModes {
    Q_OBJECT
public:
    TQvModePage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent = nullptr);

    TPage Index() const { return FInfo.Index; }
    // The selector item that shows the page.
    TModeItem ModeItem() const { return FInfo.Item; }
    QString Caption() const { return QCoreApplication::translate("TframeCh", FInfo.Caption); }
    TQvHelpContext HelpContext() const { return FInfo.HelpContext; }

    // Once, when the panel has built its pages: the page's handlers run, so that captions and
    // dependent items match its choices.
    virtual void InitPage() {}
    // Write pass with the selector on the page's item: the channel's mode from the page's
    // choices.
    virtual void SetChannelMode() = 0;
    // Reads and converts every number field the page's write reads; throws the conversion error
    // of the first that holds no number. By default the masked fields the page shows.
    virtual void CheckFields() const;
    // Write pass in the page's mode: its fields into the channel, then what the channel kept.
    virtual void WriteChannel() = 0;
    // An opened set-up: every choice and field from the channel, which was in Mode.
    virtual void ShowChannel(TQvGen4ModesCommon Mode) = 0;
    // After every update cycle.
    virtual void Refresh() {}
    // After a write pass the instrument refused: the fields back to what the channel kept.
    virtual void ShowRunning() {}
    // The carrier fields were shown again, the frequency as MHzText.
    virtual void FollowCarrier(const QString& MHzText) { (void)MHzText; }
    // A new reading of the instrument's ADC.
    virtual void ShowReading() {}

protected:
    TQvPageContext& FContext;

private:
    TQvPageInfo FInfo;
};

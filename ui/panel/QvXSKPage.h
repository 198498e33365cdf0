// The keying page of a channel panel ("xSK"): BFSK, QFSK, BPSK or QPSK with two or four symbols,
// each a frequency in MHz or a phase in degrees held for its time in µs, or switched by the
// instrument's external inputs. Every change of the mode or of the external-times box starts a
// write pass of the panel; the fields are written by that pass (ApplyXSKParams).
#pragma once

#include "QvModePage.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TQvXSKPage final : public TQvModePage {
    Q_OBJECT
public:
    TQvXSKPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent = nullptr);

    // The keying rows' captions, units and masks for the radio group's item, and the times.
    void InitPage() override;
    // The keying program; the write refines it (frequency or phase, two or four symbols).
    void SetChannelMode() override;
    void WriteChannel() override;                       // ApplyXSKParams
    void ShowChannel(TQvGen4ModesCommon Mode) override; // ShowXSK

    // Items of radGr_xSKmode.
    enum TItem : int { ItemBFSK = 0, ItemQFSK = 1, ItemBPSK = 2, ItemQPSK = 3 };
    int ItemIndex() const;
    bool PhaseKeying() const;
    bool FourSymbols() const;

    // Mode and parameter of the item, the symbols and times, the external-times flag; each
    // group is shown again from what the keying object kept.
    void ApplyXSKParams();
    void ShowXSKFreqs();
    void ApplyXSKFreqs();
    void ShowXSKPhases();
    void ApplyXSKPhases();
    void ShowXSKTimes();
    void ApplyXSKTimes();
    // The whole page from the keying object: item, symbols, times, external times.
    void ShowXSK();

    // Handlers: the captions, units and masks of the symbol rows and the rows shown follow the
    // item; the time rows are enabled unless the external times are used. Both write the panel.
    void radGr_xSKmodeClick();
    void ChBox_xSKUseExtTimesPropertiesChange();

    QGroupBox* grBox_xSK;
    QGroupBox* radGr_xSKmode;                 // the keying kind: BFSK, QFSK, BPSK, QPSK
    QButtonGroup* radGr_xSKmodeButtons;       // its buttons, with the ids of TItem
    std::array<QRadioButton*, 4> rdBtn_xSK{}; // by TItem
    std::array<QLabel*, 4> lbl_xSK_p{};       // symbol captions: F1… or Ph1…
    std::array<QLineEdit*, 4> edt_xSK_p{};    // symbols: frequency (MHz) or phase (°)
    std::array<QLabel*, 4> lbl_xSK_pdim{};    // the symbols' unit
    std::array<QLabel*, 4> lbl_xSK_T{};       // T1…T4
    std::array<QLineEdit*, 4> edt_xSK_T{};    // each symbol's time, µs
    std::array<QLabel*, 4> lbl_xSK_Tdim{};    // "мкс"
    QCheckBox* ChBox_xSKUseExtTimes;          // the external inputs switch the symbols instead

private:
    // The rows of symbols 3 and 4, hidden in two-symbol keying.
    void ShowFourRows(bool Shown);
};

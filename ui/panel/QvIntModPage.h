// The internal-modulation page of a channel panel: the modulated parameter, the waveform with its
// shape coefficient, the modulation frequency and depth, and where the readings are kept: the
// microcontroller memory ("ОЗУ МК", the channel's internal-modulation object) or the
// synthesizer's own memory ("ОЗУ ЦВС", the keying object's user table).
#pragma once

#include "QvGen4Types.h"
#include "QvMathFun.h"
#include "QvModePage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TQvGen4IntModulation;

class TQvIntModPage final : public TQvModePage {
    Q_OBJECT
public:
    TQvIntModPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent = nullptr);

    // Items of cmbBox_IntModBy (frequency first, unlike the other pages).
    enum TParamItem : int { ItemFreq = 0, ItemPhase = 1, ItemAmpl = 2 };
    // Items of cmbBox_IntModFunc, in the order of TMathFuncsTypes.
    enum TFuncItem : int { ItemSine = 0, ItemTriangle = 1, ItemRectangle = 2 };
    // Whose stored values the depth field shows.
    enum class TSource { IntModulation, DDSMod };

    // Start of the panel: the options of the panel's channel, the captions and the coefficient
    // field follow the page's items.
    void InitPage() override;
    // The memory chosen decides the mode: the microcontroller's (internal modulation) or the
    // synthesizer's own (the keying object's user table).
    void SetChannelMode() override;
    void WriteChannel() override;
    void ShowChannel(TQvGen4ModesCommon Mode) override;
    // The readings count in use; channel B in the same internal modulation as A shows A's table.
    void Refresh() override;
    void ShowRunning() override;

    // Write passes: microcontroller memory, then back into the page.
    void ApplyIntModParams();
    void ShowIntModParams();
    // Write passes: synthesizer memory, then back into the page.
    void ApplyDDSModParams();
    void ShowDDSModParams();
    // The depth stored for parameter Kind in Source.
    void ShowModDepth(TQvGen4AFPModes Kind, TSource Source);
    // The number of readings in use.
    void ShowReadingsCount(int Count);
    // Channel B running channel A's table (the same modulation of both channels): the page shows
    // the modulation Mod that the channel really runs, writing nothing.
    void ShowFollowing(const TQvGen4IntModulation& Mod);

    void cmbBox_IntModByPropertiesChange();
    void cmbBox_IntModFuncPropertiesChange();
    void chBox_IntModDuplexABPropertiesChange();
    void rdBtnIntMod_ramXXXClick(QRadioButton* Sender);

    // The parameter of an item of cmbBox_IntModBy.
    static TQvGen4AFPModes TypeOfItem(int Item);

    QComboBox* cmbBox_IntModBy;       // the carrier parameter modulated
    QComboBox* cmbBox_IntModFunc;     // the modulating waveform
    QCheckBox* chBox_IntModDuplexAB;  // channel A: channel B runs the same modulation
    QLineEdit* edt_IntModFm;          // modulation frequency, kHz
    QLabel* lblIntMod_ParamDeep;      // caption of the depth (deviation), after the parameter
    QLineEdit* edtIntMod_DeepParam;   // the depth, in the parameter's unit
    QLabel* lblIntMod_ParamDeepDim;   // the depth's unit
    QLabel* lblIntMod_OffDuty;        // caption of the shape field (coefficient or ratio)
    QLineEdit* edtIntMod_OffDuty;     // the waveform's shape coefficient or ratio
    QGroupBox* grBox_IntModRds;       // "Отсчеты": where the readings are kept, how many
    QRadioButton* rdBtnIntMod_ramMK;  // readings in the microcontroller memory
    QRadioButton* rdBtnIntMod_ramDDS; // readings in the synthesizer memory
    QLabel* lblIntMod_RdsCnt;         // the readings count in use
    QLabel* lblIntMod_RdsCntMin;      // "Минимум"
    QLineEdit* edtIntMod_RdsCntMin;   // synthesizer memory: the least readings count

private:
    // A triangle's coefficient, or a rectangle's ratio (the reciprocal of its coefficient).
    void ShowShapeCoefficient(TMathFuncsTypes Function, double CC);
    void ShowDepthCaptions(TQvGen4AFPModes Kind);
    // The coefficient row's visibility and caption for the waveform item.
    void ShowShapeRow();

    bool FFollowsDuplex = false; // the page shows channel A's table
};

// The external-modulation page of a channel panel: which carrier parameter the external input
// modulates and the range; on channel A also the sum of inputs 1 and 2, or input 1 for both
// channels.
#pragma once

#include "QvModePage.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TQvExtModPage final : public TQvModePage {
    Q_OBJECT
public:
    TQvExtModPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent = nullptr);

    // Start of the panel: the two input options are channel A's; the range list and its caption
    // follow the parameter shown.
    void InitPage() override;
    // Channel A: the plain input, the sum of inputs 1 and 2, or input 1 for both channels, as
    // the options say. Channel B takes its plain input unless it follows channel A's input 1.
    void SetChannelMode() override;
    void WriteChannel() override;
    void ShowChannel(TQvGen4ModesCommon Mode) override;
    // The options follow the mode the channel runs.
    void Refresh() override;

    // Write pass in external modulation: the parameter, then its range.
    void ApplyExtModParams();
    // Refresh: an option is shown checked only while the channel is in its mode.
    void UncheckOptionsNotIn(bool A12, bool AB1);

    // The depth of input 2 on the item of Code (an opened set-up), writing nothing.
    void ShowInput2Scale(int Code);

    void cmbBox_ExtModByPropertiesChange();
    void chBox_ExtModA12PropertiesChange(QCheckBox* Sender);

    QComboBox* cmbBox_ExtModBy;    // the carrier parameter modulated
    QLabel* lblExtMod_ParamDeep;   // caption of the range, after the parameter
    QComboBox* cmbBox_ExtModScale; // the depth range of input 1
    QCheckBox* chBox_ExtModA12;    // channel A: the sum of inputs 1 and 2
    QCheckBox* chBox_ExtModAB1;    // channel A: input 1 modulates both channels
    // With the sum of inputs 1 and 2, the depth of input 2: the frame of that modulation carries
    // it as channel B's depth, so it is written to channel B's external modulation whatever B
    // does (B is off while A sums its inputs).
    QLabel* lblExtMod_Input2Deep;
    QComboBox* cmbBox_ExtModScale2;

private:
    void ShowInput2Row();
};

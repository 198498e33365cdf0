// The manual-tuning page of a channel panel: which carrier parameter the instrument's ADC input
// moves and how far, the reading the instrument reports, and a button that makes the reading the
// carrier's set value.
#pragma once

#include "QvModePage.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

class TQvTunerPage final : public TQvModePage {
    Q_OBJECT
public:
    TQvTunerPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent = nullptr);

    // Start of the panel: the range list follows the parameter shown.
    void InitPage() override;
    void SetChannelMode() override;
    void WriteChannel() override;
    void ShowChannel(TQvGen4ModesCommon Mode) override;
    void Refresh() override;
    void ShowReading() override;

    // Write pass in tuning mode: the tuned parameter, then its range.
    void ApplyTunerParams();
    // The last reading, converted to the tuned parameter of the channel.
    void ShowADCValue();
    // The reading is shown only while the channel is tuning.
    void ShowADCControls(bool Visible);

    void cmbBox_TunerByPropertiesChange();
    void edtADCvalueButtonClick();

    QComboBox* cmbBox_TunerBy;    // the carrier parameter tuned
    QComboBox* cmbBox_TunerScale; // how far the ADC input moves it
    QLabel* lblADCparam;          // caption of the reading: the parameter tuned
    QLineEdit* edtADCvalue;       // the reading, in the parameter's unit (read-only)
    // The button inside edtADCvalue; Space in the field presses it as well.
    QAction* actADCvalueButton;
};

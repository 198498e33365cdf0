// The options dialog: connecting at start, the device, the reference clock and the panel
// colours. The main window fills it from the options before showing it and, after OK, has it
// write the options back, apply them to the generator and save them.
#pragma once

#include "QvDevices.h"
#include "QvUsbChips.h"

#include <QDialog>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TDMmain;
class TQvColorBox;
class TQvPanelColorOptions;

class TfrmOptions final : public QDialog {
    Q_OBJECT
public:
    // ColorsA and ColorsB: the colour options of the panels of channel A and B.
    TfrmOptions(TDMmain& DM, TQvPanelColorOptions& ColorsA, TQvPanelColorOptions& ColorsB,
                QWidget* Parent = nullptr);

    void OptionsToControls(bool Reload);
    // Refuses, before it copies anything, a clock the generator cannot use (see CheckClock).
    void ControlsToOptions(bool Save);
    void UpdateGenFreqLabel();

    // The multiplier that brings a reference of RefFreq MHz nearest to 400 MHz without passing
    // 410 MHz, within 4 to 20.
    static int FreqScaleFor(double RefFreq);

    QWidget* pnlCategrs;
    QWidget* pnlOptions;
    QWidget* pnlOkCancelButtons;
    QTreeWidget* treeViewCategrs;
    QLabel* lblSection;
    QStackedWidget* pgCtrlSections;
    std::array<QWidget*, 4> Pages{};
    QCheckBox* ChBox_gen_UseExtRefFreq;
    QGroupBox* grpBox_RefFreq;
    QLineEdit* edt_RefFreq;
    QSpinBox* edtFreqScale;
    QLabel* lblGenFreq;
    QCheckBox* chBox_comn_AutoConnect;
    QGroupBox* grpBox_Device;
    // One per row of the table of devices, in its order: rdBtn_dev_usb, rdBtn_dev_virtual.
    std::vector<std::pair<TQvDevice, QRadioButton*>> rdBtn_dev;
    QRadioButton* DeviceButton(TQvDevice Device) const;
    // Which FTDI chip is the instrument: the only one plugged in, or one named by serial number
    // (bus path when it has none); the list is read again on btn_dev_Refresh.
    QComboBox* cmbBox_dev_Chip;
    QPushButton* btn_dev_Refresh;
    // The language of the windows (Common/Language): the system's, Russian or English; taken at
    // the next start.
    QComboBox* cmbBox_comn_Language;
    TQvColorBox* clrBox_clr_chA_NameText;
    TQvColorBox* clrBox_clr_chA_On;
    TQvColorBox* clrBox_clr_chA_Off;
    TQvColorBox* clrBox_clr_chB_NameText;
    TQvColorBox* clrBox_clr_chB_On;
    TQvColorBox* clrBox_clr_chB_Off;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    bool event(QEvent* Event) override;

private:
    // Fills cmbBox_dev_Chip with the chips plugged in and Chosen (the selection stored).
    void FillChipList(const TQvUsbSelect& Chosen);
    void BuildCategoryTree();
    void BuildSections();
    QWidget* BuildCommonPage();
    QWidget* BuildColourPage(const QString& Letter, std::array<TQvColorBox**, 3> Boxes);
    void BuildButtons();
    void LayOutDialog();
    void ConnectHandlers();
    void FormCreate();
    void treeViewCategrsChange(QTreeWidgetItem* Node);
    void pgCtrlSectionsChange();
    void ChBox_gen_UseExtRefFreqPropertiesChange();
    void edt_RefFreqPropertiesEditValueChanged();
    void edtFreqScalePropertiesChange();
    // OK closes the dialog only on a clock the generator can use.
    void btnOKClick();
    // Throws why the reference and multiplier fields give no usable clock, the field that is
    // wrong focused; returns the reference otherwise.
    double CheckClock();
    void ShowContextHelp();

    TDMmain& DM;
    TQvPanelColorOptions& FColorsA;
    TQvPanelColorOptions& FColorsB;
    // The reference-frequency text the multiplier was last computed from (or that the options
    // put there): leaving the field without changing it keeps the multiplier as it is.
    QString FRefFreqTaken;
};

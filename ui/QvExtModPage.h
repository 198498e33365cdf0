// The external-modulation page of a channel panel: which carrier parameter the external input
// modulates and the range; on channel A also the sum of inputs 1 and 2, or input 1 for both
// channels.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class TframeCh;

class TQvExtModPage final : public QWidget {
    Q_OBJECT
public:
    explicit TQvExtModPage(TframeCh& Panel, QWidget* Parent = nullptr);

    // Start of the panel: the two input options are channel A's; the range list and its caption
    // follow the parameter shown.
    void InitPage();

    // Write pass in external modulation: the parameter, then its range.
    void ApplyExtModParams();
    // Refresh: an option is shown checked only while the channel is in its mode.
    void UncheckOptionsNotIn(bool A12, bool AB1);

    void cmbBox_ExtModByPropertiesChange();
    void chBox_ExtModA12PropertiesChange(QCheckBox* Sender);

    QComboBox* cmbBox_ExtModBy;
    QLabel* lblExtMod_ParamDeep;
    QComboBox* cmbBox_ExtModScale;
    QCheckBox* chBox_ExtModA12;
    QCheckBox* chBox_ExtModAB1;

private:
    TframeCh& Panel;
};

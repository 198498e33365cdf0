#include "QvExtModPage.h"

#include "QvApplication.h"
#include "QvGen4.h"
#include "QvPageFields.h"
#include "QvRoutines.h"
#include "QvScaleTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

TQvExtModPage::TQvExtModPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent)
    : TQvModePage(Context, Info, Parent) {
    cmbBox_ExtModBy = new QComboBox;
    cmbBox_ExtModBy->setObjectName(QStringLiteral("cmbBox_ExtModBy"));
    for (TQvGen4AFPModes type : QvScaleParams) {
        cmbBox_ExtModBy->addItem(QvScaleText(QvParamCaptions(type).Name));
    }
    cmbBox_ExtModBy->setCurrentIndex(0);
    connect(cmbBox_ExtModBy, &QComboBox::currentIndexChanged, this,
            Guarded([this](int) { cmbBox_ExtModByPropertiesChange(); }));

    cmbBox_ExtModScale = new QComboBox;
    cmbBox_ExtModScale->setObjectName(QStringLiteral("cmbBox_ExtModScale"));
    // cmbBox_CommonChange: a new range is written at once.
    connect(cmbBox_ExtModScale, &QComboBox::currentIndexChanged, this,
            Guarded([this](int) { FContext.UpdateChannel(); }));

    // The captions are longer than the panel is wide: each breaks into two lines; screen readers
    // get them whole.
    chBox_ExtModA12 = new QCheckBox(tr("Модуляция суммой сигналов\nсо входов 1 и 2"));
    chBox_ExtModA12->setObjectName(QStringLiteral("chBox_ExtModA12"));
    chBox_ExtModA12->setAccessibleName(tr("Модуляция суммой сигналов со входов 1 и 2"));
    chBox_ExtModAB1 = new QCheckBox(tr("Модуляция с внешнего входа 1\nканалов A и B"));
    chBox_ExtModAB1->setObjectName(QStringLiteral("chBox_ExtModAB1"));
    chBox_ExtModAB1->setAccessibleName(tr("Модуляция с внешнего входа 1 каналов A и B"));
    cmbBox_ExtModScale2 = new QComboBox;
    cmbBox_ExtModScale2->setObjectName(QStringLiteral("cmbBox_ExtModScale2"));
    connect(cmbBox_ExtModScale2, &QComboBox::currentIndexChanged, this,
            Guarded([this](int) { FContext.UpdateChannel(); }));
    for (QCheckBox* option : {chBox_ExtModA12, chBox_ExtModAB1}) {
        connect(option, &QCheckBox::toggled, this,
                Guarded([this, option](bool) { chBox_ExtModA12PropertiesChange(option); }));
    }

    auto* box = new QGroupBox(Caption());
    box->setObjectName(QStringLiteral("grBox_ExtMod"));
    auto* grid = MakePageGrid(box);
    AddPageField(grid, 0, tr("Модулируемый параметр"), cmbBox_ExtModBy, "lblExtModBy");
    lblExtMod_ParamDeep =
        AddPageField(grid, 1, tr("Глубина модуляции"), cmbBox_ExtModScale, "lblExtMod_ParamDeep");
    grid->addWidget(chBox_ExtModA12, 2, 0, 1, 3);
    lblExtMod_Input2Deep =
        AddPageField(grid, 3, tr("Глубина, вход 2"), cmbBox_ExtModScale2, "lblExtMod_Input2Deep");
    grid->addWidget(chBox_ExtModAB1, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);

    setTabOrder(cmbBox_ExtModBy, cmbBox_ExtModScale);
    setTabOrder(cmbBox_ExtModScale, chBox_ExtModA12);
    setTabOrder(chBox_ExtModA12, cmbBox_ExtModScale2);
    setTabOrder(cmbBox_ExtModScale2, chBox_ExtModAB1);
    ShowInput2Row();
}

void TQvExtModPage::ShowInput2Row() {
    const bool shown = FContext.IsChannelA() && chBox_ExtModA12->isChecked();
    lblExtMod_Input2Deep->setVisible(shown);
    cmbBox_ExtModScale2->setVisible(shown);
}

void TQvExtModPage::ShowInput2Scale(int Code) {
    const QSignalBlocker quiet(cmbBox_ExtModScale2);
    for (int i = 0; i < cmbBox_ExtModScale2->count(); ++i) {
        if (QvScaleCode(cmbBox_ExtModBy->currentIndex(), i) == Code) {
            cmbBox_ExtModScale2->setCurrentIndex(i);
            break;
        }
    }
}

void TQvExtModPage::InitPage() {
    // Channel B has a single input of its own; the sum and the shared input are A's options.
    const bool a = FContext.IsChannelA();
    for (QCheckBox* option : {chBox_ExtModA12, chBox_ExtModAB1}) {
        option->setVisible(a);
        option->setEnabled(a);
    }
    cmbBox_ExtModByPropertiesChange();
}

void TQvExtModPage::cmbBox_ExtModByPropertiesChange() {
    const int parameter = cmbBox_ExtModBy->currentIndex();
    {
        // Input 2 takes input 1's parameter and its ranges; the refill of input 1's ranges
        // below writes both in one pass.
        const QSignalBlocker quiet(cmbBox_ExtModScale2);
        FillScaleItems(cmbBox_ExtModScale2, parameter);
    }
    FillScaleItems(cmbBox_ExtModScale, parameter);
    if (parameter >= 0 && parameter < static_cast<int>(std::size(QvScaleParams))) {
        lblExtMod_ParamDeep->setText(QvScaleText(QvParamCaptions(QvScaleParams[parameter]).Depth));
        cmbBox_ExtModScale->setAccessibleName(lblExtMod_ParamDeep->text());
    }
}

void TQvExtModPage::chBox_ExtModA12PropertiesChange(QCheckBox* Sender) {
    // The two options exclude each other. The other one is unchecked quietly: its own pass would
    // run a cycle with the mode this pass writes anyway, the same cycle twice.
    if (chBox_ExtModA12->isChecked() && chBox_ExtModAB1->isChecked()) {
        QCheckBox* other = Sender == chBox_ExtModA12 ? chBox_ExtModAB1 : chBox_ExtModA12;
        const QSignalBlocker quiet(other);
        other->setChecked(false);
    }
    ShowInput2Row();
    FContext.UpdateChannel();
}

void TQvExtModPage::ApplyExtModParams() {
    TQvGen4Channel& ch = FContext.Channel();
    // Channel B follows channel A then; its own values would change nothing it does.
    if (!FContext.IsChannelA() &&
        (ch.Mode() == QGMdC_ExtModulationA12 || ch.Mode() == QGMdC_ExtModulationAB1)) {
        return;
    }
    const int parameter = cmbBox_ExtModBy->currentIndex();
    if (parameter < 0 || parameter >= static_cast<int>(std::size(QvScaleParams))) {
        ch.ExtModulation.SetScale(0);
        return;
    }
    ch.ExtModulation.SetType(QvScaleParams[parameter]);
    ch.ExtModulation.SetScale(QvScaleCode(parameter, cmbBox_ExtModScale->currentIndex()));
    if (ch.Mode() == QGMdC_ExtModulationA12) {
        ch.GetOtherCh().ExtModulation.SetScale(
            QvScaleCode(parameter, cmbBox_ExtModScale2->currentIndex()));
    }
}

void TQvExtModPage::UncheckOptionsNotIn(bool A12, bool AB1) {
    if (!A12) {
        chBox_ExtModA12->setChecked(false);
    }
    if (!AB1) {
        chBox_ExtModAB1->setChecked(false);
    }
}

void TQvExtModPage::SetChannelMode() {
    TQvGen4Channel& ch = FContext.Channel();
    if (FContext.IsChannelA()) {
        ch.SetMode(chBox_ExtModA12->isChecked()   ? QGMdC_ExtModulationA12
                   : chBox_ExtModAB1->isChecked() ? QGMdC_ExtModulationAB1
                                                  : QGMdC_ExtModulation);
    } else if (ch.GetOtherCh().Mode() != QGMdC_ExtModulationAB1) {
        ch.SetMode(QGMdC_ExtModulation);
    }
}

void TQvExtModPage::WriteChannel() {
    ApplyExtModParams();
}

void TQvExtModPage::ShowChannel(TQvGen4ModesCommon Mode) {
    const TQvGen4Channel& ch = FContext.Channel();
    ShowScaleChoice(*cmbBox_ExtModBy, *cmbBox_ExtModScale, ch.ExtModulation.Type(),
                    ch.ExtModulation.Scale());
    if (FContext.IsChannelA()) {
        chBox_ExtModA12->setChecked(Mode == QGMdC_ExtModulationA12);
        chBox_ExtModAB1->setChecked(Mode == QGMdC_ExtModulationAB1);
        ShowInput2Scale(ch.GetOtherCh().ExtModulation.Scale());
    }
}

void TQvExtModPage::Refresh() {
    // Unchecking an option is an ordinary change: it starts a write pass of its own. With the
    // output off (an opened set-up holds it off) the options keep the operator's choice.
    const TQvGen4ModesCommon mode = FContext.Channel().Mode();
    if (FContext.IsChannelA() && mode != QGMdC_off) {
        UncheckOptionsNotIn(mode == QGMdC_ExtModulationA12, mode == QGMdC_ExtModulationAB1);
    }
}

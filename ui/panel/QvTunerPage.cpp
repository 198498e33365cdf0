#include "QvTunerPage.h"

#include "QvApplication.h"
#include "QvGen4.h"
#include "QvPageFields.h"
#include "QvRoutines.h"
#include "QvScaleTable.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

TQvTunerPage::TQvTunerPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent)
    : TQvModePage(Context, Info, Parent) {
    cmbBox_TunerBy = new QComboBox;
    cmbBox_TunerBy->setObjectName(QStringLiteral("cmbBox_TunerBy"));
    for (TQvGen4AFPModes type : QvScaleParams) {
        cmbBox_TunerBy->addItem(QvScaleText(QvParamCaptions(type).Name));
    }
    cmbBox_TunerBy->setCurrentIndex(0);
    connect(cmbBox_TunerBy, &QComboBox::currentIndexChanged, this,
            Guarded([this](int) { cmbBox_TunerByPropertiesChange(); }));

    cmbBox_TunerScale = new QComboBox;
    cmbBox_TunerScale->setObjectName(QStringLiteral("cmbBox_TunerScale"));
    cmbBox_TunerScale->addItem(QStringLiteral("50%"));
    // cmbBox_CommonChange: a new range is written at once.
    connect(cmbBox_TunerScale, &QComboBox::currentIndexChanged, this,
            Guarded([this](int) { FContext.UpdateChannel(); }));

    lblADCparam = new QLabel(QvScaleText(QvParamCaptions(QGAFPms_ampl).Name));
    lblADCparam->setObjectName(QStringLiteral("lblADCparam"));
    edtADCvalue = new QLineEdit;
    edtADCvalue->setObjectName(QStringLiteral("edtADCvalue"));
    edtADCvalue->setReadOnly(true);
    edtADCvalue->setAccessibleName(lblADCparam->text());
    lblADCparam->setBuddy(edtADCvalue);
    // The program's own arrow: the style's stock one goes through the desktop's icon theme
    // lookup, which alone cost a noticeable part of the start-up.
    actADCvalueButton = edtADCvalue->addAction(QvIcon(QStringLiteral(":/icons/to_carrier.png")),
                                               QLineEdit::TrailingPosition);
    actADCvalueButton->setObjectName(QStringLiteral("actADCvalueButton"));
    actADCvalueButton->setText(tr("В несущую"));
    actADCvalueButton->setToolTip(tr("Сделать показание значением несущей"));
    // The button of a line edit takes no focus; Space in the field reaches it from the keyboard.
    actADCvalueButton->setShortcut(QKeySequence(Qt::Key_Space));
    actADCvalueButton->setShortcutContext(Qt::WidgetShortcut);
    connect(actADCvalueButton, &QAction::triggered, this,
            Guarded([this](bool) { edtADCvalueButtonClick(); }));

    auto* box = new QGroupBox(Caption());
    box->setObjectName(QStringLiteral("grBox_Tuner"));
    auto* grid = MakePageGrid(box);
    AddPageField(grid, 0, tr("Подстраиваемый параметр"), cmbBox_TunerBy, "lblTunerBy");
    AddPageField(grid, 1, tr("Глубина подстройки"), cmbBox_TunerScale, "lblTunerScale");
    // The reading on a line of its own, under its caption: the whole width of the page holds the
    // longest one (a frequency in Hz near the top of the range) beside the button at any font.
    grid->addWidget(lblADCparam, 2, 0, 1, 3);
    grid->addWidget(edtADCvalue, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);

    setTabOrder(cmbBox_TunerBy, cmbBox_TunerScale);
    setTabOrder(cmbBox_TunerScale, edtADCvalue);
}

void TQvTunerPage::InitPage() {
    cmbBox_TunerByPropertiesChange();
}

void TQvTunerPage::cmbBox_TunerByPropertiesChange() {
    FillScaleItems(cmbBox_TunerScale, cmbBox_TunerBy->currentIndex());
}

void TQvTunerPage::ApplyTunerParams() {
    TQvGen4Tuner& tuner = FContext.Channel().Tuner;
    const int parameter = cmbBox_TunerBy->currentIndex();
    if (parameter < 0 || parameter >= static_cast<int>(std::size(QvScaleParams))) {
        tuner.SetScale(0);
        return;
    }
    const TQvGen4AFPModes type = QvScaleParams[parameter];
    tuner.SetType(type);
    lblADCparam->setText(QvScaleText(QvParamCaptions(type).Name));
    edtADCvalue->setAccessibleName(lblADCparam->text());
    tuner.SetScale(QvScaleCode(parameter, cmbBox_TunerScale->currentIndex()));
}

void TQvTunerPage::ShowADCValue() {
    const TQvGen4Tuner::TShownReading reading = FContext.Channel().Tuner.ShownReading();
    edtADCvalue->setText(FloatToStr(reading.Value) + QLatin1Char(' ') +
                         QCoreApplication::translate("QvGen4", reading.Unit));
    // The start of a reading matters most: a field narrower than the text shows it from there.
    edtADCvalue->setCursorPosition(0);
}

void TQvTunerPage::ShowADCControls(bool Visible) {
    lblADCparam->setVisible(Visible);
    edtADCvalue->setVisible(Visible);
}

void TQvTunerPage::edtADCvalueButtonClick() {
    TQvGen4Channel& ch = FContext.Channel();
    const double code = ch.Tuner.ADCValue();
    // Written directly, outside a write pass: with automatic update on, at once. A reading the
    // carrier cannot take (below 0.4 MHz, above full scale) is named in the status bar.
    switch (ch.Tuner.Type()) {
    case QGAFPms_freq:
        FContext.WriteChecked(
            FContext.FreqAllowed(), ch.Owner().Conv_CodeToFreq(code) / 1000,
            [&ch](double v) { ch.Set_sinFrequency(v); }, [&ch] { return ch.Frequency(); });
        break;
    case QGAFPms_ampl:
        FContext.WriteChecked(
            FContext.AmplAllowed(), TQvGen4::Conv_CodeToAmpl(code),
            [&ch](double v) { ch.Set_sinAmplitude(v); }, [&ch] { return ch.Amplitude(); });
        break;
    case QGAFPms_phase:
        FContext.WriteChecked(
            FContext.PhaseAllowed(), RoundTo(TQvGen4::Conv_CodeToPhase(code), -3),
            [&ch](double v) { ch.SetPhase(v); }, [&ch] { return ch.Phase(); });
        break;
    }
    FContext.ShowCarrier();
}

void TQvTunerPage::SetChannelMode() {
    FContext.Channel().SetMode(QGMdC_tuning);
}

void TQvTunerPage::WriteChannel() {
    ApplyTunerParams();
}

void TQvTunerPage::ShowChannel(TQvGen4ModesCommon) {
    const TQvGen4Tuner& tuner = FContext.Channel().Tuner;
    ShowScaleChoice(*cmbBox_TunerBy, *cmbBox_TunerScale, tuner.Type(), tuner.Scale());
}

void TQvTunerPage::Refresh() {
    ShowADCControls(FContext.Channel().Mode() == QGMdC_tuning);
}

void TQvTunerPage::ShowReading() {
    ShowADCValue();
}

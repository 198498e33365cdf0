/*
 * Edits a channel's internal modulation, whose readings live either in the microcontroller memory
 * (the channel's IntModulation) or in the synthesizer memory (DDSMod's user table). The radio
 * buttons decide which: SetChannelMode turns that choice into the channel mode, and WriteChannel
 * then runs the matching Apply pass before the matching Show pass, so the fields end up showing
 * what the object holds. Field values go through FContext.WriteChecked with a range, a setter and
 * a getter; Truncated and ReadShape convert values on the way in. ShowChannel loads the page from
 * the channel, and Refresh tracks the readings count and, through FFollowsDuplex, whether channel
 * B is mirroring channel A's table.
 */
#include "QvIntModPage.h"

#include "QvApplication.h"
#include "QvGen4.h"
#include "QvPageFields.h"
#include "QvPanelFields.h"
#include "QvRoutines.h"
#include "QvScaleTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdint>
#include <limits>

namespace {

// A rectangle is entered as the ratio of period to pulse, 1 to 10; the waveform takes 1 / ratio.
constexpr double RatioMin = 1;
// Also the ratio shown for a rectangle whose stored coefficient is zero or negative.
constexpr double RatioMax = 10;
constexpr double RatioDefault = 1;
// A triangle's coefficient is the waveform's own, 0 to 1.
constexpr double TriangleMin = 0;
constexpr double TriangleMax = 1;
// Put into the field when a triangle coefficient entered is outside 0 to 1.
constexpr double TriangleDefault = 0.5;

// The integer part, as the microcontroller's properties take it. A value beyond the integer
// range is clamped, so that the setter refuses it instead of the conversion being undefined.
std::int32_t Truncated(double Value) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // The negated comparisons also catch NaN, which fails both tests and returns the minimum. For
    // example, 3e9 gives 2147483647 and 12.7 gives 12; -0.9 gives 0, because the cast truncates
    // toward zero.
    if (!(Value > lo)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (!(Value < hi)) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(Value);
}

} // namespace

// Any item other than phase or amplitude maps to frequency, including -1 from an empty combo box,
// so callers always get a valid parameter.
TQvGen4AFPModes TQvIntModPage::TypeOfItem(int Item) {
    switch (Item) {
    case ItemPhase:
        return QGAFPms_phase;
    case ItemAmpl:
        return QGAFPms_ampl;
    default:
        return QGAFPms_freq;
    }
}

TQvIntModPage::TQvIntModPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent)
    : TQvModePage(Context, Info, Parent) {
    cmbBox_IntModBy = new QComboBox;
    cmbBox_IntModBy->setObjectName(QStringLiteral("cmbBox_IntModBy"));
    // The order must match TParamItem (0 frequency, 1 phase, 2 amplitude), because the item
    // indices are compared with those constants everywhere.
    for (TQvGen4AFPModes type : {QGAFPms_freq, QGAFPms_phase, QGAFPms_ampl}) {
        cmbBox_IntModBy->addItem(QvScaleText(QvParamCaptions(type).Name));
    }
    cmbBox_IntModBy->setCurrentIndex(ItemFreq);
    connect(cmbBox_IntModBy, &QComboBox::currentIndexChanged, this,
            Guarded([this](int) { cmbBox_IntModByPropertiesChange(); }));

    cmbBox_IntModFunc = new QComboBox;
    cmbBox_IntModFunc->setObjectName(QStringLiteral("cmbBox_IntModFunc"));
    // The order must match TFuncItem and TMathFuncsTypes: the current index is cast straight to
    // TMathFuncsTypes in both Apply passes.
    cmbBox_IntModFunc->addItems({tr("Синус"), tr("Треугольник"), tr("Прямоугольник")});
    cmbBox_IntModFunc->setCurrentIndex(ItemSine);
    connect(cmbBox_IntModFunc, &QComboBox::currentIndexChanged, this,
            Guarded([this](int) { cmbBox_IntModFuncPropertiesChange(); }));

    chBox_IntModDuplexAB = new QCheckBox(tr("Одинаковая модуляция каналов A и B"));
    chBox_IntModDuplexAB->setObjectName(QStringLiteral("chBox_IntModDuplexAB"));
    connect(chBox_IntModDuplexAB, &QCheckBox::toggled, this,
            Guarded([this](bool) { chBox_IntModDuplexABPropertiesChange(); }));

    // The frequency takes the mask and separator rule of its neighbours, so that a comma or a
    // point typed here cannot make the next write pass fail.
    edt_IntModFm = MakeMaskedEdit("edt_IntModFm", TQvMask::FreqInMHz, QStringLiteral("1"));
    edtIntMod_DeepParam =
        MakeMaskedEdit("edtIntMod_DeepParam", TQvMask::FreqInMHz, QStringLiteral("1"));
    edtIntMod_OffDuty =
        MakeMaskedEdit("edtIntMod_OffDuty", TQvMask::FreqInMHz, QStringLiteral("1"));
    edtIntMod_RdsCntMin =
        MakeMaskedEdit("edtIntMod_RdsCntMin", TQvMask::RdsCnt, QStringLiteral("32"));

    rdBtnIntMod_ramMK = new QRadioButton(tr("ОЗУ МК"));
    rdBtnIntMod_ramMK->setObjectName(QStringLiteral("rdBtnIntMod_ramMK"));
    rdBtnIntMod_ramMK->setChecked(true);
    rdBtnIntMod_ramDDS = new QRadioButton(tr("ОЗУ ЦВС"));
    rdBtnIntMod_ramDDS->setObjectName(QStringLiteral("rdBtnIntMod_ramDDS"));
    // In an exclusive pair, toggled fires on both buttons, once unchecking and once checking;
    // filtering on checked runs the handler once per switch.
    for (QRadioButton* button : {rdBtnIntMod_ramMK, rdBtnIntMod_ramDDS}) {
        connect(button, &QRadioButton::toggled, this, Guarded([this, button](bool checked) {
                    if (checked) {
                        rdBtnIntMod_ramXXXClick(button);
                    }
                }));
    }
    lblIntMod_RdsCnt = new QLabel(QStringLiteral("0"));
    lblIntMod_RdsCnt->setObjectName(QStringLiteral("lblIntMod_RdsCnt"));
    QFont bold = lblIntMod_RdsCnt->font();
    bold.setBold(true);
    lblIntMod_RdsCnt->setFont(bold);

    auto* box = new QGroupBox(Caption());
    box->setObjectName(QStringLiteral("grBox_IntMod"));
    // Top to bottom in the order the operator sets things up; the optional rows (coefficient,
    // duplex option, minimum count) take no room while hidden, so the page fits the panel.
    auto* grid = MakePageGrid(box);
    AddPageField(grid, 0, tr("Модулируемый параметр"), cmbBox_IntModBy, "lblIntModBy");
    AddPageField(grid, 1, tr("Модулирующий сигнал"), cmbBox_IntModFunc, "lblIntModFunc");
    lblIntMod_OffDuty =
        AddPageField(grid, 2, tr("Коэффициент"), edtIntMod_OffDuty, "lblIntMod_OffDuty");
    AddPageField(grid, 3, tr("Частота модуляции"), edt_IntModFm, "lblIntModFm", tr("кГц"));
    lblIntMod_ParamDeep = AddPageField(grid, 4, QString(), edtIntMod_DeepParam,
                                       "lblIntMod_ParamDeep", QString(), "lblIntMod_ParamDeepDim");
    // The unit label is created by AddPageField under the name given there and is fetched back by
    // that name, so ShowDepthCaptions can rewrite it.
    lblIntMod_ParamDeepDim = box->findChild<QLabel*>(QStringLiteral("lblIntMod_ParamDeepDim"));
    grid->addWidget(chBox_IntModDuplexAB, 5, 0, 1, 3);

    grBox_IntModRds = new QGroupBox(tr("Отсчеты"));
    grBox_IntModRds->setObjectName(QStringLiteral("grBox_IntModRds"));
    auto* rds = new QGridLayout(grBox_IntModRds);
    rds->setContentsMargins(6, 0, 6, 2);
    rds->setVerticalSpacing(2);
    rds->addWidget(rdBtnIntMod_ramMK, 0, 0);
    rds->addWidget(rdBtnIntMod_ramDDS, 0, 1, 1, 3);
    auto* used = new QLabel(tr("Использовано"));
    used->setObjectName(QStringLiteral("lblIntMod_RdsUsed"));
    rds->addWidget(used, 1, 0);
    rds->addWidget(lblIntMod_RdsCnt, 1, 1);
    lblIntMod_RdsCntMin = new QLabel(tr("Минимум"));
    lblIntMod_RdsCntMin->setObjectName(QStringLiteral("lblIntMod_RdsCntMin"));
    lblIntMod_RdsCntMin->setBuddy(edtIntMod_RdsCntMin);
    edtIntMod_RdsCntMin->setAccessibleName(lblIntMod_RdsCntMin->text());
    edtIntMod_RdsCntMin->setMaximumWidth(48); // four digits
    rds->addWidget(lblIntMod_RdsCntMin, 1, 2, Qt::AlignRight);
    rds->addWidget(edtIntMod_RdsCntMin, 1, 3);
    rds->setColumnStretch(1, 1);
    grid->addWidget(grBox_IntModRds, 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(7, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);

    // The form's state: microcontroller memory, no minimum count, sine without coefficient.
    lblIntMod_RdsCntMin->hide();
    edtIntMod_RdsCntMin->hide();
    lblIntMod_OffDuty->hide();
    edtIntMod_OffDuty->hide();
    // Matches the frequency item selected above; InitPage later resets the captions from whatever
    // item is current.
    ShowDepthCaptions(QGAFPms_freq);

    QWidget* order[] = {cmbBox_IntModBy,   cmbBox_IntModFunc,   edtIntMod_OffDuty,
                        edt_IntModFm,      edtIntMod_DeepParam, chBox_IntModDuplexAB,
                        rdBtnIntMod_ramMK, rdBtnIntMod_ramDDS,  edtIntMod_RdsCntMin};
    // Chains neighbours pairwise: 9 widgets make 8 setTabOrder calls, from order[0]→order[1] up to
    // order[7]→order[8].
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void TQvIntModPage::InitPage() {
    // The duplicated modulation is channel A's option.
    chBox_IntModDuplexAB->setVisible(FContext.IsChannelA() && rdBtnIntMod_ramMK->isChecked());
    cmbBox_IntModByPropertiesChange();
    cmbBox_IntModFuncPropertiesChange();
}

void TQvIntModPage::ShowDepthCaptions(TQvGen4AFPModes Kind) {
    const TQvParamCaptions& c = QvParamCaptions(Kind);
    lblIntMod_ParamDeep->setText(QvScaleText(c.Depth));
    lblIntMod_ParamDeepDim->setText(QvScaleText(c.Unit));
    edtIntMod_DeepParam->setAccessibleName(lblIntMod_ParamDeep->text());
}

void TQvIntModPage::cmbBox_IntModByPropertiesChange() {
    const int item = cmbBox_IntModBy->currentIndex();
    if (item >= 0) {
        // With item -1 the captions are left as they are, but ShowModDepth below still runs,
        // showing the frequency depth through TypeOfItem's default.
        ShowDepthCaptions(TypeOfItem(item));
    }
    ShowModDepth(TypeOfItem(item),
                 rdBtnIntMod_ramMK->isChecked() ? TSource::IntModulation : TSource::DDSMod);
    // False only while rdBtnIntMod_ramXXXClick moves the selection off amplitude; that handler
    // runs its own UpdateChannel, so the channel gets one write pass, not two.
    if (FContext.ReactOnChange()) {
        FContext.UpdateChannel();
    }
}

void TQvIntModPage::cmbBox_IntModFuncPropertiesChange() {
    ShowShapeRow();
    FContext.UpdateChannel();
}

void TQvIntModPage::ShowShapeRow() {
    const int item = cmbBox_IntModFunc->currentIndex();
    // Triangle and rectangle show the row; sine and an empty selection (-1) hide it.
    lblIntMod_OffDuty->setVisible(item > ItemSine);
    edtIntMod_OffDuty->setVisible(item > ItemSine);
    if (item == ItemTriangle) {
        lblIntMod_OffDuty->setText(tr("Коэффициент"));
    } else if (item == ItemRectangle) {
        lblIntMod_OffDuty->setText(tr("Скважность"));
    }
    // With sine the caption keeps its last text, so the accessible name stays consistent with the
    // hidden label.
    edtIntMod_OffDuty->setAccessibleName(lblIntMod_OffDuty->text());
}

void TQvIntModPage::chBox_IntModDuplexABPropertiesChange() {
    FContext.UpdateChannel();
}

void TQvIntModPage::rdBtnIntMod_ramXXXClick(QRadioButton* Sender) {
    const bool mcu = Sender == rdBtnIntMod_ramMK;
    if (mcu) {
        // The count checks make both branches idempotent: a repeated click neither adds a second
        // amplitude item nor removes one twice. The amplitude item is appended at index 2, which
        // is ItemAmpl.
        if (cmbBox_IntModBy->count() == 2) {
            cmbBox_IntModBy->addItem(QvScaleText(QvParamCaptions(QGAFPms_ampl).Name));
        }
    } else if (cmbBox_IntModBy->count() == 3) {
        // The synthesizer memory modulates no amplitude: the frequency takes its place, shown
        // but not written on its own.
        if (cmbBox_IntModBy->currentIndex() == ItemAmpl) {
            // The index change fires cmbBox_IntModByPropertiesChange, which updates the captions
            // and depth but, with reactions off, starts no write pass.
            FContext.SetReactOnChange(false);
            cmbBox_IntModBy->setCurrentIndex(ItemFreq);
            FContext.SetReactOnChange(true);
        }
        // The selection has already left amplitude, so removing the item doesn't change the
        // current index and doesn't fire the handler again.
        cmbBox_IntModBy->removeItem(ItemAmpl);
    }
    chBox_IntModDuplexAB->setVisible(mcu && FContext.IsChannelA());
    lblIntMod_RdsCntMin->setVisible(!mcu);
    edtIntMod_RdsCntMin->setVisible(!mcu);
    // The write pass takes the channel's mode from the memory chosen.
    FContext.UpdateChannel();
}

void TQvIntModPage::ShowShapeCoefficient(TMathFuncsTypes Function, double CC) {
    if (Function == QMFT_triangle) {
        edtIntMod_OffDuty->setText(FloatToStr(CC));
    } else if (Function == QMFT_rect) {
        // A rectangle that never goes high has no ratio; it shows as the narrowest pulse.
        edtIntMod_OffDuty->setText(FloatToStr(CC > 0 ? 1 / CC : RatioMax));
    }
}

namespace {

// Reads the shape field for Function and returns the coefficient the waveform takes. A value
// outside the allowed range is no error: the field takes the default, and the status bar says why.
double ReadShape(TQvPageContext& Context, QLineEdit* Field, const QLabel* Label, int Function) {
    // The label's current text becomes the range's caption, so the refusal notice names the field
    // as the operator sees it.
    const bool triangle = Function == TQvIntModPage::ItemTriangle;
    const TQvAllowedRange allowed{Label->text(), QString(), triangle ? TriangleMin : RatioMin,
                                  triangle ? TriangleMax : RatioMax};
    double v = FieldFloat(*Field);
    // For a rectangle this also keeps 1 / v away from zero: 0 is below RatioMin and is replaced by
    // 1 before the division.
    if (v < allowed.Min || v > allowed.Max) {
        v = triangle ? TriangleDefault : RatioDefault;
        Field->setText(FloatToStr(v));
        Context.Refuse(allowed.Notice());
    }
    // For example, a rectangle ratio of 4 returns 0.25 and a ratio of 12 is refused, reset to 1
    // and returns 1; a triangle's 0.3 returns 0.3.
    return triangle ? v : 1 / v;
}

// What the depth field allows for the modulated parameter, in the field's unit.
TQvAllowedRange DepthAllowed(const QLabel* Label, TQvGen4AFPModes Kind, double FreqMaxHz,
                             double PhaseMax) {
    const TQvParamCaptions& c = QvParamCaptions(Kind);
    // The depth field is in kHz for frequency, so the hertz limit is divided by 1000; phase and
    // amplitude limits are used as given.
    const double max = Kind == QGAFPms_freq    ? FreqMaxHz / 1000
                       : Kind == QGAFPms_phase ? PhaseMax
                                               : TQvGen4IntModulation::DEVIAT_AMPL_MAX;
    return {Label->text(), QvScaleText(c.Unit), 0, max};
}

TQvAllowedRange FmAllowed(double MinHz, double MaxHz) {
    // The limits are given in hertz, but the field reads kHz: 1000 Hz to 20000 Hz would allow 1 to
    // 20 in the field.
    return {TQvIntModPage::tr("Частота модуляции"), TQvIntModPage::tr("кГц"), MinHz / 1000,
            MaxHz / 1000};
}

} // namespace

void TQvIntModPage::ApplyIntModParams() {
    TQvGen4Channel& ch = FContext.Channel();
    TQvGen4IntModulation& mod = ch.IntModulation;
    using T = TQvGen4IntModulation;
    if (FContext.IsChannelA()) {
        // The duplex option is a device-wide setting and is written only from channel A's page,
        // where the check box is visible.
        ch.Owner().Options.SetEnableDuplexIntMod(chBox_IntModDuplexAB->isChecked());
    }
    const int parameter = cmbBox_IntModBy->currentIndex();
    if (parameter >= 0) {
        // The microcontroller takes whole hertz, degrees and percent.
        const TQvGen4AFPModes kind = TypeOfItem(parameter);
        const TQvAllowedRange allowed =
            DepthAllowed(lblIntMod_ParamDeep, kind, T::DEVIAT_FREQ_MAX, T::DEVIAT_PHASE_MAX);
        const double depth = FieldFloat(*edtIntMod_DeepParam);
        mod.SetType(kind);
        switch (kind) {
        case QGAFPms_freq:
            // The depth field is in kHz, and the object takes whole hertz: 1.5 kHz becomes 1500,
            // and 1.5004 becomes 1500 after truncation.
            FContext.WriteChecked(
                allowed, Truncated(depth * 1000), [&](std::int32_t v) { mod.SetdF(v); },
                [&] { return mod.dF(); });
            break;
        case QGAFPms_phase:
            FContext.WriteChecked(
                allowed, Truncated(depth), [&](std::int32_t v) { mod.SetdPh(v); },
                [&] { return mod.dPh(); });
            break;
        case QGAFPms_ampl:
            FContext.WriteChecked(
                allowed, Truncated(depth), [&](std::int32_t v) { mod.SetdA(v); },
                [&] { return mod.dA(); });
            break;
        }
    }
    const int function = cmbBox_IntModFunc->currentIndex();
    if (function >= 0) {
        // The index is cast to TMathFuncsTypes, which relies on the item order; an empty selection
        // leaves the object's waveform unchanged.
        mod.SetMathFuncType(static_cast<TMathFuncsTypes>(function));
    }
    FContext.WriteChecked(
        FmAllowed(T::FREQ_MOD_BOT, T::FREQ_MOD_TOP), Truncated(FieldFloat(*edt_IntModFm) * 1000),
        [&](std::int32_t v) { mod.SetFm(v); }, [&] { return mod.Fm(); });
    // A sine writes no coefficient, so the object keeps the CC from its last triangle or
    // rectangle.
    if (function == ItemTriangle || function == ItemRectangle) {
        mod.SetCC(ReadShape(FContext, edtIntMod_OffDuty, lblIntMod_OffDuty, function));
    }
}

void TQvIntModPage::ShowIntModParams() {
    const TQvGen4IntModulation& mod = FContext.Channel().IntModulation;
    ShowModDepth(mod.Type(), TSource::IntModulation);
    edt_IntModFm->setText(FloatToStr(mod.Fm() / 1000.0));
    ShowShapeCoefficient(mod.MathFuncType(), mod.CC());
}

void TQvIntModPage::ApplyDDSModParams() {
    TQvGen4DDSMod& dds = FContext.Channel().DDSMod;
    using T = TQvGen4DDSMod;
    // The minimum readings count is an integer field and is written first, separately from the
    // depth.
    FContext.WriteChecked(
        TQvAllowedRange{lblIntMod_RdsCntMin->text(), QString(), T::READINGS_MIN, T::READINGS_MAX},
        FieldInt(*edtIntMod_RdsCntMin), [&](std::int32_t v) { dds.SetReadingsCntMin(v); },
        [&] { return dds.ReadingsCntMin(); });
    // The synthesizer memory modulates the frequency or the phase only.
    const int parameter = cmbBox_IntModBy->currentIndex();
    // Amplitude can't be selected while this memory is chosen, but the check also skips an empty
    // selection.
    if (parameter == ItemFreq || parameter == ItemPhase) {
        const TQvGen4AFPModes kind = TypeOfItem(parameter);
        const TQvAllowedRange allowed =
            DepthAllowed(lblIntMod_ParamDeep, kind, T::FREQ_DEVIAT_MAX, T::PHASE_DEVIAT_MAX);
        const double depth = FieldFloat(*edtIntMod_DeepParam);
        dds.SetType(kind);
        if (kind == QGAFPms_freq) {
            FContext.WriteChecked(
                allowed, depth * 1000, [&](double v) { dds.Set_dF(v); }, [&] { return dds.dF(); });
        } else {
            FContext.WriteChecked(
                allowed, depth, [&](double v) { dds.Set_dPh(v); }, [&] { return dds.dPh(); });
        }
    }
    const int function = cmbBox_IntModFunc->currentIndex();
    if (function >= 0) {
        dds.SetMathFuncType(static_cast<TMathFuncsTypes>(function));
    }
    FContext.WriteChecked(
        FmAllowed(T::FREQ_MOD_BOT, T::FREQ_MOD_TOP), FieldFloat(*edt_IntModFm) * 1000,
        [&](double v) { dds.SetFm(v); }, [&] { return dds.Fm(); });
    if (function == ItemTriangle || function == ItemRectangle) {
        dds.SetCC(ReadShape(FContext, edtIntMod_OffDuty, lblIntMod_OffDuty, function));
    }
}

void TQvIntModPage::ShowDDSModParams() {
    const TQvGen4DDSMod& dds = FContext.Channel().DDSMod;
    ShowModDepth(dds.Type(), TSource::DDSMod);
    edt_IntModFm->setText(FloatToStr(dds.Fm() / 1000));
    ShowShapeCoefficient(dds.MathFuncType(), dds.CC());
    edtIntMod_RdsCntMin->setText(QString::number(dds.ReadingsCntMin()));
}

void TQvIntModPage::ShowModDepth(TQvGen4AFPModes Kind, TSource Source) {
    const TQvGen4Channel& ch = FContext.Channel();
    // Amplitude is always read from IntModulation, whatever Source says; only frequency and phase
    // switch objects.
    const bool mcu = Source == TSource::IntModulation;
    switch (Kind) {
    case QGAFPms_freq:
        edtIntMod_DeepParam->setText(
            FloatToStr((mcu ? ch.IntModulation.dF() : ch.DDSMod.dF()) / 1000.0));
        break;
    case QGAFPms_ampl:
        edtIntMod_DeepParam->setText(QString::number(ch.IntModulation.dA()));
        break;
    case QGAFPms_phase:
        edtIntMod_DeepParam->setText(mcu ? QString::number(ch.IntModulation.dPh())
                                         : FloatToStr(ch.DDSMod.dPh()));
        break;
    }
}

void TQvIntModPage::ShowFollowing(const TQvGen4IntModulation& Mod) {
    // Shown, not chosen: the drop-downs' reactions would write this channel.
    const QSignalBlocker byBlocker(cmbBox_IntModBy);
    const QSignalBlocker funcBlocker(cmbBox_IntModFunc);
    // The item is found by its caption rather than by index, because the list may lack amplitude;
    // when nothing is found, the current item stays.
    const int byItem = cmbBox_IntModBy->findText(QvScaleText(QvParamCaptions(Mod.Type()).Name));
    if (byItem >= 0) {
        cmbBox_IntModBy->setCurrentIndex(byItem);
    }
    ShowDepthCaptions(Mod.Type());
    cmbBox_IntModFunc->setCurrentIndex(static_cast<int>(Mod.MathFuncType()));
    ShowShapeRow();
    switch (Mod.Type()) {
    case QGAFPms_freq:
        edtIntMod_DeepParam->setText(FloatToStr(Mod.dF() / 1000.0));
        break;
    case QGAFPms_ampl:
        edtIntMod_DeepParam->setText(QString::number(Mod.dA()));
        break;
    case QGAFPms_phase:
        edtIntMod_DeepParam->setText(QString::number(Mod.dPh()));
        break;
    }
    edt_IntModFm->setText(FloatToStr(Mod.Fm() / 1000.0));
    ShowShapeCoefficient(Mod.MathFuncType(), Mod.CC());
    ShowReadingsCount(Mod.RdsCnt());
}

void TQvIntModPage::ShowReadingsCount(int Count) {
    lblIntMod_RdsCnt->setText(QString::number(Count));
}

void TQvIntModPage::SetChannelMode() {
    TQvGen4Channel& ch = FContext.Channel();
    // If neither button is checked, the mode is left as it is.
    if (rdBtnIntMod_ramMK->isChecked()) {
        ch.SetMode(QGMdC_IntModulation);
    } else if (rdBtnIntMod_ramDDS->isChecked()) {
        ch.SetMode(QGMdC_DDSMod);
        // The synthesizer memory is the keying object in its user-table mode, set together with
        // the channel mode.
        ch.DDSMod.SetMode(QGTMs_User);
    }
}

void TQvIntModPage::WriteChannel() {
    // Chooses by the mode SetChannelMode has just set; the Show pass then puts back the values the
    // object holds, clamped or refused ones included.
    if (FContext.Channel().Mode() == QGMdC_IntModulation) {
        ApplyIntModParams();
        ShowIntModParams();
    } else {
        ApplyDDSModParams();
        ShowDDSModParams();
    }
}

void TQvIntModPage::ShowChannel(TQvGen4ModesCommon Mode) {
    // The memory, the parameter, the waveform, then the fields, from the object the memory
    // names; read before the handlers below start write passes.
    const TQvGen4Channel& ch = FContext.Channel();
    // A channel in DDSMod with a table mode other than user is shown as microcontroller memory.
    const bool synthMemory = Mode == QGMdC_DDSMod && ch.DDSMod.Mode() == QGTMs_User;
    // Read before any control changes: setChecked and setCurrentIndex below fire handlers whose
    // write passes could overwrite these objects from the page's older fields.
    const TQvGen4AFPModes type = synthMemory ? ch.DDSMod.Type() : ch.IntModulation.Type();
    const TMathFuncsTypes func =
        synthMemory ? ch.DDSMod.MathFuncType() : ch.IntModulation.MathFuncType();
    (synthMemory ? rdBtnIntMod_ramDDS : rdBtnIntMod_ramMK)->setChecked(true);
    const int byItem = cmbBox_IntModBy->findText(QvScaleText(QvParamCaptions(type).Name));
    if (byItem >= 0) {
        cmbBox_IntModBy->setCurrentIndex(byItem);
    }
    cmbBox_IntModFunc->setCurrentIndex(static_cast<int>(func));
    if (synthMemory) {
        ShowDDSModParams();
    } else {
        ShowIntModParams();
    }
}

void TQvIntModPage::Refresh() {
    const TQvGen4Channel& ch = FContext.Channel();
    // The readings count in use, from whichever memory holds the table.
    if (ch.Mode() == QGMdC_IntModulation) {
        ShowReadingsCount(ch.IntModulation.RdsCnt());
    } else if (ch.Mode() == QGMdC_DDSMod && ch.DDSMod.Mode() == QGTMs_User) {
        // The synthesizer table's count comes from N(); in other modes the label keeps its last
        // value.
        ShowReadingsCount(ch.DDSMod.N());
    }
    // Channel B in the same internal modulation as A runs A's table: the page shows that table
    // and takes no input until B runs its own again.
    const bool duplex = !FContext.IsChannelA() && ch.Mode() == QGMdC_IntModulation &&
                        ch.GetOtherCh().Mode() == QGMdC_IntModulation &&
                        ch.Owner().Options.EnableDuplexIntMod();
    if (duplex) {
        ShowFollowing(ch.GetOtherCh().IntModulation);
    } else if (FFollowsDuplex) {
        ShowIntModParams();
    }
    FFollowsDuplex = duplex;
    // The whole page is disabled while it mirrors A, so nothing can be entered that B would not
    // run.
    setEnabled(!duplex);
}

void TQvIntModPage::ShowRunning() {
    const TQvGen4Channel& ch = FContext.Channel();
    // The same test as ShowChannel: only DDSMod in user-table mode counts as the synthesizer
    // memory.
    if (ch.Mode() == QGMdC_DDSMod && ch.DDSMod.Mode() == QGTMs_User) {
        ShowDDSModParams();
    } else {
        ShowIntModParams();
    }
}

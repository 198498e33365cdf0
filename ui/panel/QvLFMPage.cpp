/*
 * Builds the single-sweep page: two frequency fields and four time fields placed on a
 * TQvSweepDiagram, read from and written to the channel's LFM sweep object. TimeInfo, TimeFields
 * and the constructor's times array all list the times in one order (rise, hold at the top, fall,
 * hold at the bottom), and every loop pairs their entries by index, so that order must stay the
 * same in all three. Typing a time only redraws the diagram. The panel's write pass calls
 * WriteChannel, which writes the frequencies and then the times through WriteChecked, then shows
 * back what the channel kept. WriteSweepRange is static so that the synchronised page can reuse
 * its write order.
 */
#include "QvLFMPage.h"

#include "QvGen4.h"
#include "QvGen4Params.h"
#include "QvPanelFields.h"
#include "QvRoutines.h"
#include "QvSweepDiagram.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One time of the sweep: its object name, an untranslated caption, and the sweep object's getter
// and setter, called through member pointers so that one loop serves all four times.
struct TTimeField {
    const char* Name;
    const char* Caption; // which segment of the diagram the field sits under
    std::int32_t (TQvGen4LFM::*Get)() const;
    void (TQvGen4LFM::*Set)(std::int32_t);
};

// QT_TRANSLATE_NOOP in the context TQvLFMPage marks the captions for extraction but does not
// translate them; they are translated where they are used, by QCoreApplication::translate in that
// same context.
constexpr std::array<TTimeField, 4> TimeInfo{{
    {"edtLFM_incT0", QT_TRANSLATE_NOOP("TQvLFMPage", "Время нарастания"), &TQvGen4LFM::Tinc0,
     &TQvGen4LFM::SetTinc0},
    {"edtLFM_incT1", QT_TRANSLATE_NOOP("TQvLFMPage", "Время на верхней частоте"),
     &TQvGen4LFM::Tinc1, &TQvGen4LFM::SetTinc1},
    {"edtLFM_decT0", QT_TRANSLATE_NOOP("TQvLFMPage", "Время спада"), &TQvGen4LFM::Tdec0,
     &TQvGen4LFM::SetTdec0},
    {"edtLFM_decT1", QT_TRANSLATE_NOOP("TQvLFMPage", "Время на нижней частоте"), &TQvGen4LFM::Tdec1,
     &TQvGen4LFM::SetTdec1},
}};

// These are functions rather than constants, so each call translates through the translator
// installed at that moment.
QString TopCaption() {
    return TQvLFMPage::tr("Верхняя частота");
}
QString BottomCaption() {
    return TQvLFMPage::tr("Нижняя частота");
}
QString MHz() {
    return TQvLFMPage::tr("МГц");
}
QString Ms() {
    return TQvLFMPage::tr("мс");
}

// A field placed on the diagram has no label beside it: its name says which level or segment it
// is, for the screen reader and in its tool tip.
QLineEdit* DiagramField(const char* Name, TQvMask Mask, const QString& Text, const QString& Caption,
                        const QString& Unit) {
    QLineEdit* edit = MakeMaskedEdit(Name, Mask, Text);
    edit->setAccessibleName(Caption);
    edit->setToolTip(Caption + QStringLiteral(", ") + Unit);
    return edit;
}

} // namespace

TQvLFMPage::TQvLFMPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent)
    : TQvModePage(Context, Info, Parent) {
    grBox_LFMm = new QGroupBox(Caption());
    grBox_LFMm->setObjectName(QStringLiteral("grBox_LFMm"));

    edtLFM_freqTop = DiagramField("edtLFM_freqTop", TQvMask::FreqInMHz, QStringLiteral("2"),
                                  TopCaption(), MHz());
    edtLFM_freqBot = DiagramField("edtLFM_freqBot", TQvMask::FreqInMHz, QStringLiteral("1"),
                                  BottomCaption(), MHz());
    // The fields are collected here first so the loop can build them in TimeInfo's order before
    // they go to their named members and to the diagram.
    std::array<QLineEdit*, 4> times{};
    for (std::size_t i = 0; i < TimeInfo.size(); ++i) {
        times[i] =
            DiagramField(TimeInfo[i].Name, TQvMask::TimeInMilliSec, QStringLiteral("1"),
                         QCoreApplication::translate("TQvLFMPage", TimeInfo[i].Caption), Ms());
    }
    edtLFM_incT0 = times[0];
    edtLFM_incT1 = times[1];
    edtLFM_decT0 = times[2];
    edtLFM_decT1 = times[3];

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Image1 = new TQvSweepDiagram(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->PlaceLevelFields(edtLFM_freqTop, edtLFM_freqBot);
    Image1->PlaceTimeFields({times[0], times[1], times[2], times[3]});
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(Image1);

    // The axis captions double as the labels of the first field of each axis.
    Label1 = new QLabel(tr("F, МГц"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(edtLFM_freqTop);
    Label2 = new QLabel(tr("T, мс"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(edtLFM_incT0);

    auto* box = new QVBoxLayout(grBox_LFMm);
    box->setContentsMargins(6, 2, 6, 2);
    box->setSpacing(0);
    box->addWidget(Label1, 0, Qt::AlignLeft);
    box->addWidget(Panel1, 1);
    box->addWidget(Label2, 0, Qt::AlignRight);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(grBox_LFMm);

    // The tab order follows the diagram: both levels from top to bottom, then the times in the
    // order the sweep runs.
    setTabOrder(edtLFM_freqTop, edtLFM_freqBot);
    setTabOrder(edtLFM_freqBot, edtLFM_incT0);
    setTabOrder(edtLFM_incT0, edtLFM_incT1);
    setTabOrder(edtLFM_incT1, edtLFM_decT0);
    setTabOrder(edtLFM_decT0, edtLFM_decT1);

    // The picture follows the times as they are typed, before anything is written.
    for (QLineEdit* edit : TimeFields()) {
        connect(edit, &QLineEdit::textChanged, this, [this] { FollowFields(); });
    }
    // This runs once now so the diagram starts from the fields' starting text of 1 ms each, before
    // any edit.
    FollowFields();
}

std::array<QLineEdit*, 4> TQvLFMPage::TimeFields() const {
    return {edtLFM_incT0, edtLFM_incT1, edtLFM_decT0, edtLFM_decT1};
}

void TQvLFMPage::FollowFields() {
    std::array<double, 4> t{};
    const auto fields = TimeFields();
    for (std::size_t i = 0; i < t.size(); ++i) {
        // QvSweepFieldValue turns each time text into the diagram's value, and the values keep the
        // order of TimeFields.
        t[i] = QvSweepFieldValue(fields[i]->text());
    }
    // The levels need no caption: their fields stand at them.
    Image1->SetTimes(t);
}

std::int32_t TQvLFMPage::WholeUnits(double Value) {
    // Rounded to a millionth first: 1.001 ms is 1000.9999999999999 µs in binary and must not
    // lose its last microsecond.
    constexpr double micro = 1e6;
    // Example: 2.9999999 becomes 2999999.9, which is rounded to 3000000, divided back to 3 and
    // kept as 3. A coarser fraction is still cut: 2.7 becomes 2.
    return static_cast<std::int32_t>(std::trunc(std::nearbyint(Value * micro) / micro));
}

void TQvLFMPage::WriteSweepRange(TQvPageContext& Context, TQvGen4Channel& Channel, std::int32_t Top,
                                 double Bottom, bool TopRefused) {
    TQvGen4LFM& lfm = Channel.LFM;
    // The upper frequency goes from the carrier to the top of the channel's range.
    const auto topAllowed = [&Channel] {
        return TQvAllowedRange{TopCaption(), MHz(),
                               TQvGen4::Conv_Value(Channel.Frequency(), 1, 1000),
                               TQvGen4::Conv_Value(TQvGen4Channel::FREQUENCY_TOP, 1, 1000)};
    };
    const auto writeTop = [&] {
        Context.WriteChecked(
            topAllowed(), Top, [&lfm](std::int32_t v) { lfm.SetFreqTop(v); },
            [&lfm] { return lfm.FreqTop(); });
    };
    const auto writeBottom = [&] {
        // The carrier's own allowed range, given a new caption so that the notice names the lower
        // sweep frequency.
        TQvAllowedRange allowed = Context.FreqAllowed();
        allowed.Caption = BottomCaption();
        Context.WriteChecked(
            allowed, Bottom, [&Channel](double v) { Channel.Set_sinFrequency(v); },
            [&Channel] { return Channel.Frequency(); });
    };
    // Above the channel's range the instrument's frequency word would wrap round; the sweep
    // object itself takes any upper frequency not below the carrier.
    if (TopRefused || double(Top) > TQvGen4Channel::FREQUENCY_TOP) {
        writeBottom();
        Context.Refuse(topAllowed().Notice());
    } else if (double(Top) < Channel.Frequency()) {
        writeBottom();
        writeTop();
    } else {
        writeTop();
        writeBottom();
    }
}

void TQvLFMPage::PrepareLFM() {
    TQvGen4Channel& ch = FContext.Channel();
    // The comparison below is made on these MHz values, before any conversion.
    const double topMHz = FieldFloat(*edtLFM_freqTop);
    const double bottomMHz = FieldFloat(*edtLFM_freqBot);
    // An upper frequency below the lower one is no sweep: it is refused, the lower one taken.
    WriteSweepRange(FContext, ch, WholeUnits(TQvGen4::Conv_Value(topMHz, 1000, 1)),
                    TQvGen4::Conv_Value(bottomMHz, 1000, 1), topMHz < bottomMHz);
    const auto fields = TimeFields();
    for (std::size_t i = 0; i < TimeInfo.size(); ++i) {
        const TTimeField& f = TimeInfo[i];
        const TQvGen4Param& time = QvGen4Param("ChA.LFM.Tinc0"); // µs, as the other three
        const TQvAllowedRange allowed{QCoreApplication::translate("TQvLFMPage", f.Caption), Ms(),
                                      TQvGen4::Conv_Value(time.Min.value_or(0), 1, 1000),
                                      TQvGen4::Conv_Value(time.Max.value_or(0), 1, 1000)};
        // The field's ms value is converted to the µs the sweep object holds and cut to whole
        // microseconds; for example, 1.5 ms becomes 1500.
        const std::int32_t value = WholeUnits(TQvGen4::Conv_Value(FieldFloat(*fields[i]), 1000, 1));
        // Each time is written and checked on its own, so one refused time does not stop the
        // others from being written.
        FContext.WriteChecked(
            allowed, value, [&ch, &f](std::int32_t v) { (ch.LFM.*f.Set)(v); },
            [&ch, &f] { return (ch.LFM.*f.Get)(); });
    }
    // Every field is shown back from the channel, so a refused entry returns to the value the
    // channel kept.
    ShowLFM();
}

void TQvLFMPage::ShowLFM() {
    const TQvGen4Channel& ch = FContext.Channel();
    edtLFM_freqTop->setText(FloatToStr(TQvGen4::Conv_Value(ch.LFM.FreqTop(), 1, 1000)));
    // The lower sweep frequency is the channel's carrier, which WriteSweepRange writes through
    // Set_sinFrequency.
    edtLFM_freqBot->setText(FloatToStr(TQvGen4::Conv_Value(ch.Frequency(), 1, 1000)));
    const auto fields = TimeFields();
    for (std::size_t i = 0; i < TimeInfo.size(); ++i) {
        fields[i]->setText(FloatToStr(TQvGen4::Conv_Value((ch.LFM.*TimeInfo[i].Get)(), 1, 1000)));
    }
}

void TQvLFMPage::SetLowerText(const QString& Text) {
    edtLFM_freqBot->setText(Text);
}

void TQvLFMPage::SetChannelMode() {
    FContext.Channel().SetMode(QGMdC_LFM);
}

void TQvLFMPage::WriteChannel() {
    PrepareLFM();
}

void TQvLFMPage::ShowChannel(TQvGen4ModesCommon) {
    ShowLFM();
}

void TQvLFMPage::FollowCarrier(const QString& MHzText) {
    // In sweep mode the lower field holds the sweep's own value, and carrier updates do not
    // overwrite it.
    if (FContext.Channel().Mode() != QGMdC_LFM) {
        SetLowerText(MHzText);
    }
}

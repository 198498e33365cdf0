/*
 * Builds the synchronised-sweep page for one channel: a diagram and a single offset field.
 * WriteChannel first has the other panel write its sweep page. PrepareLFM then shifts that sweep's
 * two frequencies by the offset and copies its four times, and finally this panel's single-sweep
 * page shows the result. The diagram is redrawn from the other channel whenever the offset text
 * changes, the page is shown, or the panel refreshes after an update cycle.
 */
#include "QvLFMdPage.h"

#include "QvGen4.h"
#include "QvLFMPage.h"
#include "QvPanelFields.h"
#include "QvRoutines.h"
#include "QvSweepDiagram.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

TQvLFMdPage::TQvLFMdPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent)
    : TQvModePage(Context, Info, Parent) {
    grBox_LFMd = new QGroupBox(Caption());
    grBox_LFMd->setObjectName(QStringLiteral("grBox_LFMd"));

    Panel2 = new QWidget;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Image2 = new TQvSweepDiagram(Panel2);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->SetSynchronised(true);
    auto* panelLayout = new QVBoxLayout(Panel2);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(Image2);

    edtLFM_freqDelta =
        MakeMaskedEdit("edtLFM_freqDelta", TQvMask::FreqInMHz, QStringLiteral("0,5"));
    // The starting text is written with a comma; where the point is the separator it would not
    // be a number.
    NormaliseDecimalSeparator(*edtLFM_freqDelta);
    auto* row = new QGridLayout;
    Label3 = AddLabelledField(*row, 0, QStringLiteral("ΔF"), edtLFM_freqDelta, tr("МГц"), "Label3");
    edtLFM_freqDelta->setAccessibleName(tr("ΔF, МГц"));
    edtLFM_freqDelta->setToolTip(tr("Сдвиг частоты канала B относительно канала A"));
    row->setColumnStretch(3, 1);

    auto* box = new QVBoxLayout(grBox_LFMd);
    box->setContentsMargins(6, 2, 6, 4);
    box->addWidget(Panel2, 1);
    box->addLayout(row);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(grBox_LFMd);

    connect(edtLFM_freqDelta, &QLineEdit::textChanged, this, [this] { ShowDiagram(); });
}

void TQvLFMdPage::PrepareLFM() {
    TQvGen4Channel& ch = FContext.Channel();
    const TQvGen4LFM& other = ch.GetOtherCh().LFM;
    // The offset is typed in MHz and converted to kHz like the other channel's frequencies. For
    // example, 0,5 MHz gives 500, so a top of 2000 kHz on the other channel becomes 2500 here.
    const double delta = TQvGen4::Conv_Value(FieldFloat(*edtLFM_freqDelta), 1000, 1);
    // Only the upper frequency goes through WholeUnits, because the sweep object's setter takes an
    // integer; the carrier takes the double as it is.
    TQvLFMPage::WriteSweepRange(FContext, ch, TQvLFMPage::WholeUnits(other.FreqTop() + delta),
                                ch.GetOtherCh().Frequency() + delta);
    // The times are the other channel's: already accepted there, so accepted here too.
    ch.LFM.SetTinc0(other.Tinc0());
    ch.LFM.SetTinc1(other.Tinc1());
    ch.LFM.SetTdec0(other.Tdec0());
    ch.LFM.SetTdec1(other.Tdec1());
}

void TQvLFMdPage::ShowDiagram() {
    const TQvGen4Channel& other = FContext.Channel().GetOtherCh();
    const TQvGen4LFM& lfm = other.LFM;
    Image2->SetTimes(
        {TQvGen4::Conv_Value(lfm.Tinc0(), 1, 1000), TQvGen4::Conv_Value(lfm.Tinc1(), 1, 1000),
         TQvGen4::Conv_Value(lfm.Tdec0(), 1, 1000), TQvGen4::Conv_Value(lfm.Tdec1(), 1, 1000)});
    Image2->SetLevels(TQvGen4::Conv_Value(other.Frequency(), 1, 1000),
                      TQvGen4::Conv_Value(lfm.FreqTop(), 1, 1000));
    const double delta = QvSweepFieldValue(edtLFM_freqDelta->text());
    // A text that yields no finite value draws the diagram without an offset instead of failing.
    Image2->SetOffset(std::isfinite(delta) ? delta : 0.0);
}

void TQvLFMdPage::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // The other channel may have changed while the page was hidden, so the diagram is redrawn each
    // time the page is shown.
    ShowDiagram();
}

void TQvLFMdPage::SetChannelMode() {
    FContext.Channel().SetMode(QGMdC_LFM);
}

void TQvLFMdPage::WriteChannel() {
    // The order matters: PrepareLFM reads the other channel's sweep object, which must already
    // hold that panel's new values.
    FContext.WriteOtherSweep();
    PrepareLFM();
    FContext.Page(PageLFMm).ShowChannel(FContext.Channel().Mode());
}

void TQvLFMdPage::CheckFields() const {
    TQvModePage::CheckFields();
    if (const TQvModePage* other = FContext.OtherPanelPage(PageLFMm)) {
        other->CheckFields();
    }
}

void TQvLFMdPage::ShowChannel(TQvGen4ModesCommon) {}

void TQvLFMdPage::Refresh() {
    ShowDiagram();
}

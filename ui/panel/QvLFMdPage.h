// The synchronised-sweep page ("Синхронная ЛЧМ"), shown on channel B's panel while both panels
// are on "ЛЧМ": channel B sweeps with channel A's times, its two frequencies shifted upward by
// the offset ΔF in MHz. The diagram shows both sweeps as channel A's sweep object holds them.
#pragma once

#include "QvModePage.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class TQvSweepDiagram;

class TQvLFMdPage final : public TQvModePage {
    Q_OBJECT
public:
    TQvLFMdPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent = nullptr);

    void SetChannelMode() override;
    // The other panel's sweep page first, then PrepareLFM; the single-sweep page of this panel
    // then shows the sweep the channel took.
    void WriteChannel() override;
    // Besides the offset, the fields of the other panel's sweep page, which the write copies.
    void CheckFields() const override;
    // The offset is the operator's; nothing of it is kept in the channel.
    void ShowChannel(TQvGen4ModesCommon Mode) override;
    // The diagram shows the other channel's sweep as it now stands.
    void Refresh() override;

    // Writes the channel's sweep from the other channel's sweep object and the offset: upper and
    // lower frequency shifted by ΔF, the four times as they are. The other channel's page must
    // have been written first.
    void PrepareLFM();
    // The diagram from the other channel's sweep and the offset typed.
    void ShowDiagram();

    QGroupBox* grBox_LFMd;
    QWidget* Panel2;             // holds the diagram
    TQvSweepDiagram* Image2;     // both channels' sweeps
    QLabel* Label3;              // "ΔF, МГц"
    QLineEdit* edtLFM_freqDelta; // the offset ΔF, MHz

protected:
    void showEvent(QShowEvent* Event) override;
};

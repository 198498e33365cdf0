// The synchronised-sweep page ("Синхронная ЛЧМ"), shown on channel B's panel while both panels
// are on "ЛЧМ": channel B sweeps with channel A's times, its two frequencies shifted upward by
// the offset ΔF in MHz. The diagram shows both sweeps as channel A's sweep object holds them.
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class TframeCh;
class TQvSweepDiagram;

class TQvLFMdPage final : public QWidget {
    Q_OBJECT
public:
    explicit TQvLFMdPage(TframeCh& Panel, QWidget* Parent = nullptr);

    // Writes the channel's sweep from the other channel's sweep object and the offset: upper and
    // lower frequency shifted by ΔF, the four times as they are. The other channel's page must
    // have been written first (the panel raises OnLFMmodePrep for that).
    void PrepareLFM();
    // The diagram from the other channel's sweep and the offset typed.
    void ShowDiagram();

    QGroupBox* grBox_LFMd;
    QWidget* Panel2;
    TQvSweepDiagram* Image2;
    QLabel* Label3; // "ΔF, МГц"
    QLineEdit* edtLFM_freqDelta;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TframeCh& FPanel;
};

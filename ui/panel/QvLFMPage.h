// The single-sweep page of a channel panel ("ЛЧМ"): the upper and lower frequency in MHz at the
// levels of the sweep diagram and the four times in ms under its segments (rise, hold at the
// upper frequency, fall, hold at the lower frequency). The page has no change reactions of its
// own: the panel's next write pass writes it, through PrepareLFM.
#pragma once

#include "QvModePage.h"

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QGroupBox;
class TQvGen4Channel;
class TQvSweepDiagram;

class TQvLFMPage final : public TQvModePage {
    Q_OBJECT
public:
    TQvLFMPage(TQvPageContext& Context, const TQvPageInfo& Info, QWidget* Parent = nullptr);

    void SetChannelMode() override;
    void WriteChannel() override;                       // PrepareLFM
    void ShowChannel(TQvGen4ModesCommon Mode) override; // ShowLFM
    // Outside sweep mode the lower frequency follows the carrier, so that a sweep starts from
    // the carrier that was set.
    void FollowCarrier(const QString& MHzText) override;

    // Writes the sweep of the page into the channel (upper and lower frequency, then the four
    // times), then shows what the channel kept.
    void PrepareLFM();
    // The fields from the channel's sweep: upper and lower frequency, the four times.
    void ShowLFM();
    // The lower frequency follows the carrier outside sweep mode.
    void SetLowerText(const QString& Text);

    // Writes a sweep's two frequencies (kHz) into Channel in the order that lets both be taken:
    // the channel refuses an upper frequency below its current carrier, so when the new upper
    // one lies below the current carrier, the carrier goes first. An upper frequency above the
    // channel's range, or one the caller refuses (TopRefused), is not written. Refusals are
    // reported through Context.
    static void WriteSweepRange(TQvPageContext& Context, TQvGen4Channel& Channel, std::int32_t Top,
                                double Bottom, bool TopRefused = false);

    // An integer property takes a converted value with its fraction cut off.
    static std::int32_t WholeUnits(double Value);

    QGroupBox* grBox_LFMm;
    QWidget* Panel1;           // holds the diagram
    TQvSweepDiagram* Image1;   // the sweep diagram with the fields on it
    QLabel* Label1;            // "F, МГц"
    QLabel* Label2;            // "T, мс"
    QLineEdit* edtLFM_freqTop; // upper frequency, MHz
    QLineEdit* edtLFM_freqBot; // lower frequency, MHz
    QLineEdit* edtLFM_incT0;   // rise time, ms
    QLineEdit* edtLFM_incT1;   // time at the upper frequency, ms
    QLineEdit* edtLFM_decT0;   // fall time, ms
    QLineEdit* edtLFM_decT1;   // time at the lower frequency, ms

private:
    std::array<QLineEdit*, 4> TimeFields() const;
    void FollowFields();
};

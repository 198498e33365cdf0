// The picture of a frequency sweep on the sweep pages: frequency over time, rising from the lower
// to the upper level, holding, falling and holding at the lower level. The segments' widths grow
// with the four times, each at least wide enough for the field placed under it, and
// the fields of the page are placed at their levels and under their segments. The synchronised
// form draws a second sweep above the first, offset by the frequency difference.
//
// The geometry is computed by QvSweepLayout from the times and the size alone, so that it can be
// checked without pixels; the widget only paints it and moves the fields there.
#pragma once

#include <QString>
#include <QWidget>

#include <array>

// Splits Width among four segments in proportion to Times while the shortest time still gets
// MinWidth; where it would not, the shortest gets MinWidth and the others grow with their times
// from there, so a longer time is never narrower than a shorter one. Without room for four
// minimums the segments share alike. Times that are not positive numbers count as the
// shortest. The widths add up to Width exactly.
std::array<int, 4> QvSweepSegmentWidths(const std::array<double, 4>& Times, int Width,
                                        int MinWidth);

// The number in a field's text as far as the picture is concerned: either separator, NaN for
// anything that is no number yet (the picture then draws that segment at its narrowest).
double QvSweepFieldValue(const QString& Text);

// Where everything of the diagram goes, in the widget's coordinates.
struct TQvSweepLayout {
    // Segment boundaries: X[0] start of the rise, X[1] its end (start of the hold at the top),
    // X[2] start of the fall, X[3] start of the hold at the bottom, X[4] its end.
    std::array<int, 5> X{};
    int YTop = 0;    // upper level of the (lower) sweep
    int YBottom = 0; // lower level of the (lower) sweep
    int YAxis = 0;   // the time axis
    int Shift = 0;   // synchronised: the second sweep is drawn this much higher
    int LevelFieldX = 0;
    int LevelFieldWidth = 0;
    int TimeFieldY = 0; // top of the row of time fields

    // The slot of the field under segment Index (0 rise .. 3 hold at the bottom).
    int SegmentCentre(int Index) const { return (X[Index] + X[Index + 1]) / 2; }
    int SegmentWidth(int Index) const { return X[Index + 1] - X[Index]; }
};

struct TQvSweepLayoutInput {
    std::array<double, 4> Times{}; // any one unit
    int Width = 0;
    int Height = 0;
    int FieldHeight = 22;
    int LevelFieldWidth = 66; // the frequency fields at the left (0: none)
    int LeftLabelWidth = 0;   // room for drawn level labels at the left instead of fields
    int MinSegment = 46;      // a time field must stay usable under the narrowest segment
    bool TimeFields = true;   // a row of time fields under the segments
    bool Synchronised = false;
};

TQvSweepLayout QvSweepLayout(const TQvSweepLayoutInput& In);

class QLineEdit;

class TQvSweepDiagram final : public QWidget {
    Q_OBJECT
public:
    explicit TQvSweepDiagram(QWidget* Parent = nullptr);

    // The fields placed on the diagram: the frequency fields at the levels, the time fields under
    // their segments. They become children of the diagram. Either may be left empty.
    void PlaceLevelFields(QWidget* Top, QWidget* Bottom);
    void PlaceTimeFields(const std::array<QWidget*, 4>& Fields);

    // The values shown: times in ms, frequencies in MHz.
    void SetTimes(const std::array<double, 4>& Times);
    void SetLevels(double Bottom, double Top);
    // Synchronised form: a second sweep Offset MHz higher; its levels and the times are drawn as
    // text, since no fields stand there.
    void SetSynchronised(bool On);
    void SetOffset(double Offset);

    std::array<double, 4> Times() const { return FTimes; }
    TQvSweepLayout Layout() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void PlaceFields();
    TQvSweepLayoutInput Input() const;

    std::array<double, 4> FTimes{1, 1, 1, 1};
    double FBottom = 1;
    double FTop = 2;
    double FOffset = 0;
    bool FSynchronised = false;
    QWidget* FTopField = nullptr;
    QWidget* FBottomField = nullptr;
    std::array<QWidget*, 4> FTimeFields{};
};

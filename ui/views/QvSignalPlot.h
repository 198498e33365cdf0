// One plotted quantity of an output over time: frequency, amplitude or phase against seconds,
// painted with QPainter. Axes carry units, a grid, and a read-out of time and value where the
// mouse points. The samples are evenly spaced over [From, To], as the instrument renders them.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QFontMetrics;
class QPainter;

enum class TQvPlotQuantity { Frequency, Amplitude, Phase };

// A unit of an axis: a value in the base unit (s, Hz, %, °) divided by Scale reads in Name.
struct TQvAxisUnit {
    double Scale = 1;
    QString Name;
};

// с, мс or мкс, whichever shows the span with the fewest digits before the separator.
TQvAxisUnit QvTimeUnit(double SpanSeconds);
// МГц, кГц or Гц for a frequency by its largest magnitude; % and ° for the others.
TQvAxisUnit QvValueUnit(TQvPlotQuantity Quantity, double MaxAbs);

// Where a plot's parts go in the area it is painted into: the plotted rectangle, the grid lines
// and every text (title, axis labels, the time unit), each in a rectangle that holds it whole
// and touches no other.
struct TQvPlotText {
    QRect Rect;
    QString Text;
    int Align = 0; // Qt::Alignment
};
struct TQvPlotLayout {
    QRect Plot;
    std::vector<double> GridY; // the value axis' ticks, in pixels
    std::vector<double> GridX; // the time axis' ticks
    std::vector<TQvPlotText> Texts;
};

class TQvSignalPlot final : public QWidget {
    Q_OBJECT
public:
    explicit TQvSignalPlot(TQvPlotQuantity Quantity, QWidget* Parent = nullptr);

    // Values in Hz, percent or degrees, evenly spaced from From to To (seconds).
    void SetSeries(double From, double To, std::vector<double> Values);
    void SetColor(const QColor& Color);

    TQvPlotQuantity Quantity() const { return FQuantity; }
    double From() const { return FFrom; }
    double To() const { return FTo; }
    const std::vector<double>& Values() const { return FValues; }
    // "Частота, МГц"
    QString Title() const;

    // Paints the whole plot into Area of any paint device (the window, an image).
    void Paint(QPainter& Painter, const QRect& Area) const;
    // What Paint draws where, with the font of Metrics: margins that fit the labels, a label
    // left out where it would cover another text.
    TQvPlotLayout Layout(const QRect& Area, const QFontMetrics& Metrics) const;
    // "t = 1,250 мс   10,0005 МГц" (an amplitude also in dB: "50,000 % (-6,02 dB)") for the
    // sample under X (a widget coordinate), or empty
    // when X is outside the plotted area or nothing is plotted.
    QString ReadoutAt(int X) const;

    QSize minimumSizeHint() const override { return {240, 110}; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    QRect PlotArea(const QRect& Area) const { return Layout(Area, fontMetrics()).Plot; }
    // The unit of the value axis, from the range it shows.
    TQvAxisUnit ValueUnit() const;
    std::optional<std::size_t> IndexAt(int X, const QRect& Plot) const;

    TQvPlotQuantity FQuantity;
    QColor FColor{0, 90, 170};
    double FFrom = 0;
    double FTo = 0;
    std::vector<double> FValues;
    std::optional<int> FCursorX;
};

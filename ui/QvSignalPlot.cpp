/*
 * Draws one quantity (frequency, amplitude or phase) against time as a white plot with a labelled
 * grid. SetSeries stores samples taken as evenly spread from From to To and schedules a repaint.
 * Paint picks axis units from the span and from the largest magnitude, places ticks with NiceStep,
 * and thins long series to a per-pixel envelope. Mouse moves keep FCursorX, which Paint and the
 * tool tip turn into a read-out through IndexAt and ReadoutAt; leaving the widget clears it. Paint
 * takes any painter and rectangle, so the same drawing can go elsewhere than the widget.
 */
#include "QvSignalPlot.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MarginLeft = 66;
constexpr int MarginRight = 10;
constexpr int MarginTop = 18;
constexpr int MarginBottom = 18;

// A step of 1, 2 or 5 times a power of ten that cuts Range into about Parts pieces.
double NiceStep(double Range, int Parts) {
    const double raw = Range / Parts;
    // Example: Range 37 over 5 parts gives raw 7.4, power 1 and m 7.4, hence a step of 5; Range
    // 0.3 over 4 parts gives raw 0.075, power 0.01, m 7.5 and so a step of 0.1.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / power;
    return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * power;
}

// Digits after the separator that tell ticks Step apart.
int DecimalsFor(double Step) {
    // Step 0.05 gives log10 of about -1.3, so 2 decimals; step 5 or 10 gives 0. The 1e-9 keeps a
    // power of ten whose logarithm comes out a hair low from gaining a digit.
    return std::clamp(static_cast<int>(-std::floor(std::log10(Step) + 1e-9)), 0, 9);
}

// In the operator's locale, without group separators, which only crowd an axis.
QString Number(double Value, int Decimals) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(Value, 'f', Decimals);
}

// The value axis: the samples' range with a margin; a flat series gets a band around it that
// still says where it lies.
std::pair<double, double> ValueRange(TQvPlotQuantity Quantity, const std::vector<double>& V) {
    if (V.empty()) {
        return {0, 1};
    }
    const auto [lo, hi] = std::minmax_element(V.begin(), V.end());
    double bottom = *lo;
    double top = *hi;
    const double flatBand =
        Quantity == TQvPlotQuantity::Frequency ? std::max(1.0, std::abs(top) * 1e-6) : 1.0;
    // Samples spread by less than a thousandth of the band count as flat. Otherwise 6% is added
    // either way, e.g. 100..200 becomes 94..206.
    if (top - bottom < flatBand * 1e-3) {
        bottom -= flatBand;
        top += flatBand;
    } else {
        const double pad = (top - bottom) * 0.06;
        bottom -= pad;
        top += pad;
    }
    return {bottom, top};
}

} // namespace

TQvAxisUnit QvTimeUnit(double SpanSeconds) {
    const double s = std::abs(SpanSeconds);
    // Scale is seconds per unit: a span of 0.5 s is shown in ms, one under 2 ms in µs.
    if (s >= 2) {
        return {1, QStringLiteral("с")};
    }
    if (s >= 2e-3) {
        return {1e-3, QStringLiteral("мс")};
    }
    return {1e-6, QStringLiteral("мкс")};
}

TQvAxisUnit QvValueUnit(TQvPlotQuantity Quantity, double MaxAbs) {
    switch (Quantity) {
    // Amplitude is in percent and phase in degrees, never rescaled; only frequency takes a prefix
    // from MaxAbs.
    case TQvPlotQuantity::Amplitude:
        return {1, QStringLiteral("%")};
    case TQvPlotQuantity::Phase:
        return {1, QStringLiteral("°")};
    case TQvPlotQuantity::Frequency:
        break;
    }
    if (MaxAbs >= 1e6) {
        return {1e6, QStringLiteral("МГц")};
    }
    if (MaxAbs >= 1e3) {
        return {1e3, QStringLiteral("кГц")};
    }
    return {1, QStringLiteral("Гц")};
}

TQvSignalPlot::TQvSignalPlot(TQvPlotQuantity Quantity, QWidget* Parent)
    : QWidget(Parent), FQuantity(Quantity) {
    // Tracking delivers move events without a pressed button, so the cursor follows the pointer.
    // Paint fills the whole area white, which makes the opaque-paint attribute hold.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With no samples yet, a frequency plot's name gets the hertz unit.
    setAccessibleName(Title());
}

void TQvSignalPlot::SetSeries(double From, double To, std::vector<double> Values) {
    FFrom = From;
    FTo = To;
    FValues = std::move(Values);
    update();
}

void TQvSignalPlot::SetColor(const QColor& Color) {
    FColor = Color;
    update();
}

TQvAxisUnit TQvSignalPlot::ValueUnit() const {
    double maxAbs = 0;
    // An empty series leaves maxAbs at 0, which gives the base unit.
    for (double v : FValues) {
        maxAbs = std::max(maxAbs, std::abs(v));
    }
    return QvValueUnit(FQuantity, maxAbs);
}

QString TQvSignalPlot::Title() const {
    const QString unit = ValueUnit().Name;
    switch (FQuantity) {
    case TQvPlotQuantity::Frequency:
        return QStringLiteral("Частота, ") + unit;
    case TQvPlotQuantity::Amplitude:
        return QStringLiteral("Амплитуда, ") + unit;
    case TQvPlotQuantity::Phase:
        break;
    }
    return QStringLiteral("Фаза, ") + unit;
}

QRect TQvSignalPlot::PlotArea(const QRect& Area) const {
    return Area.adjusted(MarginLeft, MarginTop, -MarginRight, -MarginBottom);
}

std::optional<std::size_t> TQvSignalPlot::IndexAt(int X, const QRect& Plot) const {
    if (FValues.empty() || X < Plot.left() || X > Plot.right()) {
        return std::nullopt;
    }
    if (FValues.size() == 1 || Plot.width() <= 1) {
        return 0;
    }
    // Plot.left()..right() maps onto indices 0..n-1. With a plot 101 px wide and 11 samples, X =
    // left + 50 gives share 0.5 and index 5.
    const double share = double(X - Plot.left()) / (Plot.width() - 1);
    return static_cast<std::size_t>(std::lround(share * double(FValues.size() - 1)));
}

QString TQvSignalPlot::ReadoutAt(int X) const {
    const auto i = IndexAt(X, PlotArea(rect()));
    if (!i) {
        return {};
    }
    const double t = FValues.size() == 1
                         ? FFrom
                         : FFrom + (FTo - FFrom) * double(*i) / double(FValues.size() - 1);
    const TQvAxisUnit tu = QvTimeUnit(FTo - FFrom);
    const double v = FValues[*i];
    const TQvAxisUnit vu = ValueUnit();
    // A frequency to the hertz, the others to the instrument's resolution.
    const int decimals = FQuantity == TQvPlotQuantity::Frequency
                             ? DecimalsFor(1.0 / vu.Scale)
                             : (FQuantity == TQvPlotQuantity::Amplitude ? 3 : 2);
    QString text =
        QStringLiteral("t = %1 %2   %3 %4")
            .arg(Number(t / tu.Scale, 3), tu.Name, Number(v / vu.Scale, decimals), vu.Name);
    // The level also in dB of full scale, as the panels give it.
    if (FQuantity == TQvPlotQuantity::Amplitude && v > 0) {
        text += QStringLiteral(" (%1 dB)").arg(Number(20 * std::log10(v / 100), 2));
    }
    return text;
}

void TQvSignalPlot::Paint(QPainter& Painter, const QRect& Area) const {
    Painter.save();
    Painter.fillRect(Area, Qt::white);
    const QRect plot = PlotArea(Area);
    const QFontMetrics fm = Painter.fontMetrics();
    Painter.setPen(Qt::black);
    Painter.drawText(Area.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, Title());
    // The title is still drawn when the plot is too small for axes.
    if (plot.width() < 8 || plot.height() < 8) {
        Painter.restore();
        return;
    }

    // Value axis.
    const auto [bottom, top] = ValueRange(FQuantity, FValues);
    const TQvAxisUnit vu = ValueUnit();
    // About one value tick per 28 px, and never fewer than two parts.
    const double vStep = NiceStep((top - bottom) / vu.Scale, std::max(2, plot.height() / 28));
    const int vDecimals = DecimalsFor(vStep);
    const auto yOf = [&, bottom = bottom, top = top](double V) {
        return plot.bottom() - (V - bottom) / (top - bottom) * plot.height();
    };
    const QPen gridPen(QColor(225, 225, 225), 0);
    // Ticks are counted in display units, starting at the first multiple of the step at or above
    // the bottom.
    for (double v = std::ceil(bottom / vu.Scale / vStep) * vStep; v <= top / vu.Scale; v += vStep) {
        const double y = yOf(v * vu.Scale);
        Painter.setPen(gridPen);
        Painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        Painter.setPen(Qt::black);
        Painter.drawText(QRectF(Area.left(), y - 8, MarginLeft - 4, 16),
                         Qt::AlignRight | Qt::AlignVCenter, Number(v, vDecimals));
    }

    // Time axis.
    const double span = FTo - FFrom;
    const TQvAxisUnit tu = QvTimeUnit(span);
    if (span > 0) {
        // Time ticks come about one per 80 px, and only for a positive span.
        const double tStep = NiceStep(span / tu.Scale, std::max(2, plot.width() / 80));
        const int tDecimals = DecimalsFor(tStep);
        for (double t = std::ceil(FFrom / tu.Scale / tStep) * tStep; t <= FTo / tu.Scale;
             t += tStep) {
            const double x = plot.left() + (t * tu.Scale - FFrom) / span * plot.width();
            Painter.setPen(gridPen);
            Painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            Painter.setPen(Qt::black);
            Painter.drawText(QRectF(x - 40, plot.bottom() + 2, 80, MarginBottom - 2),
                             Qt::AlignHCenter | Qt::AlignTop, Number(t, tDecimals));
        }
    }
    // The time unit in the corner under the value labels, clear of the last tick's label.
    Painter.setPen(Qt::black);
    Painter.drawText(QRect(Area.left(), plot.bottom() + 2, MarginLeft - 18, MarginBottom),
                     Qt::AlignRight | Qt::AlignTop, QStringLiteral("t, ") + tu.Name);
    Painter.setPen(QPen(Qt::gray, 0));
    Painter.drawRect(plot.adjusted(0, 0, -1, -1));

    // The series: where several samples fall on one column of pixels, the column shows their
    // lowest and highest, so a fast signal keeps its envelope and painting costs the width.
    if (!FValues.empty()) {
        const std::size_t n = FValues.size();
        const int w = plot.width();
        QPolygonF line;
        line.reserve(static_cast<int>(std::min<std::size_t>(n, std::size_t(2 * w + 2))));
        // Up to two samples per pixel each get their own point, spread over w-1 pixels.
        if (n <= std::size_t(2 * w)) {
            for (std::size_t i = 0; i < n; ++i) {
                const double x =
                    n == 1 ? plot.left() : plot.left() + double(i) * (w - 1) / double(n - 1);
                line << QPointF(x, yOf(FValues[i]));
            }
        } else {
            std::size_t i = 0;
            for (int col = 0; col < w; ++col) {
                // Column col covers samples i..end-1. With 1000 samples over 300 px, columns 0, 1
                // and 2 end at 3, 6 and 10.
                const std::size_t end = (std::size_t(col) + 1) * n / std::size_t(w);
                if (i >= end) {
                    continue;
                }
                const double first = FValues[i];
                auto [lo, hi] = std::minmax_element(FValues.begin() + std::ptrdiff_t(i),
                                                    FValues.begin() + std::ptrdiff_t(end));
                const double last = FValues[end - 1];
                const double x = plot.left() + col;
                // First, lowest, highest and last are emitted in that order, so the line joins its
                // neighbours at the true end values.
                line << QPointF(x, yOf(first));
                if (*lo != *hi) {
                    line << QPointF(x, yOf(*lo)) << QPointF(x, yOf(*hi));
                }
                line << QPointF(x, yOf(last));
                i = end;
            }
        }
        // Clipping keeps the pen's width and any overshoot inside the frame.
        Painter.setClipRect(plot);
        Painter.setPen(QPen(FColor, 1.5));
        Painter.drawPolyline(line);
        Painter.setClipping(false);
    }

    // The cursor and its read-out.
    if (FCursorX && *FCursorX >= plot.left() && *FCursorX <= plot.right()) {
        Painter.setPen(QPen(QColor(200, 60, 60), 0, Qt::DashLine));
        Painter.drawLine(*FCursorX, plot.top(), *FCursorX, plot.bottom());
        const QString text = ReadoutAt(*FCursorX);
        if (!text.isEmpty()) {
            const QRect box =
                fm.boundingRect(text).adjusted(-4, -2, 4, 2).translated(0, fm.ascent());
            // The read-out box sits at the plot's top right, in the top margin; only the measured
            // width of the text is used.
            QRect placed(plot.right() - box.width() - 2, Area.top() + 1, box.width(),
                         MarginTop - 2);
            Painter.fillRect(placed, QColor(255, 255, 230));
            Painter.setPen(Qt::black);
            Painter.drawText(placed, Qt::AlignCenter, text);
        }
    }
    Painter.restore();
}

void TQvSignalPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, rect());
}

void TQvSignalPlot::mouseMoveEvent(QMouseEvent* Event) {
    // The stored x feeds both the painted cursor and the tool tip.
    FCursorX = Event->position().toPoint().x();
    setToolTip(ReadoutAt(*FCursorX));
    update();
}

void TQvSignalPlot::leaveEvent(QEvent*) {
    FCursorX.reset();
    update();
}

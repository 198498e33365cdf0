/*
 * Draws one time series (frequency, amplitude or phase) with a labelled grid, and a mouse cursor
 * that reads out the sample under it. SetSeries stores the time window and the values and
 * schedules a repaint. paintEvent hands the widget's rect to Paint, which asks Layout for the plot
 * rectangle, grid positions and placed texts, then draws the grid, the labels, the frame, the
 * thinned-out series and the cursor. Layout and Paint both take the value axis from ValueRange
 * over the same values, so grid and curve agree. Mouse movement stores the cursor column and sets
 * the tooltip to the read-out Paint shows; leaving the widget clears the cursor.
 */
#include "QvSignalPlot.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MarginRight = 10;
constexpr int Gap = 4; // between a label and the plot, and between texts

// A step of 1, 2 or 5 times a power of ten that cuts Range into about Parts pieces.
double NiceStep(double Range, int Parts) {
    const double raw = Range / Parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / power;
    return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * power;
}

// Digits after the separator that tell ticks Step apart.
int DecimalsFor(double Step) {
    // Step 0.05 gives −floor(−1.3) = 2 decimals; step 10 gives −1, clamped to 0. The 1e-9 keeps an
    // exact power such as 0.1 from falling below its floor through rounding and getting one
    // decimal too many.
    return std::clamp(static_cast<int>(-std::floor(std::log10(Step) + 1e-9)), 0, 9);
}

// In the operator's locale, without group separators, which only crowd an axis.
QString Number(double Value, int Decimals) {
    // A default-constructed QLocale takes the application's default locale.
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
    // A frequency gets a flat band of a millionth of its value, at least 1 Hz; amplitude and phase
    // get 1 unit. A series counts as flat when its spread is under a thousandth of that band: a
    // flat 10 MHz gets an axis of 10 MHz ± 10 Hz. An empty series gets 0…1.
    const double flatBand =
        Quantity == TQvPlotQuantity::Frequency ? std::max(1.0, std::abs(top) * 1e-6) : 1.0;
    if (top - bottom < flatBand * 1e-3) {
        bottom -= flatBand;
        top += flatBand;
    } else {
        // Otherwise 6 % of the spread is added on each side: a 0…100 % series gets an axis of
        // −6…106.
        const double pad = (top - bottom) * 0.06;
        bottom -= pad;
        top += pad;
    }
    return {bottom, top};
}

} // namespace

// Spans from 2 s up are labelled in seconds, from 2 ms in milliseconds, and anything shorter (zero
// included) in microseconds. Scale is the seconds per unit.
TQvAxisUnit QvTimeUnit(double SpanSeconds) {
    const double s = std::abs(SpanSeconds);
    if (s >= 2) {
        return {1, QCoreApplication::translate("TQvSignalPlot", "с")};
    }
    if (s >= 2e-3) {
        return {1e-3, QCoreApplication::translate("TQvSignalPlot", "мс")};
    }
    return {1e-6, QCoreApplication::translate("TQvSignalPlot", "мкс")};
}

// Amplitude and phase keep their units at any size. A frequency takes MHz from 1e6 and kHz from
// 1e3 of MaxAbs, otherwise Hz.
TQvAxisUnit QvValueUnit(TQvPlotQuantity Quantity, double MaxAbs) {
    switch (Quantity) {
    case TQvPlotQuantity::Amplitude:
        return {1, QStringLiteral("%")};
    case TQvPlotQuantity::Phase:
        return {1, QStringLiteral("°")};
    case TQvPlotQuantity::Frequency:
        break;
    }
    if (MaxAbs >= 1e6) {
        return {1e6, QCoreApplication::translate("TQvSignalPlot", "МГц")};
    }
    if (MaxAbs >= 1e3) {
        return {1e3, QCoreApplication::translate("TQvSignalPlot", "кГц")};
    }
    return {1, QCoreApplication::translate("TQvSignalPlot", "Гц")};
}

TQvSignalPlot::TQvSignalPlot(TQvPlotQuantity Quantity, QWidget* Parent)
    : QWidget(Parent), FQuantity(Quantity) {
    setMouseTracking(true);
    // Paint fills the whole area white first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Set from the title here, while no values exist, so a frequency plot's name carries Hz.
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

// The unit follows the largest magnitude in the current series, so the frequency axis can change
// unit from one series to the next.
TQvAxisUnit TQvSignalPlot::ValueUnit() const {
    double maxAbs = 0;
    for (double v : FValues) {
        maxAbs = std::max(maxAbs, std::abs(v));
    }
    return QvValueUnit(FQuantity, maxAbs);
}

QString TQvSignalPlot::Title() const {
    const QString unit = ValueUnit().Name;
    switch (FQuantity) {
    case TQvPlotQuantity::Frequency:
        return tr("Частота, %1").arg(unit);
    case TQvPlotQuantity::Amplitude:
        return tr("Амплитуда, %1").arg(unit);
    case TQvPlotQuantity::Phase:
        break;
    }
    return tr("Фаза, %1").arg(unit);
}

TQvPlotLayout TQvSignalPlot::Layout(const QRect& Area, const QFontMetrics& Metrics) const {
    TQvPlotLayout l;
    const int h = Metrics.height();
    const auto textWidth = [&](const QString& Text) { return Metrics.horizontalAdvance(Text) + 2; };
    const QString title = Title();
    // The title is placed first, so every later text must stay clear of it.
    l.Texts.push_back({QRect(Area.left() + Gap, Area.top() + 2, textWidth(title), h), title,
                       Qt::AlignLeft | Qt::AlignVCenter});
    // Top: the title's row and half a label, so that the top tick's label stays under the
    // title. Bottom: the row of time labels.
    const int top = Area.top() + 2 + h + h / 2 + 2;
    const int bottom = Area.bottom() - h - Gap;
    // With too little height, only the title is kept, with an empty plot rectangle that Paint then
    // leaves undrawn.
    if (bottom - top < 8) {
        l.Plot = QRect(Area.left(), top, 0, 0);
        return l;
    }

    // The value axis, and the left margin its widest label needs.
    const auto [low, high] = ValueRange(FQuantity, FValues);
    const TQvAxisUnit vu = ValueUnit();
    const int plotHeight = bottom - top + 1;
    // About one value tick per 28 pixels, at least two parts. The step is chosen in display units
    // (kHz, say), not in raw values.
    const double vStep = NiceStep((high - low) / vu.Scale, std::max(2, plotHeight / 28));
    const int vDecimals = DecimalsFor(vStep);
    std::vector<std::pair<double, QString>> values;
    int labelWidth = 0;
    // The first tick is the lowest multiple of vStep at or above low; y maps low to bottom and
    // high to one plot height above it. On an axis of −6…106 % with step 20, the ticks are 0, 20 …
    // 100.
    for (double v = std::ceil(low / vu.Scale / vStep) * vStep; v <= high / vu.Scale; v += vStep) {
        const double y = bottom - (v * vu.Scale - low) / (high - low) * plotHeight;
        values.emplace_back(y, Number(v, vDecimals));
        labelWidth = std::max(labelWidth, textWidth(values.back().second));
    }
    // The value labels are measured before the plot rectangle is fixed, because its left edge
    // leaves room for the widest of them.
    const int left = Area.left() + Gap + labelWidth + Gap;
    l.Plot = QRect(QPoint(left, top), QPoint(Area.right() - MarginRight, bottom));
    // Too narrow: only the title is returned, with no grid or labels.
    if (l.Plot.width() < 8) {
        return l;
    }
    // A text is placed only where it stays inside the area and clear of what is placed already.
    const auto place = [&](const QRect& Rect, const QString& Text, int Align) {
        // Rectangles are tested with one pixel of slack, so touching texts also count as
        // overlapping. A refused text is simply dropped.
        if (!Area.contains(Rect)) {
            return false;
        }
        for (const TQvPlotText& t : l.Texts) {
            if (t.Rect.adjusted(-1, -1, 1, 1).intersects(Rect)) {
                return false;
            }
        }
        l.Texts.push_back({Rect, Text, Align});
        return true;
    };
    // The time unit at the right end of the time labels' row, where the time axis ends.
    const double span = FTo - FFrom;
    const TQvAxisUnit tu = QvTimeUnit(span);
    const QString unit = QStringLiteral("t, ") + tu.Name;
    const int unitWidth = textWidth(unit);
    // The unit is placed before any time label, so it keeps its spot and a tick label that would
    // collide with it is dropped.
    place(QRect(Area.right() - Gap - unitWidth, bottom + 2, unitWidth, h), unit,
          Qt::AlignRight | Qt::AlignVCenter);
    for (const auto& [y, text] : values) {
        l.GridY.push_back(y);
        // Each value label is right-aligned in the label column and centred on its grid line.
        place(QRect(Area.left() + Gap, static_cast<int>(std::lround(y)) - h / 2, labelWidth, h),
              text, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (span > 0) {
        // About one time tick per 80 pixels, with ticks at multiples of tStep in the time unit. A
        // window [1.44, 1.5] s in a 400-pixel plot is shown in ms with step 10, so its ticks are
        // 1440 … 1500.
        const double tStep = NiceStep(span / tu.Scale, std::max(2, l.Plot.width() / 80));
        const int tDecimals = DecimalsFor(tStep);
        for (double t = std::ceil(FFrom / tu.Scale / tStep) * tStep; t <= FTo / tu.Scale;
             t += tStep) {
            const double x = l.Plot.left() + (t * tu.Scale - FFrom) / span * l.Plot.width();
            l.GridX.push_back(x);
            const QString text = Number(t, tDecimals);
            const int w = textWidth(text);
            // Centred under its tick, but not out into the value labels' column.
            const int from = std::max(static_cast<int>(std::lround(x)) - w / 2, l.Plot.left());
            place(QRect(from, bottom + 2, w, h), text, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return l;
}

// Maps the pixel column linearly onto the sample index (left edge to the first sample, right edge
// to the last) and rounds to the nearest. Columns outside the plot, or an empty series, give no
// index.
std::optional<std::size_t> TQvSignalPlot::IndexAt(int X, const QRect& Plot) const {
    if (FValues.empty() || X < Plot.left() || X > Plot.right()) {
        return std::nullopt;
    }
    if (FValues.size() == 1 || Plot.width() <= 1) {
        return 0;
    }
    const double share = double(X - Plot.left()) / (Plot.width() - 1);
    return static_cast<std::size_t>(std::lround(share * double(FValues.size() - 1)));
}

QString TQvSignalPlot::ReadoutAt(int X) const {
    const auto i = IndexAt(X, PlotArea(rect()));
    if (!i) {
        return {};
    }
    // Samples are taken as evenly spaced over [FFrom, FTo], first at FFrom and last at FTo.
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
        // Amplitude is a percentage of full scale, so 50 % reads −6.02 dB. Zero or negative levels
        // get no dB figure.
        text += QStringLiteral(" (%1 dB)").arg(Number(20 * std::log10(v / 100), 2));
    }
    return text;
}

void TQvSignalPlot::Paint(QPainter& Painter, const QRect& Area) const {
    Painter.save();
    Painter.fillRect(Area, Qt::white);
    const QFontMetrics fm = Painter.fontMetrics();
    const TQvPlotLayout l = Layout(Area, fm);
    const QRect plot = l.Plot;
    // Width 0 makes a cosmetic one-pixel pen.
    const QPen gridPen(QColor(225, 225, 225), 0);
    if (plot.width() >= 8 && plot.height() >= 8) {
        Painter.setPen(gridPen);
        for (double y : l.GridY) {
            Painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        for (double x : l.GridX) {
            Painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
    }
    Painter.setPen(Qt::black);
    for (const TQvPlotText& t : l.Texts) {
        Painter.drawText(t.Rect, t.Align, t.Text);
    }
    if (plot.width() < 8 || plot.height() < 8) {
        Painter.restore();
        return;
    }
    // The same range Layout used for the grid, so the curve and the ticks line up.
    const auto [bottom, top] = ValueRange(FQuantity, FValues);
    const auto yOf = [&, bottom = bottom, top = top](double V) {
        return plot.bottom() - (V - bottom) / (top - bottom) * plot.height();
    };
    Painter.setPen(QPen(Qt::gray, 0));
    Painter.drawRect(plot.adjusted(0, 0, -1, -1));

    // The series: where several samples fall on one column of pixels, the column shows their
    // lowest and highest, so a fast signal keeps its envelope and painting costs the width.
    if (!FValues.empty()) {
        const std::size_t n = FValues.size();
        const int w = plot.width();
        QPolygonF line;
        line.reserve(static_cast<int>(std::min<std::size_t>(n, std::size_t(2 * w + 2))));
        // With at most two samples per pixel column, every sample is drawn, spread evenly from the
        // plot's left column to its right.
        if (n <= std::size_t(2 * w)) {
            for (std::size_t i = 0; i < n; ++i) {
                const double x =
                    n == 1 ? plot.left() : plot.left() + double(i) * (w - 1) / double(n - 1);
                line << QPointF(x, yOf(FValues[i]));
            }
        } else {
            std::size_t i = 0;
            for (int col = 0; col < w; ++col) {
                // Column col covers samples [col·n/w, (col+1)·n/w): 4096 samples over 400 columns
                // give each column 10 or 11. Each column adds its first, lowest, highest and last
                // sample, so joins to its neighbours stay continuous; lowest and highest are added
                // only when they differ.
                const std::size_t end = (std::size_t(col) + 1) * n / std::size_t(w);
                if (i >= end) {
                    continue;
                }
                const double first = FValues[i];
                auto [lo, hi] = std::minmax_element(FValues.begin() + std::ptrdiff_t(i),
                                                    FValues.begin() + std::ptrdiff_t(end));
                const double last = FValues[end - 1];
                const double x = plot.left() + col;
                line << QPointF(x, yOf(first));
                if (*lo != *hi) {
                    line << QPointF(x, yOf(*lo)) << QPointF(x, yOf(*hi));
                }
                line << QPointF(x, yOf(last));
                i = end;
            }
        }
        // Clipped so the padded axis and the thick pen never paint over the labels.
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
            // Only the width of this margined bounding box is used: the read-out sits at the
            // plot's right end on the title's row.
            const QRect box =
                fm.boundingRect(text).adjusted(-4, -2, 4, 2).translated(0, fm.ascent());
            QRect placed(plot.right() - box.width() - 2, Area.top() + 1, box.width(),
                         fm.height() + 2);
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
    // The tooltip carries the read-out Paint shows, empty when the pointer is outside the plot.
    FCursorX = Event->position().toPoint().x();
    setToolTip(ReadoutAt(*FCursorX));
    update();
}

void TQvSignalPlot::leaveEvent(QEvent*) {
    // Leaving the widget removes the cursor and its read-out at the next paint.
    FCursorX.reset();
    update();
}

#include "QvSweepDiagram.h"

#include "QvRoutines.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

std::array<int, 4> QvSweepSegmentWidths(const std::array<double, 4>& Times, int Width,
                                        int MinWidth) {
    std::array<double, 4> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = std::isfinite(Times[i]) && Times[i] > 0 ? Times[i] : 0.0;
    }
    Width = std::max(Width, 0);
    const double sum = t[0] + t[1] + t[2] + t[3];
    const double shortest = *std::min_element(t.begin(), t.end());
    std::array<double, 4> share{};
    share.fill(Width / 4.0); // no room for the minimum, or nothing to tell apart: alike
    if (Width >= 4 * MinWidth && sum > 4 * shortest) {
        // In proportion to the times while the shortest keeps the minimum; otherwise the
        // shortest gets the minimum and the room left grows with each time's excess over the
        // shortest, so that a longer time is never drawn narrower than a shorter one.
        double slope = Width / sum;
        double base = 0;
        if (slope * shortest < MinWidth) {
            slope = (Width - 4.0 * MinWidth) / (sum - 4 * shortest);
            base = MinWidth - slope * shortest;
        }
        for (std::size_t i = 0; i < t.size(); ++i) {
            share[i] = base + slope * t[i];
        }
    }
    // Round the boundaries, not the widths, so that the widths add up to Width.
    std::array<int, 4> widths{};
    double edge = 0;
    int last = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        edge += share[i];
        const int x = i + 1 == widths.size() ? Width : static_cast<int>(std::lround(edge));
        widths[i] = x - last;
        last = x;
    }
    return widths;
}

double QvSweepFieldValue(const QString& Text) {
    QString text = Text.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : std::nan("");
}

TQvSweepLayout QvSweepLayout(const TQvSweepLayoutInput& In) {
    TQvSweepLayout l;
    const int half = In.FieldHeight / 2;
    l.LevelFieldX = 0;
    l.LevelFieldWidth = In.LevelFieldWidth;
    const int left = In.LevelFieldWidth > 0 ? In.LevelFieldWidth + 10 : In.LeftLabelWidth + 10;
    const int right = std::max(In.Width - 6, left);
    const auto widths = QvSweepSegmentWidths(In.Times, right - left, In.MinSegment);
    l.X[0] = left;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        l.X[i + 1] = l.X[i] + widths[i];
    }
    // Bottom up: the row of time fields (or of time captions), the axis, the lower level.
    l.TimeFieldY = In.Height - (In.TimeFields ? In.FieldHeight : 16);
    l.YAxis = l.TimeFieldY - 4;
    l.YBottom = l.YAxis - half - 6;
    const int top = half + 2;
    if (In.Synchronised) {
        l.Shift = std::max(16, (l.YBottom - top) / 3);
        l.YTop = top + l.Shift;
    } else {
        l.YTop = top;
    }
    // Keep the two levels apart far enough for their fields.
    l.YTop = std::min(l.YTop, l.YBottom - In.FieldHeight - 4);
    return l;
}

TQvSweepDiagram::TQvSweepDiagram(QWidget* Parent) : QWidget(Parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TQvSweepDiagram::PlaceLevelFields(QWidget* Top, QWidget* Bottom) {
    FTopField = Top;
    FBottomField = Bottom;
    for (QWidget* w : {Top, Bottom}) {
        if (w) {
            w->setParent(this);
        }
    }
    PlaceFields();
}

void TQvSweepDiagram::PlaceTimeFields(const std::array<QWidget*, 4>& Fields) {
    FTimeFields = Fields;
    for (QWidget* w : Fields) {
        if (w) {
            w->setParent(this);
        }
    }
    PlaceFields();
}

void TQvSweepDiagram::SetTimes(const std::array<double, 4>& Times) {
    if (Times == FTimes) {
        return;
    }
    FTimes = Times;
    PlaceFields();
    update();
}

void TQvSweepDiagram::SetLevels(double Bottom, double Top) {
    FBottom = Bottom;
    FTop = Top;
    update();
}

void TQvSweepDiagram::SetSynchronised(bool On) {
    FSynchronised = On;
    PlaceFields();
    update();
}

void TQvSweepDiagram::SetOffset(double Offset) {
    FOffset = Offset;
    update();
}

TQvSweepLayoutInput TQvSweepDiagram::Input() const {
    TQvSweepLayoutInput in;
    in.Times = FTimes;
    in.Width = width();
    in.Height = height();
    // Sizes from the font, so that a larger font keeps the fields' texts whole.
    const QFontMetrics fm = fontMetrics();
    const bool fields = FTopField || FBottomField;
    QWidget* field = FTopField ? FTopField : FTimeFields[0];
    in.FieldHeight = field ? field->sizeHint().height() : fm.height() + 8;
    in.LevelFieldWidth = fields ? fm.horizontalAdvance(QStringLiteral("000,000")) + 16 : 0;
    in.LeftLabelWidth = fields ? 0 : fm.horizontalAdvance(QStringLiteral("200,000001"));
    in.TimeFields = FTimeFields[0] != nullptr;
    // A time field shows four digits at least.
    const int fourDigits = fm.horizontalAdvance(QStringLiteral("0000"));
    in.MinSegment = in.TimeFields ? fourDigits + 18 : fourDigits + 8;
    in.Synchronised = FSynchronised;
    return in;
}

TQvSweepLayout TQvSweepDiagram::Layout() const {
    return QvSweepLayout(Input());
}

QSize TQvSweepDiagram::minimumSizeHint() const {
    const TQvSweepLayoutInput in = Input();
    const int left = in.LevelFieldWidth > 0 ? in.LevelFieldWidth : in.LeftLabelWidth;
    // Room for the levels' fields and the row of times, in field heights.
    return {left + 16 + 4 * in.MinSegment, (FSynchronised ? 68 : 55) * in.FieldHeight / 10};
}

QSize TQvSweepDiagram::sizeHint() const {
    return minimumSizeHint() + QSize(40, 40);
}

void TQvSweepDiagram::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    PlaceFields();
}

void TQvSweepDiagram::PlaceFields() {
    const TQvSweepLayoutInput in = Input();
    const TQvSweepLayout l = QvSweepLayout(in);
    const int half = in.FieldHeight / 2;
    if (FTopField) {
        FTopField->setGeometry(l.LevelFieldX, l.YTop - half, l.LevelFieldWidth, in.FieldHeight);
    }
    if (FBottomField) {
        FBottomField->setGeometry(l.LevelFieldX, l.YBottom - half, l.LevelFieldWidth,
                                  in.FieldHeight);
    }
    for (int i = 0; i < 4; ++i) {
        if (QWidget* f = FTimeFields[static_cast<std::size_t>(i)]) {
            const int w =
                std::min(l.SegmentWidth(i) - 4,
                         fontMetrics().horizontalAdvance(QStringLiteral("0000,000")) + 10);
            f->setGeometry(l.SegmentCentre(i) - w / 2, l.TimeFieldY, w, in.FieldHeight);
        }
    }
}

namespace {

// One sweep through the four segments, from the lower level at X[0] back to it at X[4].
QPolygon SweepLine(const TQvSweepLayout& L, int Up) {
    QPolygon p;
    p << QPoint(L.X[0], L.YBottom - Up) << QPoint(L.X[1], L.YTop - Up)
      << QPoint(L.X[2], L.YTop - Up) << QPoint(L.X[3], L.YBottom - Up)
      << QPoint(L.X[4], L.YBottom - Up);
    return p;
}

void Arrow(QPainter& P, QPoint From, QPoint To) {
    P.drawLine(From, To);
    const QPointF d = QPointF(To - From);
    const double len = std::hypot(d.x(), d.y());
    if (len < 1) {
        return;
    }
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const QPointF tip(To);
    QPolygonF head;
    head << tip << tip - u * 6 + n * 3 << tip - u * 6 - n * 3;
    P.setBrush(P.pen().color());
    P.drawPolygon(head);
    P.setBrush(Qt::NoBrush);
}

} // namespace

void TQvSweepDiagram::paintEvent(QPaintEvent*) {
    const TQvSweepLayout l = Layout();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    const int axisX = l.X[0] - 4;

    // Axes: frequency up, time to the right.
    p.setPen(QPen(ink, 1));
    Arrow(p, QPoint(axisX, l.YAxis), QPoint(axisX, 2));
    Arrow(p, QPoint(axisX, l.YAxis), QPoint(width() - 2, l.YAxis));

    // Segment boundaries, dotted down to the axis.
    p.setPen(QPen(ink, 1, Qt::DotLine));
    const int up = FSynchronised ? l.Shift : 0;
    for (int i = 1; i <= 4; ++i) {
        const int y = (i == 1 || i == 2) ? l.YTop - up : l.YBottom - up;
        p.drawLine(l.X[static_cast<std::size_t>(i)], y, l.X[static_cast<std::size_t>(i)], l.YAxis);
    }
    // Guides from the level fields (or captions) to the levels.
    const int guideFrom = l.LevelFieldWidth > 0 ? l.LevelFieldX + l.LevelFieldWidth : axisX;
    p.drawLine(guideFrom, l.YTop, l.X[1], l.YTop);
    p.drawLine(guideFrom, l.YBottom, l.X[0], l.YBottom);

    // The sweep; the synchronised one above it.
    p.setPen(QPen(QColor(160, 0, 0), 2));
    p.drawPolyline(SweepLine(l, 0));
    if (FSynchronised) {
        p.setPen(QPen(ink, 1, Qt::DotLine));
        p.drawLine(axisX, l.YTop - l.Shift, l.X[1], l.YTop - l.Shift);
        p.drawLine(axisX, l.YBottom - l.Shift, l.X[0], l.YBottom - l.Shift);
        p.setPen(QPen(QColor(0, 0, 160), 2));
        p.drawPolyline(SweepLine(l, l.Shift));

        // The offset between the two, at the hold at the bottom.
        p.setPen(QPen(ink, 1));
        const int x = l.SegmentCentre(3);
        Arrow(p, QPoint(x, l.YBottom), QPoint(x, l.YBottom - l.Shift + 2));
        p.drawText(QRect(x + 4, l.YBottom - l.Shift, l.X[4] - x, l.Shift), Qt::AlignVCenter,
                   QStringLiteral("ΔF"));

        // Levels and times as text: no fields stand there.
        const QFontMetrics fm = fontMetrics();
        const int h = fm.height();
        const int w = axisX - 4;
        const auto level = [&](double MHz, int Y) {
            p.drawText(QRect(0, Y - h / 2, w, h), Qt::AlignRight | Qt::AlignVCenter,
                       FloatToStr(MHz));
        };
        level(FTop + FOffset, l.YTop - l.Shift);
        level(FTop, l.YTop);
        level(FBottom + FOffset, l.YBottom - l.Shift);
        level(FBottom, l.YBottom);
        for (int i = 0; i < 4; ++i) {
            p.drawText(QRect(l.X[static_cast<std::size_t>(i)], l.TimeFieldY, l.SegmentWidth(i), h),
                       Qt::AlignCenter, FloatToStr(FTimes[static_cast<std::size_t>(i)]));
        }
    }
}

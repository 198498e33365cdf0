/*
 * Filters every event of the application: a ToolTip event on a widget with a non-empty tool tip
 * shows that text in the one TQvHintWindow and starts a single-shot timer that hides it, while
 * leaving or hiding the owner, a click, key, wheel, focus loss or deactivation hides it sooner.
 * TQvHintWindow sets the picture and plain text in a row, places itself near the pointer on the
 * screen, paints a rounded frame and masks its corners. FOwner is a QPointer, so a destroyed owner
 * reads as null.
 */
#include "QvHintStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace {

// The information picture: a blue disc with a white "i", drawn at the text's size.
QPixmap InfoPicture(const QFont& Font, qreal Ratio) {
    // The pixmap holds side times Ratio device pixels, so it stays sharp on dense screens: a side
    // of 16 at ratio 1.5 gives 24 pixels.
    const int side = QFontMetrics(Font).height() + 2;
    QPixmap picture(QSize(side, side) * Ratio);
    picture.setDevicePixelRatio(Ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 100, 200));
    p.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    QFont bold = Font;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QStringLiteral("i"));
    return picture;
}

QRegion Rounded(const QRect& Rect, int Radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(Rect), Radius, Radius);
    // toFillPolygon flattens the rounded corners into straight edges, which QRegion's integer
    // polygon can follow.
    return QRegion(path.toFillPolygon().toPolygon());
}

// How long a hint stays: ten seconds and a little more for a long text, as the desktop's do.
int ShowMs(const QString& Text) {
    // A 50-character hint stays 10000 + 40 * 50 = 12000 ms.
    return 10000 + 40 * static_cast<int>(Text.size());
}

} // namespace

TQvHintWindow::TQvHintWindow(QWidget* Parent)
    : QWidget(Parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("cxHintStyleCtrlMain"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    FIcon = new QLabel(this);
    FIcon->setObjectName(QStringLiteral("imgHintIcon"));
    FText = new QLabel(this);
    FText->setObjectName(QStringLiteral("lblHintText"));
    // Plain text keeps a hint containing angle brackets from being read as rich text.
    FText->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout(this);
    // The side margins equal the corner radius, so the icon and the text stay clear of the cut
    // corners.
    row->setContentsMargins(Radius, 4, Radius + 2, 4);
    row->setSpacing(6);
    row->addWidget(FIcon, 0, Qt::AlignVCenter);
    row->addWidget(FText, 1, Qt::AlignVCenter);
}

QString TQvHintWindow::Text() const {
    return FText->text();
}

void TQvHintWindow::ShowHint(const QPoint& Global, const QString& Text, QWidget* Owner) {
    FOwner = Owner;
    FText->setText(Text);
    FIcon->setPixmap(InfoPicture(font(), devicePixelRatio()));
    // The size must be final before placing, since the screen checks below use width() and
    // height().
    adjustSize();
    // Under the mouse pointer, kept on the screen.
    QPoint at = Global + QPoint(2, 18);
    if (const QScreen* screen = QGuiApplication::screenAt(Global)) {
        const QRect room = screen->availableGeometry();
        // The upper bound never falls below room.left(), so the clamp's bounds stay ordered even
        // for a hint wider than the screen, which then starts at the screen's left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        // With no room below the pointer, the hint moves above it.
        if (at.y() + height() > room.bottom()) {
            at.setY(Global.y() - height() - 4);
        }
    }
    move(at);
    show();
    raise();
    update();
}

void TQvHintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
}

void TQvHintWindow::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // The corners cut away, also where the desktop cannot show a window's transparent parts.
    setMask(Rounded(rect(), Radius));
}

// The hint window is Window's child and is deleted with it; the filter is removed again in the
// destructor.
TQvHintStyle::TQvHintStyle(QWidget* Window) : QObject(Window), FHint(new TQvHintWindow(Window)) {
    setObjectName(QStringLiteral("cxHintStyleCtrlMain"));
    FHideTimer.setSingleShot(true);
    connect(&FHideTimer, &QTimer::timeout, this, &TQvHintStyle::Hide);
    qApp->installEventFilter(this);
}

TQvHintStyle::~TQvHintStyle() {
    qApp->removeEventFilter(this);
}

void TQvHintStyle::Hide() {
    FHideTimer.stop();
    FHint->hide();
}

bool TQvHintStyle::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::ToolTip: {
        auto* widget = qobject_cast<QWidget*>(Watched);
        // A widget without a hint of its own passes the question on to its parent.
        if (!widget || widget->toolTip().isEmpty()) {
            return false;
        }
        auto* help = static_cast<QHelpEvent*>(Event);
        FHint->ShowHint(help->globalPos(), widget->toolTip(), widget);
        FHideTimer.start(ShowMs(widget->toolTip()));
        // Returning true consumes the event, so Qt's own tool tip does not appear as well.
        return true;
    }
    case QEvent::ToolTipChange:
        // A hint that follows the mouse (a plot's read-out) changes while it is shown.
        if (FHint->isVisible() && Watched == FHint->Owner()) {
            const QString text = FHint->Owner()->toolTip();
            if (text.isEmpty()) {
                Hide();
            } else {
                // Taking away the offset ShowHint added turns the present position back into an
                // anchor, so a changing read-out does not creep 18 pixels down at each change.
                FHint->ShowHint(FHint->pos() - QPoint(2, 18), text, FHint->Owner());
            }
        }
        return false;
    case QEvent::Leave:
    case QEvent::Hide:
        if (FHint->isVisible() && Watched == FHint->Owner()) {
            Hide();
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
        if (FHint->isVisible()) {
            Hide();
        }
        // These events are only watched: returning false still delivers the click, key or wheel to
        // its widget.
        return false;
    default:
        return false;
    }
}

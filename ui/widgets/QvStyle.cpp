#include "QvStyle.h"

#include "QvRoutines.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

double QvFontScale() {
    constexpr double UsualPixels = 12;
    return std::max(1.0, QFontInfo(QApplication::font()).pixelSize() / UsualPixels);
}

int QvScaled(int Pixels) {
    return static_cast<int>(std::lround(Pixels * QvFontScale()));
}

TQvStyle::TQvStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon TQvStyle::standardIcon(StandardPixmap Icon, const QStyleOption* Option,
                             const QWidget* Widget) const {
    // Every tool bar asks for its extension button's picture when it is built; Qt reads its own
    // picture in a way that loads every image plugin first, a good part of the start-up time.
    switch (Icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return QvIcon(QStringLiteral(":/icons/toolbar_ext_h.png"));
    case SP_ToolBarVerticalExtensionButton:
        return QvIcon(QStringLiteral(":/icons/toolbar_ext_v.png"));
    default:
        return QProxyStyle::standardIcon(Icon, Option, Widget);
    }
}

void TQvStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption* Option,
                             QPainter* Painter, const QWidget* Widget) const {
    if (Element == PE_FrameGroupBox) {
        // Fusion stretches a picture over the frame whose stretched parts are of one colour
        // each: smoothing them changes nothing visible (at most a level of rounding) but costs
        // about a millisecond for each of the panels' large frames at the first paint.
        Painter->save();
        Painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
        Painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
}

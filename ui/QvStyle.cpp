#include "QvStyle.h"

#include "QvRoutines.h"

#include <QStyleFactory>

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

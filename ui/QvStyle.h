// The program's look: Fusion on every desktop, so that the panel colours show the same
// everywhere, with the program's own pictures where Qt's stock ones are slow to come by and
// group box frames drawn the quick way.
#pragma once

#include <QProxyStyle>

class TQvStyle final : public QProxyStyle {
    Q_OBJECT
public:
    TQvStyle();
    QIcon standardIcon(StandardPixmap Icon, const QStyleOption* Option = nullptr,
                       const QWidget* Widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget = nullptr) const override;
};

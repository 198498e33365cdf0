// The program's look: Fusion on every desktop, so that the panel colours show the same
// everywhere, with the program's own pictures where Qt's stock ones are slow to come by and
// group box frames drawn the quick way.
#pragma once

#include <QProxyStyle>

// How much larger the desktop's text is than the 12-pixel text the windows are laid out for
// (1 at the usual 9 points on 96 dpi, never below 1). Fixed sizes and the panels' pixel fonts
// grow by it, so that a larger font still finds its texts and fields whole.
double QvFontScale();
// Pixels of the usual layout at the desktop's text size.
int QvScaled(int Pixels);

class TQvStyle final : public QProxyStyle {
    Q_OBJECT
public:
    TQvStyle();
    QIcon standardIcon(StandardPixmap Icon, const QStyleOption* Option = nullptr,
                       const QWidget* Widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget = nullptr) const override;
};

// The program's look: Fusion on every desktop, so that the panel colours show the same
// everywhere, with the program's own pictures where Qt's stock ones are slow to come by.
#pragma once

#include <QProxyStyle>

class TQvStyle final : public QProxyStyle {
    Q_OBJECT
public:
    TQvStyle();
    QIcon standardIcon(StandardPixmap Icon, const QStyleOption* Option = nullptr,
                       const QWidget* Widget = nullptr) const override;
};

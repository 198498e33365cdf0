// The hint style of the program's windows (the main window's cxHintStyleCtrlMain): a control's
// hint comes up in a window with rounded corners and the information picture beside its text,
// in place of the desktop's plain tool tip. The long part of a hint still goes to the status bar.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

class TQvHintWindow final : public QWidget {
    Q_OBJECT
public:
    explicit TQvHintWindow(QWidget* Parent = nullptr);

    // Shows Text for Owner with its top left corner near Global (a screen point under the mouse).
    void ShowHint(const QPoint& Global, const QString& Text, QWidget* Owner);
    QWidget* Owner() const { return FOwner; }
    QString Text() const;

    static constexpr int Radius = 6;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QLabel* FIcon;
    QLabel* FText;
    QPointer<QWidget> FOwner;
};

class TQvHintStyle final : public QObject {
    Q_OBJECT
public:
    // Takes over the hints of every window of the application for its lifetime. Window (the
    // main window) owns the hint window.
    explicit TQvHintStyle(QWidget* Window);
    ~TQvHintStyle() override;

    TQvHintWindow* HintWindow() const { return FHint; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Hide();

    TQvHintWindow* FHint;
    QTimer FHideTimer;
};

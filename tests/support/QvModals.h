// Meets what the program asks of the operator in modal windows, so that a test neither hangs on
// one nor has to look for it. Message boxes come through the application's message sink: each is
// remembered and answered with Answer. Any other modal dialog is handed to OnDialog once it
// shows. One at a time: it holds the application's message sink while it lives.
#pragma once

#include "QvApplication.h"

#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class TQvModals : public QObject {
public:
    std::vector<TQvMessage> Boxes;
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    std::function<void(const TQvMessage&)> OnMessage; // besides remembering it
    std::function<void(QDialog&)> OnDialog;           // the next modal dialog; then cleared

    TQvModals() {
        TQvApplication::SetMessageSink([this](const TQvMessage& Message) {
            Boxes.push_back(Message);
            if (OnMessage) {
                OnMessage(Message);
            }
            return AnswerTo(Message.Buttons);
        });
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TQvModals() override { TQvApplication::SetMessageSink(nullptr); }

    std::vector<TQvMessage> Named(const char* Name) const {
        std::vector<TQvMessage> out;
        for (const TQvMessage& b : Boxes) {
            if (b.Name == QLatin1String(Name)) {
                out.push_back(b);
            }
        }
        return out;
    }

protected:
    // The dialog is handed over from its own event loop, once exec() runs it.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        auto* dialog = qobject_cast<QDialog*>(Watched);
        if (Event->type() == QEvent::Show && dialog && dialog->isWindow() && dialog->isModal() &&
            OnDialog) {
            QMetaObject::invokeMethod(
                this,
                [handler = std::exchange(OnDialog, nullptr), dialog = QPointer<QDialog>(dialog)] {
                    if (dialog) {
                        handler(*dialog);
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    // A box without that button is closed as Escape closes it, with none of its buttons.
    QMessageBox::StandardButton AnswerTo(QMessageBox::StandardButtons Buttons) const {
        return Buttons.testFlag(Answer) ? Answer : QMessageBox::NoButton;
    }
};

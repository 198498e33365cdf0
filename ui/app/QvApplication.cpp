/*
 * Routes errors that escape an event handler or a guarded call to one place. notify and QvGuard
 * catch them, and ShowCurrentException turns the current exception into text and offers it to the
 * error taker. If the taker does not handle it, ShowException opens a critical box through
 * ShowMessage, and a message sink can take that box's place. QvReportCurrentExceptionToStderr
 * writes the same text to stderr instead.
 */
#include "QvApplication.h"

#include "QvModelMessages.h"

#include <cstdio>
#include <stdexcept>

TQvApplication::TQvApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("QvVantor"));
    setOrganizationName(QStringLiteral("Sivalon"));
}

bool TQvApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ShowCurrentException();
    }
    // Returning false once the error has been shown lets the message loop go on to the next event.
    return false;
}

QString TQvApplication::TitleText() {
    return QCoreApplication::translate("TQvApplication", Title);
}

QString TQvApplication::ExceptionText(const QString& Message) {
    QString text = QvModelMessageText(Message);
    // Example: a text ending in a letter gets a full stop, while one ending in '!', ')' or '.'
    // (none sorts after '.') is left as it is.
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) {
        text += QLatin1Char('.');
    }
    return text;
}

void TQvApplication::ShowException(const QString& Message) {
    ShowMessage({.Name = QStringLiteral("msgException"),
                 .Icon = QMessageBox::Critical,
                 .Title = TitleText(),
                 .Text = ExceptionText(Message)},
                QApplication::activeWindow());
}

TQvApplication::TMessageSink TQvApplication::FMessageSink;

void TQvApplication::SetMessageSink(TMessageSink Sink) {
    FMessageSink = std::move(Sink);
}

QMessageBox::StandardButton TQvApplication::ShowMessage(const TQvMessage& Message,
                                                        QWidget* Parent) {
    // With a sink set, no box is built at all, and the sink's answer stands for the button
    // pressed.
    if (FMessageSink) {
        return FMessageSink(Message);
    }
    QMessageBox box(Message.Icon, Message.Title, Message.Text, Message.Buttons, Parent);
    box.setObjectName(Message.Name);
    if (!Message.Informative.isEmpty()) {
        box.setInformativeText(Message.Informative);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

TQvApplication::TErrorTaker TQvApplication::FErrorTaker;

void TQvApplication::SetErrorTaker(TErrorTaker Taker) {
    FErrorTaker = std::move(Taker);
}

void TQvApplication::ShowCurrentException() {
    // Anything that is not one of our errors is shown with an empty text.
    QString message;
    try {
        // This rethrows the exception being handled, so it must be called from inside a catch
        // block; with none active, std::terminate is called.
        throw;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // A taker that returns true keeps the error out of any box.
    if (FErrorTaker && FErrorTaker(message)) {
        return;
    }
    ShowException(message);
}

void QvReportCurrentExceptionToStderr() {
    QString message;
    try {
        throw;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    std::fprintf(stderr, "qvvantor: %s\n",
                 TQvApplication::ExceptionText(message).toLocal8Bit().constData());
    // The text is flushed at once because this runs while the program may be ending.
    std::fflush(stderr);
}

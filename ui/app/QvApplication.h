// The application object: title, help, and the display of errors that escape a handler.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

// A message the program shows in a box: an error, a warning or a question.
struct TQvMessage {
    QString Name{}; // the box's object name: which message this is
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Title{};
    QString Text{};
    QString Informative{}; // the smaller text under the message
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
};

class TQvApplication final : public QApplication {
public:
    TQvApplication(int& argc, char** argv);

    static constexpr const char* Title = QT_TRANSLATE_NOOP("TQvApplication", "Сивалон Ж7-ТН4/90");
    // Title in the program's language.
    static QString TitleText();

    // Errors that leave an event handler are shown here and the program carries on.
    bool notify(QObject* Receiver, QEvent* Event) override;

    // Shows Message in a message box with the application title, the error icon and OK; a full
    // stop is appended when the last character sorts after it. A model's message is shown in the
    // program's language (QvModelMessageText).
    static void ShowException(const QString& Message);
    static void ShowCurrentException();
    static QString ExceptionText(const QString& Message);

    // Every message box of the program opens here, modal over Parent, and the button pressed is
    // returned. A sink set in its place (tests) takes the message instead and gives the answer;
    // an empty sink brings the boxes back.
    static QMessageBox::StandardButton ShowMessage(const TQvMessage& Message, QWidget* Parent);
    using TMessageSink = std::function<QMessageBox::StandardButton(const TQvMessage& Message)>;
    static void SetMessageSink(TMessageSink Sink);

    // A part of the program that reports some errors its own way (the lost instrument) takes
    // them here: the taker returns true for an error it has dealt with, which is then not shown.
    using TErrorTaker = std::function<bool(const QString& Message)>;
    static void SetErrorTaker(TErrorTaker Taker);

private:
    static TErrorTaker FErrorTaker;
    static TMessageSink FMessageSink;
};

// Runs F and shows whatever it throws. Handlers are wrapped with it because Qt Widgets is built
// without exception tables: an exception left to unwind through it would skip its clean-ups.
template <class F> void QvGuard(F&& Fn) {
    try {
        std::forward<F>(Fn)();
    } catch (...) {
        TQvApplication::ShowCurrentException();
    }
}

// Runs F and tells whatever it throws on stderr, for when no message box may be shown (the
// program ends on a signal).
void QvReportCurrentExceptionToStderr();
template <class F> void QvReportToStderr(F&& Fn) {
    try {
        std::forward<F>(Fn)();
    } catch (...) {
        QvReportCurrentExceptionToStderr();
    }
}

// A slot that runs Fn under QvGuard, for connect().
template <class F> auto Guarded(F Fn) {
    return [Fn = std::move(Fn)](auto&&... Args) {
        QvGuard([&] { Fn(std::forward<decltype(Args)>(Args)...); });
    };
}

#include "QvApplication.h"

#include "QvModelMessages.h"

#include <QMessageBox>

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
    return false;
}

QString TQvApplication::TitleText() {
    return QCoreApplication::translate("TQvApplication", Title);
}

QString TQvApplication::ExceptionText(const QString& Message) {
    QString text = QvModelMessageText(Message);
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) {
        text += QLatin1Char('.');
    }
    return text;
}

void TQvApplication::ShowException(const QString& Message) {
    QMessageBox box(QMessageBox::Critical, TitleText(), ExceptionText(Message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("msgException"));
    box.exec();
}

TQvApplication::TErrorTaker TQvApplication::FErrorTaker;

void TQvApplication::SetErrorTaker(TErrorTaker Taker) {
    FErrorTaker = std::move(Taker);
}

void TQvApplication::ShowCurrentException() {
    // Anything that is not one of our errors is shown with an empty text.
    QString message;
    try {
        throw;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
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
    std::fflush(stderr);
}

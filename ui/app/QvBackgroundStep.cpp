#include "QvBackgroundStep.h"

#include <QImageReader>

#include <fontconfig/fontconfig.h>

#include <system_error>

TQvBackgroundStep::TQvBackgroundStep(const std::function<void()>& Step) {
    try {
        FThread = std::thread(Step);
    } catch (const std::system_error&) {
        Step();
    }
}

TQvBackgroundStep::~TQvBackgroundStep() {
    Wait();
}

void TQvBackgroundStep::Wait() {
    if (FThread.joinable()) {
        FThread.join();
    }
}

void QvReadFontConfiguration() {
    FcInit();
}

void QvIndexImagePlugins() {
    // Asking whether a picture can be read by its name's suffix makes the reader look for a
    // plugin for that suffix first; the toolkit's plugin index is shared and thread-safe.
    QImageReader reader(QStringLiteral(":/icons/connect.png"));
    reader.canRead();
}

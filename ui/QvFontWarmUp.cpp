#include "QvFontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

TQvFontWarmUp::TQvFontWarmUp() {
    try {
        // The library keeps what it read as its current configuration, which the toolkit then
        // takes as it stands.
        FThread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the toolkit reads the configuration itself, as it always could.
    }
}

TQvFontWarmUp::~TQvFontWarmUp() {
    Wait();
}

void TQvFontWarmUp::Wait() {
    if (FThread.joinable()) {
        FThread.join();
    }
}

// Reads the system's font configuration on a thread of its own while the toolkit connects to the
// display and the main window is being built: reading it is a good part of a cold start, and
// the toolkit would otherwise do it on the main thread when it first measures a text.
#pragma once

#include <thread>

class TQvFontWarmUp final {
public:
    TQvFontWarmUp();
    ~TQvFontWarmUp();
    TQvFontWarmUp(const TQvFontWarmUp&) = delete;
    TQvFontWarmUp& operator=(const TQvFontWarmUp&) = delete;

    // Until the configuration has been read; needed before the first text is measured, so that
    // the toolkit does not read it a second time meanwhile.
    void Wait();

private:
    std::thread FThread;
};

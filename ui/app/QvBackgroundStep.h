// Start-up work that the main thread would otherwise wait for when the window first measures a
// text or draws a picture, done on threads of their own while the main thread goes on.
#pragma once

#include <functional>
#include <thread>

// A step on a thread of its own, waited for by Wait() or at the latest on destruction; without a
// thread to spare it runs at once.
class TQvBackgroundStep final {
public:
    explicit TQvBackgroundStep(const std::function<void()>& Step);
    ~TQvBackgroundStep();
    TQvBackgroundStep(const TQvBackgroundStep&) = delete;
    TQvBackgroundStep& operator=(const TQvBackgroundStep&) = delete;
    void Wait();

private:
    std::thread FThread;
};

// Fontconfig reads its configuration (some milliseconds of XML and cache files), which it then
// keeps as its current one for the toolkit. Before the application object exists, while the
// toolkit connects to the display.
void QvReadFontConfiguration();
// The toolkit indexes its image plugins, which it does before it reads any picture by file name
// (the style's pictures), however built in the picture's format is. After the application
// object exists (it knows where the plugins are), ended before it is destroyed.
void QvIndexImagePlugins();

/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the message loop. OnSignal writes a byte to the
 * socket pair's write end, shared only through WriteEnd. Drain, woken by the notifier, empties the
 * read end and calls OnQuit.
 */
#include "QvQuitSignals.h"

#include "QvApplication.h"

#include <QSocketNotifier>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end for the handler; a plain int that the handler only reads.
volatile std::sig_atomic_t WriteEnd = -1;

} // namespace

void TQvQuitSignals::OnSignal(int) {
    const int saved = errno; // the interrupted code may be about to read it
    const char byte = 1;
    const int fd = WriteEnd;
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

TQvQuitSignals::TQvQuitSignals(std::function<void()> OnQuit, QObject* Parent)
    : QObject(Parent), FOnQuit(std::move(OnQuit)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, FPair) != 0) {
        // Nothing is installed on failure and FNotifier stays null, so Installed() is false and
        // the destructor does nothing.
        FPair[0] = FPair[1] = -1;
        return;
    }
    WriteEnd = FPair[1];
    FNotifier = new QSocketNotifier(FPair[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { Drain(); });
    struct sigaction action {};
    action.sa_handler = &TQvQuitSignals::OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        ::sigaction(Signals[i], &action, &FPrevious[i]);
    }
}

TQvQuitSignals::~TQvQuitSignals() {
    if (!FNotifier) {
        return;
    }
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        ::sigaction(Signals[i], &FPrevious[i], nullptr);
    }
    // The handlers go back first, so no signal can write to a socket about to be closed.
    WriteEnd = -1;
    delete FNotifier;
    ::close(FPair[0]);
    ::close(FPair[1]);
}

void TQvQuitSignals::Drain() {
    char bytes[16];
    bool received = false;
    // The loop reads until the non-blocking socket is empty, so signals that pile up before Drain
    // runs lead to one quit.
    while (::read(FPair[0], bytes, sizeof bytes) > 0) {
        received = true;
    }
    if (received && FOnQuit) {
        QvGuard(FOnQuit);
    }
}

// SIGTERM, SIGINT and SIGHUP (a desktop session ending, Ctrl+C in a terminal) end the program
// the way the operator's "Выход" does. A signal handler may do next to nothing safely, so it only
// writes one byte into a socket pair; the message loop reads it and runs the quit.
#pragma once

#include <QObject>

#include <csignal>
#include <functional>

class QSocketNotifier;

class TQvQuitSignals final : public QObject {
public:
    // OnQuit runs on the message loop once per signal received. One instance at a time.
    explicit TQvQuitSignals(std::function<void()> OnQuit, QObject* Parent = nullptr);
    // Puts back the handlers there were before.
    ~TQvQuitSignals() override;
    TQvQuitSignals(const TQvQuitSignals&) = delete;
    TQvQuitSignals& operator=(const TQvQuitSignals&) = delete;

    // Whether the handlers are in place (the socket pair could be made).
    bool Installed() const { return FNotifier != nullptr; }

private:
    static void OnSignal(int Signal);
    void Drain();

    static constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
    std::function<void()> FOnQuit;
    int FPair[2] = {-1, -1};
    QSocketNotifier* FNotifier = nullptr;
    struct sigaction FPrevious[3]{};
};

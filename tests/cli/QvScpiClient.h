// Starts the built `qvgen4ctl serve` on a port the system chooses and talks to it over a real
// socket. Every wait is bounded, so a server that hangs fails the test instead of stalling it.
#pragma once

#include "QvCtlRunner.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

constexpr int SCPI_WAIT_MS = 10000;

// Reads what is there within TimeoutMs; false on time-out or end of stream.
inline bool ReadSome(int Fd, std::string& Into, int TimeoutMs) {
    pollfd p{Fd, POLLIN, 0};
    if (::poll(&p, 1, TimeoutMs) <= 0) {
        return false;
    }
    char buf[65536];
    const ssize_t n = ::read(Fd, buf, sizeof buf);
    if (n <= 0) {
        return false;
    }
    Into.append(buf, static_cast<std::size_t>(n));
    return true;
}

// The server process: stdout through a pipe (its first line gives the port), stderr to a file.
class TServeProcess {
public:
    explicit TServeProcess(std::vector<std::string> Extra = {},
                           const std::string& Listen = "127.0.0.1:0") {
        FErrPath = CtlTempPath("serve_err" + std::to_string(Serial()++));
        std::vector<std::string> all{QVGEN4CTL_PATH, "serve",    "--device",
                                     "virtual",      "--listen", Listen};
        all.insert(all.end(), Extra.begin(), Extra.end());
        // Port 111 belongs to the machine: only tests that ask for a port mapper get one.
        if (std::find(Extra.begin(), Extra.end(), "--portmap") == Extra.end()) {
            all.insert(all.end(), {"--portmap", "off"});
        }
        std::vector<char*> argv;
        for (auto& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addopen(&fa, 2, FErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        const int rc = posix_spawn(&FPid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        FOut = out[0];
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            FPid = 0;
            return;
        }
        // "listening on 127.0.0.1:PORT"
        const std::string prefix = "listening on " + Listen.substr(0, Listen.rfind(':') + 1);
        while (FStdout.find('\n') == std::string::npos) {
            if (!ReadSome(FOut, FStdout, SCPI_WAIT_MS)) {
                ADD_FAILURE() << "the server printed no port: " << FStdout << Err();
                return;
            }
        }
        const std::string first = FStdout.substr(0, FStdout.find('\n'));
        FStdout.erase(0, first.size() + 1);
        if (first.rfind(prefix, 0) != 0) {
            ADD_FAILURE() << "unexpected first line: " << first;
            return;
        }
        Port = std::stoi(first.substr(prefix.size()));
    }

    ~TServeProcess() {
        if (FPid > 0 && !FStopped) {
            Stop();
        }
        if (FOut >= 0) {
            ::close(FOut);
        }
        std::remove(FErrPath.c_str());
    }

    // Sends Signal and waits for the exit; returns the exit status, -1 for none within the wait.
    int Stop(int Signal = SIGTERM) {
        FStopped = true;
        ::kill(FPid, Signal);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(FPid, &status, WNOHANG) == FPid) {
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ReadSome(FOut, FStdout, 20); // keep the pipe drained
        }
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
        return -1;
    }

    // What the server printed after its first line, as far as it has arrived.
    std::string Stdout() {
        while (ReadSome(FOut, FStdout, 0)) {
        }
        return FStdout;
    }
    std::string Err() const { return ReadWholeFile(FErrPath); }
    // The port of a start-up line "NAME on ADDRESS:PORT" after the first one, 0 if none.
    int PortOf(const std::string& Name) {
        // Printed right after the first line; looked for within the usual wait.
        std::string out = Stdout();
        auto at = out.find(Name + " on ");
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(SCPI_WAIT_MS);
        while ((at == std::string::npos || out.find('\n', at) == std::string::npos) &&
               std::chrono::steady_clock::now() < deadline) {
            ReadSome(FOut, FStdout, 50);
            out = FStdout;
            at = out.find(Name + " on ");
        }
        if (at == std::string::npos || out.find('\n', at) == std::string::npos) {
            return 0;
        }
        const auto end = out.find('\n', at);
        const auto colon = out.rfind(':', end);
        return std::stoi(out.substr(colon + 1, end - colon - 1));
    }

    int Port = 0;

private:
    static int& Serial() {
        static int serial = 0;
        return serial;
    }

    pid_t FPid = 0;
    int FOut = -1;
    bool FStopped = false;
    std::string FStdout;
    std::string FErrPath;
};

// Whether anything listens on the loopback port.
inline bool CanConnect(int Port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(Port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// The server's side of a connection, as the kernel lists it: its timer kind and when it is due,
// in seconds. Kind 2 is the keep-alive timer.
inline std::optional<std::pair<int, double>> ServerSideTimer(int ServerPort, int ClientPort) {
    std::ifstream in("/proc/net/tcp");
    std::string line;
    std::getline(in, line); // the heading
    auto port = [](const std::string& Address) {
        return std::stoi(Address.substr(Address.find(':') + 1), nullptr, 16);
    };
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer;
        fields >> slot >> local >> remote >> state >> queues >> timer;
        if (port(local) == ServerPort && port(remote) == ClientPort) {
            return std::make_pair(std::stoi(timer.substr(0, 2), nullptr, 16),
                                  static_cast<double>(std::stoul(timer.substr(3), nullptr, 16)) /
                                      static_cast<double>(::sysconf(_SC_CLK_TCK)));
        }
    }
    return std::nullopt;
}

// When the server's keep-alive timer of the connection of the client socket Fd is due, in
// seconds; nothing when it has none. The answer's acknowledgement may still be on its way, with
// the retransmission timer running meanwhile: looked for within a bounded wait.
inline std::optional<double> KeepAliveDue(int ServerPort, int Fd) {
    sockaddr_in self{};
    socklen_t size = sizeof self;
    if (::getsockname(Fd, reinterpret_cast<sockaddr*>(&self), &size) != 0) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::optional<std::pair<int, double>> timer;
    do {
        timer = ServerSideTimer(ServerPort, ntohs(self.sin_port));
    } while ((!timer || timer->first != 2) && std::chrono::steady_clock::now() < deadline);
    if (!timer || timer->first != 2) {
        return std::nullopt;
    }
    return timer->second;
}

// A client of the server: lines out, lines in.
class TScpiSocket {
public:
    explicit TScpiSocket(int Port) {
        FFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(Port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ADD_FAILURE() << "cannot connect to port " << Port;
        }
    }
    ~TScpiSocket() { Close(); }
    TScpiSocket(const TScpiSocket&) = delete;
    TScpiSocket& operator=(const TScpiSocket&) = delete;

    void Close() {
        if (FFd >= 0) {
            ::close(FFd);
            FFd = -1;
        }
    }
    int Fd() const { return FFd; }

    bool SendRaw(const std::string& Bytes) {
        std::size_t sent = 0;
        while (sent < Bytes.size()) {
            const ssize_t n = ::send(FFd, Bytes.data() + sent, Bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    void Send(const std::string& Line) { SendRaw(Line + "\n"); }

    // The next line, or nothing when none comes within TimeoutMs.
    std::optional<std::string> ReadLine(int TimeoutMs = SCPI_WAIT_MS) {
        for (;;) {
            if (const auto nl = FIn.find('\n'); nl != std::string::npos) {
                std::string line = FIn.substr(0, nl);
                FIn.erase(0, nl + 1);
                return line;
            }
            if (!ReadSome(FFd, FIn, TimeoutMs)) {
                return std::nullopt;
            }
        }
    }

    // Sends a line with queries and returns its answer ("" when none came).
    std::string Query(const std::string& Line) {
        Send(Line);
        return ReadLine().value_or("");
    }

    // True when the server closed the connection within TimeoutMs.
    bool ClosedByPeer(int TimeoutMs = SCPI_WAIT_MS) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{FFd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buf[4096];
                const ssize_t n = ::read(FFd, buf, sizeof buf);
                if (n <= 0) {
                    return true;
                }
                FIn.append(buf, static_cast<std::size_t>(n));
            }
        }
        return false;
    }
    const std::string& Pending() const { return FIn; }

private:
    int FFd = -1;
    std::string FIn;
};

// *IDN? round trips per second against `qvgen4ctl serve` on the virtual instrument: over the raw
// socket and over VXI-11 (device_write, then device_read), next to a bare loopback socket that
// only answers lines, which is what this machine's loopback and scheduler allow at best. The
// counter "of_bare" is each one's rate as a share of the bare socket's.
#include "QvOncRpc.h"
#include "QvVxi11.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// environ is passed to posix_spawn as the server's environment, so the child runs with this
// process's variables.
extern char** environ;

namespace {

// Set by the bare benchmark's Report and read by the other two. It stays 0, and of_bare is left
// out, unless the bare socket has already run in this process. Each run of the bare benchmark
// overwrites it with its latest rate.
double BareRate = 0; // round trips per second of the bare socket, measured first

int Connect(int Port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(Port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    // TCP_NODELAY matters because each request is one small write followed by a wait for the
    // answer. With Nagle's algorithm those small segments could be held back, and the rate would
    // then measure that delay rather than the server.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Reads up to and including the next newline; false when the peer is silent for 5 s or gone.
bool ReadLine(int Fd, std::string& Buffer, std::string& Line) {
    // Buffer keeps any bytes read past the newline. A caller must pass the same Buffer on every
    // call for one descriptor, or an answer already received would be lost.
    for (;;) {
        if (const auto nl = Buffer.find('\n'); nl != std::string::npos) {
            Line = Buffer.substr(0, nl);
            Buffer.erase(0, nl + 1);
            return true;
        }
        pollfd p{Fd, POLLIN, 0};
        char buf[4096];
        // poll gives 0 after 5 s of silence and a negative value on error; both end the read.
        if (::poll(&p, 1, 5000) <= 0) {
            return false;
        }
        const ssize_t n = ::read(Fd, buf, sizeof buf);
        // read gives 0 once the peer has closed its end.
        if (n <= 0) {
            return false;
        }
        Buffer.append(buf, static_cast<std::size_t>(n));
    }
}

void Report(benchmark::State& State, std::chrono::steady_clock::duration Elapsed, bool Bare) {
    const double seconds = std::chrono::duration<double>(Elapsed).count();
    // The rate is the iterations done divided by the wall time of the whole loop: 20000 round
    // trips in 1.6 s give 12500 per second.
    const double rate = seconds > 0 ? static_cast<double>(State.iterations()) / seconds : 0;
    State.counters["round_trips_per_s"] = rate;
    if (Bare) {
        BareRate = rate;
    } else if (BareRate > 0) {
        State.counters["of_bare"] = rate / BareRate;
    }
}

// The bare socket: a thread that answers every line with the same line as the instrument.
void BM_BareSocketLine(benchmark::State& State) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding with port 0 lets the kernel pick a free port. getsockname below reads it back into
    // a, and Connect uses it.
    socklen_t len = sizeof a;
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    // The thread accepts one connection and answers each line with one fixed line. It stops when
    // ReadLine fails, which happens as soon as the client closes its end.
    std::thread server([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string buffer, line;
        static const std::string answer = "Sivalon,Zh7-TN4/90,0,1.0\n";
        while (ReadLine(fd, buffer, line)) {
            ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
        ::close(fd);
    });
    const int fd = Connect(ntohs(a.sin_port));
    std::string buffer, line;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : State) {
        ::send(fd, "*IDN?\n", 6, MSG_NOSIGNAL);
        if (!ReadLine(fd, buffer, line)) {
            State.SkipWithError("the bare socket did not answer");
            break;
        }
    }
    Report(State, std::chrono::steady_clock::now() - start, true);
    ::close(fd);
    // fd was closed just above, so the thread's read sees end of file at once; joining before that
    // close would wait out the 5 s poll.
    server.join();
    ::close(listener);
}

// The server on the virtual instrument, for one benchmark.
class TServer {
public:
    // Runs the server as a child, with ports chosen by the system and the portmapper off. It reads
    // the first two port lines the child prints on standard output: the first as the raw socket
    // port, the second as VXI-11. A port never printed stays 0, which the benchmarks treat as no
    // server.
    TServer() {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        char path[] = QVGEN4CTL_PATH;
        char serve[] = "serve", device[] = "--device", virt[] = "virtual", listen[] = "--listen",
             address[] = "127.0.0.1:0", portmap[] = "--portmap", off[] = "off";
        // posix_spawn takes non-const char pointers, hence writable arrays rather than string
        // literals.
        char* argv[] = {path, serve, device, virt, listen, address, portmap, off, nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's standard output becomes the pipe's write end, and the child's copy of the
        // read end is closed.
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        const int rc = posix_spawn(&FPid, path, &fa, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        // The parent closed its write end just above. So once the child exits, this read end
        // reports end of file instead of waiting out the 5 s poll.
        FOut = out[0];
        if (rc != 0) {
            // FPid 0 tells the destructor there is no child to stop.
            FPid = 0;
            return;
        }
        std::string buffer, line;
        for (int i = 0; i < 2 && ReadLine(FOut, buffer, line); ++i) {
            const int port = std::stoi(line.substr(line.rfind(':') + 1));
            (i == 0 ? RawPort : VxiPort) = port;
        }
    }
    // SIGTERM stops the server, and waitpid reaps the child so it does not linger as a zombie
    // after the benchmark.
    ~TServer() {
        if (FPid > 0) {
            ::kill(FPid, SIGTERM);
            ::waitpid(FPid, nullptr, 0);
        }
        if (FOut >= 0) {
            ::close(FOut);
        }
    }
    int RawPort = 0;
    int VxiPort = 0;

private:
    pid_t FPid = 0;
    int FOut = -1;
};

void BM_RawSocketIdn(benchmark::State& State) {
    TServer server;
    // A RawPort of 0 means the server never reported one; no connection is tried then.
    const int fd = server.RawPort ? Connect(server.RawPort) : -1;
    if (fd < 0) {
        State.SkipWithError("no server");
        return;
    }
    std::string buffer, line;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : State) {
        ::send(fd, "*IDN?\n", 6, MSG_NOSIGNAL);
        if (!ReadLine(fd, buffer, line)) {
            State.SkipWithError("the server did not answer");
            break;
        }
    }
    Report(State, std::chrono::steady_clock::now() - start, false);
    ::close(fd);
}

// One call and its reply over a VXI-11 connection.
bool RpcCall(int Fd, TQvRpcRecordReader& Reader, std::uint32_t Xid, std::uint32_t Proc,
             const std::string& Args, std::string& Reply) {
    const std::string call =
        QvRpcRecordMark(QvRpcCallMessage(Xid, QvVxi11CoreProg, QvVxi11CoreVers, Proc, Args));
    ::send(Fd, call.data(), call.size(), MSG_NOSIGNAL);
    for (;;) {
        // Next is tried before any read, because an earlier Feed may already hold a whole record
        // that arrived in the same chunk as a previous reply. The reply's xid is not compared
        // here.
        if (auto record = Reader.Next()) {
            Reply = std::move(record->Bytes);
            return true;
        }
        pollfd p{Fd, POLLIN, 0};
        char buf[4096];
        if (::poll(&p, 1, 5000) <= 0) {
            return false;
        }
        const ssize_t n = ::read(Fd, buf, sizeof buf);
        if (n <= 0) {
            return false;
        }
        Reader.Feed({buf, static_cast<std::size_t>(n)});
    }
}

void BM_Vxi11Idn(benchmark::State& State) {
    TServer server;
    const int fd = server.VxiPort ? Connect(server.VxiPort) : -1;
    if (fd < 0) {
        State.SkipWithError("no server");
        return;
    }
    TQvRpcRecordReader reader(1 << 20);
    std::uint32_t xid = 0;
    std::string reply;
    TQvXdrWriter link;
    // create_link arguments in VXI-11 order: client id 0, no lock, lock timeout 0, then the device
    // name.
    link.I32(0).Bool(false).U32(0).Opaque("inst0");
    if (!RpcCall(fd, reader, ++xid, QvVxi11CreateLink, link.Data(), reply)) {
        State.SkipWithError("create_link failed");
        return;
    }
    std::int32_t lid = -1;
    try {
        // A missing or mismatched reply gives an empty buffer, and reading it throws EQvXdrError.
        // In that case, as with an error code, lid stays -1 and the loop still runs with it.
        TQvXdrReader r(QvRpcReplyResults(reply, xid).value_or(""));
        if (r.I32() == QvVxi11NoError) {
            lid = r.I32();
        }
    } catch (const EQvXdrError&) {
    }
    TQvXdrWriter write;
    // device_write arguments: link id, I/O timeout 1000 ms, lock timeout 0, END flag, then the
    // command bytes.
    write.I32(lid).U32(1000).U32(0).U32(QvVxi11FlagEnd).Opaque("*IDN?\n");
    TQvXdrWriter read;
    // device_read arguments: link id, at most 1024 bytes, I/O timeout 1000 ms, lock timeout 0, no
    // flags, and newline as the termination character. Both argument blocks are built once and
    // sent unchanged on every iteration.
    read.I32(lid).U32(1024).U32(1000).U32(0).U32(0).U32('\n');
    const auto start = std::chrono::steady_clock::now();
    // One iteration is two RPC calls, a write then a read, counted as one round trip; the answer's
    // contents are not checked.
    for (auto _ : State) {
        if (!RpcCall(fd, reader, ++xid, QvVxi11DeviceWrite, write.Data(), reply) ||
            !RpcCall(fd, reader, ++xid, QvVxi11DeviceRead, read.Data(), reply)) {
            State.SkipWithError("the server did not answer");
            break;
        }
    }
    Report(State, std::chrono::steady_clock::now() - start, false);
    ::close(fd);
}

} // namespace

// Registered first so that BareRate is known when the other two report. Real time is used because
// most of each iteration is spent waiting on the socket, not on this process's CPU.
BENCHMARK(BM_BareSocketLine)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_RawSocketIdn)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Vxi11Idn)->MinTime(1.0)->UseRealTime();

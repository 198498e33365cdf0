#include "QvScpiServer.h"

#include "QvCtlDevice.h"
#include "QvCtlRun.h"
#include "QvCtlTexts.h"
#include "QvGen4.h"
#include "QvGen4Errors.h"
#include "QvGen4Params.h"
#include "QvGen4ShownText.h"
#include "QvGen4StartValues.h"
#include "QvKeepAlive.h"
#include "QvMdns.h"
#include "QvScpiSession.h"
#include "QvSetUpFiles.h"
#include "QvVirtualInstrument.h"
#include "QvVxi11Server.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <new>
#include <ostream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qint64 LINE_MAX_BYTES = 64 * 1024;
constexpr qint64 UNREAD_ANSWERS_MAX = 1024 * 1024;

// SIGINT and SIGTERM reach the event loop through a socket pair: a handler may only write.
int SignalFds[2] = {-1, -1};

// One line on stderr, in the language chosen.
void Report(std::ostream& Err, const TQvText& Message) {
    Err << "qvgen4ctl: " << Message.Shown() << '\n';
}

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(SignalFds[1], &byte, 1);
}

// A polling timer of the model on Qt's event loop. A failed poll becomes a SCPI error.
class TQtPollTimer final : public TQvGen4Timer {
public:
    TQtPollTimer(std::function<void()> OnTimeout, std::function<void()> BeforePoll,
                 TQvScpiSession*& Session)
        : FOnTimeout(std::move(OnTimeout)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this, BeforePoll, &Session] {
            try {
                if (BeforePoll) {
                    BeforePoll();
                }
                auto onTimeout = FOnTimeout; // the handler may release this timer
                onTimeout();
            } catch (const std::exception& e) {
                if (Session) {
                    Session->ReportFailure(e);
                }
            }
        });
    }
    bool Start(std::uint32_t IntervalMs) override {
        FTimer.start(static_cast<int>(std::min<std::uint32_t>(IntervalMs, INT32_MAX)));
        return true;
    }
    void Stop() override { FTimer.stop(); }
    bool Active() const override { return FTimer.isActive(); }

private:
    std::function<void()> FOnTimeout;
    QTimer FTimer;
};

class TServer {
public:
    TServer(const TQvCtlRequest& Req, std::ostream& Out, std::ostream& Err)
        : FReq(Req), FOut(Out), FErr(Err) {}

    int Run() {
        if (!Listen()) {
            return QvCtlExitUsage;
        }
        // First on stdout, before any trace line: scripts read the port from it.
        // An IPv6 address in brackets, so that the port after it stays apart: [::1]:5025.
        const QHostAddress bound = FServer.serverAddress();
        std::string address = bound.toString().toStdString();
        if (bound.protocol() == QAbstractSocket::IPv6Protocol) {
            address = '[' + address + ']';
        }
        FOut << "listening on " << address << ':' << FServer.serverPort() << '\n';
        if (FReq.Vxi11Port >= 0) {
            FOut << "vxi-11 on " << address << ':' << FVxi.CorePort() << '\n';
        }
        if (FVxi.PortmapPort() != 0) {
            FOut << "portmap on " << address << ':' << FVxi.PortmapPort() << '\n';
        }
        FOut.flush(); // the ports in one write: a reader of the first line has them all
        if (!StartGenerator()) {
            return QvCtlExitFailure;
        }
        TQvScpiHost host;
        host.Version = QV_VERSION;
        host.StateDir = std::filesystem::current_path();
        if (FVirtual) {
            host.Snapshot = [this] { return FVirtual->SnapshotJson(); };
            host.BeforeAdcRead = FBeforePoll;
        }
        TQvScpiSession session(*FGen, std::move(host));
        FSession = &session;
        // A raw client that has just closed its side no longer holds the place.
        FVxi.Start(session, [this] { return FClient && !ClientGone(); });
        const auto mdns =
            QvMdnsAnnounceServer(FServer.serverAddress(), FServer.serverPort(), FVxi.FindPort(),
                                 session.Execute("*IDN?").value_or(""));
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] { Accept(); });

        QSocketNotifier stop(SignalFds[0], QSocketNotifier::Read);
        QObject::connect(&stop, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();

        // Stop: no new clients, the controlling one closed, the instrument reset.
        FServer.close();
        FVxi.Close();
        if (FClient) {
            FClient->abort();
        }
        FSession = nullptr;
        int rc = QvCtlExitOk;
        try {
            FGen->SetActive(false);
        } catch (const std::exception& e) {
            FErr << "qvgen4ctl: " << QvGen4ShownText(e.what()) << '\n';
            rc = QvCtlExitFailure;
        }
        return rc;
    }

private:
    bool Listen() {
        const auto colon = FReq.Listen.rfind(':');
        std::string host = FReq.Listen.substr(0, colon);
        if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
            host = host.substr(1, host.size() - 2); // [::1]:5025
        }
        const auto port = static_cast<quint16>(std::stoi(FReq.Listen.substr(colon + 1)));
        QHostAddress address;
        if (host == "localhost") {
            address = QHostAddress(QHostAddress::LocalHost);
        } else if (!address.setAddress(QString::fromStdString(host))) {
            Report(FErr, QvCtlText(QvCtlTexts::NoIpAddress, {std::string("--listen"), host}));
            return false;
        }
        if (!address.isLoopback()) {
            Report(FErr, QvCtlText(QvCtlTexts::NotLoopback, {host}));
        }
        if (!FServer.listen(address, port)) {
            Report(FErr, QvCtlText(QvCtlTexts::CannotListen,
                                   {FReq.Listen, FServer.errorString().toStdString()}));
            return false;
        }
        // The LAN instrument protocol on the same address: reachable exactly where the raw
        // socket is.
        if (FReq.Vxi11Port >= 0 && !FVxi.Listen(address, static_cast<std::uint16_t>(FReq.Vxi11Port),
                                                FReq.PortmapPort, FErr)) {
            return false;
        }
        return true;
    }

    bool StartGenerator() {
        TQvCtlDevice device = QvCtlMakeDevice(FReq, FOut);
        FVirtual = device.Virtual;
        if (FVirtual) {
            // The ADC input is sampled at the instrument's time: the server's running time.
            FBeforePoll = [this, start = std::chrono::steady_clock::now()] {
                FVirtual->SetTime(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                        .count());
            };
        }
        // A simulated instrument takes each frame at once; only hardware needs the pauses.
        FGen = std::make_unique<TQvGen4>(
            std::move(device.Link),
            device.PacesFrames ? nullptr : std::make_unique<TQvGen4ManualTicks>());
        TQvGen4& gen = *FGen;
        QvGen4ApplyStartValues(gen); // AutoUpdate off until the link is open
        gen.SetTimerFactory([this](std::function<void()> OnTimeout) {
            return std::make_unique<TQtPollTimer>(std::move(OnTimeout), FBeforePoll, FSession);
        });
        if (FReq.LoadFile) {
            try {
                if (!gen.LoadFromFile(*FReq.LoadFile, QvSetUpFiles())) {
                    Report(FErr, QvCtlText(QvCtlTexts::NotASettingsFile, {*FReq.LoadFile}));
                    return false;
                }
            } catch (const EQvGen4Error& e) {
                FErr << "qvgen4ctl: " << *FReq.LoadFile << ": " << QvGen4ShownText(e.what())
                     << '\n';
                return false;
            }
        }
        for (const auto& a : FReq.Stages[0]) {
            a.Path->Set(gen, a.Value);
            if (a.Path->Get(gen) != a.Value) {
                Report(FErr,
                       QvCtlText(QvCtlTexts::RefusedServe, {std::string(a.Path->Name), a.Text}));
            }
        }
        if (!QvCtlOpenDevice(gen, FErr)) {
            return false;
        }
        try {
            gen.SetAutoUpdate(true); // the first cycle: the instrument as the set-up says
        } catch (const EQvGen4Error& e) {
            // The server still runs: the next command line tries the instrument again.
            FErr << "qvgen4ctl: " << QvGen4FailureText(e, gen) << '\n';
        }
        return true;
    }

    // Whether the controlling client has closed its side: a new client may come in the moment
    // the old one closed, before the loop has seen that.
    bool ClientGone() {
        FClient->waitForReadyRead(0); // takes what is pending, and notices the end
        if (FClient) {
            ReadSafely(FClient); // complete lines sent before closing still run
        }
        if (!FClient) {
            return true;
        }
        char byte;
        const ssize_t n = ::recv(FClient->socketDescriptor(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            FClient->abort();
            FClient = nullptr;
            FBuffer.clear();
            return true;
        }
        return false;
    }

    void Accept() {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            // A VXI-11 link holding the lock is the controller as much as a raw client is.
            if ((FClient && !ClientGone()) || FVxi.InControl()) {
                socket->write("-221,\"Settings conflict; another client is in control\"\n");
                socket->disconnectFromHost();
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                continue;
            }
            FClient = socket;
            FBuffer.clear();
            FDiscarding = false;
            socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
            QvKeepAliveShort(socket->socketDescriptor());
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            // Qt takes no more from the kernel than this while a line is being collected.
            socket->setReadBufferSize(LINE_MAX_BYTES);
            QObject::connect(socket, &QTcpSocket::readyRead,
                             [this, socket] { ReadSafely(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
                if (FClient == socket) {
                    FClient = nullptr; // an unfinished line is not run
                    FBuffer.clear();
                }
                socket->deleteLater();
            });
        }
    }

    // Read, with an allocation failure kept inside: the line being received is dropped, the
    // client hears -225, and the server goes on.
    void ReadSafely(QTcpSocket* Socket) {
        try {
            Read(Socket);
        } catch (const std::bad_alloc&) {
            FBuffer = std::string();
            FDiscarding = FClient == Socket;
            FSession->PushOutOfMemory();
        }
    }

    void Read(QTcpSocket* Socket) {
        while (FClient == Socket && Socket->bytesAvailable() > 0) {
            const QByteArray chunk = Socket->read(LINE_MAX_BYTES);
            qsizetype from = 0;
            while (FClient == Socket) {
                const qsizetype nl = chunk.indexOf('\n', from);
                if (nl < 0) {
                    Collect(chunk.mid(from));
                    break;
                }
                Collect(chunk.mid(from, nl - from));
                const bool dropped = FDiscarding;
                FDiscarding = false;
                std::string line = std::move(FBuffer);
                FBuffer.clear();
                from = nl + 1;
                if (!dropped) {
                    Execute(Socket, line);
                }
            }
        }
    }

    void Collect(const QByteArray& Part) {
        if (FDiscarding) {
            return;
        }
        if (static_cast<qint64>(FBuffer.size()) + Part.size() > LINE_MAX_BYTES) {
            FDiscarding = true;
            FBuffer.clear();
            FSession->PushError(QvScpiInputBufferOverrun,
                                "Input buffer overrun; a line is at most 64 KiB");
            return;
        }
        FBuffer.append(Part.constData(), static_cast<std::size_t>(Part.size()));
    }

    void Execute(QTcpSocket* Socket, std::string& Line) {
        if (!Line.empty() && Line.back() == '\r') {
            Line.pop_back();
        }
        const auto answer = FSession->Execute(Line);
        if (!answer) {
            return;
        }
        Socket->write(answer->data(), static_cast<qint64>(answer->size()));
        Socket->write("\n", 1);
        if (Socket->bytesToWrite() > UNREAD_ANSWERS_MAX) {
            Report(FErr, QvCtlText(QvCtlTexts::UnreadAnswers));
            FClient = nullptr;
            FBuffer.clear();
            Socket->abort();
        }
    }

    const TQvCtlRequest& FReq;
    std::ostream& FOut;
    std::ostream& FErr;
    QTcpServer FServer;
    TQvVxi11Server FVxi;
    std::shared_ptr<TQvVirtualInstrument> FVirtual;
    std::function<void()> FBeforePoll;
    std::unique_ptr<TQvGen4> FGen;
    TQvScpiSession* FSession = nullptr;
    QTcpSocket* FClient = nullptr;
    std::string FBuffer;      // the line being received
    bool FDiscarding = false; // the line being received is too long: dropped up to its end
};

} // namespace

int QvCtlServe(const TQvCtlRequest& Req, std::ostream& Out, std::ostream& Err) {
    int argc = 1;
    char name[] = "qvgen4ctl";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalFds) != 0) {
        Report(Err, QvCtlText(QvCtlTexts::NoSignalSockets));
        return QvCtlExitFailure;
    }
    std::signal(SIGPIPE, SIG_IGN); // a client gone mid-answer is a write error, not an end
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return TServer(Req, Out, Err).Run();
}

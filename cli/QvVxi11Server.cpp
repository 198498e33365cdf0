/*
 * Serves the VXI-11 core channel and a port mapper over Qt sockets, handing each complete RPC
 * record to TQvVxi11Device or TQvPortmap and writing back their replies. Accepted TCP connections
 * live in a list of TConn entries, each with its own record reader; Process pulls one record at a
 * time and Dispatch routes it, so records on one connection run in order. A call the device
 * answers with Wait is parked on its connection, and the 20 ms Retry timer hands it in again, with
 * LastTry once its deadline has passed. Connections are looked up again by Id after every
 * dispatch, because a reply can abort the socket and erase its entry. Listen must run before
 * Start: the port mapper takes the core channel's port when it starts, and Start creates the
 * device that core connections need.
 */
#include "QvVxi11Server.h"

#include "QvCtlTexts.h"
#include "QvKeepAlive.h"
#include "QvOncRpc.h"
#include "QvVxi11.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <list>
#include <netinet/in.h>
#include <ostream>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// Send aborts a connection once Qt holds more than this (1 MiB) of its replies unsent, i.e. a
// client that stopped reading.
constexpr qint64 UNREAD_REPLIES_MAX = 1024 * 1024;
// TCP's protocol number, as the port mapper's mappings carry it.
constexpr std::uint32_t IPPROTO_TCP_NUMBER = 6;
// receiveDatagram reads at most this many bytes, and Qt discards the rest of a longer datagram.
constexpr int UDP_DATAGRAM_MAX = 9000;
// Procedure numbers of port mapper version 2, used only with CallSystemPortmap.
constexpr std::uint32_t PMAP_SET = 1;
constexpr std::uint32_t PMAP_UNSET = 2;
constexpr std::uint32_t PMAP_GETPORT = 3;

// One call to the system's port mapper on the loopback address (where it takes registrations
// from), waiting at most a second; its results, or nothing.
std::optional<std::string> CallSystemPortmap(std::uint32_t Proc, const std::string& Args) {
    // A blocking POSIX socket rather than a Qt one, so the call is finished when this returns; the
    // one-second send and receive time-outs bound how long it blocks.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(111);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::optional<std::string> results;
    // Shift binds tighter than XOR, so the procedure goes into the top byte: pid 0x1234 with Proc
    // 3 gives 0x03001234, and SET, UNSET and GETPORT calls from one process get different ids that
    // QvRpcReplyResults matches against the reply.
    const std::uint32_t xid = static_cast<std::uint32_t>(::getpid()) ^ Proc << 24;
    const std::string call = QvRpcRecordMark(QvRpcCallMessage(xid, QvPortmapProg, 2, Proc, Args));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::send(fd, call.data(), call.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(call.size())) {
        // The reader takes records of up to 1024 bytes.
        TQvRpcRecordReader reader(1024);
        char buf[1024];
        // At most 16 reads of up to 1024 bytes each; the first complete record ends the loop, and
        // results stays empty when the peer closes, times out or the reply does not match xid.
        for (int reads = 0; reads < 16 && !results; ++reads) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                break;
            }
            reader.Feed({buf, static_cast<std::size_t>(n)});
            if (const auto record = reader.Next()) {
                results = QvRpcReplyResults(record->Bytes, xid);
                break;
            }
        }
    }
    ::close(fd);
    return results;
}

// Whether a boolean result says yes.
bool IsTrue(const std::optional<std::string>& Results) {
    try {
        // No results, or results the XDR reader rejects, count as no.
        return Results && TQvXdrReader(*Results).Bool();
    } catch (const EQvXdrError&) {
        return false;
    }
}

} // namespace

// The sockets, the connections and the device state behind TQvVxi11Server.
struct TQvVxi11Server::TImpl {
    // One accepted TCP connection on the core channel or the port mapper; lambdas and the device
    // know it by Id, never by address, since Drop can erase it in the middle of a dispatch.
    struct TConn {
        QTcpSocket* Socket = nullptr;
        bool Portmap = false;
        TQvRpcRecordReader Reader{TQvVxi11Device::MAX_RECORD};
        // While set, Process reads no further records from this connection.
        std::optional<TQvRpcRecordReader::TRecord> Waiting; // a call waiting for the lock
        // Set when a call first has to wait; once it has passed, RetryWaiting passes LastTry.
        TClock::time_point Deadline;
        int Id = 0;
    };

    QHostAddress Address;
    QTcpServer Core;
    QTcpServer PmapTcp;
    QUdpSocket PmapUdp;
    QUdpSocket PmapBroadcast; // the interface's broadcasts, on a LAN address
    bool Registered = false;  // with the system's port mapper
    std::unique_ptr<TQvVxi11Device> Device;
    std::unique_ptr<TQvPortmap> Portmap;
    // A list keeps the remaining entries at their addresses when one is erased, so TConn
    // references held elsewhere stay valid.
    std::list<TConn> Conns;
    int NextId = 1;
    QTimer Retry; // calls waiting for the lock try again

    std::string LocalAddress(const QHostAddress& Local) const {
        bool ok = false;
        const quint32 v4 = Local.toIPv4Address(&ok);
        return ok ? QHostAddress(v4).toString().toStdString() : Local.toString().toStdString();
    }

    void Accept(QTcpServer& Server, bool IsPortmap) {
        while (QTcpSocket* socket = Server.nextPendingConnection()) {
            // Beyond MAX_CONNECTIONS (32) a new socket is aborted at once instead of being queued.
            if (Conns.size() >= static_cast<std::size_t>(MAX_CONNECTIONS)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            TConn& c = Conns.emplace_back();
            c.Socket = socket;
            c.Portmap = IsPortmap;
            c.Id = NextId++;
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
            QvKeepAliveShort(socket->socketDescriptor()); // a dead link must not keep the lock
            // Qt takes no more from the kernel than a record while a call waits.
            socket->setReadBufferSize(static_cast<qint64>(TQvVxi11Device::MAX_RECORD));
            const int id = c.Id;
            QObject::connect(socket, &QTcpSocket::readyRead, [this, id] {
                if (TConn* conn = Find(id)) {
                    Process(*conn);
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, [this, id] { Drop(id); });
            // Runs any bytes that arrived before the signals were connected.
            Process(c);
        }
    }

    TConn* Find(int Id) {
        for (auto& c : Conns) {
            if (c.Id == Id) {
                return &c;
            }
        }
        return nullptr;
    }

    void Drop(int Id) {
        for (auto it = Conns.begin(); it != Conns.end(); ++it) {
            if (it->Id == Id) {
                // Port mapper connections have no links on the device.
                if (Device && !it->Portmap) {
                    Device->ConnectionClosed(Id); // a cut record is simply not run
                }
                // deleteLater rather than delete, because Drop runs from the socket's own
                // disconnected signal.
                it->Socket->deleteLater();
                Conns.erase(it);
                return;
            }
        }
    }

    // Runs the records that have arrived, one at a time: a call waiting for the lock holds
    // up those behind it, as the client waits for its reply anyway.
    void Process(TConn& C) {
        const int id = C.Id;
        // Core connections are served only while a Device exists; port mapper connections need
        // none.
        while (!C.Waiting && (C.Portmap || Device)) {
            if (auto record = C.Reader.Next()) {
                Dispatch(C, std::move(*record), false);
                // The dispatch can end with the socket aborted and this entry erased, so C must
                // not be touched again unless its id is still found.
                if (!Find(id)) {
                    return;
                }
                continue;
            }
            // Complete records are taken first; the reader is fed another chunk of at most 64 KiB
            // only when it holds none.
            if (C.Socket->bytesAvailable() <= 0) {
                break;
            }
            const QByteArray chunk = C.Socket->read(64 * 1024);
            C.Reader.Feed({chunk.constData(), static_cast<std::size_t>(chunk.size())});
        }
    }

    void Dispatch(TConn& C, TQvRpcRecordReader::TRecord Record, bool LastTry,
                  bool Retrying = false) {
        if (C.Portmap) {
            // An oversized record on the port mapper gets no answer.
            const auto reply =
                Record.Oversized
                    ? std::nullopt
                    : Portmap->Handle(Record.Bytes, LocalAddress(C.Socket->localAddress()));
            if (reply) {
                Send(C, *reply);
            }
            return;
        }
        auto result = Device->Handle(C.Id, Record, LastTry);
        switch (result.Kind) {
        case TQvVxi11Device::TResult::TKind::Reply:
            Send(C, result.Reply);
            break;
        case TQvVxi11Device::TResult::TKind::Wait:
            C.Waiting = std::move(Record);
            // A retry keeps the first deadline, so with WaitMs 1000 the call is retried every 20
            // ms and gets LastTry about 1000 ms after its first attempt, instead of the wait
            // restarting each time.
            if (!Retrying) {
                C.Deadline = TClock::now() + std::chrono::milliseconds(result.WaitMs);
            }
            if (!Retry.isActive()) {
                Retry.start();
            }
            break;
        case TQvVxi11Device::TResult::TKind::Nothing:
            break;
        }
    }

    void Send(TConn& C, const std::string& Reply) {
        const std::string record = QvRpcRecordMark(Reply);
        C.Socket->write(record.data(), static_cast<qint64>(record.size()));
        if (C.Socket->bytesToWrite() > UNREAD_REPLIES_MAX) {
            C.Socket->abort(); // disconnected() drops it
        }
    }

    // Ids are gathered first because a dispatch can erase list entries while the loop runs.
    void RetryWaiting() {
        bool any = false;
        std::vector<int> ids;
        for (auto& c : Conns) {
            if (c.Waiting) {
                ids.push_back(c.Id);
            }
        }
        for (const int id : ids) {
            TConn* c = Find(id);
            if (!c || !c->Waiting) {
                continue;
            }
            auto record = std::move(*c->Waiting);
            c->Waiting.reset();
            Dispatch(*c, std::move(record), TClock::now() >= c->Deadline, true);
            if ((c = Find(id)) != nullptr) {
                if (c->Waiting) {
                    any = true;
                } else {
                    // The parked call went through, so the records queued behind it are run now.
                    Process(*c);
                }
            }
        }
        // Before stopping the timer every connection is checked, so none is left waiting with no
        // retry.
        if (!any) {
            for (auto& c : Conns) {
                any = any || c.Waiting.has_value();
            }
        }
        if (!any) {
            Retry.stop();
        }
    }

    void ReadDatagrams(QUdpSocket& Socket) {
        while (Socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = Socket.receiveDatagram(UDP_DATAGRAM_MAX);
            if (!d.isValid() || !Portmap) {
                continue;
            }
            const QByteArray data = d.data();
            const auto reply =
                Portmap->Handle({data.constData(), static_cast<std::size_t>(data.size())},
                                LocalAddress(AnswerAddress(d.senderAddress())));
            if (reply) {
                // From the unicast socket: a client connects to the address the answer came from.
                PmapUdp.writeDatagram(reply->data(), static_cast<qint64>(reply->size()),
                                      d.senderAddress(), static_cast<quint16>(d.senderPort()));
            }
        }
    }

    // The address a client that sent from Sender reaches this server on: the listen address,
    // or for "any" the address of this machine in the sender's subnet.
    QHostAddress AnswerAddress(const QHostAddress& Sender) const {
        // Both forms of "any" are tested; any other listen address is the answer.
        if (!Address.isEqual(QHostAddress::AnyIPv4) && Address != QHostAddress::Any) {
            return Address;
        }
        if (Sender.isLoopback()) {
            return QHostAddress(QHostAddress::LocalHost);
        }
        for (const auto& iface : QNetworkInterface::allInterfaces()) {
            for (const auto& entry : iface.addressEntries()) {
                // The first interface entry whose subnet holds the sender wins; with none, the
                // "any" address itself is returned.
                if (Sender.isInSubnet(entry.ip(), entry.prefixLength())) {
                    return entry.ip();
                }
            }
        }
        return Address;
    }

    // The broadcast address of the interface that has Address, if it has one.
    static QHostAddress BroadcastOf(const QHostAddress& Address) {
        for (const auto& iface : QNetworkInterface::allInterfaces()) {
            for (const auto& entry : iface.addressEntries()) {
                if (entry.ip() == Address && !entry.broadcast().isNull()) {
                    return entry.broadcast();
                }
            }
        }
        return {};
    }

    // TCP listens first and UDP binds to the port TCP actually got, so Port 0 yields one number
    // for both.
    void StartPortmap(int Port, std::ostream& Err) {
        const auto port = static_cast<quint16>(Port);
        if (PmapTcp.listen(Address, port)) {
            const quint16 bound = PmapTcp.serverPort();
            if (PmapUdp.bind(Address, bound)) {
                // Core.serverPort is read here, which is why the core channel has to be listening
                // before the port mapper starts.
                Portmap = std::make_unique<TQvPortmap>(Core.serverPort(), bound);
                QObject::connect(&PmapTcp, &QTcpServer::newConnection,
                                 [this] { Accept(PmapTcp, true); });
                QObject::connect(&PmapUdp, &QUdpSocket::readyRead,
                                 [this] { ReadDatagrams(PmapUdp); });
                const QHostAddress broadcast =
                    Address == QHostAddress::AnyIPv4 ? QHostAddress() : BroadcastOf(Address);
                if (!broadcast.isNull() &&
                    PmapBroadcast.bind(broadcast, bound, QUdpSocket::ShareAddress)) {
                    QObject::connect(&PmapBroadcast, &QUdpSocket::readyRead,
                                     [this] { ReadDatagrams(PmapBroadcast); });
                }
                return;
            }
            // A UDP failure closes TCP too, so this process answers the port mapper on both
            // transports or on neither.
            PmapTcp.close();
        }
        // Port 111 is taken (a port mapper of the system) or not ours to bind: register there.
        if (Port == 111) {
            const std::string args = QvPortmapSetArgs(QvVxi11CoreProg, QvVxi11CoreVers,
                                                      IPPROTO_TCP_NUMBER, Core.serverPort());
            Registered = IsTrue(CallSystemPortmap(PMAP_SET, args));
            if (!Registered) {
                // A mapping left by an earlier run that ended without unregistering: replaced
                // unless something still answers on its port.
                const auto old = CallSystemPortmap(PMAP_GETPORT, args);
                std::uint32_t oldPort = 0;
                try {
                    oldPort = old ? TQvXdrReader(*old).U32() : 0;
                } catch (const EQvXdrError&) {
                }
                QTcpSocket probe;
                // If nothing accepts a connection on the old port within 500 ms, that mapping
                // counts as stale and is replaced; a missing or unreadable old port leaves it
                // alone.
                if (oldPort != 0) {
                    probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(oldPort));
                }
                if (oldPort != 0 && !probe.waitForConnected(500)) {
                    CallSystemPortmap(PMAP_UNSET, args);
                    Registered = IsTrue(CallSystemPortmap(PMAP_SET, args));
                }
            }
            if (Registered) {
                return;
            }
        }
        // Reached when neither this process's port mapper nor the system's registration worked.
        Err << "qvgen4ctl: "
            << QvCtlText(QvCtlTexts::Vxi11Unreachable, {std::to_string(Port)}).Shown() << '\n';
    }
};

TQvVxi11Server::TQvVxi11Server() : FImpl(std::make_unique<TImpl>()) {
    // How often calls waiting for the lock are handed in again, in milliseconds.
    FImpl->Retry.setInterval(20);
    QObject::connect(&FImpl->Retry, &QTimer::timeout, [this] { FImpl->RetryWaiting(); });
}

TQvVxi11Server::~TQvVxi11Server() {
    Close();
}

bool TQvVxi11Server::Listen(const QHostAddress& Address, std::uint16_t CorePort, int PortmapPort,
                            std::ostream& Err) {
    FImpl->Address = Address;
    if (!FImpl->Core.listen(Address, CorePort)) {
        Err << "qvgen4ctl: "
            << QvCtlText(QvCtlTexts::CannotListenVxi11,
                         {Address.toString().toStdString() + ':' + std::to_string(CorePort),
                          FImpl->Core.errorString().toStdString()})
                   .Shown()
            << '\n';
        return false;
    }
    if (PortmapPort >= 0) {
        FImpl->StartPortmap(PortmapPort, Err);
    }
    return true;
}

std::uint16_t TQvVxi11Server::CorePort() const {
    return FImpl->Core.serverPort();
}

std::uint16_t TQvVxi11Server::PortmapPort() const {
    return FImpl->Portmap ? FImpl->PmapTcp.serverPort() : 0;
}

std::uint16_t TQvVxi11Server::FindPort() const {
    // 111 when the system's port mapper took the registration.
    return FImpl->Registered ? 111 : PortmapPort();
}

void TQvVxi11Server::Start(TQvScpiSession& Session, std::function<bool()> RawInControl) {
    FImpl->Device = std::make_unique<TQvVxi11Device>(Session, std::move(RawInControl));
    QObject::connect(&FImpl->Core, &QTcpServer::newConnection,
                     [this] { FImpl->Accept(FImpl->Core, false); });
    FImpl->Accept(FImpl->Core, false);
}

bool TQvVxi11Server::InControl() {
    if (!FImpl->Device || !FImpl->Device->InControl()) {
        return false;
    }
    // The controlling connection may have closed a moment ago, before the loop saw it: what it
    // sent before closing runs first, then its end is noticed.
    const int id = FImpl->Device->ControllerConn();
    if (auto* c = FImpl->Find(id)) {
        // A zero time-out lets Qt take in bytes that have already arrived without blocking.
        c->Socket->waitForReadyRead(0);
        if ((c = FImpl->Find(id)) != nullptr) {
            FImpl->Process(*c);
        }
        if ((c = FImpl->Find(id)) != nullptr && !c->Waiting) {
            char byte;
            // A non-blocking peek consumes nothing: 0 means the peer closed, and an error other
            // than EAGAIN or EWOULDBLOCK means the socket is dead.
            const ssize_t n =
                ::recv(c->Socket->socketDescriptor(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                FImpl->Drop(id);
            }
        }
    }
    return FImpl->Device->InControl();
}

void TQvVxi11Server::Close() {
    if (!FImpl) {
        return;
    }
    if (FImpl->Registered) {
        CallSystemPortmap(
            PMAP_UNSET, QvPortmapSetArgs(QvVxi11CoreProg, QvVxi11CoreVers, IPPROTO_TCP_NUMBER, 0));
        FImpl->Registered = false;
    }
    FImpl->Retry.stop();
    FImpl->Core.close();
    FImpl->PmapTcp.close();
    FImpl->PmapUdp.close();
    FImpl->PmapBroadcast.close();
    for (auto& c : FImpl->Conns) {
        // Removing the signal connections first keeps abort's disconnected signal from calling
        // Drop on a list that is being cleared.
        c.Socket->disconnect();
        c.Socket->abort();
        c.Socket->deleteLater();
    }
    FImpl->Conns.clear();
    // The device goes last, after every connection that could call it.
    FImpl->Device.reset();
}

// The sockets of the LAN instrument protocol beside the raw SCPI socket: the core channel on
// TCP, and the port mapper that tells clients where it is (TCP and UDP port 111, where this
// process may bind it). When port 111 is not ours, the core channel is registered with the
// system's port mapper instead (and unregistered at the end); when neither works, one line on
// stderr says that clients cannot find it and how to fix that.
//
// Everything listens on the address of --listen only, so a loopback server stays unreachable
// from the network; the one exception is that on a LAN address the port mapper also takes the
// interface's broadcasts, which is how discovery finds instruments (answers go out from the
// unicast address).
//
// Bounds: at most MAX_CONNECTIONS core and port mapper connections; a record over
// TQvVxi11Device::MAX_RECORD is refused and dropped up to its end; a client that leaves over
// 1 MiB of replies unread is disconnected.
#pragma once

#include <QHostAddress>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>

class TQvScpiSession;

class TQvVxi11Server {
public:
    static constexpr int MAX_CONNECTIONS = 32;

    TQvVxi11Server();
    ~TQvVxi11Server(); // unregisters from the system's port mapper, closes every socket
    TQvVxi11Server(const TQvVxi11Server&) = delete;
    TQvVxi11Server& operator=(const TQvVxi11Server&) = delete;

    // Listens for the core channel on Address:CorePort (0: a port the system chooses), and
    // makes it findable through port PortmapPort (-1: not at all). False, with the reason on
    // Err, when the core channel cannot listen; the port mapper's troubles are only reported.
    bool Listen(const QHostAddress& Address, std::uint16_t CorePort, int PortmapPort,
                std::ostream& Err);
    std::uint16_t CorePort() const;
    // The port mapper's port when this process answers it, else 0.
    std::uint16_t PortmapPort() const;
    // Where clients ask for the core channel: this process's port mapper, or 111 when the
    // system's took the registration; 0 when they cannot find it.
    std::uint16_t FindPort() const;

    // Serves calls on Session from now on. RawInControl: whether the raw socket's client holds
    // the controlling place.
    void Start(TQvScpiSession& Session, std::function<bool()> RawInControl);
    // Whether a link holds the controlling place (after noticing that its connection has
    // gone, if it has).
    bool InControl();
    // Closes every socket.
    void Close();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

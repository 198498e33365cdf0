// The LAN instrument protocol (VXI-11 core channel) and the port mapper that finds it, on top
// of the SCPI session. No sockets here: the server hands in each record or datagram with the
// connection it came from and sends back what comes out, so tests and the fuzz target drive
// these classes directly.
//
// One controller at a time, shared with the raw socket: the controlling place is the device
// lock. A link takes it when it is created (or, later, with its first operation) if nobody holds
// it; a link that cannot get it waits up to its lock time-out when it asked to wait, and
// otherwise gets "device locked by another link". The raw-socket client holds it while it is
// connected.
//
// A message is a SCPI program message: the bytes of device_write calls up to the one flagged
// END, at most MAX_MESSAGE bytes (longer ones are dropped with -363, like a long line on the
// raw socket). Its answers wait for device_read; a new message while an answer is unread
// discards it with -410 (IEEE 488.2 query interrupted), so unread answers never pile up.
#pragma once

#include "QvOncRpc.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class TQvScpiSession;

enum : std::uint32_t {
    QvVxi11CoreProg = 0x0607AF,
    QvVxi11AbortProg = 0x0607B0,
    QvVxi11IntrProg = 0x0607B1,
    QvVxi11CoreVers = 1,
    QvPortmapProg = 100000,
};

// Device_ErrorCode values.
enum : std::int32_t {
    QvVxi11NoError = 0,
    QvVxi11SyntaxError = 1,
    QvVxi11NotAccessible = 3,
    QvVxi11InvalidLink = 4,
    QvVxi11ParameterError = 5,
    QvVxi11NoChannel = 6,
    QvVxi11NotSupported = 8,
    QvVxi11OutOfResources = 9,
    QvVxi11Locked = 11,
    QvVxi11NoLock = 12,
    QvVxi11IoTimeout = 15,
    QvVxi11IoError = 17,
    QvVxi11Abort = 23,
};

// Core channel procedures.
enum : std::uint32_t {
    QvVxi11CreateLink = 10,
    QvVxi11DeviceWrite = 11,
    QvVxi11DeviceRead = 12,
    QvVxi11DeviceReadStb = 13,
    QvVxi11DeviceTrigger = 14,
    QvVxi11DeviceClear = 15,
    QvVxi11DeviceRemote = 16,
    QvVxi11DeviceLocal = 17,
    QvVxi11DeviceLock = 18,
    QvVxi11DeviceUnlock = 19,
    QvVxi11DeviceEnableSrq = 20,
    QvVxi11DeviceDocmd = 22,
    QvVxi11DestroyLink = 23,
    QvVxi11CreateIntrChan = 25,
    QvVxi11DestroyIntrChan = 26,
};

// Device_Flags and the reasons a read ends.
enum : std::uint32_t {
    QvVxi11FlagWaitLock = 1,
    QvVxi11FlagEnd = 8,
    QvVxi11FlagTermChar = 128,
    QvVxi11ReasonRequestCount = 1,
    QvVxi11ReasonTermChar = 2,
    QvVxi11ReasonEnd = 4,
};

class TQvVxi11Device {
public:
    static constexpr std::uint32_t MAX_RECV = 64 * 1024;       // announced by create_link
    static constexpr std::size_t MAX_RECORD = MAX_RECV + 1024; // the call around the data
    static constexpr std::size_t MAX_MESSAGE = 64 * 1024;
    static constexpr std::size_t MAX_LINKS = 16;

    // RawInControl: whether the raw socket's client holds the controlling place now.
    TQvVxi11Device(TQvScpiSession& Session, std::function<bool()> RawInControl);

    struct TResult {
        enum class TKind {
            Reply,   // send Reply
            Wait,    // the device is locked: hand the same record in again when the lock may
                     // have gone, and with LastTry once WaitMs have passed
            Nothing, // nothing to answer
        } Kind = TKind::Nothing;
        std::string Reply;
        std::uint32_t WaitMs = 0;
    };
    // One record from connection Conn (any number that names the connection).
    TResult Handle(int Conn, const TQvRpcRecordReader::TRecord& Record, bool LastTry = false);
    // The connection has gone: its links go with it.
    void ConnectionClosed(int Conn);

    // Whether a link holds the controlling place.
    bool InControl() const { return FController != 0; }
    // The connection of the link in control, 0 for none.
    int ControllerConn() const {
        const auto it = FLinks.find(FController);
        return it == FLinks.end() ? 0 : it->second.Conn;
    }
    std::size_t LinkCount() const { return FLinks.size(); }

private:
    struct TLink {
        int Conn = 0;
        std::string In; // the message being received
        bool Discarding = false;
        std::string Out; // the unread answers
    };

    TResult Call(int Conn, const TQvRpcCall& Call, bool LastTry);
    bool TakeControl(std::int32_t Lid);
    void Message(TLink& Link);

    TQvScpiSession& FSession;
    std::function<bool()> FRawInControl;
    std::map<std::int32_t, TLink> FLinks;
    std::int32_t FNextLid = 1;
    std::int32_t FController = 0; // the link holding the controlling place, 0 for none
};

// The port mapper (program 100000): versions 2 to 4 as far as clients need them to find the
// core channel: GETPORT and GETADDR, the indirect call broadcast discovery sends, DUMP. It
// registers nothing for others.
class TQvPortmap {
public:
    // CorePort: the core channel's TCP port; OwnPort: where this port mapper answers.
    TQvPortmap(std::uint16_t CorePort, std::uint16_t OwnPort = 111)
        : FCorePort(CorePort), FOwnPort(OwnPort) {}

    // One call; LocalAddress is the IPv4 address it came in on ("a.b.c.d"), for the
    // universal addresses of versions 3 and 4. Nothing: leave it unanswered (an indirect call
    // that fails, as broadcasts expect; a message that is no call).
    std::optional<std::string> Handle(std::string_view Message, const std::string& LocalAddress);

private:
    std::optional<std::string> Call(const TQvRpcCall& Call, const std::string& LocalAddress);
    std::uint16_t PortOf(std::uint32_t Prog, std::uint32_t Vers, std::uint32_t Protocol) const;

    std::uint16_t FCorePort;
    std::uint16_t FOwnPort;
};

// Calls to the system's port mapper (portmap version 2): set and unset a mapping.
std::string QvPortmapSetArgs(std::uint32_t Prog, std::uint32_t Vers, std::uint32_t Protocol,
                             std::uint32_t Port);

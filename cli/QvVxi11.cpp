/*
 * Serves a VXI-11 core channel over ONC RPC for a single device named inst0, plus a small port
 * mapper that answers only for itself. Handle parses and vets each record, then Call dispatches by
 * procedure; every link is tied to the connection that made it and is kept in FLinks. One link at
 * a time, tracked in FController, may act on the instrument, and only while the raw-socket check
 * also allows it. Writes collect in a link's In buffer until the END flag; Message then runs each
 * line through the shared SCPI session and queues the answers in Out, which reads drain.
 */
#include "QvVxi11.h"

#include "QvScpiParser.h"
#include "QvScpiSession.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t DEVICE_NAME_MAX = 256;
constexpr std::size_t SRQ_HANDLE_MAX = 40;
// Bit 4 of the IEEE 488.2 status byte; read_stb sets it while the link has unread output.
constexpr int STB_MESSAGE_AVAILABLE = 0x10;

using TResult = TQvVxi11Device::TResult;

// The trailing zero is the wait time, which only Wait results use.
TResult Reply(std::uint32_t Xid, std::string_view Results) {
    return {TResult::TKind::Reply, QvRpcAccepted(Xid, TQvRpcAccept::Success, Results), 0};
}

TResult Refuse(std::uint32_t Xid, TQvRpcAccept Status, std::string_view Body = {}) {
    return {TResult::TKind::Reply, QvRpcAccepted(Xid, Status, Body), 0};
}

// For procedures whose whole result is a Device_Error code.
TResult ErrorOnly(std::uint32_t Xid, std::int32_t Error) {
    TQvXdrWriter w;
    w.I32(Error);
    return Reply(Xid, w.Data());
}

// Low and high version for a ProgMismatch reply; the core channel passes the same number twice, so
// it offers exactly one version.
std::string Versions(std::uint32_t Low, std::uint32_t High) {
    TQvXdrWriter w;
    w.U32(Low).U32(High);
    return std::move(w.Data());
}

// "inst0", as every client names the first (here: the only) device of an instrument.
bool IsOurDevice(std::string_view Name) {
    static constexpr std::string_view ours = "inst0";
    // Both ranges are given, so lengths must match; only the client's characters are lowered, so
    // "INST0" matches while "inst01" and "ins" do not.
    return std::equal(Name.begin(), Name.end(), ours.begin(), ours.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

} // namespace

TQvVxi11Device::TQvVxi11Device(TQvScpiSession& Session, std::function<bool()> RawInControl)
    : FSession(Session), FRawInControl(std::move(RawInControl)) {}

// Checks run in this order: RPC framing, program, version, size, then the procedure itself. NoCall
// yields a default-constructed result rather than a reply.
TResult TQvVxi11Device::Handle(int Conn, const TQvRpcRecordReader::TRecord& Record, bool LastTry) {
    const TQvRpcParsed parsed = QvRpcParseCall(Record.Bytes);
    switch (parsed.Kind) {
    case TQvRpcParsed::TKind::NoCall:
        return {};
    case TQvRpcParsed::TKind::WrongRpc:
        return {TResult::TKind::Reply, QvRpcDeniedVersion(parsed.Call.Xid), 0};
    case TQvRpcParsed::TKind::Garbage:
        return Refuse(parsed.Call.Xid, TQvRpcAccept::GarbageArgs);
    case TQvRpcParsed::TKind::Call:
        break;
    }
    const TQvRpcCall& call = parsed.Call;
    if (call.Prog != QvVxi11CoreProg) {
        return Refuse(call.Xid, TQvRpcAccept::ProgUnavail);
    }
    if (call.Vers != QvVxi11CoreVers) {
        return Refuse(call.Xid, TQvRpcAccept::ProgMismatch,
                      Versions(QvVxi11CoreVers, QvVxi11CoreVers));
    }
    if (Record.Oversized) {
        // Longer than any call whose data keeps to maxRecvSize: the client broke the limit.
        return Refuse(call.Xid, TQvRpcAccept::GarbageArgs);
    }
    // A reader error from arguments that are short or over their limit becomes GarbageArgs; since
    // Call reads every argument before changing state, such a call leaves links and the lock as
    // they were.
    try {
        return Call(Conn, call, LastTry);
    } catch (const EQvXdrError&) {
        return Refuse(call.Xid, TQvRpcAccept::GarbageArgs);
    }
}

// Drops every link the closed connection owned and frees the lock if one of them held it; erase
// returns the next iterator, so none is skipped.
void TQvVxi11Device::ConnectionClosed(int Conn) {
    for (auto it = FLinks.begin(); it != FLinks.end();) {
        if (it->second.Conn == Conn) {
            if (FController == it->first) {
                FController = 0;
            }
            it = FLinks.erase(it);
        } else {
            ++it;
        }
    }
}

// Zero means no controller. The link that already controls keeps control; otherwise control goes
// only to a free device whose raw-socket callback, if one is set, reports false.
bool TQvVxi11Device::TakeControl(std::int32_t Lid) {
    if (FController == Lid) {
        return true;
    }
    if (FController != 0 || (FRawInControl && FRawInControl())) {
        return false;
    }
    FController = Lid;
    return true;
}

TResult TQvVxi11Device::Call(int Conn, const TQvRpcCall& Call, bool LastTry) {
    TQvXdrReader r(Call.Args);
    const std::uint32_t xid = Call.Xid;

    if (Call.Proc == 0) { // the null procedure: a ping
        return Reply(xid, {});
    }
    if (Call.Proc == QvVxi11CreateLink) {
        r.I32(); // clientId: only for the client's own bookkeeping
        const bool lockDevice = r.Bool();
        const std::uint32_t lockTimeout = r.U32();
        const std::string_view device = r.Opaque(DEVICE_NAME_MAX);
        TQvXdrWriter w;
        auto fail = [&](std::int32_t Error) {
            w.I32(Error).I32(0).U32(0).U32(0);
            return Reply(xid, w.Data());
        };
        if (!IsOurDevice(device)) {
            return fail(QvVxi11NotAccessible);
        }
        if (FLinks.size() >= MAX_LINKS) {
            return fail(QvVxi11OutOfResources);
        }
        const std::int32_t lid = FNextLid;
        // TakeControl runs even when lockDevice is false, so a new link becomes the controller if
        // the device is free. A failed take only matters with lockDevice: a Wait carrying
        // lockTimeout, or Locked once LastTry is set or the timeout is zero.
        if (!TakeControl(lid) && lockDevice) {
            if (lockTimeout > 0 && !LastTry) {
                return {TResult::TKind::Wait, {}, lockTimeout};
            }
            return fail(QvVxi11Locked);
        }
        // Link ids are not used again while this process runs, so a stale id stays invalid.
        FNextLid = FNextLid == INT32_MAX ? 1 : FNextLid + 1;
        FLinks[lid].Conn = Conn;
        // No abort channel: port 0 tells the client there is none to connect to.
        w.I32(QvVxi11NoError).I32(lid).U32(0).U32(MAX_RECV);
        return Reply(xid, w.Data());
    }
    if (Call.Proc == QvVxi11CreateIntrChan) {
        return ErrorOnly(xid, QvVxi11NotSupported);
    }
    if (Call.Proc == QvVxi11DestroyIntrChan) {
        return ErrorOnly(xid, QvVxi11NoChannel);
    }
    // Procedures outside the write to destroy_link range, and number 21 inside it, are refused
    // outright.
    if (Call.Proc < QvVxi11DeviceWrite || Call.Proc > QvVxi11DestroyLink || Call.Proc == 21) {
        return Refuse(xid, TQvRpcAccept::ProcUnavail);
    }

    // Every other procedure starts with the link id; a link of another connection is not
    // the caller's to use.
    const std::int32_t lid = r.I32();
    const auto it = FLinks.find(lid);
    // A link that exists but belongs to another connection is treated exactly like a missing one.
    const bool valid = it != FLinks.end() && it->second.Conn == Conn;
    TLink* link = valid ? &it->second : nullptr;

    // The arguments each procedure has after the link id; all are read before acting, so a
    // call cut short changes nothing.
    std::uint32_t flags = 0, lockTimeout = 0, requestSize = 0, termChar = 0;
    std::string_view data;
    switch (Call.Proc) {
    case QvVxi11DeviceWrite:
        r.U32(); // io_timeout: a write never waits for the instrument
        lockTimeout = r.U32();
        flags = r.U32();
        data = r.Opaque(MAX_RECV);
        break;
    case QvVxi11DeviceRead:
        requestSize = r.U32();
        // io_timeout, unused because reads never wait.
        r.U32();
        lockTimeout = r.U32();
        flags = r.U32();
        // Only the low byte of the term_char field is the character.
        termChar = r.U32() & 0xFF;
        break;
    case QvVxi11DeviceReadStb:
    case QvVxi11DeviceTrigger:
    case QvVxi11DeviceClear:
    case QvVxi11DeviceRemote:
    case QvVxi11DeviceLocal:
        flags = r.U32();
        lockTimeout = r.U32();
        // io_timeout, unused.
        r.U32();
        break;
    case QvVxi11DeviceLock:
        flags = r.U32();
        lockTimeout = r.U32();
        break;
    case QvVxi11DeviceEnableSrq:
        r.Bool();
        // The handle is read only so its length limit is checked.
        r.Opaque(SRQ_HANDLE_MAX);
        break;
    // All docmd fields are read so that malformed calls still get GarbageArgs, even though the
    // command is then refused.
    case QvVxi11DeviceDocmd:
        flags = r.U32();
        r.U32();
        lockTimeout = r.U32();
        r.I32();
        r.Bool();
        r.I32();
        r.Opaque(MAX_RECV);
        break;
    default: // unlock, destroy_link: the link id only
        break;
    }

    // Each invalid-link reply carries the full result structure of its procedure, with zeros and
    // empty data, so the client can decode it.
    if (!link) {
        switch (Call.Proc) {
        case QvVxi11DeviceWrite: {
            TQvXdrWriter w;
            w.I32(QvVxi11InvalidLink).U32(0);
            return Reply(xid, w.Data());
        }
        case QvVxi11DeviceRead: {
            TQvXdrWriter w;
            w.I32(QvVxi11InvalidLink).I32(0).Opaque({});
            return Reply(xid, w.Data());
        }
        case QvVxi11DeviceReadStb: {
            TQvXdrWriter w;
            w.I32(QvVxi11InvalidLink).U32(0);
            return Reply(xid, w.Data());
        }
        case QvVxi11DeviceDocmd: {
            TQvXdrWriter w;
            w.I32(QvVxi11InvalidLink).Opaque({});
            return Reply(xid, w.Data());
        }
        default:
            return ErrorOnly(xid, QvVxi11InvalidLink);
        }
    }

    // The lock is released before erasing the link, so no removed id stays in FController.
    if (Call.Proc == QvVxi11DestroyLink) {
        if (FController == lid) {
            FController = 0;
        }
        FLinks.erase(it);
        return ErrorOnly(xid, QvVxi11NoError);
    }
    // Only the controlling link may unlock; any other link gets NoLock.
    if (Call.Proc == QvVxi11DeviceUnlock) {
        if (FController != lid) {
            return ErrorOnly(xid, QvVxi11NoLock);
        }
        FController = 0;
        return ErrorOnly(xid, QvVxi11NoError);
    }
    if (Call.Proc == QvVxi11DeviceEnableSrq) {
        return ErrorOnly(xid, QvVxi11NotSupported); // no interrupt channel
    }

    // The rest act on the instrument: only the controller may.
    if (!TakeControl(lid)) {
        // A Wait is returned only if the client asked to wait for the lock, gave a nonzero
        // timeout, and this is not the last try.
        if ((flags & QvVxi11FlagWaitLock) != 0 && lockTimeout > 0 && !LastTry) {
            return {TResult::TKind::Wait, {}, lockTimeout};
        }
        TQvXdrWriter w;
        w.I32(QvVxi11Locked);
        // The Locked reply is padded to the shape of each procedure's result.
        if (Call.Proc == QvVxi11DeviceWrite || Call.Proc == QvVxi11DeviceReadStb) {
            w.U32(0);
        } else if (Call.Proc == QvVxi11DeviceRead) {
            w.I32(0).Opaque({});
        } else if (Call.Proc == QvVxi11DeviceDocmd) {
            w.Opaque({});
        }
        return Reply(xid, w.Data());
    }

    switch (Call.Proc) {
    case QvVxi11DeviceWrite: {
        // Once In plus the new data would exceed MAX_MESSAGE, the buffer is dropped, one error is
        // pushed, and the rest of that message is ignored until END.
        if (!link->Discarding) {
            if (link->In.size() + data.size() > MAX_MESSAGE) {
                link->Discarding = true;
                link->In.clear();
                FSession.PushError(QvScpiInputBufferOverrun,
                                   "Input buffer overrun; a message is at most 64 KiB");
            } else {
                link->In.append(data);
            }
        }
        // END completes the message; resetting Discarding and In here lets the next message start
        // clean even after an overrun.
        if ((flags & QvVxi11FlagEnd) != 0) {
            if (!link->Discarding) {
                Message(*link);
            }
            link->Discarding = false;
            link->In.clear();
        }
        TQvXdrWriter w;
        // The full chunk size is reported as written, even while it is being discarded.
        w.I32(QvVxi11NoError).U32(static_cast<std::uint32_t>(data.size()));
        return Reply(xid, w.Data());
    }
    case QvVxi11DeviceRead: {
        TQvXdrWriter w;
        // An empty Out means the last message had no query, so the read fails at once instead of
        // waiting.
        if (link->Out.empty()) {
            // Answers are made while the message runs, so none will come later.
            w.I32(QvVxi11IoTimeout).I32(0).Opaque({});
            return Reply(xid, w.Data());
        }
        // Example: Out is "1.5\n2.0\n", requestSize 100, term char '\n'. count goes from 8 to 4
        // with TermChar; 4 is neither 8 nor 100, so no other reason is set. The next read returns
        // "2.0\n" with TermChar and End.
        std::size_t count = std::min<std::size_t>(link->Out.size(), requestSize);
        std::int32_t reason = 0;
        if ((flags & QvVxi11FlagTermChar) != 0) {
            const auto at = link->Out.find(static_cast<char>(termChar));
            if (at != std::string::npos && at < count) {
                count = at + 1;
                reason |= QvVxi11ReasonTermChar;
            }
        }
        if (count == link->Out.size()) {
            reason |= QvVxi11ReasonEnd;
        } else if (count == requestSize) {
            reason |= QvVxi11ReasonRequestCount;
        }
        w.I32(QvVxi11NoError).I32(reason).Opaque(std::string_view(link->Out).substr(0, count));
        link->Out.erase(0, count);
        return Reply(xid, w.Data());
    }
    case QvVxi11DeviceReadStb: {
        // The session supplies the status byte; only this link's pending output sets the
        // message-available bit, and the value is cut to 8 bits.
        int stb = FSession.StatusByte();
        if (!link->Out.empty()) {
            stb |= STB_MESSAGE_AVAILABLE;
        }
        TQvXdrWriter w;
        w.I32(QvVxi11NoError).U32(static_cast<std::uint32_t>(stb & 0xFF));
        return Reply(xid, w.Data());
    }
    // Clears only this link's buffers and overrun state; other links and the session are
    // untouched.
    case QvVxi11DeviceClear:
        link->In.clear();
        link->Out.clear();
        link->Discarding = false;
        return ErrorOnly(xid, QvVxi11NoError);
    case QvVxi11DeviceTrigger:
        return ErrorOnly(xid, QvVxi11NotSupported); // the generator has no trigger
    case QvVxi11DeviceDocmd: {
        TQvXdrWriter w;
        w.I32(QvVxi11NotSupported).Opaque({});
        return Reply(xid, w.Data());
    }
    default: // remote, local, lock: the controlling place is all there is to them here
        return ErrorOnly(xid, QvVxi11NoError);
    }
}

// Unread answers from the previous message are dropped with an error. The new text is split at
// each '\n' and one trailing '\r' is trimmed. "A\r\nB\n" runs "A" and then "B"; the final newline
// adds no empty line, but "A\n\nB" does pass an empty line to Execute.
void TQvVxi11Device::Message(TLink& Link) {
    if (!Link.Out.empty()) {
        Link.Out.clear();
        FSession.PushError(QvScpiQueryInterrupted,
                           "Query INTERRUPTED; a new message came before the answer was read");
    }
    // Program message units separated by newlines run as lines, as on the raw socket.
    std::string_view rest(Link.In);
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Each answer is queued with a newline after it, so one read with term char '\n' returns
        // one answer.
        if (const auto answer = FSession.Execute(line)) {
            Link.Out += *answer;
            Link.Out += '\n';
        }
    }
}

// --- Port mapper ---

namespace {

// IP protocol numbers as the port mapper uses them: TCP is 6, UDP is 17.
constexpr std::uint32_t IPPROTO_TCP_NUMBER = 6;
constexpr std::uint32_t IPPROTO_UDP_NUMBER = 17;
constexpr std::size_t NETID_MAX = 64;
constexpr std::size_t UADDR_MAX = 128;

enum : std::uint32_t {
    PmapNull = 0,
    PmapSet = 1,
    PmapUnset = 2,
    PmapGetPort = 3,
    PmapDump = 4,
    PmapCallIt = 5,
    RpcbGetVersAddr = 9, // version 4
};

std::string UniversalAddress(const std::string& Address, std::uint16_t Port) {
    return Address + '.' + std::to_string(Port >> 8) + '.' + std::to_string(Port & 0xFF);
}

} // namespace

// Zero means not registered. The core channel is listed for TCP only; the port mapper itself is
// listed for versions 2 to 4 on TCP and UDP.
std::uint16_t TQvPortmap::PortOf(std::uint32_t Prog, std::uint32_t Vers,
                                 std::uint32_t Protocol) const {
    if (Prog == QvVxi11CoreProg && Vers == QvVxi11CoreVers && Protocol == IPPROTO_TCP_NUMBER) {
        return FCorePort;
    }
    if (Prog == QvPortmapProg && Vers >= 2 && Vers <= 4 &&
        (Protocol == IPPROTO_TCP_NUMBER || Protocol == IPPROTO_UDP_NUMBER)) {
        return FOwnPort;
    }
    return 0;
}

// An empty optional means no reply is sent.
std::optional<std::string> TQvPortmap::Handle(std::string_view Message,
                                              const std::string& LocalAddress) {
    const TQvRpcParsed parsed = QvRpcParseCall(Message);
    switch (parsed.Kind) {
    case TQvRpcParsed::TKind::NoCall:
        return std::nullopt;
    case TQvRpcParsed::TKind::WrongRpc:
        return QvRpcDeniedVersion(parsed.Call.Xid);
    case TQvRpcParsed::TKind::Garbage:
        return QvRpcAccepted(parsed.Call.Xid, TQvRpcAccept::GarbageArgs);
    case TQvRpcParsed::TKind::Call:
        break;
    }
    const TQvRpcCall& call = parsed.Call;
    if (call.Prog != QvPortmapProg) {
        return QvRpcAccepted(call.Xid, TQvRpcAccept::ProgUnavail);
    }
    if (call.Vers < 2 || call.Vers > 4) {
        return QvRpcAccepted(call.Xid, TQvRpcAccept::ProgMismatch, Versions(2, 4));
    }
    try {
        return Call(call, LocalAddress);
    } catch (const EQvXdrError&) {
        // An indirect call is often a broadcast: no answer rather than an error for each.
        if (call.Proc == PmapCallIt) {
            return std::nullopt;
        }
        return QvRpcAccepted(call.Xid, TQvRpcAccept::GarbageArgs);
    }
}

std::optional<std::string> TQvPortmap::Call(const TQvRpcCall& Call,
                                            const std::string& LocalAddress) {
    TQvXdrReader r(Call.Args);
    TQvXdrWriter w;
    // Version 2 uses the pmap argument layout; versions 3 and 4 use rpcb, with netid and address
    // strings.
    const bool v2 = Call.Vers == 2;
    switch (Call.Proc) {
    case PmapNull:
        break;
    case PmapSet:
    case PmapUnset:
        // This port mapper serves this instrument only; it records no other program.
        if (v2) {
            // The arguments are still read so a malformed call throws; the answer is always false.
            r.U32(), r.U32(), r.U32(), r.U32();
        } else {
            r.U32(), r.U32(), r.Opaque(NETID_MAX), r.Opaque(UADDR_MAX), r.Opaque(UADDR_MAX);
        }
        w.Bool(false);
        break;
    case PmapGetPort: // version 2 GETPORT; versions 3 and 4 GETADDR
    case RpcbGetVersAddr: {
        if (v2) {
            // In version 2, procedure 9 does not exist.
            if (Call.Proc != PmapGetPort) {
                return QvRpcAccepted(Call.Xid, TQvRpcAccept::ProcUnavail);
            }
            const std::uint32_t prog = r.U32();
            const std::uint32_t vers = r.U32();
            const std::uint32_t prot = r.U32();
            // The port field of the mapping is ignored.
            r.U32();
            w.U32(PortOf(prog, vers, prot));
            break;
        }
        if (Call.Proc == RpcbGetVersAddr && Call.Vers != 4) {
            return QvRpcAccepted(Call.Xid, TQvRpcAccept::ProcUnavail);
        }
        const std::uint32_t prog = r.U32();
        const std::uint32_t vers = r.U32();
        const std::string_view netid = r.Opaque(NETID_MAX);
        r.Opaque(UADDR_MAX);
        r.Opaque(UADDR_MAX);
        // Any netid other than "tcp" or "udp" maps to protocol 0, so PortOf returns 0 and the
        // reply is an empty address.
        const std::uint32_t prot = netid == "tcp"   ? IPPROTO_TCP_NUMBER
                                   : netid == "udp" ? IPPROTO_UDP_NUMBER
                                                    : 0;
        const std::uint16_t port = PortOf(prog, vers, prot);
        w.Opaque(port != 0 ? UniversalAddress(LocalAddress, port) : std::string());
        break;
    }
    case PmapDump: {
        if (!v2) {
            return QvRpcAccepted(Call.Xid, TQvRpcAccept::ProcUnavail);
        }
        // A fixed list, each entry preceded by true and the list closed by false. Only version 2
        // of the port mapper appears here, although PortOf also answers for 3 and 4.
        const std::uint32_t entries[][3] = {{QvPortmapProg, 2, IPPROTO_TCP_NUMBER},
                                            {QvPortmapProg, 2, IPPROTO_UDP_NUMBER},
                                            {QvVxi11CoreProg, 1, IPPROTO_TCP_NUMBER}};
        for (const auto& e : entries) {
            w.Bool(true).U32(e[0]).U32(e[1]).U32(e[2]).U32(PortOf(e[0], e[1], e[2]));
        }
        w.Bool(false);
        break;
    }
    case PmapCallIt: {
        // Discovery broadcasts an indirect call of the core channel's null procedure; only a
        // call that succeeds is answered.
        const std::uint32_t prog = r.U32();
        const std::uint32_t vers = r.U32();
        const std::uint32_t proc = r.U32();
        // The forwarded arguments are read with the core channel's receive limit and then ignored.
        r.Opaque(TQvVxi11Device::MAX_RECV);
        if (prog != QvVxi11CoreProg || vers != QvVxi11CoreVers || proc != 0) {
            return std::nullopt;
        }
        // Version 2 answers with a port number; later versions answer with a universal address;
        // both are followed by the empty results of the null procedure.
        if (v2) {
            w.U32(FCorePort).Opaque({});
        } else {
            w.Opaque(UniversalAddress(LocalAddress, FCorePort)).Opaque({});
        }
        break;
    }
    default:
        return QvRpcAccepted(Call.Xid, TQvRpcAccept::ProcUnavail);
    }
    return QvRpcAccepted(Call.Xid, TQvRpcAccept::Success, w.Data());
}

// XDR arguments in the version 2 mapping layout: program, version, protocol and port.
std::string QvPortmapSetArgs(std::uint32_t Prog, std::uint32_t Vers, std::uint32_t Protocol,
                             std::uint32_t Port) {
    TQvXdrWriter w;
    w.U32(Prog).U32(Vers).U32(Protocol).U32(Port);
    return std::move(w.Data());
}

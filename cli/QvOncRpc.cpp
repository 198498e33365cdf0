/*
 * Implements XDR encoding, stream record marking and the RPC version 2 message headers, all on
 * byte strings. The reader's methods throw EQvXdrError on short or out-of-range input. The
 * message-level parsers catch it and return a Kind or nullopt instead. TQvRpcRecordReader buffers
 * fed bytes and yields whole records, capped in size. The builder functions produce message bodies
 * that QvRpcRecordMark then frames for a stream.
 */
#include "QvOncRpc.h"

#include <algorithm>

namespace {

constexpr std::uint32_t RPC_VERSION = 2;
constexpr std::size_t AUTH_BODY_MAX = 400; // the protocol's own limit on credentials

// The bytes needed to reach a multiple of four: 5 gives 3, 8 gives 0.
std::size_t Padding(std::size_t Size) {
    return (4 - Size % 4) % 4;
}

} // namespace

// The returned view points into the caller's buffer. It is valid only while that buffer lives.
std::string_view TQvXdrReader::Take(std::size_t Count) {
    if (Count > Left()) {
        throw EQvXdrError("XDR data ends early");
    }
    const auto bytes = FData.substr(FPos, Count);
    FPos += Count;
    return bytes;
}

// Big-endian. The unsigned char casts stop bytes of 0x80 and above from sign-extending.
std::uint32_t TQvXdrReader::U32() {
    const auto b = Take(4);
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[3]));
}

bool TQvXdrReader::Bool() {
    const auto v = U32();
    if (v > 1) {
        throw EQvXdrError("XDR boolean is neither 0 nor 1");
    }
    return v == 1;
}

std::string_view TQvXdrReader::Opaque(std::size_t Max) {
    const std::uint32_t size = U32();
    if (size > Max) {
        throw EQvXdrError("XDR opaque data over its limit");
    }
    // Compared before adding the padding, so a length near 2^32 cannot wrap around.
    if (size > Left()) {
        throw EQvXdrError("XDR data ends early");
    }
    const auto bytes = Take(size);
    // Only the trailing padding at the very end of the data may be missing. Padding in the middle
    // is still required.
    Take(std::min(Padding(size), Left())); // a sender may leave the last padding out
    return bytes;
}

TQvXdrWriter& TQvXdrWriter::U32(std::uint32_t Value) {
    const char b[4] = {static_cast<char>(Value >> 24), static_cast<char>(Value >> 16),
                       static_cast<char>(Value >> 8), static_cast<char>(Value)};
    FData.append(b, 4);
    return *this;
}

TQvXdrWriter& TQvXdrWriter::Opaque(std::string_view Bytes) {
    U32(static_cast<std::uint32_t>(Bytes.size()));
    FData.append(Bytes);
    FData.append(Padding(Bytes.size()), '\0');
    return *this;
}

// --- Record marking ---

void TQvRpcRecordReader::Feed(std::string_view Bytes) {
    // Drops the prefix that was already consumed before appending, so FPending holds only unparsed
    // bytes and does not grow with the stream.
    FPending.erase(0, FPendingPos);
    FPendingPos = 0;
    FPending.append(Bytes);
}

std::optional<TQvRpcRecordReader::TRecord> TQvRpcRecordReader::Next() {
    while (FPendingPos < FPending.size()) {
        // The four header bytes may arrive across several Feed calls. FHeaderHave keeps count
        // between them.
        if (FFragmentLeft == 0 && FHeaderHave < 4) {
            FHeader[FHeaderHave++] = static_cast<unsigned char>(FPending[FPendingPos++]);
            if (FHeaderHave < 4) {
                continue;
            }
            const std::uint32_t word = std::uint32_t{FHeader[0]} << 24 |
                                       std::uint32_t{FHeader[1]} << 16 |
                                       std::uint32_t{FHeader[2]} << 8 | FHeader[3];
            // The top bit marks the last fragment and the low 31 bits give its length. 0x8000000C
            // is a last fragment of 12 bytes.
            FLastFragment = (word & 0x80000000u) != 0;
            FFragmentLeft = word & 0x7fffffffu;
        }
        // A zero-length fragment skips this block and ends right away at the check below.
        if (FFragmentLeft > 0) {
            const std::size_t take =
                std::min<std::size_t>(FFragmentLeft, FPending.size() - FPendingPos);
            const std::string_view bytes(FPending.data() + FPendingPos, take);
            FPendingPos += take;
            FFragmentLeft -= static_cast<std::uint32_t>(take);
            FRecordSize += take;
            // Once the record passes FMax, only the first OVERSIZED_KEEP bytes are kept. With FMax
            // 100, a 150-byte record comes out Oversized with 64 bytes.
            if (FRecordSize > FMax && !FRecord.Oversized) {
                FRecord.Oversized = true;
                FRecord.Bytes.resize(std::min(FRecord.Bytes.size(), OVERSIZED_KEEP));
                FRecord.Bytes.shrink_to_fit();
            }
            const std::size_t keepMax = FRecord.Oversized ? OVERSIZED_KEEP : FMax;
            if (FRecord.Bytes.size() < keepMax) {
                FRecord.Bytes.append(bytes.substr(0, keepMax - FRecord.Bytes.size()));
            }
        }
        // The end of a fragment that is not the last resets only the header. The record keeps
        // accumulating across fragments.
        if (FFragmentLeft == 0) {
            FHeaderHave = 0;
            if (FLastFragment) {
                FLastFragment = false;
                FRecordSize = 0;
                TRecord done = std::move(FRecord);
                // Resets FRecord fully, so Bytes and Oversized start clean for the next record.
                FRecord = {};
                return done;
            }
        }
    }
    // All pending bytes are consumed. Any partial header, fragment or record stays in the members
    // for the next Feed.
    return std::nullopt;
}

std::string QvRpcRecordMark(std::string_view Message) {
    TQvXdrWriter w;
    w.U32(0x80000000u | static_cast<std::uint32_t>(Message.size()));
    w.Data().append(Message);
    return std::move(w.Data());
}

// --- Messages ---

TQvRpcParsed QvRpcParseCall(std::string_view Message) {
    TQvRpcParsed parsed;
    TQvXdrReader r(Message);
    try {
        // The Xid is read on its own so that a Garbage result still carries it. Fewer than 4 bytes
        // leaves Kind at NoCall.
        parsed.Call.Xid = r.U32();
    } catch (const EQvXdrError&) {
        return parsed; // not even a transaction id to answer to
    }
    try {
        // A reply, or any other message type, keeps the default NoCall.
        if (r.U32() != QvRpcCall) {
            return parsed;
        }
        if (r.U32() != RPC_VERSION) {
            parsed.Kind = TQvRpcParsed::TKind::WrongRpc;
            return parsed;
        }
        parsed.Call.Prog = r.U32();
        parsed.Call.Vers = r.U32();
        parsed.Call.Proc = r.U32();
        // Each of the two is a flavour word followed by an opaque body of at most AUTH_BODY_MAX
        // bytes.
        for (int i = 0; i < 2; ++i) { // credentials and verifier: any flavour, not looked at
            r.U32();
            r.Opaque(AUTH_BODY_MAX);
        }
        // Args is a view into Message, so it is usable only while Message's storage lives.
        parsed.Call.Args = r.Rest();
        parsed.Kind = TQvRpcParsed::TKind::Call;
    } catch (const EQvXdrError&) {
        parsed.Kind = TQvRpcParsed::TKind::Garbage;
    }
    return parsed;
}

std::string QvRpcAccepted(std::uint32_t Xid, TQvRpcAccept Status, std::string_view Body) {
    TQvXdrWriter w;
    // The header is xid, REPLY, MSG_ACCEPTED, then a verifier of flavour AUTH_NONE with an empty
    // body.
    w.U32(Xid).U32(QvRpcReply).U32(0 /* MSG_ACCEPTED */).U32(0 /* AUTH_NONE */).Opaque({});
    w.U32(static_cast<std::uint32_t>(Status));
    w.Data().append(Body);
    return std::move(w.Data());
}

std::string QvRpcDeniedVersion(std::uint32_t Xid) {
    TQvXdrWriter w;
    w.U32(Xid).U32(QvRpcReply).U32(1 /* MSG_DENIED */).U32(0 /* RPC_MISMATCH */);
    // The lowest and highest supported RPC versions, both 2.
    w.U32(RPC_VERSION).U32(RPC_VERSION);
    return std::move(w.Data());
}

std::string QvRpcCallMessage(std::uint32_t Xid, std::uint32_t Prog, std::uint32_t Vers,
                             std::uint32_t Proc, std::string_view Args) {
    TQvXdrWriter w;
    w.U32(Xid).U32(QvRpcCall).U32(RPC_VERSION).U32(Prog).U32(Vers).U32(Proc);
    w.U32(0).Opaque({}).U32(0).Opaque({}); // AUTH_NONE credentials and verifier
    w.Data().append(Args);
    return std::move(w.Data());
}

std::optional<std::string> QvRpcReplyResults(std::string_view Message, std::uint32_t Xid) {
    try {
        TQvXdrReader r(Message);
        // The checks short-circuit: the first mismatch returns without reading further words.
        if (r.U32() != Xid || r.U32() != QvRpcReply || r.U32() != 0 /* MSG_ACCEPTED */) {
            return std::nullopt;
        }
        // The verifier's flavour is read and ignored, and its body is skipped, bounded by the same
        // limit as in calls.
        r.U32();
        r.Opaque(AUTH_BODY_MAX);
        if (r.U32() != static_cast<std::uint32_t>(TQvRpcAccept::Success)) {
            return std::nullopt;
        }
        return std::string(r.Rest());
    } catch (const EQvXdrError&) {
        return std::nullopt;
    }
}

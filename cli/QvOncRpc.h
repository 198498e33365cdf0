// ONC RPC version 2 as the LAN instrument protocol and the port mapper use it: XDR encoding,
// record marking on stream sockets, call headers and replies. No sockets here; everything
// works on bytes, so the parts are tested and fuzzed one by one.
//
// Every length that comes from the peer is checked against what is there and against a limit
// before anything is allocated: a peer decides nothing about this process's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Bytes that are no valid XDR for what was expected (cut short, a length over its limit, a
// boolean that is neither 0 nor 1).
class EQvXdrError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads XDR items off a buffer that it does not own.
class TQvXdrReader {
public:
    explicit TQvXdrReader(std::string_view Data) : FData(Data) {}

    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    bool Bool();
    // Variable-length opaque data or string: a length, the bytes, padding to four bytes.
    std::string_view Opaque(std::size_t Max);
    std::size_t Left() const { return FData.size() - FPos; }
    std::string_view Rest() const { return FData.substr(FPos); }

private:
    std::string_view Take(std::size_t Count);

    std::string_view FData;
    std::size_t FPos = 0;
};

// Appends XDR items to a string.
class TQvXdrWriter {
public:
    TQvXdrWriter& U32(std::uint32_t Value);
    TQvXdrWriter& I32(std::int32_t Value) { return U32(static_cast<std::uint32_t>(Value)); }
    TQvXdrWriter& Bool(bool Value) { return U32(Value ? 1 : 0); }
    TQvXdrWriter& Opaque(std::string_view Bytes);
    std::string& Data() { return FData; }

private:
    std::string FData;
};

// Splits a byte stream into records (fragments of up to 2^31-1 bytes each, the last one marked).
// A record longer than MaxRecord is not kept: its first bytes are kept (enough for the call's
// header), the rest is counted off as it arrives, and it comes out marked Oversized, so the
// caller can refuse it and the stream stays in step without holding the record.
class TQvRpcRecordReader {
public:
    static constexpr std::size_t OVERSIZED_KEEP = 64;

    explicit TQvRpcRecordReader(std::size_t MaxRecord) : FMax(MaxRecord) {}

    struct TRecord {
        std::string Bytes;
        bool Oversized = false;
    };

    // Takes the bytes that arrived.
    void Feed(std::string_view Bytes);
    // The next complete record, if one has arrived.
    std::optional<TRecord> Next();
    // Whether a record has begun and not ended: what a peer that leaves now cuts off.
    bool InRecord() const { return FHeaderHave > 0 || FFragmentLeft > 0 || FRecordSize > 0; }

private:
    std::size_t FMax;
    std::string FPending; // fed and not yet taken apart
    std::size_t FPendingPos = 0;
    unsigned char FHeader[4] = {}; // the fragment header being read
    std::size_t FHeaderHave = 0;
    std::uint32_t FFragmentLeft = 0;
    bool FLastFragment = false;
    std::uint64_t FRecordSize = 0; // bytes of the record so far, kept or not
    TRecord FRecord;
    std::optional<TRecord> FDone;
};

// One record-marked reply or call: the header of one last fragment, then the bytes.
std::string QvRpcRecordMark(std::string_view Message);

// --- Messages ---

enum : std::uint32_t {
    QvRpcCall = 0,
    QvRpcReply = 1,
};

// accept_stat of an accepted reply.
enum class TQvRpcAccept : std::uint32_t {
    Success = 0,
    ProgUnavail = 1,
    ProgMismatch = 2,
    ProcUnavail = 3,
    GarbageArgs = 4,
    SystemErr = 5,
};

struct TQvRpcCall {
    std::uint32_t Xid = 0;
    std::uint32_t Prog = 0;
    std::uint32_t Vers = 0;
    std::uint32_t Proc = 0;
    std::string_view Args; // into the record
};

// What a message turned out to be.
struct TQvRpcParsed {
    enum class TKind {
        Call,     // a call of RPC version 2: Call is filled
        WrongRpc, // a call of another RPC version: answer with QvRpcDeniedVersion(Xid)
        NoCall,   // a reply, or too short to hold a transaction id: nothing to answer
        Garbage,  // a call whose header is broken: answer GarbageArgs with the Xid
    } Kind = TKind::NoCall;
    TQvRpcCall Call;
};
TQvRpcParsed QvRpcParseCall(std::string_view Message);

// An accepted reply: the status, then Body (the results for Success; low and high version for
// ProgMismatch; nothing for the others).
std::string QvRpcAccepted(std::uint32_t Xid, TQvRpcAccept Status, std::string_view Body = {});
// A denied reply: this server speaks RPC version 2 only.
std::string QvRpcDeniedVersion(std::uint32_t Xid);
// A call with no credentials (for the port mapper of the system).
std::string QvRpcCallMessage(std::uint32_t Xid, std::uint32_t Prog, std::uint32_t Vers,
                             std::uint32_t Proc, std::string_view Args);
// The results of a successful reply to call Xid, or nothing when the message is something else.
std::optional<std::string> QvRpcReplyResults(std::string_view Message, std::uint32_t Xid);

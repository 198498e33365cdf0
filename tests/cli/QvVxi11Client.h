// Builds the calls of a VXI-11 client and reads its replies, for the tests: the protocol's
// structures written out by hand, so that they check the server's encoding rather than share it.
#pragma once

#include "QvOncRpc.h"
#include "QvVxi11.h"

#include <cstdint>
#include <string>
#include <string_view>

// Each builder returns only the XDR argument body, written field by field in call order, so
// reordering the calls changes the wire bytes; Make wraps such a body with an xid, program,
// version and procedure into a whole call message.
struct TVxiCall {
    static std::string Make(std::uint32_t Xid, std::uint32_t Proc, const std::string& Args,
                            std::uint32_t Prog = QvVxi11CoreProg,
                            std::uint32_t Vers = QvVxi11CoreVers) {
        return QvRpcCallMessage(Xid, Prog, Vers, Proc, Args);
    }
    static std::string CreateLink(bool Lock = false, std::uint32_t LockTimeout = 0,
                                  const std::string& Device = "inst0") {
        TQvXdrWriter w;
        // The four fields go out as an int, the lock flag, the lock timeout and the device name as
        // an opaque.
        w.I32(1234).Bool(Lock).U32(LockTimeout).Opaque(Device);
        return std::move(w.Data());
    }
    static std::string Write(std::int32_t Lid, std::string_view Data,
                             std::uint32_t Flags = QvVxi11FlagEnd, std::uint32_t LockTimeout = 0) {
        TQvXdrWriter w;
        w.I32(Lid).U32(1000).U32(LockTimeout).U32(Flags).Opaque(Data);
        return std::move(w.Data());
    }
    static std::string Read(std::int32_t Lid, std::uint32_t RequestSize = 1024,
                            std::uint32_t Flags = 0, char TermChar = '\n') {
        TQvXdrWriter w;
        // The term char is widened through unsigned char, so a byte such as '\xFF' is sent as 255
        // and not as a sign-extended word.
        w.I32(Lid)
            .U32(RequestSize)
            .U32(1000)
            .U32(0)
            .U32(Flags)
            .U32(static_cast<unsigned char>(TermChar));
        return std::move(w.Data());
    }
    static std::string Generic(std::int32_t Lid, std::uint32_t Flags = 0,
                               std::uint32_t LockTimeout = 0) {
        TQvXdrWriter w;
        w.I32(Lid).U32(Flags).U32(LockTimeout).U32(1000);
        return std::move(w.Data());
    }
    static std::string Lock(std::int32_t Lid, std::uint32_t Flags = 0,
                            std::uint32_t LockTimeout = 0) {
        TQvXdrWriter w;
        w.I32(Lid).U32(Flags).U32(LockTimeout);
        return std::move(w.Data());
    }
    static std::string LinkOnly(std::int32_t Lid) {
        TQvXdrWriter w;
        w.I32(Lid);
        return std::move(w.Data());
    }
};

// A reply taken apart: the accept status and the results.
struct TVxiReply {
    bool Accepted = false;
    std::uint32_t Xid = 0;
    // Status stays 99 when no status was read; a denied reply gives 100 plus the reject word, e.g.
    // reject word 1 gives 101; otherwise it holds the accept status.
    std::uint32_t Status = 99;
    std::string Results;

    // A message cut short ends parsing at the throw, leaving the fields read so far; a message
    // type other than 1 returns with only Xid set.
    static TVxiReply Parse(std::string_view Message) {
        TVxiReply r;
        try {
            TQvXdrReader x(Message);
            r.Xid = x.U32();
            if (x.U32() != 1) {
                return r;
            }
            if (x.U32() != 0) { // denied
                r.Status = 100 + x.U32();
                return r;
            }
            // Skips one word and an opaque of at most 400 bytes before the accept status.
            x.U32();
            x.Opaque(400);
            r.Accepted = true;
            r.Status = x.U32();
            r.Results = std::string(x.Rest());
        } catch (const EQvXdrError&) {
        }
        return r;
    }
    // Reads the first signed word of Results.
    std::int32_t Error() const { return TQvXdrReader(Results).I32(); }
};

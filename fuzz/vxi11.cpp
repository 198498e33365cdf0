// The record marking, the RPC headers and the VXI-11 and port mapper calls: whatever the bytes, a
// stream is split into records without holding more than the limit, every call is answered with
// a well-formed reply or left unanswered, and nothing throws.
#include "QvFuzzSession.h"
#include "QvOncRpc.h"
#include "QvVxi11.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// A reply must at least carry the call's header back.
void CheckReply(const std::string& Reply) {
    if (Reply.size() < 12 || Reply.size() % 4 != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    TQvScpiHost host = QvFuzzHost();
    TQvScpiSession session(QvFuzzGenerator(), host);
    // Two connections; the first byte says whether the raw socket's client is in control.
    const bool rawInControl = Size > 0 && (Data[0] & 1) != 0;
    TQvVxi11Device device(session, [rawInControl] { return rawInControl; });
    TQvPortmap portmap(1024);

    std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
    if (!bytes.empty()) {
        bytes.remove_prefix(1);
    }
    // Fed in pieces of varying size, as a socket delivers them.
    TQvRpcRecordReader reader(512);
    std::size_t pos = 0;
    int records = 0;
    while (pos < bytes.size()) {
        const std::size_t piece = 1 + static_cast<unsigned char>(bytes[pos]) % 61;
        reader.Feed(bytes.substr(pos, piece));
        pos += piece;
        while (auto record = reader.Next()) {
            if (record->Bytes.size() > 512) {
                std::abort();
            }
            const int conn = 1 + (records++ & 1);
            for (const bool lastTry : {false, true}) {
                const auto result = device.Handle(conn, *record, lastTry);
                if (result.Kind == TQvVxi11Device::TResult::TKind::Reply) {
                    CheckReply(result.Reply);
                }
                if (result.Kind != TQvVxi11Device::TResult::TKind::Wait) {
                    break;
                }
            }
            if (const auto reply = portmap.Handle(record->Bytes, "127.0.0.1")) {
                CheckReply(*reply);
            }
        }
    }
    device.ConnectionClosed(1);
    device.ConnectionClosed(2);
    if (device.LinkCount() != 0 || device.InControl()) {
        std::abort();
    }
    while (session.ErrorCount() > 0) {
        (void)session.PopError();
    }
    return 0;
}

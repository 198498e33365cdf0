// XDR, record marking, the VXI-11 core channel and the port mapper, without sockets: calls in,
// replies out, the SCPI session underneath on a recording link.
#include "QvGen4.h"
#include "QvGen4StartValues.h"
#include "QvRecordingLink.h"
#include "QvScpiSession.h"
#include "QvVxi11Client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using ::testing::HasSubstr;

namespace {

// --- XDR ---

TEST(Xdr, WrittenItemsReadBackWithPadding) {
    // Each item is written as big-endian 4-byte words, and an opaque is its length word followed
    // by its bytes padded with zeros to a multiple of 4. An empty opaque is its length word alone.
    TQvXdrWriter w;
    w.U32(0xDEADBEEF).I32(-5).Bool(true).Opaque("abcde").Opaque("").U32(7);
    // 4 + 4 + 4 + (4 + 5 + 3 padding) + 4 + 4
    ASSERT_EQ(w.Data().size(), 32u);
    // Offset 16 skips three 4-byte words plus the first opaque's length word. The 8 bytes from
    // there are "abcde" and 3 zero pad bytes.
    EXPECT_EQ(w.Data().substr(16, 8), std::string("abcde\0\0\0", 8));
    TQvXdrReader r(w.Data());
    EXPECT_EQ(r.U32(), 0xDEADBEEFu);
    EXPECT_EQ(r.I32(), -5);
    EXPECT_TRUE(r.Bool());
    // The reader is given the expected length, which also acts as a limit, and it consumes the
    // padding too. That is why Left() ends at 0 even though "abcde" is not word-sized.
    EXPECT_EQ(r.Opaque(5), "abcde");
    EXPECT_EQ(r.Opaque(0), "");
    EXPECT_EQ(r.U32(), 7u);
    EXPECT_EQ(r.Left(), 0u);
}

TEST(Xdr, MalformedItemsThrowWithoutReadingPastTheEnd) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        // Selects which reader method is run against Bytes. Each case must throw EQvXdrError
        // instead of returning data from beyond the buffer.
        int Item; // 0 U32, 1 Bool, 2 Opaque(max 8)
    };
    const TCase cases[] = {
        {"cut word", std::string("\0\0\0", 3), 0},
        {"boolean 2", std::string("\0\0\0\2", 4), 1},
        {"opaque over its limit",
         std::string("\0\0\0\x09"
                     "123456789",
                     13),
         2},
        {"opaque longer than the data",
         std::string("\0\0\0\x08"
                     "1234",
                     8),
         2},
        {"length near 2^32",
         std::string("\xFF\xFF\xFF\xFE"
                     "12",
                     6),
         2},
    };
    for (const auto& c : cases) {
        TQvXdrReader r(c.Bytes);
        switch (c.Item) {
        case 0:
            EXPECT_THROW(r.U32(), EQvXdrError) << c.Name;
            break;
        case 1:
            EXPECT_THROW(r.Bool(), EQvXdrError) << c.Name;
            break;
        default:
            // Only the "length near 2^32" case gets the widest limit, so its length passes the
            // limit check. Only the check against the data left can refuse it, even though
            // 0xFFFFFFFE rounded up to a whole word is exactly 2^32.
            EXPECT_THROW(r.Opaque(c.Name[0] == 'l' ? 0xFFFFFFFFu : 8), EQvXdrError) << c.Name;
        }
    }
}

// --- Record marking ---

std::string Fragment(const std::string& Bytes, bool Last) {
    TQvXdrWriter w;
    // An RPC record mark is one word: the top bit marks the last fragment of a record and the low
    // 31 bits give the fragment's length. For example, Fragment("world", true) starts with
    // 0x80000005.
    w.U32((Last ? 0x80000000u : 0) | static_cast<std::uint32_t>(Bytes.size()));
    return w.Data() + Bytes;
}

TEST(RecordMarking, FragmentsJoinWhateverPiecesTheStreamComesIn) {
    // The first two fragments join into one record, and an empty last fragment is a record of zero
    // bytes. QvRpcRecordMark wraps "next" the same way as a single last fragment.
    const std::string stream = Fragment("hello ", false) + Fragment("world", true) +
                               Fragment("", true) + QvRpcRecordMark("next");
    // Pieces of 1 and 3 bytes split the 4-byte headers as well as the payloads, and the whole
    // stream at once gives every record in one Feed.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, stream.size()}) {
        TQvRpcRecordReader reader(100);
        std::vector<std::string> records;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.Feed(std::string_view(stream).substr(at, piece));
            // Next() is drained after every Feed because one piece can complete several records.
            while (auto r = reader.Next()) {
                EXPECT_FALSE(r->Oversized);
                records.push_back(r->Bytes);
            }
        }
        EXPECT_EQ(records, (std::vector<std::string>{"hello world", "", "next"})) << piece;
        // After the last record the reader must not be waiting inside a record, or the next call
        // on the stream would be read out of step.
        EXPECT_FALSE(reader.InRecord());
    }
}

TEST(RecordMarking, AnOversizedRecordKeepsItsHeadAndTheStreamStaysInStep) {
    // A limit of 16 bytes against a record of 10 + 40 = 50 bytes. The record is still delivered,
    // flagged Oversized, with only its head kept, so a reply can be built from the call's header.
    TQvRpcRecordReader reader(16);
    const std::string big(40, 'x');
    reader.Feed(Fragment("0123456789", false) + Fragment(big, true) + QvRpcRecordMark("ok"));
    auto first = reader.Next();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Oversized);
    EXPECT_EQ(first->Bytes.substr(0, 10), "0123456789"); // the call's header is kept
    EXPECT_LE(first->Bytes.size(), TQvRpcRecordReader::OVERSIZED_KEEP);
    // The second record parses correctly only if all 40 bytes of the oversized fragment were
    // consumed and not held.
    auto second = reader.Next();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->Oversized);
    EXPECT_EQ(second->Bytes, "ok");

    // A fragment announcing 2 GiB: nothing of that size is held while its bytes trickle in.
    TQvRpcRecordReader huge(16);
    // A final-fragment header with all length bits set, followed by only 1000 payload bytes. No
    // record completes, and the reader stays inside the record.
    huge.Feed(std::string("\xFF\xFF\xFF\xFF", 4) + std::string(1000, 'y'));
    EXPECT_FALSE(huge.Next());
    EXPECT_TRUE(huge.InRecord());
}

// --- The core channel ---

class Vxi11Device : public ::testing::Test {
protected:
    // Builds a generator on a recording link with manual ticks and a manual timer, so nothing runs
    // on its own, and activates it with auto-update. The session's Version "9.9" is what ends the
    // *IDN? answer. The device asks the lambda whether the raw socket's client holds control, so
    // tests can flip RawInControl.
    Vxi11Device() {
        auto link = std::make_unique<TQvRecordingLink>();
        Gen = std::make_unique<TQvGen4>(std::move(link), std::make_unique<TQvGen4ManualTicks>());
        QvGen4ApplyStartValues(*Gen);
        Gen->SetTimerFactory(TQvGen4ManualTimer::Factory());
        Gen->SetActive(true);
        Gen->SetAutoUpdate(true);
        TQvScpiHost host;
        host.Version = "9.9";
        host.StateDir = "/nonexistent-vxi11-test";
        Session = std::make_unique<TQvScpiSession>(*Gen, host);
        Device = std::make_unique<TQvVxi11Device>(*Session, [this] { return RawInControl; });
    }

    TQvVxi11Device::TResult Raw(int Conn, std::uint32_t Proc, const std::string& Args,
                                bool LastTry = false) {
        // Xid is incremented before each call, so Call can check that the reply carries the same
        // id. The false in the braces says the record was not oversized. LastTry is passed through
        // so a waiting call can be forced to a final answer.
        return Device->Handle(Conn, {TVxiCall::Make(++Xid, Proc, Args), false}, LastTry);
    }
    TVxiReply Call(int Conn, std::uint32_t Proc, const std::string& Args) {
        const auto result = Raw(Conn, Proc, Args);
        EXPECT_EQ(result.Kind, TQvVxi11Device::TResult::TKind::Reply);
        TVxiReply reply = TVxiReply::Parse(result.Reply);
        EXPECT_EQ(reply.Xid, Xid);
        return reply;
    }
    // The create_link results are read in order: error, link id, abort port and the largest
    // receive size.
    std::int32_t Link(int Conn = 1, bool Lock = false) {
        const auto reply = Call(Conn, QvVxi11CreateLink, TVxiCall::CreateLink(Lock));
        TQvXdrReader r(reply.Results);
        EXPECT_EQ(r.I32(), QvVxi11NoError);
        const std::int32_t lid = r.I32();
        EXPECT_EQ(r.U32(), 0u); // no abort channel
        EXPECT_EQ(r.U32(), TQvVxi11Device::MAX_RECV);
        return lid;
    }
    std::int32_t Write(std::int32_t Lid, const std::string& Data,
                       std::uint32_t Flags = QvVxi11FlagEnd, int Conn = 1) {
        return Call(Conn, QvVxi11DeviceWrite, TVxiCall::Write(Lid, Data, Flags)).Error();
    }
    struct TRead {
        std::int32_t Error;
        std::int32_t Reason;
        std::string Data;
    };
    // The read results are error, reason, and the data as an opaque read with a 1 MiB limit.
    TRead Read(std::int32_t Lid, std::uint32_t Size = 1024, std::uint32_t Flags = 0, int Conn = 1) {
        const auto reply = Call(Conn, QvVxi11DeviceRead, TVxiCall::Read(Lid, Size, Flags));
        TQvXdrReader r(reply.Results);
        TRead out{r.I32(), r.I32(), {}};
        out.Data = std::string(r.Opaque(1 << 20));
        return out;
    }

    // Starts at 100, so the first call's transaction id is 101.
    std::uint32_t Xid = 100;
    bool RawInControl = false;
    std::unique_ptr<TQvGen4> Gen;
    std::unique_ptr<TQvScpiSession> Session;
    std::unique_ptr<TQvVxi11Device> Device;
};

TEST_F(Vxi11Device, AQueryIsWrittenAndItsAnswerReadWithEndOrInPieces) {
    const auto lid = Link();
    EXPECT_EQ(Write(lid, "*IDN?\n"), QvVxi11NoError);
    const auto idn = Read(lid);
    EXPECT_EQ(idn.Error, QvVxi11NoError);
    EXPECT_EQ(idn.Reason, static_cast<std::int32_t>(QvVxi11ReasonEnd));
    EXPECT_EQ(idn.Data, "Sivalon,Zh7-TN4/90,0,9.9\n");

    // A message in two writes (END on the last), answered in reads of 4 bytes.
    EXPECT_EQ(Write(lid, "FREQ 2.5 MHZ;", 0), QvVxi11NoError);
    // The message started with flags 0 is completed only by this write, which carries END. Both
    // commands then run as one message.
    EXPECT_EQ(Write(lid, ":FREQ?"), QvVxi11NoError);
    std::string answer;
    // "2500000\n" is 8 bytes, so 4-byte reads give two pieces. The first piece stops on the
    // request count, and the second stops with END. The bound of 10 stops a read that never ends.
    for (int i = 0; i < 10; ++i) {
        const auto piece = Read(lid, 4);
        ASSERT_EQ(piece.Error, QvVxi11NoError);
        answer += piece.Data;
        if (piece.Reason & QvVxi11ReasonEnd) {
            break;
        }
        EXPECT_EQ(piece.Reason, static_cast<std::int32_t>(QvVxi11ReasonRequestCount));
    }
    EXPECT_EQ(answer, "2500000\n");
    // Nothing asked: a read has nothing to wait for.
    EXPECT_EQ(Read(lid).Error, QvVxi11IoTimeout);

    // Two lines in one message, the reading stopped at the term character.
    EXPECT_EQ(Write(lid, "*ESE 4;*ESE?\n*SRE?\n"), QvVxi11NoError);
    // With the term-character flag, the read stops after "4\n", the answer to the first line. The
    // second line's "0\n" is left for the next read.
    const auto first = Read(lid, 1024, QvVxi11FlagTermChar);
    EXPECT_EQ(first.Data, "4\n");
    EXPECT_EQ(first.Reason, static_cast<std::int32_t>(QvVxi11ReasonTermChar));
    EXPECT_EQ(Read(lid).Data, "0\n");
}

TEST_F(Vxi11Device, StatusByteClearAndTheBoundsOfAMessage) {
    const auto lid = Link();
    auto stb = [&] {
        const auto reply = Call(1, QvVxi11DeviceReadStb, TVxiCall::Generic(lid));
        TQvXdrReader r(reply.Results);
        EXPECT_EQ(r.I32(), QvVxi11NoError);
        return r.U32();
    };
    EXPECT_EQ(stb(), 0u);
    EXPECT_EQ(Write(lid, "*IDN?"), QvVxi11NoError);
    // 0x10 is the message-available bit of the status byte.
    EXPECT_EQ(stb(), 0x10u); // an answer waits
    EXPECT_EQ(Call(1, QvVxi11DeviceClear, TVxiCall::Generic(lid)).Error(), QvVxi11NoError);
    EXPECT_EQ(stb(), 0u);
    EXPECT_EQ(Read(lid).Error, QvVxi11IoTimeout);

    // A new message while an answer is unread: the answer is dropped and the error queued.
    EXPECT_EQ(Write(lid, "*IDN?"), QvVxi11NoError);
    // This new message arrives while the *IDN? answer is unread. Only the *ESE? answer is then
    // readable: "0\n", since ESE is never set in this fixture.
    EXPECT_EQ(Write(lid, "*ESE?"), QvVxi11NoError);
    EXPECT_EQ(Read(lid).Data, "0\n");
    // Over 64 KiB without END: dropped up to the END, the next message runs.
    const std::string chunk(40000, ' ');
    // Two chunks of 40000 bytes without END make 80000 bytes, which is over 64 KiB. The *IDN? in
    // the write with END is dropped with that message, so the read after it times out.
    EXPECT_EQ(Write(lid, chunk, 0), QvVxi11NoError);
    EXPECT_EQ(Write(lid, chunk, 0), QvVxi11NoError);
    EXPECT_EQ(Write(lid, "*IDN?"), QvVxi11NoError);
    EXPECT_EQ(Read(lid).Error, QvVxi11IoTimeout);
    EXPECT_EQ(Write(lid, "SYST:ERR?;ERR?"), QvVxi11NoError);
    const auto errors = Read(lid).Data;
    EXPECT_THAT(errors, HasSubstr("-410,\"Query INTERRUPTED"));
    EXPECT_THAT(errors, HasSubstr("-363,\"Input buffer overrun"));
}

TEST_F(Vxi11Device, TheLockIsTheOneControllerRule) {
    const auto first = Link(1);
    // Creating the second link succeeds, but its write is refused while the first link holds
    // control.
    const auto second = Link(2); // a link may be made; acting needs the lock
    EXPECT_EQ(Write(second, "*IDN?", QvVxi11FlagEnd, 2), QvVxi11Locked);
    // Asked to wait: the call waits up to its lock time-out, then is refused.
    const auto wait =
        Raw(2, QvVxi11DeviceWrite,
            TVxiCall::Write(second, "*IDN?", QvVxi11FlagEnd | QvVxi11FlagWaitLock, 250));
    // With the wait-lock flag and a 250 ms lock time-out, the device returns Wait and no reply.
    // The caller then retries after WaitMs.
    EXPECT_EQ(wait.Kind, TQvVxi11Device::TResult::TKind::Wait);
    EXPECT_EQ(wait.WaitMs, 250u);
    // The retry marked as the last try gets its final answer: Locked.
    const auto late =
        Raw(2, QvVxi11DeviceWrite,
            TVxiCall::Write(second, "*IDN?", QvVxi11FlagEnd | QvVxi11FlagWaitLock, 250), true);
    EXPECT_EQ(TVxiReply::Parse(late.Reply).Error(), QvVxi11Locked);
    // A lock asked with create_link waits or is refused the same way.
    EXPECT_EQ(Raw(3, QvVxi11CreateLink, TVxiCall::CreateLink(true, 100)).Kind,
              TQvVxi11Device::TResult::TKind::Wait);
    // A lock time-out of 0 means refused at once.
    EXPECT_EQ(Call(3, QvVxi11CreateLink, TVxiCall::CreateLink(true, 0)).Error(), QvVxi11Locked);
    // Unlocking a lock the link does not hold gives NoLock.
    EXPECT_EQ(Call(2, QvVxi11DeviceUnlock, TVxiCall::LinkOnly(second)).Error(), QvVxi11NoLock);

    // Unlocked by its holder, the lock goes to the next link that acts.
    EXPECT_EQ(Call(1, QvVxi11DeviceUnlock, TVxiCall::LinkOnly(first)).Error(), QvVxi11NoError);
    EXPECT_FALSE(Device->InControl());
    // Once unlocked, control goes to whichever link acts first. Here that is the second link, so
    // the first link's lock request is refused.
    EXPECT_EQ(Write(second, "*IDN?", QvVxi11FlagEnd, 2), QvVxi11NoError);
    EXPECT_EQ(Call(1, QvVxi11DeviceLock, TVxiCall::Lock(first)).Error(), QvVxi11Locked);
    // Its connection closing frees it.
    Device->ConnectionClosed(2);
    EXPECT_FALSE(Device->InControl());
    EXPECT_EQ(Call(1, QvVxi11DeviceLock, TVxiCall::Lock(first)).Error(), QvVxi11NoError);
    EXPECT_TRUE(Device->InControl());

    // The raw socket's client in control: no link may act.
    Call(1, QvVxi11DeviceUnlock, TVxiCall::LinkOnly(first));
    // Checked through the lambda given to the device, so every link, including the lock holder's,
    // is now refused.
    RawInControl = true;
    EXPECT_EQ(Write(first, "*IDN?"), QvVxi11Locked);
    EXPECT_EQ(Call(1, QvVxi11DeviceReadStb, TVxiCall::Generic(first)).Error(), QvVxi11Locked);
}

TEST_F(Vxi11Device, MisbehavingCallsGetTheProtocolsErrors) {
    const auto lid = Link();
    // Errors of the call itself.
    EXPECT_EQ(Call(1, 99, "").Status, static_cast<std::uint32_t>(TQvRpcAccept::ProcUnavail));
    EXPECT_EQ(Call(1, 21, "").Status, static_cast<std::uint32_t>(TQvRpcAccept::ProcUnavail));
    // Builds a call for a program and version other than the core channel's defaults.
    auto other = [&](std::uint32_t Prog, std::uint32_t Vers) {
        return TVxiReply::Parse(
            Device->Handle(1, {TVxiCall::Make(++Xid, 0, "", Prog, Vers), false}).Reply);
    };
    EXPECT_EQ(other(QvVxi11AbortProg, 1).Status,
              static_cast<std::uint32_t>(TQvRpcAccept::ProgUnavail));
    EXPECT_EQ(other(QvVxi11CoreProg, 2).Status,
              static_cast<std::uint32_t>(TQvRpcAccept::ProgMismatch));
    // Arguments cut short, a boolean that is none, a call over the record limit.
    EXPECT_EQ(Call(1, QvVxi11DeviceWrite, TVxiCall::LinkOnly(lid)).Status,
              static_cast<std::uint32_t>(TQvRpcAccept::GarbageArgs));
    TQvXdrWriter badBool;
    // A client id, then 7 where a boolean must be 0 or 1, then a lock time-out and the device
    // name.
    badBool.I32(1).U32(7).U32(0).Opaque("inst0");
    EXPECT_EQ(Call(1, QvVxi11CreateLink, badBool.Data()).Status,
              static_cast<std::uint32_t>(TQvRpcAccept::GarbageArgs));
    // The oversized flag alone makes the call GarbageArgs, even though its arguments are empty.
    const auto oversized = Device->Handle(1, {TVxiCall::Make(++Xid, QvVxi11DeviceWrite, ""), true});
    EXPECT_EQ(TVxiReply::Parse(oversized.Reply).Status,
              static_cast<std::uint32_t>(TQvRpcAccept::GarbageArgs));
    // Another RPC version: denied; a reply or a stub: nothing to answer.
    std::string v3 = TVxiCall::Make(++Xid, 0, "");
    // Byte 11 is the low byte of the call's RPC version word, after the transaction id and
    // message-type words.
    v3[11] = 3;
    EXPECT_EQ(TVxiReply::Parse(Device->Handle(1, {v3, false}).Reply).Status, 100u);
    // Three bytes cannot hold a call header, so there is no transaction id to reply to and the
    // result is Nothing.
    EXPECT_EQ(Device->Handle(1, {"abc", false}).Kind, TQvVxi11Device::TResult::TKind::Nothing);

    // Errors of the device.
    EXPECT_EQ(Call(1, QvVxi11CreateLink, TVxiCall::CreateLink(false, 0, "gpib0,5")).Error(),
              QvVxi11NotAccessible);
    // The link belongs to connection 1, so using it from connection 2 is refused as an invalid
    // link.
    EXPECT_EQ(Write(lid, "*IDN?", QvVxi11FlagEnd, 2), QvVxi11InvalidLink); // not its link
    EXPECT_EQ(Call(1, QvVxi11DeviceTrigger, TVxiCall::Generic(lid)).Error(), QvVxi11NotSupported);
    EXPECT_EQ(Call(1, QvVxi11CreateIntrChan, std::string(20, '\0')).Error(), QvVxi11NotSupported);
    EXPECT_EQ(Call(1, QvVxi11DestroyLink, TVxiCall::LinkOnly(lid)).Error(), QvVxi11NoError);
    // Destroying a link twice is reported, not ignored. A read on the destroyed link fails the
    // same way.
    EXPECT_EQ(Call(1, QvVxi11DestroyLink, TVxiCall::LinkOnly(lid)).Error(), QvVxi11InvalidLink);
    EXPECT_EQ(Read(lid).Error, QvVxi11InvalidLink);
    EXPECT_EQ(Device->LinkCount(), 0u);
    // And still serving.
    const auto again = Link();
    EXPECT_NE(again, lid); // ids are not reused
    EXPECT_EQ(Write(again, "*IDN?"), QvVxi11NoError);
    EXPECT_EQ(Read(again).Error, QvVxi11NoError);

    // Links are bounded.
    for (std::size_t i = Device->LinkCount(); i < TQvVxi11Device::MAX_LINKS; ++i) {
        Link();
    }
    EXPECT_EQ(Call(1, QvVxi11CreateLink, TVxiCall::CreateLink()).Error(), QvVxi11OutOfResources);
}

// --- The port mapper ---

TEST(Portmap, AnswersWhereTheCoreChannelIsAndOnlyThat) {
    // The port of the core channel, then the port mapper's own port. GETPORT answers these two
    // values.
    TQvPortmap pm(1025, 111);
    auto ask = [&](std::uint32_t Vers, std::uint32_t Proc, const std::string& Args) {
        const auto reply =
            pm.Handle(TVxiCall::Make(7, Proc, Args, QvPortmapProg, Vers), "10.1.2.3");
        // An empty result means no reply is sent. It is turned into a default reply so the checks
        // still run.
        return reply ? TVxiReply::Parse(*reply) : TVxiReply{};
    };
    auto mapping = [](std::uint32_t Prog, std::uint32_t Vers, std::uint32_t Prot) {
        // Program, version and protocol (6 TCP, 17 UDP), with port 0 as in a GETPORT query.
        return QvPortmapSetArgs(Prog, Vers, Prot, 0);
    };
    // Version 2 GETPORT, over TCP and UDP alike.
    EXPECT_EQ(TQvXdrReader(ask(2, 3, mapping(QvVxi11CoreProg, 1, 6)).Results).U32(), 1025u);
    // The core channel is mapped only for version 1 over TCP. Any other pairing gets port 0.
    EXPECT_EQ(TQvXdrReader(ask(2, 3, mapping(QvVxi11CoreProg, 1, 17)).Results).U32(), 0u);
    EXPECT_EQ(TQvXdrReader(ask(2, 3, mapping(QvVxi11CoreProg, 2, 6)).Results).U32(), 0u);
    EXPECT_EQ(TQvXdrReader(ask(2, 3, mapping(QvPortmapProg, 2, 17)).Results).U32(), 111u);
    // Versions 3 and 4 GETADDR: the universal address on the address asked.
    TQvXdrWriter rpcb;
    // A program, a version, the net id "tcp", and empty address and owner strings.
    rpcb.U32(QvVxi11CoreProg).U32(1).Opaque("tcp").Opaque("").Opaque("");
    for (const std::uint32_t vers : {3u, 4u}) {
        const std::string results = ask(vers, 3, rpcb.Data()).Results;
        TQvXdrReader r(results);
        EXPECT_EQ(r.Opaque(100), "10.1.2.3.4.1") << vers; // 1025 = 4 * 256 + 1
    }
    // It registers nothing for others.
    EXPECT_FALSE(TQvXdrReader(ask(2, 1, mapping(123, 1, 6)).Results).Bool());
    // The indirect call of a broadcast: answered for the core channel's null procedure only.
    TQvXdrWriter callit;
    // Asks for procedure 0 of core channel version 1 with no arguments. The answer is the port and
    // the empty result of that call.
    callit.U32(QvVxi11CoreProg).U32(1).U32(0).Opaque("");
    const std::string foundResults = ask(2, 5, callit.Data()).Results;
    TQvXdrReader found(foundResults);
    EXPECT_EQ(found.U32(), 1025u);
    EXPECT_EQ(found.Opaque(10), "");
    TQvXdrWriter callOther;
    callOther.U32(100003).U32(3).U32(0).Opaque("");
    // An indirect call for another program gets no reply at all, and so does a call whose
    // arguments cannot be read.
    EXPECT_FALSE(pm.Handle(TVxiCall::Make(8, 5, callOther.Data(), QvPortmapProg, 2), "10.1.2.3"));
    EXPECT_FALSE(pm.Handle(TVxiCall::Make(8, 5, "\1", QvPortmapProg, 2), "10.1.2.3"));
    // Unknown procedures and versions, garbage.
    EXPECT_EQ(ask(2, 42, "").Status, static_cast<std::uint32_t>(TQvRpcAccept::ProcUnavail));
    EXPECT_EQ(ask(5, 0, "").Status, static_cast<std::uint32_t>(TQvRpcAccept::ProgMismatch));
    EXPECT_EQ(ask(2, 3, "\1\2").Status, static_cast<std::uint32_t>(TQvRpcAccept::GarbageArgs));
    // Procedure 0 with no arguments is accepted as Success.
    EXPECT_EQ(ask(2, 0, "").Status, static_cast<std::uint32_t>(TQvRpcAccept::Success));
}

} // namespace

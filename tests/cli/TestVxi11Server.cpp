// `qvgen4ctl serve` over VXI-11 as a client reaches it: the real binary on the virtual
// instrument, calls over real loopback sockets, beside raw-socket clients on the same server.
#include "QvScpiClient.h"
#include "QvVxi11Client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// A VXI-11 (or port mapper) client on one TCP connection.
class TRpcSocket : public TScpiSocket {
public:
    using TScpiSocket::TScpiSocket;

    // Sends a call and returns its reply; a reply that does not come within the wait is empty.
    TVxiReply Call(std::uint32_t Proc, const std::string& Args,
                   std::uint32_t Prog = QvVxi11CoreProg, std::uint32_t Vers = QvVxi11CoreVers) {
        SendRaw(QvRpcRecordMark(TVxiCall::Make(++FXid, Proc, Args, Prog, Vers)));
        const auto reply = Receive();
        return reply ? TVxiReply::Parse(*reply) : TVxiReply{};
    }
    std::optional<std::string> Receive(int TimeoutMs = SCPI_WAIT_MS) {
        for (;;) {
            if (auto record = FReader.Next()) {
                return record->Bytes;
            }
            std::string in;
            if (!ReadSome(Fd(), in, TimeoutMs)) {
                return std::nullopt;
            }
            FReader.Feed(in);
        }
    }
    std::int32_t Link() {
        const auto reply = Call(QvVxi11CreateLink, TVxiCall::CreateLink());
        TQvXdrReader r(reply.Results);
        EXPECT_EQ(r.I32(), QvVxi11NoError);
        return r.I32();
    }
    // Writes Line with END and reads the answer: the error of the first that failed, or 0.
    std::int32_t Query(std::int32_t Lid, const std::string& Line, std::string& Answer,
                       std::uint32_t Flags = 0, std::uint32_t LockTimeout = 0) {
        const auto w = Call(QvVxi11DeviceWrite,
                            TVxiCall::Write(Lid, Line, QvVxi11FlagEnd | Flags, LockTimeout));
        if (!w.Accepted || w.Error() != 0) {
            return w.Accepted ? w.Error() : -1;
        }
        const auto r = Call(QvVxi11DeviceRead, TVxiCall::Read(Lid));
        TQvXdrReader x(r.Results);
        const std::int32_t error = x.I32();
        x.I32();
        Answer = std::string(x.Opaque(1 << 20));
        return error;
    }
    std::uint32_t Xid() const { return FXid; }

private:
    std::uint32_t FXid = 0;
    TQvRpcRecordReader FReader{1 << 20};
};

constexpr const char* IDN = "Sivalon,Zh7-TN4/90,0,1.0";

TEST(Vxi11Server, RawAndVxi11ClientsInTurnWithOneControllerAtATime) {
    TServeProcess server;
    const int vxi = server.PortOf("vxi-11");
    ASSERT_NE(vxi, 0);
    {
        TRpcSocket v(vxi);
        const auto lid = v.Link();
        std::string answer;
        EXPECT_EQ(v.Query(lid, "FREQ 3 MHZ;*IDN?\n", answer), 0);
        EXPECT_EQ(answer, std::string(IDN) + "\n");
        // The link holds the lock: a raw client is refused.
        TScpiSocket raw(server.Port);
        EXPECT_THAT(raw.ReadLine().value_or(""), StartsWith("-221,"));
        EXPECT_TRUE(raw.ClosedByPeer());
        EXPECT_EQ(v.Call(QvVxi11DestroyLink, TVxiCall::LinkOnly(lid)).Error(), 0);
    }
    // The same session: what the link set is there for the raw client.
    TScpiSocket raw(server.Port);
    EXPECT_EQ(raw.Query("FREQ?"), "3000000");
    TRpcSocket v(vxi);
    const auto lid = v.Link();
    std::string answer;
    // The raw client holds the place: refused at once, or after the lock time-out.
    EXPECT_EQ(v.Query(lid, "*IDN?", answer), QvVxi11Locked);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(v.Query(lid, "*IDN?", answer, QvVxi11FlagWaitLock, 300), QvVxi11Locked);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(300));
    // A waiting call goes through once the raw client has gone.
    v.SendRaw(QvRpcRecordMark(
        TVxiCall::Make(77, QvVxi11DeviceWrite,
                       TVxiCall::Write(lid, "*IDN?", QvVxi11FlagEnd | QvVxi11FlagWaitLock, 5000))));
    ::usleep(100000);
    raw.Close();
    const auto granted = v.Receive();
    ASSERT_TRUE(granted);
    EXPECT_EQ(TVxiReply::Parse(*granted).Error(), 0);
    const auto read = v.Call(QvVxi11DeviceRead, TVxiCall::Read(lid));
    TQvXdrReader x(read.Results);
    EXPECT_EQ(x.I32(), 0);
    x.I32();
    EXPECT_EQ(x.Opaque(1000), std::string(IDN) + "\n");
    // SIGTERM closes every port.
    v.Close();
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_FALSE(CanConnect(vxi));
    EXPECT_FALSE(CanConnect(server.Port));
}

// A link whose host has gone would keep the lock for the system's two hours: probes start
// within seconds of silence, so the instrument is free again within about a minute.
TEST(Vxi11Server, ASilentLinkIsProbedSoon) {
    TServeProcess server;
    const int vxi = server.PortOf("vxi-11");
    ASSERT_NE(vxi, 0);
    TRpcSocket v(vxi);
    const auto lid = v.Link();
    std::string answer;
    EXPECT_EQ(v.Query(lid, "*IDN?\n", answer), 0);
    const auto due = KeepAliveDue(vxi, v.Fd());
    ASSERT_TRUE(due);
    EXPECT_LE(*due, 20.0);
}

TEST(Vxi11Server, MisbehavingClientsAreAnsweredAndTheServerStillServes) {
    TServeProcess server;
    const int vxi = server.PortOf("vxi-11");
    ASSERT_NE(vxi, 0);
    {
        // A record cut off by the client leaving, and one whose link held the lock.
        TRpcSocket cut(vxi);
        cut.Link();
        cut.SendRaw(std::string("\x80\0\0\x64", 4) + std::string(10, 'x'));
    }
    {
        // A fragment announcing 2 GiB: the bytes that come are counted off, nothing is held.
        TRpcSocket huge(vxi);
        huge.SendRaw(std::string("\xFF\xFF\xFF\xFF", 4) + std::string(200000, 'y'));
    }
    {
        // Over the limit and ending: refused with its transaction id, the stream in step.
        TRpcSocket big(vxi);
        const std::string call =
            TVxiCall::Make(5, QvVxi11DeviceWrite, TVxiCall::Write(1, std::string(100000, 'z')));
        big.SendRaw(QvRpcRecordMark(call));
        const auto refused = big.Receive();
        ASSERT_TRUE(refused);
        EXPECT_EQ(TVxiReply::Parse(*refused).Xid, 5u);
        EXPECT_EQ(TVxiReply::Parse(*refused).Status,
                  static_cast<std::uint32_t>(TQvRpcAccept::GarbageArgs));
        EXPECT_EQ(big.Call(0, "").Status, 0u);
    }
    TRpcSocket v(vxi);
    EXPECT_EQ(v.Call(77, "").Status, static_cast<std::uint32_t>(TQvRpcAccept::ProcUnavail));
    EXPECT_EQ(v.Call(QvVxi11DeviceWrite, "\0\0").Status,
              static_cast<std::uint32_t>(TQvRpcAccept::GarbageArgs));
    const auto lid = v.Link();
    EXPECT_EQ(v.Call(QvVxi11DestroyLink, TVxiCall::LinkOnly(lid)).Error(), 0);
    EXPECT_EQ(v.Call(QvVxi11DestroyLink, TVxiCall::LinkOnly(lid)).Error(), QvVxi11InvalidLink);
    // Still serving, on VXI-11 and on the raw socket.
    const auto again = v.Link();
    std::string answer;
    EXPECT_EQ(v.Query(again, "*IDN?", answer), 0);
    EXPECT_EQ(answer, std::string(IDN) + "\n");
    v.Close();
    TScpiSocket raw(server.Port);
    EXPECT_EQ(raw.Query("*IDN?"), IDN);
}

TEST(Vxi11Server, ThePortMapperAnswersOnTcpAndUdp) {
    // Port 111 is the machine's: the same port mapper on a port the system chooses.
    TServeProcess server({"--portmap", "0"});
    const int vxi = server.PortOf("vxi-11");
    const int pmap = server.PortOf("portmap");
    ASSERT_NE(vxi, 0);
    ASSERT_NE(pmap, 0);
    const std::string getport = QvPortmapSetArgs(QvVxi11CoreProg, 1, 6, 0);
    TRpcSocket tcp(pmap);
    const auto reply = tcp.Call(3, getport, QvPortmapProg, 2);
    ASSERT_TRUE(reply.Accepted);
    EXPECT_EQ(TQvXdrReader(reply.Results).U32(), static_cast<std::uint32_t>(vxi));

    const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(pmap));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string call = TVxiCall::Make(9, 3, getport, QvPortmapProg, 2);
    ASSERT_EQ(::sendto(udp, call.data(), call.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a),
              static_cast<ssize_t>(call.size()));
    std::string datagram;
    ASSERT_TRUE(ReadSome(udp, datagram, SCPI_WAIT_MS));
    const auto answer = TVxiReply::Parse(datagram);
    EXPECT_EQ(answer.Xid, 9u);
    EXPECT_EQ(TQvXdrReader(answer.Results).U32(), static_cast<std::uint32_t>(vxi));
    ::close(udp);
    tcp.Close();
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_FALSE(CanConnect(pmap));
}

TEST(Vxi11Server, OffMeansNoVxi11PortAtAll) {
    TServeProcess server({"--vxi11", "off"});
    ASSERT_NE(server.Port, 0);
    EXPECT_THAT(server.Stdout(), ::testing::Not(HasSubstr("vxi-11 on")));
    EXPECT_EQ(RunCtl({"serve", "--vxi11", "70000"}).Status, 2);
    EXPECT_EQ(RunCtl({"serve", "--portmap", "x"}).Status, 2);
}

} // namespace

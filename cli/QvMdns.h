// Announces the server's services by mDNS/DNS-SD through the Avahi daemon, under the
// instrument's name, so that lab software lists it without being told its address. Where no
// Avahi daemon runs (or no system bus), nothing happens and nothing is said: announcing is a
// convenience, never a reason for the server to fail.
#pragma once

#include <QHostAddress>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TQvMdnsService {
    std::string Type; // "_scpi-raw._tcp"
    std::uint16_t Port = 0;
};

class TQvMdnsAnnouncer {
public:
    // Name: the instance name; Txt: "Key=Value" records; Interface: the interface index to
    // announce on, 0 for all of them.
    TQvMdnsAnnouncer(std::string Name, std::vector<TQvMdnsService> Services,
                     std::vector<std::string> Txt, int Interface);
    ~TQvMdnsAnnouncer(); // withdraws the announcement
    TQvMdnsAnnouncer(const TQvMdnsAnnouncer&) = delete;
    TQvMdnsAnnouncer& operator=(const TQvMdnsAnnouncer&) = delete;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The announcement of a server on Address: the raw socket on RawPort and, when VxiFindPort is
// not 0, VXI-11 (by its port mapper's port), under the name from Idn ("maker,model,serial,
// version"). A server on a loopback address is announced nowhere: no one else could reach it.
std::unique_ptr<TQvMdnsAnnouncer> QvMdnsAnnounceServer(const QHostAddress& Address,
                                                       std::uint16_t RawPort,
                                                       std::uint16_t VxiFindPort,
                                                       const std::string& Idn);

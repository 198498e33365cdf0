// TCP keep-alive for a controlling connection. A peer whose host has gone (a cable pulled, a
// machine off) sends nothing, not even a close, and the system's own keep-alive would wait two
// hours before asking. Here the probes start after 20 s of silence and go every 5 s: 8 unanswered
// ones, about a minute, end the connection and free the instrument. A live peer's system answers
// them, so a client that is merely quiet keeps control. Answers that stay unacknowledged as long
// end the connection too.
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

inline void QvKeepAliveShort(long long Fd) {
    constexpr int idleS = 20;
    constexpr int intervalS = 5;
    constexpr int probes = 8;
    constexpr unsigned unackedMaxMs = 60000;
    const int fd = static_cast<int>(Fd);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleS, sizeof idleS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalS, sizeof intervalS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unackedMaxMs, sizeof unackedMaxMs);
}

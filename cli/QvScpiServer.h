// `qvgen4ctl serve`: the SCPI server. One process owns the generator and serves SCPI over a raw
// TCP socket, one newline-terminated line at a time, on Qt's event loop (Qt Core and Network
// only); the tuning channels' ADC polling timers run on the same loop.
//
// Choices a network service has to make:
// - It listens on the loopback address unless --listen names another one, and says so on stderr.
// - One controlling client at a time: a second connection gets one error line and is closed.
//   The next client is taken once the controlling one has gone.
// - A line over 64 KiB is dropped up to its end (error -363); bytes that are no text reach the
//   parser and end in a syntax error; a line without its terminator when the client goes is not
//   run. A client whose unread answers pass 1 MiB is disconnected, so memory stays bounded and
//   the instrument is free again; TCP keep-alive finds a client whose host has gone within
//   about a minute, while a live client that is merely quiet keeps control.
// - A failure of the instrument becomes a SCPI error (positive code, the model's message).
// - SIGINT and SIGTERM stop it: clients are closed, the port is closed, the instrument is reset.
// - VXI-11, its port mapper and the mDNS announcement run beside the raw socket, on its address
//   and session (QvVxi11Server.h, QvMdns.h); a VXI-11 link holding the lock is the controller.
#pragma once

#include "QvCtlArgs.h"

#include <iosfwd>

int QvCtlServe(const TQvCtlRequest& Req, std::ostream& Out, std::ostream& Err);

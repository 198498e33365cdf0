/*
 * Emulates a USB serial chip for tests run under umockdev: each plugged chip gets a device node
 * served by an ioctl handler and a device record in the testbed, and usbdevfs requests on the node
 * are answered from that chip's state. Bytes submitted on bulk OUT are recorded and passed to a
 * TQvVirtualInstrument. Its answers queue in Rx with a ready time and are returned on bulk IN, two
 * status bytes ahead of each packet, once the chip's latency has passed since the transfer was
 * submitted. One mutex in TState guards all state, shared by the ioctl callback and the
 * test-facing methods that read logs, set delays or write faults, and unplug or replug chips. Each
 * plugging-in is a separate TSession.
 */
#include "QvEmulatedFtdi.h"

#include <umockdev.h>

#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <string_view>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int PacketSize = 64; // full speed bulk
// Modem status at the head of every IN packet: CTS/DSR idle, transmitter empty.
constexpr std::uint8_t ModemStatus[2] = {0x01, 0x60};

// FTDI vendor requests (request type 0x40 out, 0xC0 in).
constexpr int SioReset = 0, SioSetBaudRate = 3, SioSetLatency = 9, SioGetLatency = 10;

// Two lowercase hex digits per byte with no separators, for the H: descriptors line of the device
// record.
std::string Hex(const std::vector<std::uint8_t>& Bytes) {
    std::string s;
    char b[3];
    for (std::uint8_t v : Bytes) {
        std::snprintf(b, sizeof b, "%02x", v);
        s += b;
    }
    return s;
}

// Device, configuration, interface and the two bulk endpoints of an FT232R, as sysfs keeps them.
std::vector<std::uint8_t> Descriptors(const TQvEmulatedFtdi::TChip& C, bool Device) {
    // Vendor and product are stored low byte first, as USB descriptors keep 16-bit fields; the
    // other bytes are fixed.
    std::vector<std::uint8_t> dev{18,
                                  1,
                                  0x00,
                                  0x02,
                                  0,
                                  0,
                                  0,
                                  8,
                                  static_cast<std::uint8_t>(C.Vendor & 0xFF),
                                  static_cast<std::uint8_t>(C.Vendor >> 8),
                                  static_cast<std::uint8_t>(C.Product & 0xFF),
                                  static_cast<std::uint8_t>(C.Product >> 8),
                                  0x00,
                                  0x06,
                                  1,
                                  2,
                                  3,
                                  1};
    std::vector<std::uint8_t> cfg{9,          2, 32, 0,    1,    1,    0, 0xA0,       45, 9,    4,
                                  0,          0, 2,  0xFF, 0xFF, 0xFF, 2, 7,          5,  0x81, 2,
                                  PacketSize, 0, 0,  7,    5,    0x02, 2, PacketSize, 0,  0};
    if (Device) {
        return dev;
    }
    return cfg;
}

std::vector<std::uint8_t> StringDescriptor(const std::string& Text) {
    // The first byte is the length, counting itself, the type byte and two bytes per character;
    // each character follows as its byte and a zero, so "AB" gives {6, 3, 'A', 0, 'B', 0}.
    std::vector<std::uint8_t> d{static_cast<std::uint8_t>(2 + 2 * Text.size()), 3};
    for (char c : Text) {
        d.push_back(static_cast<std::uint8_t>(c));
        d.push_back(0);
    }
    return d;
}

} // namespace

// One plugging-in of a chip: its node, its handler and the transfers in flight on it. A pulled
// chip's session stays gone; plugging in again starts a new one.
struct TSession {
    // The signal callback receives only the session, so this pointer leads it back to the shared
    // state.
    TQvEmulatedFtdi::TState* Owner = nullptr;
    int Chip = 0;
    // Device number on bus 1; it also forms the last three digits of Node.
    int DevNum = 0;
    std::string Node, SysPath;
    // Created in Plug; one reference is held until the emulator is destroyed.
    UMockdevIoctlBase* Handler = nullptr;
    // Set by Unplug or by a write fault that unplugs. After that, any ioctl except reaping fails
    // with ENODEV, and flying transfers are reaped with ESHUTDOWN.
    bool Gone = false;
    struct TUrb {
        UMockdevIoctlData* Data; // one reference held
        TClock::time_point Submitted;
        bool In;
    };
    std::list<TUrb> Flying;   // bulk IN waiting for the chip to send
    std::deque<TUrb> Done;    // completed, to be reaped
    std::deque<TUrb> Discard; // cancelled, to be reaped with ENOENT
};

struct TChipState {
    TQvEmulatedFtdi::TChip Config;
    std::shared_ptr<TQvVirtualInstrument> Instrument = std::make_shared<TQvVirtualInstrument>();
    std::shared_ptr<TSession> Session;
    // Every byte accepted from bulk OUT, returned by Received.
    std::vector<std::uint8_t> Received;
    // Text log of control requests and driver changes, returned by Requests.
    std::vector<std::string> Requests;
    // How long a bulk IN transfer waits before it is filled; 16 at the start and again after each
    // replug.
    int LatencyMs = 16;
    // Added to the time at which each answer byte becomes ready.
    std::chrono::milliseconds AnswerDelay{0};
    // When set, a bulk IN transfer carries at most one data byte, because that packet is then
    // short and ends the transfer.
    bool Split = false;
    std::string Driver = "ftdi_sio"; // the kernel's serial driver until someone detaches it
    struct TByte {
        std::uint8_t Value;
        TClock::time_point Ready;
    };
    std::deque<TByte> Rx; // from the instrument towards bulk IN
    struct TWriteFault {
        // Counts bulk OUT submissions down; the one that brings it to zero fails.
        int Left;
        // How many bytes of the failing submission are still taken and passed on.
        std::uint32_t Accepted;
        // Set: the write fails with ESHUTDOWN and the session goes away; otherwise it fails with
        // EPIPE.
        bool Unplug;
    };
    std::optional<TWriteFault> WriteFault;
};

struct TQvEmulatedFtdi::TState {
    UMockdevTestbed* Testbed = nullptr;
    mutable std::mutex Lock;
    // Indexed by the number AddChip returns; entries are never removed.
    std::vector<std::unique_ptr<TChipState>> Chips;
    std::vector<std::shared_ptr<TSession>> Sessions; // alive as long as their handlers
    // Device number for the next plugging-in; each Plug takes a new one, so a replugged chip gets
    // a new node.
    int NextDevNum = 2;

    void Plug(int Chip);
    gboolean Ioctl(TSession& S, UMockdevIoctlClient* Client);
    void Reap(TSession& S, TChipState& C, UMockdevIoctlClient* Client);
    void Submit(TSession& S, TChipState& C, UMockdevIoctlClient* Client, UMockdevIoctlData* Urb);
    void Control(TChipState& C, std::uint8_t* Buf, int Length, int& Actual);
    void FillIn(TChipState& C, usbdevfs_urb& Urb, TClock::time_point Now);
};

// Empty when the umockdev preload library is named in LD_PRELOAD, otherwise a text giving the
// reason.
std::string TQvEmulatedFtdi::Unavailable() {
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || !std::strstr(preload, "libumockdev-preload")) {
        return "not running under umockdev-wrapper (the umockdev preload library is not loaded)";
    }
    return {};
}

TQvEmulatedFtdi::TQvEmulatedFtdi() : F(std::make_unique<TState>()) {
    F->Testbed = umockdev_testbed_new();
}

// The session list is copied under the lock, and the handlers are detached before the testbed is
// released; each queued URB's reference and each session's handler reference are dropped last.
TQvEmulatedFtdi::~TQvEmulatedFtdi() {
    std::vector<std::shared_ptr<TSession>> sessions;
    {
        std::lock_guard lock(F->Lock);
        sessions = F->Sessions;
    }
    for (auto& s : sessions) {
        umockdev_testbed_detach_ioctl(F->Testbed, s->Node.c_str(), nullptr);
    }
    g_object_unref(F->Testbed);
    for (auto& s : sessions) {
        auto unref = [](std::deque<TSession::TUrb>& Q) {
            for (auto& u : Q) {
                g_object_unref(u.Data);
            }
        };
        unref(s->Done);
        unref(s->Discard);
        for (auto& u : s->Flying) {
            g_object_unref(u.Data);
        }
        g_object_unref(s->Handler);
    }
}

// A Busy chip starts as bound to usbfs, so later claiming and detaching fail. Plug is called only
// after the lock is released, because it takes the same non-recursive mutex.
int TQvEmulatedFtdi::AddChip(const TChip& Chip) {
    int index = 0;
    {
        std::lock_guard lock(F->Lock);
        auto c = std::make_unique<TChipState>();
        c->Config = Chip;
        c->Instrument->Open();
        if (Chip.Busy) {
            c->Driver = "usbfs";
        }
        F->Chips.push_back(std::move(c));
        index = static_cast<int>(F->Chips.size()) - 1;
    }
    F->Plug(index);
    return index;
}

// Registers the session under the lock. Then, without the lock, it creates the handler, attaches
// it to the node, adds a device record built from the chip's configuration and sends an add
// uevent.
void TQvEmulatedFtdi::TState::Plug(int Chip) {
    auto s = std::make_shared<TSession>();
    TQvEmulatedFtdi::TChip config;
    {
        std::lock_guard lock(this->Lock);
        s->Owner = this;
        s->Chip = Chip;
        s->DevNum = NextDevNum++;
        char node[64];
        // DevNum 2 gives /dev/bus/usb/001/002.
        std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03d", s->DevNum);
        s->Node = node;
        Chips[Chip]->Session = s;
        Sessions.push_back(s);
        config = Chips[Chip]->Config;
    }
    s->Handler = umockdev_ioctl_base_new();
    g_signal_connect(s->Handler, "handle-ioctl",
                     G_CALLBACK(+[](UMockdevIoctlBase*, UMockdevIoctlClient* Client,
                                    gpointer Session) -> gboolean {
                         auto* session = static_cast<TSession*>(Session);
                         // Only the raw session pointer is passed; Sessions keeps the session
                         // alive until the destructor.
                         return session->Owner->Ioctl(*session, Client);
                     }),
                     s.get());
    // The node is attached before the device appears, so that no one opens it unanswered.
    umockdev_testbed_attach_ioctl(Testbed, s->Node.c_str(), s->Handler, nullptr);
    // Port 3 gives the name 1-3 under /devices/usb1.
    const std::string name = "1-" + std::to_string(config.Port);
    char vp[32];
    std::snprintf(vp, sizeof vp, "%04x/%04x", config.Vendor, config.Product);
    // substr(5) drops the leading /dev/, and the last three characters of Node give the
    // zero-padded DEVNUM; each \\n escape ends an attribute value with a newline.
    std::string desc = "P: /devices/usb1/" + name + "\nN: " + s->Node.substr(5) +
                       "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\n"
                       "E: BUSNUM=001\nE: DEVNUM=" +
                       s->Node.substr(s->Node.size() - 3) + "\nE: DEVNAME=" + s->Node +
                       "\nE: PRODUCT=" + vp +
                       "/600\n"
                       "A: busnum=1\\n\nA: devnum=" +
                       std::to_string(s->DevNum) +
                       "\\n\nA: bConfigurationValue=1\\n\nA: speed=12\\n\n"
                       "A: idVendor=" +
                       std::string(vp, 4) + "\\n\nA: idProduct=" + std::string(vp + 5, 4) +
                       "\\n\nA: manufacturer=" + config.Manufacturer +
                       "\\n\nA: product=" + config.Description + "\\n\nA: serial=" + config.Serial +
                       "\\n\nH: descriptors=" + Hex(Descriptors(config, true)) +
                       Hex(Descriptors(config, false)) + "\n";
    GError* error = nullptr;
    // If the testbed refuses the record, the whole test process stops.
    if (!umockdev_testbed_add_from_string(Testbed, desc.c_str(), &error)) {
        std::fprintf(stderr, "emulated FTDI chip: %s\n", error ? error->message : "?");
        g_clear_error(&error);
        std::abort();
    }
    s->SysPath = "/sys/devices/usb1/" + name;
    umockdev_testbed_uevent(Testbed, s->SysPath.c_str(), "add");
}

// Runs for every ioctl on a session's node, under the shared lock. Reaping is served even after an
// unplug so that finished and cancelled transfers can still be collected; any other request on a
// gone session fails with ENODEV.
gboolean TQvEmulatedFtdi::TState::Ioctl(TSession& S, UMockdevIoctlClient* Client) {
    std::lock_guard lock(this->Lock);
    TChipState& c = *Chips[S.Chip];
    const gulong request = umockdev_ioctl_client_get_request(Client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(Client);
    // Completes the client with the given result and errno, and returns TRUE to report the request
    // as handled.
    auto done = [Client](long Result = 0, int Errno = 0) {
        umockdev_ioctl_client_complete(Client, Result, Errno);
        return TRUE;
    };
    if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY) {
        Reap(S, c, Client);
        return TRUE;
    }
    if (S.Gone) {
        return done(-1, ENODEV);
    }
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(guint32), nullptr);
        *reinterpret_cast<guint32*>(d->data) =
            USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
            USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
        g_object_unref(d);
        return done();
    }
    case USBDEVFS_GETDRIVER: {
        UMockdevIoctlData* d =
            umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_getdriver), nullptr);
        auto* g = reinterpret_cast<usbdevfs_getdriver*>(d->data);
        // An empty Driver means no kernel driver is bound, which is answered with ENODATA.
        const bool bound = !c.Driver.empty();
        if (bound) {
            std::snprintf(g->driver, sizeof g->driver, "%s", c.Driver.c_str());
        }
        g_object_unref(d);
        return bound ? done() : done(-1, ENODATA);
    }
    case USBDEVFS_IOCTL: {
        UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_ioctl), nullptr);
        const int code = reinterpret_cast<usbdevfs_ioctl*>(d->data)->ioctl_code;
        g_object_unref(d);
        // Detaching fails when nothing is bound or when usbfs holds the device, as for a Busy
        // chip; otherwise the driver is dropped and logged.
        if (code == static_cast<int>(USBDEVFS_DISCONNECT)) {
            if (c.Driver.empty() || c.Driver == "usbfs") {
                return done(-1, ENODATA);
            }
            c.Requests.push_back("detach " + c.Driver);
            c.Driver.clear();
            return done();
        }
        // Reattaching binds the serial driver only if none is bound, and succeeds either way.
        if (code == static_cast<int>(USBDEVFS_CONNECT)) {
            if (c.Driver.empty()) {
                c.Driver = "ftdi_sio";
                c.Requests.push_back("attach ftdi_sio");
            }
            return done();
        }
        return done(-1, ENOTTY);
    }
    case USBDEVFS_CLAIMINTERFACE:
        // Claiming succeeds only after the driver has been detached.
        if (!c.Driver.empty()) {
            return done(-1, EBUSY);
        }
        c.Requests.push_back("claim");
        return done();
    case USBDEVFS_RELEASEINTERFACE:
        c.Requests.push_back("release");
        return done();
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
    case USBDEVFS_RESET:
        return done();
    case USBDEVFS_SUBMITURB: {
        UMockdevIoctlData* urb = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
        Submit(S, c, Client, urb);
        return TRUE;
    }
    case USBDEVFS_DISCARDURB: {
        // The argument is the URB's address in the caller's memory, matched against client_addr.
        // Only bulk IN waits in Flying, so any other URB, or one already finished, gives EINVAL.
        const gulong addr = *reinterpret_cast<gulong*>(arg->data);
        for (auto it = S.Flying.begin(); it != S.Flying.end(); ++it) {
            if (it->Data->client_addr == addr) {
                S.Discard.push_back(*it);
                S.Flying.erase(it);
                return done();
            }
        }
        return done(-1, EINVAL);
    }
    default:
        return done(-1, ENOTTY);
    }
}

// Control and bulk OUT transfers finish at once and wait in Done; bulk IN waits in Flying until
// Reap fills it. The ioctl itself always succeeds, and any error is carried in the URB's status.
void TQvEmulatedFtdi::TState::Submit(TSession& S, TChipState& C, UMockdevIoctlClient* Client,
                                     UMockdevIoctlData* Urb) {
    auto& u = *reinterpret_cast<usbdevfs_urb*>(Urb->data);
    // After resolving, u.buffer addresses buffer_length bytes the handler can read and write.
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(
        Urb, offsetof(usbdevfs_urb, buffer), static_cast<gsize>(u.buffer_length), nullptr);
    g_object_unref(buffer); // the URB keeps it resolved
    auto* buf = reinterpret_cast<std::uint8_t*>(u.buffer);
    const auto now = TClock::now();
    u.status = 0;
    u.actual_length = 0;
    if (u.type == USBDEVFS_URB_TYPE_CONTROL) {
        Control(C, buf, u.buffer_length, u.actual_length);
        S.Done.push_back({Urb, now, false});
    } else if (u.endpoint & 0x80) {
        S.Flying.push_back({Urb, now, true});
    } else {
        std::uint32_t take = static_cast<std::uint32_t>(u.buffer_length);
        bool unplug = false;
        // Only bulk OUT submissions count down: with Left 2, the second write after FailWrite
        // keeps just Accepted bytes and fails, then the fault is cleared.
        if (C.WriteFault && --C.WriteFault->Left == 0) {
            take = std::min(take, C.WriteFault->Accepted);
            u.status = C.WriteFault->Unplug ? -ESHUTDOWN : -EPIPE;
            unplug = C.WriteFault->Unplug;
            C.WriteFault.reset();
        }
        C.Received.insert(C.Received.end(), buf, buf + take);
        std::uint32_t taken = 0;
        // The instrument gets only the accepted bytes; a single read of up to 64 bytes collects
        // its answer, each byte stamped ready at now plus AnswerDelay.
        C.Instrument->Write(buf, take, taken);
        std::uint8_t answer[PacketSize];
        std::uint32_t got = 0;
        C.Instrument->Read(answer, sizeof answer, got);
        for (std::uint32_t i = 0; i < got; ++i) {
            C.Rx.push_back({answer[i], now + C.AnswerDelay});
        }
        u.actual_length = static_cast<int>(take);
        S.Done.push_back({Urb, now, false});
        if (unplug) {
            S.Gone = true;
        }
    }
    umockdev_ioctl_client_complete(Client, 0, 0);
}

// Buf begins with the 8-byte setup packet, which holds little-endian value, index and length, and
// the data follows it; room is the smaller of the requested length and the buffer space after the
// setup.
void TQvEmulatedFtdi::TState::Control(TChipState& C, std::uint8_t* Buf, int Length, int& Actual) {
    const std::uint8_t type = Buf[0], request = Buf[1];
    const int value = Buf[2] | Buf[3] << 8, index = Buf[4] | Buf[5] << 8;
    std::uint8_t* data = Buf + 8;
    const int room = std::min(Length - 8, Buf[6] | Buf[7] << 8);
    // Copies at most room bytes and sets Actual to the count.
    auto answer = [&](const std::vector<std::uint8_t>& Bytes) {
        Actual = std::min(room, static_cast<int>(Bytes.size()));
        std::memcpy(data, Bytes.data(), static_cast<std::size_t>(Actual));
    };
    char line[64];
    if (type == 0x80 && request == 6) { // GET_DESCRIPTOR
        const int kind = value >> 8, i = value & 0xFF;
        if (kind == 1 || kind == 2) {
            answer(Descriptors(C.Config, kind == 1));
        } else if (kind == 3) {
            const std::string* texts[] = {&C.Config.Manufacturer, &C.Config.Description,
                                          &C.Config.Serial};
            // Index 0 gets a fixed four-byte descriptor; indexes 1 to 3 give the manufacturer,
            // description and serial, and any higher index an empty string descriptor.
            answer(i == 0 ? std::vector<std::uint8_t>{4, 3, 0x09, 0x04}
                          : StringDescriptor(i <= 3 ? *texts[i - 1] : std::string()));
        }
        return;
    }
    if (type == 0xC0) {
        if (request == SioGetLatency) {
            answer({static_cast<std::uint8_t>(C.LatencyMs)});
        } else {
            // Any other vendor IN request reads as zeros filling room; every vendor IN request is
            // logged.
            answer(std::vector<std::uint8_t>(static_cast<std::size_t>(room), 0));
        }
        std::snprintf(line, sizeof line, "in %d 0x%04x 0x%04x", request, value, index);
        C.Requests.push_back(line);
        return;
    }
    // Only vendor OUT requests change state; any other type completes with no data and no log
    // entry.
    if (type != 0x40) {
        return;
    }
    if (request == SioReset) {
        // The chip's own view: 1 empties what the host sent, 2 what waits for the host.
        static const char* const what[] = {"reset", "purge tx", "purge rx"};
        // value names one of the first three entries; anything above 2 is logged as unknown.
        C.Requests.push_back(value <= 2 ? what[value] : "reset ?");
        if (value == 0 || value == 2) {
            // Only what has reached the chip's buffer goes; the instrument may still be sending.
            const auto now = TClock::now();
            while (!C.Rx.empty() && C.Rx.front().Ready <= now) {
                C.Rx.pop_front();
            }
        }
    } else if (request == SioSetLatency) {
        // Only the low byte counts and 0 becomes 1 ms, but the log keeps the byte as sent: value 0
        // logs latency 0 while LatencyMs is 1.
        C.LatencyMs = std::max(1, value & 0xFF);
        C.Requests.push_back("latency " + std::to_string(value & 0xFF));
    } else if (request == SioSetBaudRate) {
        std::snprintf(line, sizeof line, "baud 0x%04x 0x%04x", value, index);
        C.Requests.push_back(line);
    } else {
        std::snprintf(line, sizeof line, "out %d 0x%04x 0x%04x", request, value, index);
        C.Requests.push_back(line);
    }
}

// The chip sends when its latency timer runs out: what waits, after the status bytes of each
// packet, or the status bytes alone. A packet shorter than 64 bytes ends the transfer.
void TQvEmulatedFtdi::TState::FillIn(TChipState& C, usbdevfs_urb& Urb, TClock::time_point Now) {
    auto* buf = reinterpret_cast<std::uint8_t*>(Urb.buffer);
    int at = 0;
    for (;;) {
        // Stops when there is no room for another status pair, so a 1-byte buffer gets
        // actual_length 0.
        if (at + 2 > Urb.buffer_length) {
            break;
        }
        buf[at++] = ModemStatus[0];
        buf[at++] = ModemStatus[1];
        int inPacket = 0;
        // A full packet is 64 bytes, two of them status, which leaves 62 data bytes; with Split,
        // one.
        const int most = C.Split ? 1 : PacketSize - 2;
        while (inPacket < most && at < Urb.buffer_length && !C.Rx.empty() &&
               C.Rx.front().Ready <= Now) {
            buf[at++] = C.Rx.front().Value;
            C.Rx.pop_front();
            ++inPacket;
        }
        // The transfer continues into another packet only after a full 62 data bytes. With 100
        // ready bytes and a 128-byte buffer, this gives 2+62, then 2+38, for an actual_length of
        // 104. Bytes not yet ready are left for a later transfer.
        if (inPacket < PacketSize - 2) {
            break;
        }
    }
    Urb.actual_length = at;
    Urb.status = 0;
}

// Gives back one URB per call. Cancelled URBs come first, with ENOENT. Next, flying IN transfers
// whose latency has run out are filled and moved to Done; once the session is gone, all of them
// move with ESHUTDOWN. With nothing to give, the call fails with EAGAIN, or ENODEV after unplug;
// blocking and non-blocking reaps behave the same.
void TQvEmulatedFtdi::TState::Reap(TSession& S, TChipState& C, UMockdevIoctlClient* Client) {
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(Client);
    const auto now = TClock::now();
    auto give = [&](TSession::TUrb U) {
        // Writes the URB's address into the caller's pointer argument, completes the ioctl, then
        // drops the reference the queue held.
        UMockdevIoctlData* ptr = umockdev_ioctl_data_resolve(arg, 0, sizeof(gpointer), nullptr);
        umockdev_ioctl_data_set_ptr(ptr, 0, U.Data);
        g_object_unref(ptr);
        umockdev_ioctl_client_complete(Client, 0, 0);
        g_object_unref(U.Data);
    };
    if (!S.Discard.empty()) {
        TSession::TUrb u = S.Discard.front();
        S.Discard.pop_front();
        reinterpret_cast<usbdevfs_urb*>(u.Data->data)->status = -ENOENT;
        give(u);
        return;
    }
    if (S.Gone) {
        for (auto& u : S.Flying) {
            reinterpret_cast<usbdevfs_urb*>(u.Data->data)->status = -ESHUTDOWN;
            S.Done.push_back(u);
        }
        S.Flying.clear();
    } else {
        for (auto it = S.Flying.begin(); it != S.Flying.end();) {
            // With the default 16 ms, a transfer submitted 10 ms ago stays flying; at 16 ms it is
            // filled with whatever is ready, which may be just the status bytes.
            if (now - it->Submitted >= std::chrono::milliseconds(C.LatencyMs)) {
                FillIn(C, *reinterpret_cast<usbdevfs_urb*>(it->Data->data), now);
                S.Done.push_back(*it);
                it = S.Flying.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (!S.Done.empty()) {
        TSession::TUrb u = S.Done.front();
        S.Done.pop_front();
        give(u);
        return;
    }
    umockdev_ioctl_client_complete(Client, -1, S.Gone ? ENODEV : EAGAIN);
}

// Runs Fn under the shared lock, so Fn must not call any method of this object that takes the
// lock.
void TQvEmulatedFtdi::WithInstrument(int Chip,
                                     const std::function<void(TQvVirtualInstrument&)>& Fn) {
    std::lock_guard lock(F->Lock);
    Fn(*F->Chips[Chip]->Instrument);
}

std::vector<std::uint8_t> TQvEmulatedFtdi::Received(int Chip) const {
    std::lock_guard lock(F->Lock);
    return F->Chips[Chip]->Received;
}

void TQvEmulatedFtdi::ClearReceived(int Chip) {
    std::lock_guard lock(F->Lock);
    F->Chips[Chip]->Received.clear();
}

std::vector<std::string> TQvEmulatedFtdi::Requests(int Chip) const {
    std::lock_guard lock(F->Lock);
    return F->Chips[Chip]->Requests;
}

void TQvEmulatedFtdi::ClearRequests(int Chip) {
    std::lock_guard lock(F->Lock);
    F->Chips[Chip]->Requests.clear();
}

int TQvEmulatedFtdi::LatencyMs(int Chip) const {
    std::lock_guard lock(F->Lock);
    return F->Chips[Chip]->LatencyMs;
}

void TQvEmulatedFtdi::SetAnswerDelay(int Chip, std::chrono::milliseconds Delay) {
    std::lock_guard lock(F->Lock);
    F->Chips[Chip]->AnswerDelay = Delay;
}

void TQvEmulatedFtdi::SetSplitAnswers(int Chip, bool Split) {
    std::lock_guard lock(F->Lock);
    F->Chips[Chip]->Split = Split;
}

// N counts bulk OUT submissions from now on: 1 fails the next one. A value of 0 or less never
// reaches zero through the decrement and so never fires.
void TQvEmulatedFtdi::FailWrite(int Chip, int N, std::uint32_t Accepted, bool Unplug) {
    std::lock_guard lock(F->Lock);
    F->Chips[Chip]->WriteFault = TChipState::TWriteFault{N, Accepted, Unplug};
}

// Marks the session gone and clears SysPath under the lock, so a second Unplug returns early; the
// remove uevent and the device removal run after the lock is released.
void TQvEmulatedFtdi::Unplug(int Chip) {
    std::string sysPath;
    {
        std::lock_guard lock(F->Lock);
        TSession& s = *F->Chips[Chip]->Session;
        if (s.SysPath.empty()) {
            return;
        }
        s.Gone = true;
        sysPath = s.SysPath;
        s.SysPath.clear();
    }
    umockdev_testbed_uevent(F->Testbed, sysPath.c_str(), "remove");
    umockdev_testbed_remove_device(F->Testbed, sysPath.c_str());
}

// Pulls the current session first. It then gives the chip a fresh instrument, an empty answer
// queue, 16 ms latency and the driver its Busy flag implies, and Plug makes a new node. Received,
// Requests, AnswerDelay, Split and any pending WriteFault carry over.
void TQvEmulatedFtdi::PlugIn(int Chip) {
    Unplug(Chip);
    {
        std::lock_guard lock(F->Lock);
        TChipState& c = *F->Chips[Chip];
        c.Instrument = std::make_shared<TQvVirtualInstrument>();
        c.Instrument->Open();
        c.Rx.clear();
        c.LatencyMs = 16;
        c.Driver = c.Config.Busy ? "usbfs" : "ftdi_sio";
    }
    F->Plug(Chip);
}

// Reflects only the current session: after Unplug or an unplugging write fault it stays false
// until PlugIn.
bool TQvEmulatedFtdi::PluggedIn(int Chip) const {
    std::lock_guard lock(F->Lock);
    return !F->Chips[Chip]->Session->Gone;
}

/*
 * Builds the generator's link from the request, and later opens it with a failure message. Faults
 * are armed on the virtual instrument as soon as its link exists. With tracing, the link is
 * wrapped so each outgoing write is printed, followed by the lines a decoding instrument produced
 * from it since the previous write.
 */
#include "QvCtlDevice.h"

#include "QvCtlTexts.h"
#include "QvDevice.h"
#include "QvGen4.h"
#include "QvTraceLink.h"
#include "QvVirtualInstrument.h"

#include <ostream>

namespace {

// Faults are armed in the order given; write-error and short-write both aim at write N, the latter
// with status FT_OK and only f.Bytes delivered.
void ArmFaults(TQvVirtualInstrument& Instr, const std::vector<TQvCtlFault>& Faults) {
    for (const TQvCtlFault& f : Faults) {
        switch (f.Kind) {
        case TQvCtlFaultKind::NoDevice:
            Instr.FailOpen();
            break;
        case TQvCtlFaultKind::WriteError:
            Instr.FailWrite(f.N, FT_IO_ERROR);
            break;
        case TQvCtlFaultKind::ShortWrite:
            Instr.FailWrite(f.N, FT_OK, f.Bytes);
            break;
        case TQvCtlFaultKind::SilentReads:
            Instr.SilenceReads(true);
            break;
        case TQvCtlFaultKind::PullOut:
            Instr.PullOutAfterFrames(f.N);
            break;
        case TQvCtlFaultKind::Noise:
            Instr.GarbleWrite(f.N);
            break;
        }
    }
}

} // namespace

TQvCtlDevice QvCtlMakeDevice(const TQvCtlRequest& Req, std::ostream& Out) {
    TQvCtlDevice device;
    device.Link = MakeDeviceLink(Req.Device, Req.Usb);
    device.PacesFrames = QvDeviceRow(Req.Device).PacesFrames;
    if (const auto* virtualLink = dynamic_cast<const TQvVirtualLink*>(device.Link.get())) {
        device.Virtual = virtualLink->Instrument();
        ArmFaults(*device.Virtual, Req.Faults);
    }
    if (!Req.Trace) {
        return device;
    }
    std::shared_ptr<TQvVirtualInstrument> decoder = device.Virtual;
    // For a real device nothing else decodes the bytes, so a fresh, opened virtual instrument sees
    // them only because the trace feeds each write into it; the virtual device decodes its own.
    const bool feed = !decoder;
    if (feed) {
        decoder = std::make_shared<TQvVirtualInstrument>();
        decoder->Open();
    }
    // Printed as the bytes go out, so the trace is complete up to a failure.
    auto print = [&Out, decoder, feed, next = std::uint64_t{0}](const std::uint8_t* Data,
                                                                std::uint32_t Count) mutable {
        if (feed) {
            std::uint32_t taken = 0;
            decoder->Write(Data, Count, taken);
        }
        Out << QvHexLine(Data, Count) << '\n';
        for (const auto& line : decoder->MonitorText(next)) {
            Out << line << '\n';
        }
        // next moves past the lines already printed, so each write shows only what it added to the
        // monitor.
        next = decoder->NextMonitorSeq();
        Out.flush();
    };
    device.Link = std::make_unique<TQvTraceLink>(std::move(device.Link), std::move(print));
    return device;
}

bool QvCtlOpenDevice(TQvGen4& Gen, std::ostream& Err) {
    Gen.SetActive(true); // AutoUpdate is off: this only opens the link
    if (Gen.Active()) {
        return true;
    }
    Err << "qvgen4ctl: "
        << QvCtlText(QvCtlTexts::CannotOpen, {std::to_string(Gen.Status())}).Shown();
    // The same words the program shows under its connection message.
    if (const TQvText why = Gen.Link()->LastError(); !why.Empty()) {
        Err << ": " << why.Shown();
    }
    Err << '\n';
    return false;
}

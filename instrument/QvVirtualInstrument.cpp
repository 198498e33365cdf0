// The device's link side, its faults and its protocol log.
#include "QvVirtualInstrument.h"

#include "QvHexLine.h"
#include "QvInstrumentTexts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Phase is zero at t = 0; e.g. Hz 1000 at t = 0.25 ms gives Amplitude × sin(π/2) = Amplitude.
TQvInputSignal QvSineInput(double Hz, double Amplitude) {
    return
        [Hz, Amplitude](double t) { return Amplitude * std::sin(2 * std::numbers::pi * Hz * t); };
}

TQvInputSignal QvConstantInput(double Level) {
    return [Level](double) { return Level; };
}

namespace {

// Builds "channel | message |", then the hex of the kept bytes; when the frame had more bytes than
// were kept, a note with the true count follows, e.g. a 40-byte block keeps 16 in Raw, and 40 > 16
// adds the note.
TQvText LineText(const TQvMonitorLine& Line) {
    TQvText s = Line.Channel + " | ";
    s += Line.Message;
    s += " |";
    if (!Line.Raw.empty()) {
        s += ' ' + QvHexLine(Line.Raw.data(), Line.Raw.size());
    }
    if (Line.RawSize > Line.Raw.size()) {
        s += TQvText("QvInstrument", QvInstrumentText::MoreBytes, {std::to_string(Line.RawSize)});
    }
    return s;
}

} // namespace

// ToString uses the source text of the message, ShownString the language the host chose.
std::string TQvMonitorLine::ToString() const {
    return LineText(*this).Source();
}

std::string TQvMonitorLine::ShownString() const {
    return LineText(*this).Shown();
}

// Each input starts as a 1 kHz sine of amplitude 1.0, full scale.
TQvVirtualInstrument::TQvVirtualInstrument()
    : FInput1(QvSineInput(1000)), FInput2(QvSineInput(1000)), FAdcInput(QvSineInput(1000)) {}

// Only registers, queued answer bytes and the last-controlled output are reset; parser position,
// counters, monitor and faults stay.
void TQvVirtualInstrument::PowerOn() {
    FState = TQvInstrumentState{};
    FAnswer.clear();
    FLastControlled.reset();
}

double TQvVirtualInstrument::ReferenceMHz() const {
    // FExtRefMHz counts only while the state says the external reference is in use.
    return FState.ExternalReference ? FExtRefMHz : TQvInstrumentState::BUILTIN_REF_MHZ;
}

double TQvVirtualInstrument::GeneratorClockMHz() const {
    // E.g. a 25 MHz reference and multiplier 4 give 100 MHz.
    return ReferenceMHz() * FState.Multiplier;
}

void TQvVirtualInstrument::SetInput1(TQvInputSignal Signal) {
    FInput1 = std::move(Signal);
}
void TQvVirtualInstrument::SetInput2(TQvInputSignal Signal) {
    FInput2 = std::move(Signal);
}
void TQvVirtualInstrument::SetAdcInput(TQvInputSignal Signal) {
    FAdcInput = std::move(Signal);
}

// --- Link side ---

FT_STATUS TQvVirtualInstrument::Open() {
    // Being pulled out is checked before the injected open fault, so a pulled device reports
    // not-found even while FailOpen is set.
    if (FPulled) {
        return FT_DEVICE_NOT_FOUND;
    }
    if (FOpenFault) {
        return *FOpenFault;
    }
    FOpen = true;
    // A new session starts on a frame boundary; what an earlier one left unfinished is lost.
    const std::uint64_t offset = FParser.Offset();
    if (auto lost = FParser.Discard(); !lost.empty()) {
        ProtocolError(offset - lost.size(), "—",
                      TQvText("QvInstrument", QvInstrumentText::CutShort), std::move(lost));
    }
    return FT_OK;
}

FT_STATUS TQvVirtualInstrument::Close() {
    FOpen = false;
    return FT_OK;
}

FT_STATUS TQvVirtualInstrument::Write(const std::uint8_t* Data, std::uint32_t Count,
                                      std::uint32_t& Written) {
    // Zeroed first so every early return reports no bytes taken.
    Written = 0;
    if (!FOpen) {
        return FT_INVALID_HANDLE;
    }
    if (FPulled) {
        return FT_IO_ERROR;
    }
    FT_STATUS status = FT_OK;
    std::uint32_t deliver = Count;
    bool garble = false;
    // Each pending fault counts down once per write that gets past the open and pulled checks;
    // those reaching zero fire and are removed. FailWrite(2) fires on the second such write. When
    // two status faults fire together, the later one in the list wins.
    for (auto it = FWriteFaults.begin(); it != FWriteFaults.end();) {
        if (--it->Left == 0) {
            if (it->Garble) {
                garble = true;
            } else {
                status = it->Status;
                // Delivered can only shorten the write: Count 10 with Delivered 4 feeds 4 bytes,
                // and Delivered 50 feeds 10.
                deliver = std::min(Count, it->Delivered);
            }
            it = FWriteFaults.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<std::uint8_t> noisy;
    // The bytes are copied so the caller's buffer stays unchanged; an empty delivery has nothing
    // to garble.
    if (garble && deliver > 0) {
        noisy.assign(Data, Data + deliver);
        noisy[0] = NOISE_CODE;
        Data = noisy.data();
    }
    // Each complete frame or block goes to Take; a false return stops the feed, so taken counts
    // the bytes up to and including that frame.
    const std::size_t taken =
        FParser.Feed(Data, deliver, [this](const TQvStreamItem& Item) { return Take(Item); });
    Written = static_cast<std::uint32_t>(taken);
    if (taken < deliver) {
        return FT_IO_ERROR; // pulled out in the middle of the write
    }
    return status;
}

FT_STATUS TQvVirtualInstrument::Read(std::uint8_t* Data, std::uint32_t Count,
                                     std::uint32_t& Received) {
    Received = 0;
    if (!FOpen) {
        return FT_INVALID_HANDLE;
    }
    // Queued answers are dropped too, so they are not read once reads are allowed again.
    if (FPulled || FSilent) {
        FAnswer.clear();
        return FT_IO_ERROR; // the read timed out
    }
    // Bytes leave in the order queued; e.g. 4 queued and Count 6 gives Received 4 and FT_IO_ERROR,
    // while with Count 2 the other 2 stay for the next read.
    while (Received < Count && !FAnswer.empty()) {
        Data[Received++] = FAnswer.front();
        FAnswer.pop_front();
    }
    // Fewer bytes than asked for means the rest never came: a timed-out read, as on USB.
    return Received == Count ? FT_OK : FT_IO_ERROR;
}

// Blocks never count toward the pull countdown; the frame that ends it is still applied before
// false stops the feed.
bool TQvVirtualInstrument::Take(const TQvStreamItem& Item) {
    if (Item.Kind == TQvStreamItem::Block) {
        ++FBlocks;
        ApplyBlock(Item);
        return true;
    }
    ++FFrames;
    ApplyFrame(Item);
    if (FFramesToPull && --*FFramesToPull == 0) {
        FFramesToPull.reset();
        FPulled = true;
        return false;
    }
    return true;
}

// --- Faults ---

void TQvVirtualInstrument::FailWrite(std::uint32_t N, FT_STATUS Status, std::uint32_t Delivered) {
    // N of 0 means the next write.
    if (N == 0) {
        N = 1;
    }
    FWriteFaults.push_back({N, Status, Delivered});
}

void TQvVirtualInstrument::GarbleWrite(std::uint32_t N) {
    FWriteFaults.push_back({N == 0 ? 1 : N, FT_OK, 0, true});
}

void TQvVirtualInstrument::PullOutAfterFrames(std::uint32_t N) {
    // N of 0 pulls the device out at once; otherwise Take counts frames down to zero.
    if (N == 0) {
        FPulled = true;
        FFramesToPull.reset();
    } else {
        FFramesToPull = N;
    }
}

void TQvVirtualInstrument::PlugIn() {
    // Only a pulled device is plugged in; it loses its handle, its unfinished bytes and its state,
    // so the host must Open again.
    if (!FPulled) {
        return;
    }
    FPulled = false;
    FOpen = false; // the old handle died with the device
    // Unlike Open, this discard logs no protocol error.
    FParser.Discard();
    PowerOn();
}

void TQvVirtualInstrument::ClearFaults() {
    FOpenFault.reset();
    FWriteFaults.clear();
    FSilent = false;
    FFramesToPull.reset();
    // A pulled device comes back too, at power-on and closed.
    PlugIn();
}

// --- Monitor ---

void TQvVirtualInstrument::Log(std::string Channel, TQvText Text, const std::uint8_t* Raw,
                               std::size_t Size, bool Error) {
    TQvMonitorLine line;
    // Seq keeps rising across ClearMonitor and trimming, so MonitorText(From) stays meaningful.
    line.Seq = FNextSeq++;
    line.Channel = std::move(Channel);
    line.Text = Text.Source();
    line.Message = std::move(Text);
    line.Raw.assign(Raw, Raw + std::min(Size, TQvMonitorLine::RAW_SHOWN));
    line.RawSize = Size;
    line.Error = Error;
    FMonitor.push_back(std::move(line));
    // Beyond MONITOR_KEEP lines the oldest is dropped.
    if (FMonitor.size() > MONITOR_KEEP) {
        FMonitor.pop_front();
    }
    if (OnMonitorLine) {
        // The callback sees the line just stored.
        OnMonitorLine(FMonitor.back());
    }
}

void TQvVirtualInstrument::ProtocolError(std::uint64_t Offset, std::string Channel, TQvText Reason,
                                         std::vector<std::uint8_t> Bytes) {
    // FErrorCount counts every error ever recorded; FErrors keeps only the last ERRORS_KEEP.
    ++FErrorCount;
    // Logged before the bytes are trimmed, so the monitor line gets the full byte count.
    Log(std::move(Channel), TQvText("QvInstrument", QvInstrumentText::ProtocolError, {Reason}),
        Bytes.data(), Bytes.size(), true);
    const std::size_t size = Bytes.size();
    Bytes.resize(std::min(size, TQvProtocolError::BYTES_KEPT));
    // Reason.Source() is evaluated before Reason is moved, since a braced list is evaluated left
    // to right.
    FErrors.push_back({Offset, Reason.Source(), std::move(Reason), std::move(Bytes), size});
    if (FErrors.size() > ERRORS_KEEP) {
        FErrors.pop_front();
    }
}

std::vector<std::string> TQvVirtualInstrument::MonitorText(std::uint64_t From) const {
    std::vector<std::string> out;
    for (const auto& line : FMonitor) {
        // Lines are stored in Seq order, so this keeps a contiguous tail.
        if (line.Seq >= From) {
            out.push_back(line.ShownString());
        }
    }
    return out;
}

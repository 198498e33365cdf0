/*
 * Records writes and answers reads from a queue, with faults set beforehand. Each status passes
 * through Note, which words a failure for LastError. Open and Close count every call. Open sets
 * the open flag from its set status, while Close clears it only when its set status is FT_OK.
 */
#include "QvRecordingLink.h"

#include <algorithm>

// An FT_OK status leaves LastError as it was, so an earlier fault's text stays readable.
FT_STATUS TQvRecordingLink::Note(const char* Operation, FT_STATUS Status) {
    if (Status != FT_OK) {
        FLastError =
            std::string("injected fault: ") + Operation + " returned " + QvFtStatusName(Status);
    }
    return Status;
}

FT_STATUS TQvRecordingLink::Open() {
    ++FOpenCount;
    FOpen = FOpenStatus == FT_OK;
    return Note("Open", FOpenStatus);
}

FT_STATUS TQvRecordingLink::Close() {
    ++FCloseCount;
    if (FCloseStatus == FT_OK) {
        FOpen = false;
    }
    return Note("Close", FCloseStatus);
}

FT_STATUS TQvRecordingLink::Write(const std::uint8_t* Data, std::uint32_t Count,
                                  std::uint32_t& Written) {
    // The index counts every write call, failed ones too, so FailWrite(2, …) strikes the third
    // call.
    const std::size_t index = FWriteCalls++;
    FT_STATUS status = FT_OK;
    Written = Count;
    // If several faults name the same index, the last one added wins. Written never exceeds Count:
    // FailWrite(0, FT_OK, 3) on a 10-byte write records 3 bytes, returns FT_OK and sets a
    // short-write message.
    for (const auto& fault : FWriteFaults) {
        if (fault.Index == index) {
            status = fault.Status;
            Written = std::min(Count, fault.Written.value_or(Count));
        }
    }
    // Only the bytes taken are recorded, as a device would have sent them.
    FWrites.emplace_back(Data, Data + Written);
    if (status == FT_OK && Written < Count) {
        FLastError = "injected fault: Write took " + std::to_string(Written) + " of " +
                     std::to_string(Count) + " bytes";
    }
    return Note("Write", status);
}

FT_STATUS TQvRecordingLink::Read(std::uint8_t* Data, std::uint32_t Count, std::uint32_t& Received) {
    Received = 0;
    // A set read status returns at once and leaves the queue untouched.
    if (FReadStatus != FT_OK) {
        return Note("Read", FReadStatus);
    }
    // Running out of queued bytes still returns FT_OK, with Received short.
    while (Received < Count && !FReadQueue.empty()) {
        Data[Received++] = FReadQueue.front();
        FReadQueue.pop_front();
    }
    return FT_OK;
}

void TQvRecordingLink::QueueRead(const std::vector<std::uint8_t>& Bytes) {
    FReadQueue.insert(FReadQueue.end(), Bytes.begin(), Bytes.end());
}

void TQvRecordingLink::FailWrite(std::size_t N, FT_STATUS Status,
                                 std::optional<std::uint32_t> Written) {
    FWriteFaults.push_back({N, Status, Written});
}

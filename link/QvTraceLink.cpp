/*
 * Passes every call to the inner link and, after each write, shows the observer only the bytes the
 * inner link reported as taken.
 */
#include "QvTraceLink.h"

TQvTraceLink::TQvTraceLink(std::unique_ptr<TQvGen4Link> Inner, TObserver Observer)
    : FInner(std::move(Inner)), FObserver(std::move(Observer)) {}

FT_STATUS TQvTraceLink::Write(const std::uint8_t* Data, std::uint32_t Count,
                              std::uint32_t& Written) {
    Written = 0;
    const FT_STATUS status = FInner->Write(Data, Count, Written);
    if (Written > 0 && FObserver) {
        FObserver(Data, Written);
    }
    return status;
}

#include "QvFtdiLink.h"

#include "QvFtdiCalls.h"

#include <ftdi.h>

#include <chrono>

const TQvFtdiCalls& TQvFtdiCalls::Library() {
    static const TQvFtdiCalls calls{
        .New = ftdi_new,
        .Free = ftdi_free,
        .UsbFindAll = ftdi_usb_find_all,
        .ListFree = ftdi_list_free,
        .UsbOpenDev = ftdi_usb_open_dev,
        .SetBaudrate = ftdi_set_baudrate,
        .SetLatencyTimer = ftdi_set_latency_timer,
        .UsbClose = ftdi_usb_close,
        .WriteData = ftdi_write_data,
        .ReadData = ftdi_read_data,
        .GetErrorString = ftdi_get_error_string,
        .Now = [] { return std::chrono::steady_clock::now(); },
    };
    return calls;
}

void TQvFtdiLink::TFtdiFree::operator()(ftdi_context* Ctx) const {
    Calls->Free(Ctx);
}

TQvFtdiLink::TQvFtdiLink() : TQvFtdiLink(TSettings{}) {}

TQvFtdiLink::TQvFtdiLink(TSettings Settings) : TQvFtdiLink(Settings, TQvFtdiCalls::Library()) {}

TQvFtdiLink::TQvFtdiLink(TSettings Settings, const TQvFtdiCalls& Calls)
    : FSettings(Settings), FCalls(&Calls), FCtx(nullptr, TFtdiFree{&Calls}) {}

TQvFtdiLink::~TQvFtdiLink() {
    Close();
}

FT_STATUS TQvFtdiLink::Fail(FT_STATUS Status) {
    // libftdi leaves its error text unset when nothing failed inside it (no device found); the
    // operator still gets a reason.
    const char* text = FCtx ? FCalls->GetErrorString(FCtx.get()) : "libftdi context unavailable";
    FLastError =
        text ? text
             : (Status == FT_DEVICE_NOT_FOUND ? "no FTDI device found" : QvFtStatusName(Status));
    return Status;
}

FT_STATUS TQvFtdiLink::Open() {
    if (FOpen) {
        return FT_OK;
    }
    FCtx.reset(FCalls->New());
    if (!FCtx) {
        return Fail(FT_INSUFFICIENT_RESOURCES);
    }
    ftdi_device_list* list = nullptr;
    // Vendor and product 0: every FTDI chip libftdi knows; the first one found is device 0.
    const int found = FCalls->UsbFindAll(FCtx.get(), &list, 0, 0);
    if (found <= 0 || !list) {
        FCalls->ListFree(&list);
        const FT_STATUS status = Fail(FT_DEVICE_NOT_FOUND);
        FCtx.reset();
        return status;
    }
    const int opened = FCalls->UsbOpenDev(FCtx.get(), list->dev);
    FCalls->ListFree(&list);
    if (opened < 0) {
        const FT_STATUS status = Fail(FT_DEVICE_NOT_OPENED);
        FCtx.reset();
        return status;
    }
    if ((FSettings.BaudRate && FCalls->SetBaudrate(FCtx.get(), *FSettings.BaudRate) < 0) ||
        (FSettings.LatencyTimer &&
         FCalls->SetLatencyTimer(FCtx.get(), *FSettings.LatencyTimer) < 0)) {
        const FT_STATUS status = Fail(FT_IO_ERROR);
        FCalls->UsbClose(FCtx.get());
        FCtx.reset();
        return status;
    }
    // Short USB transfers so that the overall read deadline below is kept closely.
    FCtx->usb_read_timeout = 100;
    FOpen = true;
    return FT_OK;
}

FT_STATUS TQvFtdiLink::Close() {
    if (!FOpen) {
        return FCtx ? FT_OK : FT_INVALID_HANDLE;
    }
    const int rc = FCalls->UsbClose(FCtx.get());
    FOpen = false;
    const FT_STATUS status = rc < 0 ? Fail(FT_IO_ERROR) : FT_OK;
    FCtx.reset();
    return status;
}

FT_STATUS TQvFtdiLink::Write(const std::uint8_t* Data, std::uint32_t Count,
                             std::uint32_t& Written) {
    Written = 0;
    if (!FOpen) {
        FLastError = "the device is not open";
        return FT_INVALID_HANDLE;
    }
    const int rc = FCalls->WriteData(FCtx.get(), Data, static_cast<int>(Count));
    if (rc < 0) {
        return Fail(FT_IO_ERROR);
    }
    Written = static_cast<std::uint32_t>(rc);
    return FT_OK;
}

FT_STATUS TQvFtdiLink::Read(std::uint8_t* Data, std::uint32_t Count, std::uint32_t& Received) {
    Received = 0;
    if (!FOpen) {
        FLastError = "the device is not open";
        return FT_INVALID_HANDLE;
    }
    const auto deadline = FCalls->Now() + std::chrono::milliseconds(FSettings.ReadTimeoutMs);
    while (Received < Count) {
        const int rc =
            FCalls->ReadData(FCtx.get(), Data + Received, static_cast<int>(Count - Received));
        if (rc < 0) {
            return Fail(FT_IO_ERROR);
        }
        Received += static_cast<std::uint32_t>(rc);
        if (Received < Count && FCalls->Now() >= deadline) {
            FLastError = "read timed out";
            return FT_IO_ERROR;
        }
    }
    return FT_OK;
}

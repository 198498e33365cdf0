#include "QvFtdiLink.h"

#include "QvFtdiCalls.h"
#include "QvLinkTexts.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

TQvUsbChip IdentifyChip(ftdi_context* Ctx, libusb_device* Dev) {
    TQvUsbChip chip;
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(Dev, &d) == 0) {
        chip.Vendor = d.idVendor;
        chip.Product = d.idProduct;
    }
    std::uint8_t ports[8];
    const int hops = libusb_get_port_numbers(Dev, ports, sizeof ports);
    chip.BusPath = std::to_string(libusb_get_bus_number(Dev));
    for (int i = 0; i < hops; ++i) {
        chip.BusPath += (i == 0 ? '-' : '.') + std::to_string(ports[i]);
    }
    char manufacturer[128] = "", description[128] = "", serial[128] = "";
    ftdi_usb_get_strings2(Ctx, Dev, manufacturer, sizeof manufacturer, description,
                          sizeof description, serial, sizeof serial);
    chip.Manufacturer = manufacturer;
    chip.Description = description;
    chip.Serial = serial;
    // The kernel's serial driver is ours to detach; an interface claimed by a program is not.
    libusb_device_handle* handle = nullptr;
    if (libusb_open(Dev, &handle) == 0) {
        if (libusb_kernel_driver_active(handle, 0) != 1) {
            const int rc = libusb_claim_interface(handle, 0);
            chip.Busy = rc == LIBUSB_ERROR_BUSY;
            if (rc == 0) {
                libusb_release_interface(handle, 0);
            }
        }
        libusb_close(handle);
    }
    return chip;
}

} // namespace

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
        .TciFlush = ftdi_tciflush,
        .ReadData = ftdi_read_data,
        .GetErrorString = ftdi_get_error_string,
        .BulkWrite =
            [](ftdi_context* Ctx, const unsigned char* Buf, int Size, int& Transferred) {
                Transferred = 0;
                return libusb_bulk_transfer(Ctx->usb_dev, static_cast<unsigned char>(Ctx->in_ep),
                                            const_cast<unsigned char*>(Buf), Size, &Transferred,
                                            Ctx->usb_write_timeout);
            },
        .Identify = IdentifyChip,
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
    const char* text = FCtx ? FCalls->GetErrorString(FCtx.get()) : nullptr;
    FLastError = !FCtx                           ? QvLinkSay(QvLinkText::NoContext)
                 : text                          ? TQvText(text) // libftdi's own words
                 : Status == FT_DEVICE_NOT_FOUND ? QvLinkSay(QvLinkText::NoChip)
                                                 : TQvText(QvFtStatusName(Status));
    return Status;
}

FT_STATUS TQvFtdiLink::Refuse(FT_STATUS Status, TQvText Text) {
    FLastError = std::move(Text);
    FCtx.reset();
    return Status;
}

FT_STATUS TQvFtdiLink::Open() {
    if (FOpen) {
        return FT_OK;
    }
    FCandidates.clear();
    FLateBytes = 0;
    FCtx.reset(FCalls->New());
    if (!FCtx) {
        return Fail(FT_INSUFFICIENT_RESOURCES);
    }
    ftdi_device_list* list = nullptr;
    const TQvUsbSelect& select = FSettings.Select;
    // Vendor and product 0: every FTDI chip libftdi knows.
    const int found = FCalls->UsbFindAll(FCtx.get(), &list, select.Vendor, select.Product);
    if (found < 0) {
        FCalls->ListFree(&list);
        const FT_STATUS status = Fail(FT_DEVICE_NOT_FOUND);
        FCtx.reset();
        return status;
    }
    const FT_STATUS status = OpenChip(list);
    FCalls->ListFree(&list);
    return status;
}

FT_STATUS TQvFtdiLink::OpenChip(ftdi_device_list* List) {
    const TQvUsbSelect& select = FSettings.Select;
    std::vector<std::pair<TQvUsbChip, libusb_device*>> found;
    for (ftdi_device_list* d = List; d; d = d->next) {
        TQvUsbChip chip = FCalls->Identify(FCtx.get(), d->dev);
        if (select.Matches(chip)) {
            found.emplace_back(std::move(chip), d->dev);
        }
    }
    // In the order of the bus, as `qvgen4ctl devices` lists them.
    std::stable_sort(found.begin(), found.end(), [](const auto& A, const auto& B) {
        return A.first.BusPath < B.first.BusPath;
    });
    std::vector<libusb_device*> devices;
    for (auto& [chip, dev] : found) {
        FCandidates.push_back(chip);
        devices.push_back(dev);
    }
    if (FCandidates.empty()) {
        const std::string which = select.Text();
        return Refuse(FT_DEVICE_NOT_FOUND, which.empty()
                                               ? QvLinkSay(QvLinkText::NoChip)
                                               : QvLinkSay(QvLinkText::NoChipWith, {which}));
    }
    if (FCandidates.size() > 1) {
        // A lab bench may hold other FTDI adapters: writing our frames to one of them is worse
        // than asking.
        TQvText text = QvLinkSay(QvLinkText::SeveralChips);
        for (const TQvUsbChip& chip : FCandidates) {
            text += "\n  " + chip.Line();
        }
        return Refuse(FT_DEVICE_NOT_OPENED, text);
    }
    const TQvUsbChip chip = FCandidates.front();
    if (chip.Busy) {
        return Refuse(FT_DEVICE_NOT_OPENED, QvLinkSay(QvLinkText::ChipBusy, {chip.Line()}));
    }
    FCandidates.clear();
    if (FCalls->UsbOpenDev(FCtx.get(), devices.front()) < 0) {
        const FT_STATUS status = Fail(FT_DEVICE_NOT_OPENED);
        FCtx.reset();
        return status;
    }
    if ((FSettings.BaudRate && FCalls->SetBaudrate(FCtx.get(), *FSettings.BaudRate) < 0) ||
        FCalls->SetLatencyTimer(FCtx.get(), FSettings.LatencyTimer) < 0) {
        const FT_STATUS status = Fail(FT_IO_ERROR);
        FCalls->UsbClose(FCtx.get());
        FCtx.reset();
        return status;
    }
    FOpen = true;
    return FT_OK;
}

FT_STATUS TQvFtdiLink::Close() {
    if (!FOpen) {
        return FCtx ? FT_OK : FT_INVALID_HANDLE;
    }
    // libftdi closes the USB handle even when releasing the interface fails, as it does for a
    // chip that has been pulled out. The port is closed then; reporting a failure would keep the
    // model "connected" to nothing, and it could never connect again.
    FCalls->UsbClose(FCtx.get());
    FOpen = false;
    FCtx.reset();
    return FT_OK;
}

// The rest of an answer whose read gave up may still come; it must not be read as the answer to
// the next query. So it is waited for (at most one read deadline) and dropped, and whatever else
// waits in the chip is thrown away too.
void TQvFtdiLink::DropLateAnswer() {
    if (FLateBytes > 0) {
        std::uint8_t scrap[64];
        const auto deadline = FCalls->Now() + std::chrono::milliseconds(FSettings.ReadTimeoutMs);
        while (FLateBytes > 0 && FCalls->Now() < deadline) {
            const int rc =
                ReadPiece(scrap, std::min<std::uint32_t>(FLateBytes, sizeof scrap), deadline);
            if (rc < 0) {
                break;
            }
            FLateBytes -= std::min(FLateBytes, static_cast<std::uint32_t>(rc));
        }
        FLateBytes = 0;
    }
    FCalls->TciFlush(FCtx.get());
}

int TQvFtdiLink::ReadPiece(std::uint8_t* Data, std::uint32_t Count,
                           std::chrono::steady_clock::time_point Deadline) {
    // One USB transfer waits at most until the deadline. The chip answers every latency period,
    // with status bytes alone when it has nothing, so a transfer that times out means the chip
    // said nothing at all for that long; either way it is no answer yet, not an error.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - FCalls->Now()).count();
    FCtx->usb_read_timeout = static_cast<int>(std::clamp<long long>(left, 1, 60000));
    const int rc = FCalls->ReadData(FCtx.get(), Data, static_cast<int>(Count));
    return rc == LIBUSB_ERROR_TIMEOUT ? 0 : rc;
}

FT_STATUS TQvFtdiLink::Write(const std::uint8_t* Data, std::uint32_t Count,
                             std::uint32_t& Written) {
    Written = 0;
    if (!FOpen) {
        FLastError = QvLinkSay(QvLinkText::NotOpen);
        return FT_INVALID_HANDLE;
    }
    DropLateAnswer();
    int transferred = 0;
    const int rc = FCalls->BulkWrite(FCtx.get(), Data, static_cast<int>(Count), transferred);
    // What the bridge took is reported exactly, also when the transfer failed part way: the model
    // sends the rest first on the next write.
    Written = static_cast<std::uint32_t>(std::clamp(transferred, 0, static_cast<int>(Count)));
    if (rc < 0) {
        FLastError = QvLinkSay(QvLinkText::BulkWriteFailed, {libusb_error_name(rc)});
        return FT_IO_ERROR;
    }
    return FT_OK;
}

FT_STATUS TQvFtdiLink::Read(std::uint8_t* Data, std::uint32_t Count, std::uint32_t& Received) {
    Received = 0;
    if (!FOpen) {
        FLastError = QvLinkSay(QvLinkText::NotOpen);
        return FT_INVALID_HANDLE;
    }
    const auto deadline = FCalls->Now() + std::chrono::milliseconds(FSettings.ReadTimeoutMs);
    while (Received < Count) {
        const int rc = ReadPiece(Data + Received, Count - Received, deadline);
        if (rc < 0) {
            return Fail(FT_IO_ERROR);
        }
        Received += static_cast<std::uint32_t>(rc);
        if (Received < Count && FCalls->Now() >= deadline) {
            FLateBytes = Count - Received;
            FLastError = QvLinkSay(QvLinkText::ReadTimedOut);
            return FT_IO_ERROR;
        }
    }
    return FT_OK;
}

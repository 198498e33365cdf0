// What the USB link asks of the outside world: the libftdi1 and libusb calls it makes and the clock
// of its read deadline. The link's default calls the libraries and the steady clock; tests give
// fakes, so that the deadline and the error texts are checked without a device. Only link/ and its
// tests include this header.
#pragma once

#include "QvUsbChips.h"

#include <ftdi.h>
#include <libusb.h>

#include <chrono>
#include <functional>

struct TQvFtdiCalls {
    // Each mirrors the libftdi1 function of the same name.
    std::function<ftdi_context*()> New;
    std::function<void(ftdi_context*)> Free;
    std::function<int(ftdi_context*, ftdi_device_list**, int Vendor, int Product)> UsbFindAll;
    std::function<void(ftdi_device_list**)> ListFree;
    std::function<int(ftdi_context*, libusb_device*)> UsbOpenDev;
    std::function<int(ftdi_context*, int Baudrate)> SetBaudrate;
    std::function<int(ftdi_context*, unsigned char Latency)> SetLatencyTimer;
    std::function<int(ftdi_context*)> UsbClose;
    std::function<int(ftdi_context*)> TciFlush;
    std::function<int(ftdi_context*, unsigned char* Buf, int Size)> ReadData;
    std::function<const char*(ftdi_context*)> GetErrorString;
    // libusb's bulk transfer to the chip: unlike ftdi_write_data it tells how many bytes went out
    // when the transfer fails part way. Returns libusb's status (0 or negative).
    std::function<int(ftdi_context*, const unsigned char* Buf, int Size, int& Transferred)>
        BulkWrite;
    // Who a chip is: bus path, ids, strings, and whether another program holds it.
    std::function<TQvUsbChip(ftdi_context*, libusb_device*)> Identify;
    std::function<std::chrono::steady_clock::time_point()> Now;

    // The libraries themselves and std::chrono::steady_clock.
    static const TQvFtdiCalls& Library();
};

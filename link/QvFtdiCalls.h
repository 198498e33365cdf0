// What the USB link asks of the outside world: the libftdi1 calls it makes and the clock of its
// read deadline. The link's default calls the library and the steady clock; tests give fakes, so
// that the deadline and the error texts are checked without a device. Only link/ and its tests
// include this header.
#pragma once

#include <ftdi.h>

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
    std::function<int(ftdi_context*, const unsigned char* Buf, int Size)> WriteData;
    std::function<int(ftdi_context*, unsigned char* Buf, int Size)> ReadData;
    std::function<const char*(ftdi_context*)> GetErrorString;
    std::function<std::chrono::steady_clock::time_point()> Now;

    // The library itself and std::chrono::steady_clock.
    static const TQvFtdiCalls& Library();
};

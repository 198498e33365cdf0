// The device of apply, adc and serve: chosen, wrapped and opened one way for all three.
#pragma once

#include "QvCtlArgs.h"

#include <iosfwd>
#include <memory>

class TQvGen4;
class TQvGen4Link;
class TQvVirtualInstrument;

struct TQvCtlDevice {
    std::unique_ptr<TQvGen4Link> Link;             // for the generator, not open yet
    std::shared_ptr<TQvVirtualInstrument> Virtual; // the device, when it is the virtual one
    bool PacesFrames = true;                       // the device's row says so
};

// The link of --device. --fault is armed on the virtual instrument before the link opens, so that
// writes count from the first one. With --trace each write is printed to Out as it goes out, then
// the lines the instrument decodes from it: the device itself, or for a real one a second,
// virtual instrument that only decodes the same bytes.
TQvCtlDevice QvCtlMakeDevice(const TQvCtlRequest& Req, std::ostream& Out);

// Opens the generator's link with AutoUpdate off, so no cycle runs yet. On failure writes
// "cannot open the device" with the status and the link's own reason to Err.
bool QvCtlOpenDevice(TQvGen4& Gen, std::ostream& Err);

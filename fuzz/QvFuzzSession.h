#pragma once

#include "QvGen4.h"
#include "QvGen4StartValues.h"
#include "QvScpiSession.h"

// The generator the SCPI fuzz targets share: the start-up set-up with automatic update on and no
// link, so setters and queries run and no cycle reaches a device. Built once per process.
inline TQvGen4& QvFuzzGenerator() {
    static TQvGen4 gen;
    static const bool ready = [] {
        QvGen4ApplyStartValues(gen);
        gen.SetAutoUpdate(true);
        return true;
    }();
    (void)ready;
    return gen;
}

// A session's host whose state folder does not exist, so no input writes a file.
inline TQvScpiHost QvFuzzHost() {
    TQvScpiHost host;
    host.StateDir = "/nonexistent-qvgen4ctl-fuzz";
    return host;
}

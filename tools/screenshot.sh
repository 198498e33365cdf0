#!/bin/sh
# Starts the program on the virtual instrument under a virtual X display, connects, switches both
# outputs on and saves pictures of the main window: docs/screenshot.png as it starts,
# docs/screenshot-sweep.png with the sweep pages (single on channel A, synchronised on channel B),
# docs/screenshot-keying.png with the keying page (QPSK on A, BFSK on B),
# docs/screenshot-intmod.png with the internal-modulation pages (a rectangle with the duplex
# option on A, the synthesizer's memory on B), docs/screenshot-tuning.png with manual tuning on A
# and external modulation on B, docs/screenshot-options.png with the options dialog; and the window
# "Виртуальный генератор" for a modulated, a swept and a keyed output: docs/virtual-modulation.png,
# docs/virtual-sweep.png, docs/virtual-keying.png.
# Usage: tools/screenshot.sh [build-dir]   (default: build; configured there if needed)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target qvvantor_screenshot
mkdir -p "$root/docs"
# A settings file of its own, so that the pictures show the program's defaults.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/ui/qvvantor_screenshot" "$work/"
shoot() { # FILE [--page NAME]
    out=$1
    shift
    rm -f "$work/QvVantor.ini"
    xvfb-run -a -s "-screen 0 1024x768x24" \
        env QT_QPA_PLATFORM=xcb "$work/qvvantor_screenshot" "$root/docs/$out" "$@" --virtual
    echo "saved $root/docs/$out"
}
shoot screenshot.png
shoot screenshot-sweep.png --page sweep
shoot screenshot-keying.png --page keying
shoot screenshot-intmod.png --page intmod
shoot screenshot-tuning.png --page tuning
shoot screenshot-options.png --window options
shoot virtual-modulation.png --page modulation --window virtual
shoot virtual-sweep.png --page sweep --window virtual
shoot virtual-keying.png --page keying --window virtual

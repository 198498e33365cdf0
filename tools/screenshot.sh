#!/bin/sh
# Starts the program on the virtual instrument under a virtual X display, connects, switches both
# outputs on and saves pictures of the main window: docs/screenshot.png as it starts,
# docs/screenshot-sweep.png with the sweep pages (single on channel A, synchronised on channel B),
# docs/screenshot-keying.png with the keying page (QPSK on A, BFSK on B),
# docs/screenshot-intmod.png with the internal-modulation pages (a rectangle with the duplex
# option on A, the synthesizer's memory on B), docs/screenshot-tuning.png with manual tuning on A
# and external modulation on B, docs/screenshot-options.png with the options dialog; and the window
# "Виртуальный генератор" for a modulated, a swept and a keyed output: docs/virtual-modulation.png,
# docs/virtual-sweep.png, docs/virtual-keying.png. Then the same pictures of the English window,
# named with -en before .png (docs/screenshot-en.png, docs/screenshot-sweep-en.png, …).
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
# The translations are found beside the program, as qvvantor finds them.
cp -r "$build/ui/translations" "$work/"
shoot() { # LOCALE FILE [--page NAME] [--window NAME]
    locale=$1
    out=$2
    shift 2
    rm -f "$work/QvVantor.ini"
    xvfb-run -a -s "-screen 0 1024x768x24" \
        env QT_QPA_PLATFORM=xcb LC_ALL="$locale" LANG="$locale" \
        "$work/qvvantor_screenshot" "$root/docs/$out" "$@" --virtual
    echo "saved $root/docs/$out"
}
for lang in ru en; do
    if [ "$lang" = ru ]; then locale=ru_RU.UTF-8 suffix=; else locale=en_US.UTF-8 suffix=-en; fi
    shoot $locale screenshot$suffix.png
    shoot $locale screenshot-sweep$suffix.png --page sweep
    shoot $locale screenshot-keying$suffix.png --page keying
    shoot $locale screenshot-intmod$suffix.png --page intmod
    shoot $locale screenshot-tuning$suffix.png --page tuning
    shoot $locale screenshot-options$suffix.png --window options
    shoot $locale virtual-modulation$suffix.png --page modulation --window virtual
    shoot $locale virtual-sweep$suffix.png --page sweep --window virtual
    shoot $locale virtual-keying$suffix.png --page keying --window virtual
done

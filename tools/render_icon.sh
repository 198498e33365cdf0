#!/usr/bin/env bash
# Renders the program's icon (packaging/icons/qvvantor.svg) at the usual sizes of the hicolor theme.
# The PNG files are kept in the repository, so building the package needs no renderer; run this
# after changing the SVG (needs rsvg-convert, Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" packaging/icons/qvvantor.svg -o "packaging/icons/qvvantor-$size.png"
done

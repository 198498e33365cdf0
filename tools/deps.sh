#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev
      libbenchmark-dev libftdi1-dev libfontconfig-dev qt6-base-dev qt6-translations-l10n xvfb xauth
      # the translations: Qt LinguistTools for CMake, lupdate and lrelease
      qt6-tools-dev qt6-l10n-tools
      # packaging: the .deb and its checks (tools/package, tools/package_check), the manual pages
      dpkg-dev file groff-base lintian desktop-file-utils appstream bash-completion
      # the SCPI server's test with a real VISA client
      python3-pyvisa python3-pyvisa-py
      # VXI-11 and discovery: a second real client, mDNS announcement, the network namespaces
      # of the discovery tests, the service's unit check
      lxi-tools libavahi-client-dev iproute2 util-linux systemd
      # the mDNS and rpcbind tests run private daemons inside a network namespace
      avahi-daemon avahi-utils dbus rpcbind
      # the USB path's tests: an FTDI chip emulated below libusb (tests/usb)
      umockdev libumockdev-dev gir1.2-umockdev-1.0 python3-gi)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get update -qq
  # Installed, not started: a daemon started now would announce this machine on its real
  # networks (the tests start their own inside a namespace). Only where no policy says so yet.
  policy=/usr/sbin/policy-rc.d
  guard=false
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    guard=true
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" || status=$?
  $guard && $sudo rm -f "$policy"
  [ "${status:-0}" -eq 0 ] || exit "$status"
fi

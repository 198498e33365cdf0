#!/bin/sh
# The mDNS/DNS-SD announcement of `qvgen4ctl serve`, seen by avahi-browse and lxi discover -m.
# Run it through in_netns.sh: a private Avahi daemon on a private D-Bus bus answers on a veth
# pair that exists only in the namespace, so no multicast reaches the machine's own network.
#   vxi11_mdns.sh QVGEN4CTL
# Skipped (77) where the Avahi daemon is not installed, or without real root (the daemon sets the
# owner of its run-time folder).
set -eu
bin="$1"
[ "$(id -u)" -eq 0 ] && [ "$(cat /proc/self/uid_map | awk '{print $3}')" -gt 1 ] ||
  { echo "skipped: the Avahi daemon needs real root"; exit 77; }
for tool in avahi-daemon avahi-browse dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
dir="$(mktemp -d)"
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; for f in "$dir"/*.log; do echo "--- $f"; cat "$f"; done; exit 1; }

# The daemon's run-time folder (its pid file), private to this mount namespace.
mount -t tmpfs tmpfs /run
mkdir -p /run/avahi-daemon

ip link add qvm0 type veth peer name qvm1
ip addr add 10.213.9.1/24 dev qvm0
ip addr add 10.213.9.2/24 dev qvm1
ip link set qvm0 up
ip link set qvm1 up

cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile >"$dir/dbus.log" 2>&1 &
pids="$pids $!"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/bus"
for _ in $(seq 50); do [ -S "$dir/bus" ] && break; sleep 0.1; done

cat >"$dir/avahi.conf" <<CONF
[server]
host-name=qvbench
use-ipv4=yes
use-ipv6=no
allow-interfaces=qvm0,qvm1
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
avahi-daemon --no-drop-root --no-chroot --no-rlimits --no-proc-title -f "$dir/avahi.conf" \
  >"$dir/avahi.log" 2>&1 &
pids="$pids $!"
for _ in $(seq 100); do grep -q "Server startup complete" "$dir/avahi.log" && break; sleep 0.1; done
grep -q "Server startup complete" "$dir/avahi.log" || fail "the Avahi daemon did not start"

"$bin" serve --device virtual --listen 10.213.9.1:5025 >"$dir/serve.log" 2>"$dir/serve-err.log" &
server=$!
pids="$pids $server"

found=""
for _ in $(seq 20); do
  timeout 5 avahi-browse -rtp _scpi-raw._tcp >"$dir/browse.log" 2>&1 || true
  # avahi-browse -p escapes the name: a space is \032, a slash \047.
  if grep -qF 'Sivalon\032Zh7-TN4\04790;_scpi-raw._tcp;local;qvbench.local;10.213.9.1;5025;' \
    "$dir/browse.log"; then
    found=yes
    break
  fi
  sleep 0.5
done
[ -n "$found" ] || fail "no _scpi-raw._tcp announcement of the instrument"
grep '^=' "$dir/browse.log" | head -1
timeout 5 avahi-browse -rtp _vxi-11._tcp >"$dir/browse-vxi.log" 2>&1 || true
grep -qF 'Sivalon\032Zh7-TN4\04790;_vxi-11._tcp;local;qvbench.local;10.213.9.1;111;' \
  "$dir/browse-vxi.log" ||
  fail "no _vxi-11._tcp announcement with the port mapper's port"
grep -q 'Model=Zh7-TN4/90' "$dir/browse.log" || fail "the TXT record has no model"
# lxi-tools finds both services by mDNS as well.
timeout 20 lxi discover -m -t 3 >"$dir/lxi.log" 2>&1 || true
grep -q 'vxi-11 service on port 111' "$dir/lxi.log" || fail "lxi discover -m found no VXI-11 service"
grep -q 'scpi-raw service on port 5025' "$dir/lxi.log" || fail "lxi discover -m found no raw socket"
# Stopped, the server withdraws the announcement.
kill "$server"
wait "$server" || fail "the server did not stop cleanly"
# (Its goodbye packets leave the peers' caches within a second or two.)
gone=""
for _ in $(seq 20); do
  timeout 5 avahi-browse -rtp _scpi-raw._tcp >"$dir/browse-after.log" 2>&1 || true
  if ! grep -qF 'Zh7-TN4' "$dir/browse-after.log"; then
    gone=yes
    break
  fi
  sleep 0.5
done
[ -n "$gone" ] || fail "the announcement outlived the server"
echo "mDNS: _scpi-raw._tcp and _vxi-11._tcp announced as 'Sivalon Zh7-TN4/90', then withdrawn"

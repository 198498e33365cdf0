#!/bin/sh
# lxi-tools, a VXI-11 client no one here wrote, against `qvgen4ctl serve` on the virtual
# instrument. Run it through in_netns.sh: port 111 and the interfaces it adds are the private
# namespace's, so nothing it sends reaches the machine's own network.
#   vxi11_lxi.sh QVGEN4CTL
# 1. lxi scpi and lxi benchmark over VXI-11 on the loopback address;
# 2. lxi discover over a veth pair with its own private subnet, the server on one end.
set -eu
bin="$1"
dir="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; echo "--- server stderr:"; cat "$dir/err" 2>/dev/null; exit 1; }
idn="Sivalon,Zh7-TN4/90,0,1.0"

# Starts the server on $1 and waits (at most 10 s) for its port mapper's line.
start() {
  "$bin" serve --device virtual --listen "$1" >"$dir/out" 2>"$dir/err" &
  pid=$!
  for _ in $(seq 100); do
    grep -q '^portmap on ' "$dir/out" && return 0
    sleep 0.1
  done
  fail "no port mapper on $1: $(cat "$dir/out")"
}
stop() {
  kill "$pid"
  wait "$pid" || fail "the server did not stop cleanly"
  pid=""
}

start 127.0.0.1:5025
answer="$(timeout 20 lxi scpi -a 127.0.0.1 -t 5 "*IDN?")" || fail "lxi scpi: $answer"
[ "$answer" = "$idn" ] || fail "lxi scpi answered '$answer'"
timeout 20 lxi scpi -a 127.0.0.1 ":SOUR2:FREQ 7 MHZ" || fail "lxi scpi set"
answer="$(timeout 20 lxi scpi -a 127.0.0.1 ":SOUR2:FREQ?;:SYST:ERR?")"
[ "$answer" = '7000000;0,"No error"' ] || fail "lxi scpi query answered '$answer'"
timeout 60 lxi benchmark -a 127.0.0.1 -c 200 >"$dir/bench" || fail "lxi benchmark: $(cat "$dir/bench")"
grep -q "requests/second" "$dir/bench" || fail "lxi benchmark printed: $(cat "$dir/bench")"
tail -c 40 "$dir/bench"; echo
stop

# Discovery by broadcast, on a subnet that exists only in this namespace.
ip link add qvd0 type veth peer name qvd1
ip addr add 10.213.7.1/24 broadcast 10.213.7.255 dev qvd0
ip addr add 10.213.7.2/24 broadcast 10.213.7.255 dev qvd1
ip link set qvd0 up
ip link set qvd1 up
start 10.213.7.1:5025
timeout 30 lxi discover -t 2 >"$dir/found" 2>&1 || true
cat "$dir/found"
grep -q "10.213.7.1" "$dir/found" || fail "lxi discover did not find 10.213.7.1"
grep -q "Zh7-TN4/90" "$dir/found" || fail "lxi discover did not name the instrument"
stop
echo "lxi-tools: scpi, benchmark and discover passed"

#!/bin/sh
# Where port 111 is not the server's: with the system's rpcbind there, the VXI-11 channel is
# registered with it (and unregistered at the end); with a port mapper that takes no
# registrations, one line on stderr says that VXI-11 clients cannot find the server. Run it
# through in_netns.sh (port 111 of a private namespace).
#   vxi11_rpcbind.sh QVGEN4CTL
set -eu
bin="$1"
command -v rpcbind >/dev/null || { echo "skipped: rpcbind is not installed"; exit 77; }
dir="$(mktemp -d)"
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; for f in "$dir"/*; do echo "--- $f"; cat "$f"; done; exit 1; }
# Waits (at most 10 s) for a line of the server's stdout.
wait_line() {
  for _ in $(seq 100); do
    grep -q "$2" "$1" && return 0
    sleep 0.1
  done
  fail "no '$2' in $1"
}

# rpcbind keeps its state under /run: a private one in this mount namespace.
mount -t tmpfs tmpfs /run
rpcbind -f -w >"$dir/rpcbind.log" 2>&1 &
rpcb=$!
pids="$rpcb"
for _ in $(seq 50); do rpcinfo -p 127.0.0.1 >/dev/null 2>&1 && break; sleep 0.1; done

"$bin" serve --device virtual --listen 127.0.0.1:0 >"$dir/out" 2>"$dir/err" &
server=$!
pids="$pids $server"
wait_line "$dir/out" "^vxi-11 on "
port="$(sed -n 's/^vxi-11 on 127.0.0.1:\([0-9]*\)$/\1/p' "$dir/out")"
rpcinfo -p 127.0.0.1 | grep -Eq "^ *395183 +1 +tcp +$port( |$)" || fail "not registered with rpcbind"
[ ! -s "$dir/err" ] || fail "stderr: $(cat "$dir/err")"
answer="$(timeout 20 lxi scpi -a 127.0.0.1 "*IDN?")"
[ "$answer" = "Sivalon,Zh7-TN4/90,0,1.0" ] || fail "lxi scpi through rpcbind answered '$answer'"
kill "$server"
wait "$server" || fail "the server did not stop cleanly"
! rpcinfo -p 127.0.0.1 | grep -q "395183" || fail "still registered after the end"

# A server killed outright leaves its registration behind; the next one replaces it, since
# nothing answers on the old port any more.
"$bin" serve --device virtual --listen 127.0.0.1:0 >"$dir/killed" 2>/dev/null &
killed=$!
wait_line "$dir/killed" "^vxi-11 on "
kill -KILL "$killed"
wait "$killed" 2>/dev/null || true
"$bin" serve --device virtual --listen 127.0.0.1:0 >"$dir/next" 2>"$dir/next-err" &
server=$!
pids="$pids $server"
wait_line "$dir/next" "^vxi-11 on "
port="$(sed -n 's/^vxi-11 on 127.0.0.1:\([0-9]*\)$/\1/p' "$dir/next")"
for _ in $(seq 20); do
  rpcinfo -p 127.0.0.1 | grep -Eq "^ *395183 +1 +tcp +$port( |$)" && break
  sleep 0.1
done
rpcinfo -p 127.0.0.1 | grep -Eq "^ *395183 +1 +tcp +$port( |$)" ||
  fail "a stale registration was not replaced"
kill "$server"
wait "$server" || fail "the server did not stop cleanly"

# A port mapper that registers nothing for others (another server's own) holds port 111.
kill "$rpcb"
wait "$rpcb" 2>/dev/null || true
"$bin" serve --device virtual --listen 127.0.0.1:0 >"$dir/first" 2>/dev/null &
pids="$pids $!"
wait_line "$dir/first" "^portmap on "
"$bin" serve --lang en --device virtual --listen 127.0.0.1:0 >"$dir/second" 2>"$dir/second-err" &
pids="$pids $!"
wait_line "$dir/second" "^vxi-11 on "
grep -q "VXI-11 clients cannot find this server" "$dir/second-err" || fail "no line on stderr"
[ "$(wc -l <"$dir/second-err")" -eq 1 ] || fail "more than one line on stderr"
echo "rpcbind registration and the line without it: passed"

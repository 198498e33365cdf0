#!/bin/sh
# Runs a command in a network namespace of its own (as root of a user namespace), with only its
# loopback up: ports such as 111 are free there, and nothing reaches the machine's interfaces.
# Exits 77 (skipped) where namespaces are not permitted.
if ! unshare -rn true 2>/dev/null; then
  echo "skipped: this machine does not permit network namespaces (unshare -rn)"
  exit 77
fi
exec unshare -rn sh -c 'ip link set lo up && exec "$@"' sh "$@"

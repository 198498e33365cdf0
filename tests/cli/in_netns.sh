#!/bin/sh
# Runs a command in network and mount namespaces of its own, with only the loopback interface up:
# ports such as 111 are free there, and nothing reaches the machine's own interfaces. As root it
# stays root (daemons that change owners need real ids); otherwise it becomes root of a user
# namespace. Mounts made inside stay inside (private propagation). Exits 77 (skipped) where
# namespaces are not permitted.
flags=-nm
[ "$(id -u)" -eq 0 ] || flags=-rnm
if ! unshare $flags true 2>/dev/null; then
  echo "skipped: this machine does not permit network namespaces (unshare $flags)"
  exit 77
fi
exec unshare $flags --propagation private sh -c 'ip link set lo up && exec "$@"' sh "$@"

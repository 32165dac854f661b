#!/bin/sh
# Runs a command, the aarch64 build's ctest, where the kernel starts aarch64 programs through
# qemu-user: the suites start the updater and the registry tool as child processes, which the
# emulator running the test program does not follow into exec.
#   run-with-aarch64-binfmt.sh COMMAND [ARGUMENT...]
# On an x86-64 machine the command runs in a user and mount namespace of its own, with a
# binfmt_misc instance of that namespace (Linux 6.7 and later): nothing is registered for the rest
# of the machine, and the rule ends with the command. Every user and group id maps to itself, so
# that the tests see the ids they would see outside (a folder handed to another user, say).
set -eu
if [ "$(uname -m)" = aarch64 ]; then
  exec "$@"
fi
qemu=$(command -v qemu-aarch64)
# An ELF64 little-endian aarch64 executable or position-independent executable (e_type 2 or 3,
# e_machine 183). The kernel reads the \x escapes itself. F: the emulator is opened now, so it
# also starts programs whose own mount view lacks it.
rule=':aarch64-elf:M::\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
rule="$rule"':\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
rule="$rule:$qemu:F"

# unshare maps one id by itself; the whole range is written from out here, while the command
# waits at the gate for it.
gate=$(mktemp -u "${TMPDIR:-/tmp}/pelmorand-binfmt.XXXXXX")
mkfifo -m 600 "$gate"
trap 'rm -f "$gate"' EXIT
unshare --user --mount sh -c '
  set -eu
  read -r _ <"$1"
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  printf "%s\n" "$0" >/proc/sys/fs/binfmt_misc/register
  shift
  exec "$@"' "$rule" "$gate" "$@" &
namespace=$!
outside=$(readlink /proc/self/ns/user)
tries=0
while [ "$(readlink "/proc/$namespace/ns/user")" = "$outside" ]; do
  if [ "$tries" -ge 200 ]; then
    echo "run-with-aarch64-binfmt.sh: no user namespace was made" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done
echo "0 0 4294967295" >"/proc/$namespace/uid_map"
echo "0 0 4294967295" >"/proc/$namespace/gid_map"
echo open >"$gate"
status=0
wait "$namespace" || status=$?
exit "$status"

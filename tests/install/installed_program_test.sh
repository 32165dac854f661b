#!/bin/sh
# Installs the build into a fresh per-user prefix with `cmake --install` and checks that what
# lands there is a working program folder: the two programs side by side in a folder the user
# may write, the registry tool on the prefix's bin/, a man page for each that man reads without
# a warning, and an update run from the installed folder against the reference server that
# stores its data there.
#   installed_program_test.sh CMAKE BUILD_DIR REFERENCE_SERVER
set -eu
. "$(dirname "$0")/reference_server.sh"
cmake=$1
build=$2
reference_server=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelmorand-install.XXXXXX")
server_pid=""
finish() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap finish EXIT

fail() {
  echo "FAILED: $1" >&2
  exit 1
}

prefix=$scratch/home/.local
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  fail "cmake --install: $(cat "$scratch/install.log")"

folder=$prefix/lib/pelmorand
for program in pelmorand-updater pelmorand-reg; do
  [ -f "$folder/$program" ] && [ -x "$folder/$program" ] || fail "$folder/$program is not installed"
done
[ -w "$folder" ] || fail "$folder is not writable by its user"
# Nobody else may put files beside the program that it would read as its own.
if [ -n "$(find "$folder" -maxdepth 0 -perm /022)" ]; then
  fail "$folder is writable by others: $(stat -c %A "$folder")"
fi
[ "$(readlink -f "$prefix/bin/pelmorand-reg")" = "$(readlink -f "$folder/pelmorand-reg")" ] ||
  fail "$prefix/bin/pelmorand-reg does not lead to the program folder's tool"

for page in pelmorand-updater pelmorand-reg; do
  file=$prefix/share/man/man1/$page.1
  [ -f "$file" ] || fail "no man page $file"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$scratch/$page.txt") ||
    fail "man cannot read $file"
  [ -z "$warnings" ] || fail "man warns about $file: $warnings"
  grep -q "^NAME" "$scratch/$page.txt" && grep -q "$page" "$scratch/$page.txt" ||
    fail "$file does not render to a page about $page"
done

# An update from the installed folder: the guide's files beside the program, its settings in a
# hive of this test's own, set with the installed tool through bin/.
start_reference_server

export PELMORAND_REGISTRY="$scratch/registry.db" XDG_RUNTIME_DIR="$scratch/run"
mkdir -m 700 "$scratch/run"
printf '127.0.0.1:%s*/update*' "$port" >"$folder/adrs.cfg"
printf 'Velmora#Port Serrin#' >"$folder/updc.lst"
"$prefix/bin/pelmorand-reg" set 'HKLM\Pelmorand' updcity sz '2-1'
"$prefix/bin/pelmorand-reg" set 'HKLM\Pelmorand' email sz 'alex@example.org'

env -u DISPLAY -u WAYLAND_DISPLAY "$folder/pelmorand-updater" </dev/null >"$scratch/run.out" 2>&1 ||
  fail "the installed updater failed: $(cat "$scratch/run.out")"
[ ! -s "$scratch/run.out" ] || fail "the installed updater showed: $(cat "$scratch/run.out")"
[ -s "$folder/updc.dat" ] || fail "no updc.dat in the installed program folder"
[ "$("$prefix/bin/pelmorand-reg" get 'HKLM\Pelmorand' updtype)" = 2 ] ||
  fail "the run did not record stored data in updtype"
echo "installed program folder $folder works"

#!/bin/sh
# The per-user MSI of a Win32 build under Wine: installed without administrator rights into the
# user's local application folder, an update run from there against the reference server on
# loopback, and an uninstall that takes the programs and their folder away again.
#   msi_test.sh BUILD_DIR WINE_PREFIX REFERENCE_SERVER
set -eu
cd "$(dirname "$0")/../.."
. tests/install/reference_server.sh
build=$1
prefix=$2
reference_server=$3

wine() {
  cmake/run-under-wine.sh "$prefix" "$@" </dev/null
}
# Wine's programs end their lines with CR LF.
wine_text() {
  wine "$@" | tr -d '\r'
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelmorand-msi.XXXXXX")
server_pid=""
finish() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  cmake/run-under-wine.sh "$prefix" --stop-server
  rm -rf "$scratch"
}
trap finish EXIT

fail() {
  echo "FAILED: $1" >&2
  exit 1
}

msi=$(sh scripts/build-msi.sh "$build")
msi_windows=$(wine_text winepath -w "$msi")
folder=$(wine_text winepath -u "$(wine_text cmd /c echo %LOCALAPPDATA%)")/Pelmorand
rm -rf "$folder"

wine msiexec /i "$msi_windows" /qn || fail "msiexec /i $msi failed"
for program in pelmorand-updater.exe pelmorand-reg.exe; do
  [ -f "$folder/$program" ] || fail "$program is not in $folder after the install"
done
[ -w "$folder" ] || fail "$folder is not writable by its user"

start_reference_server

printf '127.0.0.1:%s*/update*' "$port" >"$folder/adrs.cfg"
printf 'Velmora#Port Serrin#' >"$folder/updc.lst"
wine "$folder/pelmorand-reg.exe" delete 'HKLM\Pelmorand' >/dev/null 2>&1 || true
wine "$folder/pelmorand-reg.exe" set 'HKLM\Pelmorand' updcity sz '2-1'
wine "$folder/pelmorand-reg.exe" set 'HKLM\Pelmorand' email sz 'alex@example.org'
# A failed run would wait on its message box, which nobody dismisses here.
timeout 300 cmake/run-under-wine.sh "$prefix" "$folder/pelmorand-updater.exe" </dev/null ||
  fail "the installed updater did not finish cleanly (a message box waited, or it failed)"
[ -s "$folder/updc.dat" ] || fail "no updc.dat in $folder"
[ "$(wine_text "$folder/pelmorand-reg.exe" get 'HKLM\Pelmorand' updtype)" = 2 ] ||
  fail "the run did not record stored data in updtype"
wine "$folder/pelmorand-reg.exe" delete 'HKLM\Pelmorand'

# The guide's files and the data are the user's: gone before the uninstall, so the folder is
# empty of all but the programs.
rm -f "$folder/adrs.cfg" "$folder/updc.lst" "$folder/updc.dat"
wine msiexec /x "$msi_windows" /qn || fail "msiexec /x $msi failed"
[ ! -e "$folder" ] || fail "$folder is still there after the uninstall: $(ls -A "$folder")"
echo "per-user MSI $msi: installed, ran an update and uninstalled under Wine"

#!/bin/sh
# The main job: a demo device runs the updater twice against the reference server on loopback,
# first the initial request, then a city update. Shows what the server received, the registry
# afterwards and the start of the stored data. Shares build/ with scripts/test.sh.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-dependencies.sh
echo "Building the updater, the registry tool and the reference server in build/ ..."
cmake -S . -B build -DPELMORAND_SANITIZE=ON >/dev/null
cmake --build build -j "$(nproc)" --target pelmorand-updater pelmorand-reg \
  pelmorand-reference-server >/dev/null

bin=$(pwd)/build/bin
demo=$(mktemp -d "${TMPDIR:-/tmp}/pelmorand-demo.XXXXXX")
device=$demo/device
server_log=$demo/server-requests.log
server_pid=""

stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

heading() {
  printf '\n== %s\n' "$1"
}

"$bin/pelmorand-reference-server" --port 0 --log "$server_log" >"$demo/server.out" 2>&1 &
server_pid=$!
tries=0
until grep -q '^listening on ' "$demo/server.out"; do
  if ! kill -0 "$server_pid" 2>/dev/null || [ "$tries" -ge 100 ]; then
    echo "the reference server did not start:" >&2
    cat "$demo/server.out" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$demo/server.out")

# The device folder: the updater with its two input files beside it.
mkdir -p "$device" "$demo/run"
chmod 700 "$demo/run"
cp "$bin/pelmorand-updater" "$device/"
printf '127.0.0.1:%s*/update*' "$port" >"$device/adrs.cfg"
printf 'Velmora#Port Serrin#Kaldavik#' >"$device/updc.lst"

# The settings the main application would leave in the registry: "3-1" asks for the first three
# cities of updc.lst.
export PELMORAND_REGISTRY="$device/registry.db"
export XDG_RUNTIME_DIR="$demo/run"
# Without a display the screen would be 0 x 0: report a smartphone's screen and work area.
export PELMORAND_SCREEN=240x320 PELMORAND_WORK_AREA=0,26,240,294
reg="$bin/pelmorand-reg"
"$reg" set 'HKCU\ControlPanel\Owner' Name sz 'Alex Morgan'
"$reg" set 'HKLM\Pelmorand' email sz 'alex@example.org'
"$reg" set 'HKLM\Pelmorand' model sz 'Demo Phone 2'
"$reg" set 'HKLM\Pelmorand' hlname sz 'Lunebourg'
"$reg" set 'HKLM\Pelmorand' updcity sz '3-1'

heading "Demo device in $device (server on 127.0.0.1:$port)"
printf 'adrs.cfg: %s\nupdc.lst: %s\n' "$(cat "$device/adrs.cfg")" "$(cat "$device/updc.lst")"
"$reg" list 'HKLM\Pelmorand'

logged=0
run_updater() {
  heading "$1"
  status=0
  env -u DISPLAY "$device/pelmorand-updater" </dev/null || status=$?
  echo "pelmorand-updater exited with $status"

  heading "What the server received and answered"
  tail -n "+$((logged + 1))" "$server_log"
  logged=$(wc -l <"$server_log")

  heading "Registry afterwards (HKLM\\Pelmorand)"
  "$reg" list 'HKLM\Pelmorand'

  if [ -f "$device/updc.dat" ]; then
    heading "Start of updc.dat ($(wc -c <"$device/updc.dat") bytes of UTF-16LE), as text"
    iconv -f UTF-16LE -t UTF-8 "$device/updc.dat" | head -n 8
  else
    heading "No updc.dat was stored"
  fi
}

run_updater "Run 1: no update type stored yet, so the initial request"
run_updater "Run 2: update type 2, so the city update for the cities of updc.lst"

heading "Done; the demo folder stays for a look: $demo"

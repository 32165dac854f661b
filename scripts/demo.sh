#!/bin/sh
# The main job: a demo device runs the updater twice against the reference server on loopback,
# first the initial request, then a city update. Shows what the server received, the registry
# afterwards and the start of the stored data. Shares build/ with scripts/test.sh.
#
# With --win32 the device runs pelmorand-updater.exe from build-win32/ under Wine, on a virtual
# phone-sized screen (Xvfb, 480 x 640, as the later devices had), and its registry is Wine's,
# read with pelmorand-reg.exe.
# A third run against the stopped server shows the real message box: the demo waits for it,
# takes a picture of the screen, presses Enter on it and prints what it said.
# With --https the Linux device reaches the server over TLS once: its address file names
# https://localhost, a TLS front (tests/support/tls/tls_fronts.py) serves a certificate of a demo
# authority, and the demo runs in a private mount namespace where the system trusts that
# authority (tests/support/tls/with_test_trust.sh); the machine's own store never changes.
# PELMORAND_DEMO_BUILD and PELMORAND_DEMO_WIN32_BUILD choose other build folders.
set -eu
cd "$(dirname "$0")/.."

platform=linux
https=no
for argument in "$@"; do
  case $argument in
    --win32) platform=win32 ;;
    --https) https=yes ;;
    *) echo "usage: sh scripts/demo.sh [--win32 | --https]" >&2; exit 2 ;;
  esac
done
if [ "$https" = yes ] && [ "$platform" = win32 ]; then
  echo "usage: sh scripts/demo.sh [--win32 | --https]" >&2
  exit 2
fi
if [ "$https" = yes ] && [ -z "${PELMORAND_TEST_TLS_FRONTS:-}" ]; then
  if [ -n "${PELMORAND_TEST_TLS_SKIP:-}" ]; then
    echo "no HTTPS demo: $PELMORAND_TEST_TLS_SKIP" >&2
    exit 1
  fi
  sh scripts/install-dependencies.sh
  exec sh tests/support/tls/with_test_trust.sh sh scripts/demo.sh --https
fi
build=${PELMORAND_DEMO_BUILD:-build}
win32_build=${PELMORAND_DEMO_WIN32_BUILD:-build-win32}

sh scripts/install-dependencies.sh
if [ "$platform" = linux ]; then
  echo "Building the updater, the registry tool and the reference server in $build/ ..."
  cmake -S . -B "$build" -DPELMORAND_SANITIZE=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" --target pelmorand-updater pelmorand-reg \
    pelmorand-reference-server >/dev/null
else
  echo "Building the reference server in $build/ and the Windows programs in $win32_build/ ..."
  cmake -S . -B "$build" -DPELMORAND_SANITIZE=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" --target pelmorand-reference-server >/dev/null
  cmake -S . -B "$win32_build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
  cmake --build "$win32_build" -j "$(nproc)" --target pelmorand-updater pelmorand-reg >/dev/null
fi

bin=$(pwd)/$build/bin
win32_bin=$(pwd)/$win32_build/bin
demo=$(mktemp -d "${TMPDIR:-/tmp}/pelmorand-demo.XXXXXX")
device=$demo/device
server_log=$demo/server-requests.log
server_pid=""
front_pid=""
screen_pid=""
screen_runner=""
wine_prefix=""
# Started with setarch -R, as the tests start it: without address space randomisation, since
# Debian's Wine has no preloader and a randomised heap now and then takes the page Wine needs
# (cmake/run-under-wine.sh says more).
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
finish() {
  if [ -n "$front_pid" ]; then
    kill "$front_pid" 2>/dev/null || true
  fi
  stop_server
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX=$wine_prefix "$wineserver" -k 2>/dev/null || true
  fi
  if [ -n "$screen_pid" ]; then
    kill "$screen_pid" 2>/dev/null || true
    wait "$screen_runner" 2>/dev/null || true
  fi
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

heading() {
  printf '\n== %s\n' "$1"
}

fail() {
  echo "$1" >&2
  exit 1
}

# Waits up to ten seconds for a line in a file that a background process writes, and no longer
# than that process lives.
wait_for_line() {
  tries=0
  until grep -q "$2" "$1" 2>/dev/null; do
    if ! kill -0 "$3" 2>/dev/null || [ "$tries" -ge 100 ]; then
      return 1
    fi
    tries=$((tries + 1))
    sleep 0.1
  done
}

# The virtual screen lives as long as the command xvfb-run was given, a sleep that finish ends.
start_screen() {
  # shellcheck disable=SC2016
  xvfb-run --auto-servernum --server-args="-screen 0 480x640x24" \
    sh -c 'echo "$DISPLAY $XAUTHORITY $$" >"$1.new" && mv "$1.new" "$1" && exec sleep 3600' \
    sh "$demo/screen" </dev/null >/dev/null 2>&1 &
  screen_runner=$!
  wait_for_line "$demo/screen" . "$screen_runner" || fail "the virtual screen did not start"
  read -r display xauthority screen_pid <"$demo/screen"
  export DISPLAY="$display" XAUTHORITY="$xauthority"
}

# A prefix of the build tree's own, apart from the one the tests use with the null driver: here
# Wine's X11 driver draws the windows, and Wine draws the captions itself, since no window manager
# runs on the virtual screen.
prepare_wine() {
  wine_prefix=$(pwd)/$win32_build/demo-wine-prefix
  export WINEPREFIX="$wine_prefix" WINEDEBUG=-all LC_ALL=C
  # No offer to install Mono or Gecko while the prefix is made.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  unset WAYLAND_DISPLAY
  if [ ! -e "$WINEPREFIX/.pelmorand-ready" ]; then
    echo "Making the Wine prefix $WINEPREFIX (the first start takes a while) ..."
    timeout 600 setarch -R "$wine" wineboot -i </dev/null >/dev/null 2>&1 ||
      fail "Wine could not make its prefix in $WINEPREFIX"
    timeout 120 setarch -R "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f \
      </dev/null >/dev/null 2>&1 || fail "Wine's registry could not be set in $WINEPREFIX"
    touch "$WINEPREFIX/.pelmorand-ready"
  fi
}

reg_linux() {
  "$bin/pelmorand-reg" "$@"
}
reg_win32() {
  setarch -R "$wine" "$win32_bin/pelmorand-reg.exe" "$@" </dev/null
}
updater_linux() {
  env -u DISPLAY "$device/pelmorand-updater" </dev/null
}
updater_win32() {
  setarch -R "$wine" "$device/pelmorand-updater.exe" </dev/null
}
reg() {
  "reg_$platform" "$@"
}

"$bin/pelmorand-reference-server" --port 0 --log "$server_log" >"$demo/server.out" 2>&1 &
server_pid=$!
if ! wait_for_line "$demo/server.out" '^listening on ' "$server_pid"; then
  echo "the reference server did not start:" >&2
  cat "$demo/server.out" >&2
  exit 1
fi
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$demo/server.out")

# The device folder: the updater with its two input files beside it.
mkdir -p "$device" "$demo/run"
chmod 700 "$demo/run"
printf '127.0.0.1:%s*/update*' "$port" >"$device/adrs.cfg"
if [ "$https" = yes ]; then
  # A TLS front to the reference server; it lives while the connection that asked for it does.
  # shellcheck disable=SC2016
  bash -c 'exec 7<>"/dev/tcp/127.0.0.1/$1" && echo "good $2" >&7 && read -r front <&7 &&
    echo "$front" >"$3" && exec sleep 3600' sh "$PELMORAND_TEST_TLS_FRONTS" "$port" \
    "$demo/front" </dev/null &
  front_pid=$!
  wait_for_line "$demo/front" . "$front_pid" || fail "the TLS front did not start"
  printf 'https://localhost:%s*/update*' "$(cat "$demo/front")" >"$device/adrs.cfg"
fi
printf 'Velmora#Port Serrin#Kaldavik#' >"$device/updc.lst"
if [ "$platform" = linux ]; then
  cp "$bin/pelmorand-updater" "$device/"
  export PELMORAND_REGISTRY="$device/registry.db"
  export XDG_RUNTIME_DIR="$demo/run"
  # Without a display the screen would be 0 x 0: report a smartphone's screen and work area.
  export PELMORAND_SCREEN=240x320 PELMORAND_WORK_AREA=0,26,240,294
else
  cp "$win32_bin/pelmorand-updater.exe" "$device/"
  start_screen
  prepare_wine
  # The prefix outlives the demo: an earlier demo's settings and session go first.
  reg delete 'HKLM\Pelmorand' >/dev/null 2>&1 || true
fi

# The settings the main application would leave in the registry: "3-1" asks for the first three
# cities of updc.lst.
reg set 'HKCU\ControlPanel\Owner' Name sz 'Alex Morgan'
reg set 'HKLM\Pelmorand' email sz 'alex@example.org'
reg set 'HKLM\Pelmorand' model sz 'Demo Phone 2'
reg set 'HKLM\Pelmorand' hlname sz 'Lunebourg'
reg set 'HKLM\Pelmorand' updcity sz '3-1'

heading "Demo device in $device (server on 127.0.0.1:$port)"
printf 'adrs.cfg: %s\nupdc.lst: %s\n' "$(cat "$device/adrs.cfg")" "$(cat "$device/updc.lst")"
reg list 'HKLM\Pelmorand'

logged=0
run_updater() {
  heading "$1"
  status=0
  "updater_$platform" || status=$?
  echo "pelmorand-updater exited with $status"

  heading "What the server received and answered"
  tail -n "+$((logged + 1))" "$server_log"
  logged=$(wc -l <"$server_log")

  heading "Registry afterwards (HKLM\\Pelmorand)"
  reg list 'HKLM\Pelmorand'

  if [ -f "$device/updc.dat" ]; then
    heading "Start of updc.dat ($(wc -c <"$device/updc.dat") bytes of UTF-16LE), as text"
    iconv -f UTF-16LE -t UTF-8 "$device/updc.dat" | head -n 8
  else
    heading "No updc.dat was stored"
  fi
}

if [ "$https" = yes ]; then
  run_updater "Run over TLS: the initial request to https://localhost, through the front"
  heading "Done; the demo folder stays for a look: $demo"
  exit 0
fi
run_updater "Run 1: no update type stored yet, so the initial request"
run_updater "Run 2: update type 2, so the city update for the cities of updc.lst"

# The box blocks the updater until it is dismissed. Every wait is bounded: a box that does not
# come is a failure of the demo, never a hang.
show_message_box() {
  heading "Run 3: the server is stopped, so the updater shows a message box"
  stop_server
  # Wine's trace of the box holds its text; the caption is the box window's title.
  WINEDEBUG=-all,trace+msgbox setarch -R "$wine" "$device/pelmorand-updater.exe" </dev/null \
    2>"$demo/box-trace.log" &
  updater_pid=$!
  box=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pelmorand$' 2>/dev/null |
    head -n 1) || true
  [ -n "$box" ] || fail "no message box appeared within 60 seconds"
  # Mapped is not yet painted.
  sleep 1
  picture=$demo/message-box.png
  import -window root "$picture" || fail "the screen could not be pictured"
  echo "The screen with the box: $picture"
  caption=$(xdotool getwindowname "$box")
  timeout 10 xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --window "$box" Return 2>/dev/null
  tries=0
  while kill -0 "$updater_pid" 2>/dev/null; do
    [ "$tries" -lt 300 ] || fail "the message box was not dismissed within 30 seconds"
    tries=$((tries + 1))
    sleep 0.1
  done
  status=0
  wait "$updater_pid" || status=$?
  text=$(sed -n 's/^.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"\r*$/\1/p' "$demo/box-trace.log")
  echo "The box said: $caption: ${text:-(Wine did not report the text)}"
  echo "pelmorand-updater exited with $status after Enter was pressed on the box"

  heading "Registry afterwards (HKLM\\Pelmorand)"
  reg list 'HKLM\Pelmorand'
}

if [ "$platform" = win32 ]; then
  show_message_box
fi

heading "Done; the demo folder stays for a look: $demo"

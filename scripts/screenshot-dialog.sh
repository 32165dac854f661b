#!/bin/sh
# Takes a picture of a real Linux message box as a phone shows it: the updater runs on a virtual
# 480 x 640 screen (Xvfb) under matchbox, the window manager made for phone screens, against a
# closed loopback port, shows its GTK dialog, the screen is pictured into
# docs/linux-message-box.png, and Enter dismisses the dialog so that the run ends as usual.
# The first argument names the build folder (build/ by default); the updater is built there
# without sanitizers when it is missing.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
picture=docs/linux-message-box.png

sh scripts/install-dependencies.sh
if [ ! -x "$build/bin/pelmorand-updater" ]; then
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target pelmorand-updater >/dev/null
fi

work=$(mktemp -d)
server=""
manager=""
cleanup() {
  if [ -n "$manager" ]; then kill "$manager" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A device folder of its own: the updater, an address file naming a port nobody listens on,
# an empty registry and a runtime folder for its lock.
mkdir -p "$work/device" "$work/run"
chmod 700 "$work/run"
cp "$build/bin/pelmorand-updater" "$work/device/"
printf '127.0.0.1:9*/update*' > "$work/device/adrs.cfg"

# Xvfb picks a free display number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 480x640x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
tries=0
until [ -s "$work/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then echo "Xvfb did not start" >&2; exit 1; fi
  sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

# The dialog must be mapped under the window manager to get its frame and title bar; matchbox
# names itself on the root window once it manages the screen.
matchbox-window-manager -use_titlebar yes >/dev/null 2>&1 &
manager=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then echo "matchbox did not start" >&2; exit 1; fi
  sleep 0.1
done

# A build with sanitizers leaves out what the GTK stack keeps until exit, as the tests do.
LSAN_OPTIONS="suppressions=$PWD/tests/desktop/toolkit_leaks.supp:print_suppressions=0" \
  PELMORAND_REGISTRY="$work/registry.db" XDG_RUNTIME_DIR="$work/run" \
  "$work/device/pelmorand-updater" </dev/null 2>"$work/stderr" &
updater=$!
if ! timeout 30 xdotool search --sync --onlyvisible --name '^Pelmorand$' >/dev/null; then
  echo "no dialog appeared; the updater wrote:" >&2
  cat "$work/stderr" >&2
  exit 1
fi
# Lets the dialog finish drawing before the picture.
sleep 1
import -window root "$picture"
xdotool key Return
wait "$updater"
echo "$picture: the dialog of the line \"$(cat "$work/stderr")\""

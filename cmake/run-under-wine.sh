#!/bin/bash
# Runs a Windows program of the build under Wine, in the build tree's own prefix:
#   run-under-wine.sh PREFIX PROGRAM [ARGUMENT...]
#   run-under-wine.sh PREFIX --start-server [DESKTOP_KEEPER] | --stop-server
# The prefix is made on first use, with the null graphics driver, so that windows, dialogs and
# message boxes exist without an X server. The C locale pins the ANSI code page, which Wine takes
# from the locale.
set -eu

prefix=$1
shift
# Debian's Wine has no preloader to keep the low addresses Windows needs free of Linux's own
# mappings. With address space randomisation the loader's heap starts at a random place above it,
# now and then over the page Wine maps at 0x7ffe0000, and the process ends before any of its code
# runs ("failed to map the shared user data", exit status 1). Without randomisation the heap
# starts right after the loader. The processes a Windows program starts inherit this.
wine=(setarch -R /usr/lib/wine/wine64)
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=C
# No offer to install Mono or Gecko while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

ready=$prefix/.pelmorand-ready
if [ ! -e "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  # Several tests may start at once on a new tree; one of them makes the prefix.
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -e "$ready" ]; then
    "${wine[@]}" wineboot -i </dev/null >/dev/null 2>&1
    "${wine[@]}" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
    touch "$ready"
  fi
  flock -u 9
  exec 9>&-
fi

case "$1" in
  --start-server)
    # Lives until --stop-server. The server and Wine's own processes outlive this script and must
    # not hold on to the caller's output, or whoever reads it (ctest) waits for them to end: the
    # service processes start now, and so does the desktop's process, which the keeper program
    # holds open until then.
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -p </dev/null >/dev/null 2>&1 || true
    if [ $# -gt 1 ]; then
      "${wine[@]}" "$2" </dev/null >/dev/null 2>&1 &
    fi
    "${wine[@]}" wineboot </dev/null >/dev/null 2>&1
    exit 0
    ;;
  --stop-server)
    "$wineserver" -k 2>/dev/null || true
    exit 0
    ;;
esac

# Outside a test run (or before its server starts, while CMake lists the tests), a server that
# ends by itself half a minute after its last program. Wine's service processes live as long as
# their server and would inherit the output of whichever program first needs them, so a server
# started here gets them at once from wineboot: otherwise whoever reads this program's output
# (CMake listing a suite's tests) waits until the server ends.
if "$wineserver" -p30 </dev/null >/dev/null 2>&1; then
  "${wine[@]}" wineboot </dev/null >/dev/null 2>&1
fi

# CMake reads the test list line by line and does not expect the CR LF the C runtime writes.
for argument in "$@"; do
  if [ "$argument" = --gtest_list_tests ]; then
    "${wine[@]}" "$@" | tr -d '\r'
    exit "${PIPESTATUS[0]}"
  fi
done
exec "${wine[@]}" "$@"

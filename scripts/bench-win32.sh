#!/bin/sh
# Times a whole update by pelmorand-updater.exe under Wine against curl posting the same request and
# saving the answer to a file, on loopback, for answers of 0 bytes, 1 MB and 64 MB; prints the
# medians, the processor time of the updater's process and of the wineserver, and the updater
# process's peak memory. With --profile it also samples, per module, where the processor time of
# a 64 MB update goes (perf).
#
# Builds the answer server in the release build build-release/ (as scripts/bench.sh does) and the
# updater in the release cross build build-win32-release/; PELMORAND_BENCH_BUILD and
# PELMORAND_BENCH_WIN32_BUILD choose others. Wine runs in that build tree's own prefix with the
# null graphics driver; its wineserver and service processes are started once before the runs, as
# a Windows machine's are running before a program starts. PELMORAND_BENCH_RUNS sets the runs per
# size (default 30; a third of it, at least 5, for 64 MB).
set -eu
cd "$(dirname "$0")/.."

profile=no
for argument in "$@"; do
  case $argument in
    --profile) profile=yes ;;
    *) echo "usage: sh scripts/bench-win32.sh [--profile]" >&2; exit 2 ;;
  esac
done
if [ "$profile" = yes ] && ! command -v perf >/dev/null; then
  echo "--profile needs perf (Debian package linux-perf)" >&2
  exit 2
fi
runs=${PELMORAND_BENCH_RUNS:-30}
large_runs=$((runs / 3 < 5 ? 5 : runs / 3))
build=${PELMORAND_BENCH_BUILD:-build-release}
win32_build=${PELMORAND_BENCH_WIN32_BUILD:-build-win32-release}

sh scripts/install-dependencies.sh
echo "Building the answer server in $build/ and the updater in $win32_build/ ..."
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELMORAND_SANITIZE=OFF -DPELMORAND_FUZZ=OFF \
  >/dev/null
cmake --build "$build" -j "$(nproc)" --target pelmorand-bench-server >/dev/null
cmake -S . -B "$win32_build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$win32_build" -j "$(nproc)" --target pelmorand-updater >/dev/null
bin=$(cd "$build/bin" && pwd)
win32_bin=$(cd "$win32_build/bin" && pwd)
prefix=$(cd "$win32_build" && pwd)/wine-prefix

# shellcheck source=scripts/bench-common.sh
. scripts/bench-common.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmorand-bench-win32.XXXXXX")
server_pid=""
wine_started=no
finish() {
  stop_answer_server
  if [ "$wine_started" = yes ]; then
    sh cmake/run-under-wine.sh "$prefix" --stop-server
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

make_bodies
start_answer_server

echo "Starting Wine in $prefix (a new prefix takes a while) ..."
wine_started=yes
timeout 600 sh cmake/run-under-wine.sh "$prefix" --start-server
export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=C
unset DISPLAY WAYLAND_DISPLAY

# The wineserver answers much of what a Wine process asks of the system (sockets, files, the
# registry): its processor time is part of an update's cost.
wineserver_pid=""
for process in /proc/[0-9]*; do
  case $(readlink "$process/exe" 2>/dev/null) in
    */wineserver*)
      if tr '\0' '\n' <"$process/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
        wineserver_pid=${process#/proc/}
      fi
      ;;
  esac
done
[ -n "$wineserver_pid" ] || { echo "the wineserver of $prefix was not found" >&2; exit 1; }
ticks=$(getconf CLK_TCK)
wineserver_seconds() {
  awk -v ticks="$ticks" '{ print ($14 + $15) / ticks }' "/proc/$wineserver_pid/stat"
}

# The device: the updater with its server address file beside it; Wine's registry is the
# prefix's. The first run sends the initial request; every later one a city update.
device=$work/device
mkdir -p "$device"
cp "$win32_bin/pelmorand-updater.exe" "$device/"
# Without address space randomisation, as the tests start Wine (cmake/run-under-wine.sh says why).
updater="setarch -R /usr/lib/wine/wine64 $device/pelmorand-updater.exe"

# The wine command's process becomes the program, and the wineserver and Wine's services are
# already running: the command's own peak is the program's.
peak_kb() {
  # shellcheck disable=SC2086
  /usr/bin/time -f '%M' -o "$work/time.out" $1 </dev/null >/dev/null 2>&1
  cat "$work/time.out"
}

rounds=5
results=$work/results
: >"$results"
for size in 0B 1MB 64MB; do
  bytes=$(wc -c <"$work/bodies/$size")
  count=$runs
  [ "$size" = 64MB ] && count=$large_runs
  printf '127.0.0.1:%s*/%s*' "$port" "$size" >"$device/adrs.cfg"
  rm -f "$device/updc.dat"

  # One untimed run each: the updater's request is recorded for curl to send, and both answers
  # are checked to be whole.
  $updater </dev/null
  # shellcheck disable=SC2046,SC2091
  $(curl_command "$size")
  stored=$({ wc -c <"$device/updc.dat"; } 2>/dev/null || echo 0)
  if [ "$stored" -ne $((2 * bytes)) ] || ! cmp -s "$work/curl.out" "$work/bodies/$size"; then
    echo "the $size answer did not arrive whole: updc.dat $stored bytes," \
      "curl $(wc -c <"$work/curl.out") bytes of $bytes" >&2
    exit 1
  fi

  # In rounds that take turns, so that a change in the machine's load meets both commands alike.
  echo "Timing $size: $count runs each, in $rounds rounds ..."
  per_round=$(((count + rounds - 1) / rounds))
  wineserver_before=$(wineserver_seconds)
  round=1
  while [ "$round" -le "$rounds" ]; do
    if ! hyperfine --shell=none --style none --warmup 1 --runs "$per_round" \
      --export-json "$work/$size.$round.json" "$updater" "$(curl_command "$size")" \
      >"$work/hyperfine.out" 2>&1; then
      cat "$work/hyperfine.out" >&2
      exit 1
    fi
    round=$((round + 1))
  done
  # Only the updater's runs, warm-ups included, ask anything of the wineserver.
  wineserver_cpu=$(awk -v before="$wineserver_before" -v after="$(wineserver_seconds)" \
    -v updates="$((rounds * (per_round + 1)))" 'BEGIN { print (after - before) / updates }')
  runs_of_json "$work/$size".*.json >"$work/$size.runs"
  timings="$(median_of "$work/$size.runs" 1) $(median_of "$work/$size.runs" 2)"
  timings="$timings $(mean_cpu_of "$work/$size.runs" 1 "$rounds")"
  timings="$timings $(mean_cpu_of "$work/$size.runs" 2 "$rounds")"
  echo "$size $bytes $timings $wineserver_cpu $(peak_kb "$updater")" \
    "$(peak_kb "$(curl_command "$size")")" >>"$results"
done

echo
echo "Whole update on loopback, pelmorand-updater.exe under Wine against curl: median wall time,"
echo "mean processor time (user + system) of the command's process and of the wineserver, peak"
echo "resident memory of the command's process"
echo "$(nproc) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg)," \
  "$(/usr/lib/wine/wine64 --version)"
echo
echo "| Answer | Updater | curl | Ratio | Updater CPU | wineserver CPU | curl CPU" \
  "| Updater peak | curl peak |"
echo "|---|---|---|---|---|---|---|---|---|"
while read -r size bytes updater_s curl_s updater_cpu curl_cpu server_cpu updater_kb curl_kb; do
  awk -v size="$size" -v u="$updater_s" -v c="$curl_s" -v ucpu="$updater_cpu" \
    -v ccpu="$curl_cpu" -v scpu="$server_cpu" -v uk="$updater_kb" -v ck="$curl_kb" 'BEGIN {
      printf "| %s | %.1f ms | %.1f ms | %.2f | %.1f ms | %.1f ms | %.1f ms | %.1f MB" \
        " | %.1f MB |\n", size, u * 1000, c * 1000, u / c, ucpu * 1000, scpu * 1000,
        ccpu * 1000, uk / 1024, ck / 1024
    }'
done <"$results"

# What each megabyte adds over the empty answer, at 1 MB and at 64 MB: the empty answer is
# Wine's and the updater's start-up, the rest is reading and storing the answer.
awk '{ t[$1] = $3; c[$1] = $4; u[$1] = $5; s[$1] = $7 } END {
  printf "\nTime each MB adds to the updater: %.2f ms at 1 MB, %.2f ms at 64 MB", \
    (t["1MB"] - t["0B"]) * 1000, (t["64MB"] - t["0B"]) * 1000 / 64
  printf " (curl: %.2f ms, %.2f ms)\n", (c["1MB"] - c["0B"]) * 1000, \
    (c["64MB"] - c["0B"]) * 1000 / 64
  printf "Processor time each MB adds at 64 MB: updater %.2f ms, wineserver %.2f ms\n", \
    (u["64MB"] - u["0B"]) * 1000 / 64, (s["64MB"] - s["0B"]) * 1000 / 64
}' "$results"

if [ "$profile" = yes ]; then
  echo
  echo "Where a 64 MB update's processor time goes in the updater's process (perf):"
  printf '127.0.0.1:%s*/64MB*' "$port" >"$device/adrs.cfg"
  # shellcheck disable=SC2086
  perf record --quiet -e cpu-clock -F 2000 -o "$work/perf.data" -- $updater \
    </dev/null >/dev/null 2>&1
  perf report --quiet -i "$work/perf.data" --sort dso --stdio 2>/dev/null | awk '$1 + 0 >= 1'
  echo "The hottest places:"
  perf report --quiet -i "$work/perf.data" --sort dso,sym --stdio 2>/dev/null | head -n 8
  # perf has no symbols for Wine's Windows modules (nor for the updater, shown as "[JIT]"): the
  # code-page conversion's entry point places the hot address in kernelbase.dll.
  kernelbase=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/kernelbase.dll
  x86_64-w64-mingw32-objdump -p "$kernelbase" | awk '
    { line = $0; gsub(/\[ +/, "[", line); n = split(line, field, " ") }
    n > 3 && field[n] == "RVA" && field[n - 1] == "Export" { address[field[1]] = field[n - 2] }
    n == 2 && field[2] == "MultiByteToWideChar" { entry = field[1] }
    END { if (entry in address) print "MultiByteToWideChar starts at 0x" address[entry] \
      " in kernelbase.dll" }'
fi

#!/bin/sh
# Times a whole update by pelmorand-updater against curl posting the same request and saving the
# answer to a file, on loopback, for answers of 0 bytes, 1 MB and 64 MB, and for 0 bytes over
# HTTPS (scripts/bench-https.sh), and for a city-like 2 MB answer paced at 512 KB/s, plain and
# compressed (scripts/bench-slow-link.sh); prints the medians, their
# ratio and the peak memory of both. Beside the 1 MB and 64 MB figures it prints the floor: curl's
# time plus that of writing and flushing the twice as many bytes the updater stores (UTF-16), timed
# with dd in the same rounds. The peak memory is also shown for 16 MB, 64 MB and 256 MB, so that its
# growth with the answer is seen. With --hot-paths it also runs the hot-path benchmarks.
#
# Builds a release build without sanitizers in build-release/. PELMORAND_BENCH_RUNS sets the runs
# per size (default 30; three times as many for 0 B, a third of it, at least 5, for 64 MB).
set -eu
cd "$(dirname "$0")/.."

hot_paths=no
for argument in "$@"; do
  case $argument in
    --hot-paths) hot_paths=yes ;;
    *) echo "usage: sh scripts/bench.sh [--hot-paths]" >&2; exit 2 ;;
  esac
done
runs=${PELMORAND_BENCH_RUNS:-30}
large_runs=$((runs / 3 < 5 ? 5 : runs / 3))

sh scripts/install-dependencies.sh
echo "Building a release build in build-release/ ..."
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPELMORAND_SANITIZE=OFF \
  -DPELMORAND_FUZZ=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target pelmorand-updater pelmorand-bench-server \
  pelmorand_benchmarks >/dev/null
bin=$(pwd)/build-release/bin

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmorand-bench.XXXXXX")
# shellcheck source=scripts/bench-common.sh
. scripts/bench-common.sh
finish() {
  stop_answer_server
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Beside the timed answers, two more sizes for the growth of the peak memory.
mkdir -p "$work/device" "$work/run"
chmod 700 "$work/run"
make_bodies
make_body 16MB 16777216
make_body 256MB 268435456
start_answer_server

# The device: the updater with its server address file beside it, a hive and a runtime folder of
# its own. The first run sends the initial request; every later one a city update.
device=$work/device
cp "$bin/pelmorand-updater" "$device/"
export PELMORAND_REGISTRY="$device/registry.db"
export XDG_RUNTIME_DIR="$work/run"
unset DISPLAY

updater="$device/pelmorand-updater"

# The floor's second half: writing and flushing as many bytes as the updater stores for the answer.
flush_command() {
  echo "dd if=/dev/zero of=$work/floor.out bs=1048576 count=$(($1 * 2 / 1048576)) conv=fsync" \
    "status=none"
}

# The empty answer's ratio is a small difference between two short times: a burst of the
# machine's other work during one command's turn would decide it, so it gets more runs, and every
# size more turns.
rounds=10

results=$work/results
: >"$results"
for size in 0B 1MB 64MB; do
  bytes=$(wc -c <"$work/bodies/$size")
  count=$runs
  [ "$size" = 0B ] && count=$((runs * 3))
  [ "$size" = 64MB ] && count=$large_runs
  printf '127.0.0.1:%s*/%s*' "$port" "$size" >"$device/adrs.cfg"
  rm -f "$device/updc.dat"

  # One untimed run each: the updater's request is recorded for curl to send, and both answers
  # are checked to be whole.
  "$updater" </dev/null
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
  round=1
  while [ "$round" -le "$rounds" ]; do
    set -- "$updater" "$(curl_command "$size")"
    if [ "$bytes" -gt 0 ]; then
      set -- "$@" "$(flush_command "$bytes")"
    fi
    if ! hyperfine --shell=none --style none --warmup 1 --runs $(((count + rounds - 1) / rounds)) \
      --export-json "$work/$size.$round.json" "$@" >"$work/hyperfine.out" 2>&1; then
      cat "$work/hyperfine.out" >&2
      exit 1
    fi
    round=$((round + 1))
  done
  # Command 1 is the updater, 2 curl, 3 the flush (not for 0 B).
  runs_of_json "$work/$size".*.json >"$work/$size.runs"
  timings="$(median_of "$work/$size.runs" 1) $(median_of "$work/$size.runs" 2)"
  timings="$timings $(mean_cpu_of "$work/$size.runs" 1 "$rounds")"
  timings="$timings $(mean_cpu_of "$work/$size.runs" 2 "$rounds")"
  flush=0
  [ "$bytes" -gt 0 ] && flush=$(median_of "$work/$size.runs" 3)
  # shellcheck disable=SC2046
  echo "$size $bytes $timings $(memory_use "$updater") $(memory_use $(curl_command "$size")) $flush" \
    >>"$results"
done

# The empty answer over TLS, beside curl doing the same, with a test authority trusted in a
# namespace of the run's own.
export work bin port updater device rounds
runs=$((runs * 3)) sh tests/support/tls/with_test_trust.sh bash scripts/bench-https.sh

# The paced answer on a slow link, plain and compressed.
sh scripts/bench-slow-link.sh

# Peak memory alone for larger answers: one run each, the answer checked to be stored whole.
peaks=$work/peaks
: >"$peaks"
for size in 16MB 64MB 256MB; do
  bytes=$(wc -c <"$work/bodies/$size")
  printf '127.0.0.1:%s*/%s*' "$port" "$size" >"$device/adrs.cfg"
  rm -f "$device/updc.dat"
  updater_use=$(memory_use "$updater")
  stored=$({ wc -c <"$device/updc.dat"; } 2>/dev/null || echo 0)
  if [ "$stored" -ne $((2 * bytes)) ]; then
    echo "the $size answer did not arrive whole: updc.dat $stored bytes" >&2
    exit 1
  fi
  # shellcheck disable=SC2046
  echo "$size $bytes $updater_use $(memory_use $(curl_command "$size"))" >>"$peaks"
done

echo
echo "Whole update on loopback, pelmorand-updater against curl: median wall time, mean processor"
echo "time (user + system), peak resident memory and page faults of one run"
echo "$(nproc) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo
echo "| Answer | Updater | curl | Ratio | Floor | Updater / floor | Updater CPU | curl CPU" \
  "| CPU ratio | Updater peak | curl peak | Peak / answer | Updater faults | curl faults |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
while read -r size bytes updater_s curl_s updater_cpu curl_cpu updater_kb updater_faults \
  curl_kb curl_faults flush_s; do
  awk -v size="$size" -v bytes="$bytes" -v u="$updater_s" -v c="$curl_s" -v ucpu="$updater_cpu" \
    -v ccpu="$curl_cpu" -v uk="$updater_kb" -v ck="$curl_kb" -v uf="$updater_faults" \
    -v cf="$curl_faults" -v f="$flush_s" 'BEGIN {
      per = bytes > 0 ? sprintf("%.2f", uk * 1024 / bytes) : "-"
      floor = bytes > 0 ? sprintf("%.1f ms", (c + f) * 1000) : "-"
      to_floor = bytes > 0 ? sprintf("%.2f", u / (c + f)) : "-"
      printf "| %s | %.1f ms | %.1f ms | %.2f | %s | %s | %.1f ms | %.1f ms | %.2f | %.1f MB" \
        " | %.1f MB | %s | %d | %d |\n", size, u * 1000, c * 1000, u / c, floor, to_floor,
        ucpu * 1000, ccpu * 1000, ucpu / ccpu, uk / 1024, ck / 1024, per, uf, cf
    }'
done <"$results"

echo
echo "Peak resident memory of one run"
echo
echo "| Answer | Updater peak | curl peak | Updater peak / answer |"
echo "|---|---|---|---|"
while read -r size bytes updater_kb updater_faults curl_kb curl_faults; do
  awk -v size="$size" -v bytes="$bytes" -v uk="$updater_kb" -v ck="$curl_kb" 'BEGIN {
    printf "| %s | %.1f MB | %.1f MB | %.2f |\n", size, uk / 1024, ck / 1024, uk * 1024 / bytes
  }'
done <"$peaks"

echo
echo "A 2 MB city-like answer paced at 512 KB/s (a 3G link), plain and gzip: median wall time"
echo
cat "$work/slow-link.md"

# Linear in the answer: the time each megabyte adds, over the empty answer, at 1 MB and at 64 MB.
awk '{ t[$1] = $3; c[$1] = $4 } END {
  printf "\nTime each MB adds to the updater: %.2f ms at 1 MB, %.2f ms at 64 MB", \
    (t["1MB"] - t["0B"]) * 1000, (t["64MB"] - t["0B"]) * 1000 / 64
  printf " (curl: %.2f ms, %.2f ms)\n", (c["1MB"] - c["0B"]) * 1000, (c["64MB"] - c["0B"]) * 1000 / 64
}' "$results"

# What a page of new memory costs here, which both the time and its gap to curl depend on.
first_touch=$("$bin/pelmorand_benchmarks" --benchmark_filter=FirstTouch 2>/dev/null |
  sed -n 's/.*per_page=\([0-9.]*[a-z]*s\).*/\1/p')
echo "A page (4 KiB) of new memory costs $first_touch here."

if [ "$hot_paths" = yes ]; then
  echo
  "$bin/pelmorand_benchmarks"
fi

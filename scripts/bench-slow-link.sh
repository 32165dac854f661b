#!/bin/sh
# The slow-link row of scripts/bench.sh: a city-like answer of 2 MB (sections of key=value
# lines, varied as city data is) paced by the answer server at 512 KB/s, a 3G link, fetched by
# the updater plain and gzip-compressed. The compressed run's time over the plain run's should be
# within 1.1 times the compressed size over the plain size. Needs `work`, `bin`, `updater` and
# `device` from the environment; writes its table to $work/slow-link.md.
set -eu
# shellcheck source=scripts/bench-common.sh
. "$(dirname "$0")/bench-common.sh"

rate=524288
slow_runs=${PELMORAND_BENCH_SLOW_RUNS:-5}
folder=$work/slow-bodies
mkdir -p "$folder"
awk -v size=2097152 'BEGIN {
  srand(7)
  split("museum hotel restaurant park church gallery theatre market", kinds, " ")
  split("Harbour Mill Chapel Orchard Bridge Market Castle Station", streets, " ")
  split("old town view river quiet famous small square garden tower local food coffee art " \
        "music north south harbour hill wooden stone bright modern ancient fresh fish bread " \
        "beer wine family friendly busy summer winter spring autumn boat train walk bike lake " \
        "forest island beach shop craft glass silver history", words, " ")
  symbols = "abcdefghijkmnpqrstuvwxyz23456789"
  while (written < size) {
    place++
    ref = ""
    for (i = 0; i < 16; i++) ref = ref substr(symbols, int(rand() * 32) + 1, 1)
    about = ""
    for (i = 0; i < 12; i++) about = about (i ? " " : "") words[int(rand() * 50) + 1]
    section = sprintf("[place %d]\r\nref=%s\r\nkind=%s\r\nname=%s %d\r\n" \
                      "address=%d %s Street\r\nphone=+47 %d\r\nlat=%d\r\nlon=%d\r\n" \
                      "open=%d:00-%d:00\r\nabout=%s.\r\n\r\n",
                      place, ref, kinds[int(rand() * 8) + 1], streets[int(rand() * 8) + 1],
                      int(rand() * 9000), int(rand() * 200) + 1, streets[int(rand() * 8) + 1],
                      10000000 + int(rand() * 89999999), 59000000 + int(rand() * 999999),
                      10000000 + int(rand() * 999999), 6 + int(rand() * 6), 16 + int(rand() * 8),
                      about)
    printf "%s", section
    written += length(section)
  }
}' | head -c 2097152 >"$folder/city"
gzip -9 -n -c "$folder/city" >"$folder/city.gz"

"$bin/pelmorand-bench-server" --bodies "$folder" --rate "$rate" >"$work/slow-server.out" 2>&1 &
slow_pid=$!
trap 'kill "$slow_pid" 2>/dev/null || true' EXIT
slow_port=$(listening_port "$work/slow-server.out" "$slow_pid" "the paced answer server") ||
  exit 1

plain_bytes=$(wc -c <"$folder/city")
gzip_bytes=$(wc -c <"$folder/city.gz")
for name in city city.gz; do
  printf '127.0.0.1:%s*/%s*' "$slow_port" "$name" >"$device/adrs.cfg"
  rm -f "$device/updc.dat"
  "$updater" </dev/null
  stored=$({ wc -c <"$device/updc.dat"; } 2>/dev/null || echo 0)
  if [ "$stored" -ne $((2 * plain_bytes)) ]; then
    echo "the paced $name answer did not arrive whole: updc.dat $stored bytes" >&2
    exit 1
  fi
done
echo "Timing the paced 2 MB answer, plain and compressed: $slow_runs runs each ..."
printf '127.0.0.1:%s*/city*' "$slow_port" >"$work/plain.cfg"
printf '127.0.0.1:%s*/city.gz*' "$slow_port" >"$work/gzip.cfg"
hyperfine --style none --runs "$slow_runs" --export-json "$work/slow.json" \
  "cp $work/plain.cfg $device/adrs.cfg && $updater </dev/null" \
  "cp $work/gzip.cfg $device/adrs.cfg && $updater </dev/null" >"$work/hyperfine.out" 2>&1 ||
  { cat "$work/hyperfine.out" >&2; exit 1; }
runs_of_json "$work/slow.json" >"$work/slow.runs"
plain_s=$(median_of "$work/slow.runs" 1)
gzip_s=$(median_of "$work/slow.runs" 2)
awk -v p="$plain_s" -v g="$gzip_s" -v pb="$plain_bytes" -v gb="$gzip_bytes" -v rate="$rate" 'BEGIN {
  printf "| Answer | Bytes on the wire | Updater | Bytes ratio | Time ratio | Time ratio / bytes ratio |\n"
  printf "|---|---|---|---|---|---|\n"
  printf "| 2 MB plain at %d KB/s | %d | %.0f ms | - | - | - |\n", rate / 1024, pb, p * 1000
  printf "| 2 MB gzip at %d KB/s | %d | %.0f ms | %.3f | %.3f | %.2f |\n", rate / 1024, gb,
    g * 1000, gb / pb, g / p, (g / p) / (gb / pb)
}' >"$work/slow-link.md"

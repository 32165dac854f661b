#!/bin/bash
# The https row of scripts/bench.sh: the updater and curl post the same request over TLS to the
# answer server for the empty answer, through a TLS front whose certificate a test authority
# vouches for. Run inside tests/support/tls/with_test_trust.sh, so that both trust it; needs
# `work`, `bin`, `port`, `updater`, `device`, `runs` and `rounds` from the environment. Appends
# its line to $work/results as scripts/bench.sh writes its own.
set -eu
# shellcheck source=scripts/bench-common.sh
. "$(dirname "$0")/bench-common.sh"

if [ -n "${PELMORAND_TEST_TLS_SKIP:-}" ]; then
  echo "no https row: $PELMORAND_TEST_TLS_SKIP" >&2
  exit 0
fi
# The front lives while this control connection stays open.
exec 7<>"/dev/tcp/127.0.0.1/$PELMORAND_TEST_TLS_FRONTS"
echo "good $port" >&7
read -r front <&7

printf 'https://localhost:%s*/0B*' "$front" >"$device/adrs.cfg"
rm -f "$device/updc.dat"
"$updater" </dev/null 2>"$work/https.err"
if [ -s "$work/https.err" ]; then
  echo "the https update failed: $(cat "$work/https.err")" >&2
  exit 1
fi
curl_https="$(curl_command 0B | sed "s|http://127.0.0.1:$port/|https://localhost:$front/|")"
echo "Timing https 0B: $runs runs each, in $rounds rounds ..."
round=1
while [ "$round" -le "$rounds" ]; do
  hyperfine --shell=none --style none --warmup 1 --runs $(((runs + rounds - 1) / rounds)) \
    --export-json "$work/https.$round.json" "$updater" "$curl_https" >"$work/hyperfine.out" 2>&1 ||
    { cat "$work/hyperfine.out" >&2; exit 1; }
  round=$((round + 1))
done
runs_of_json "$work"/https.*.json >"$work/https.runs"
# shellcheck disable=SC2086
echo "https-0B 0 $(median_of "$work/https.runs" 1) $(median_of "$work/https.runs" 2)" \
  "$(mean_cpu_of "$work/https.runs" 1 "$rounds") $(mean_cpu_of "$work/https.runs" 2 "$rounds")" \
  "$(memory_use "$updater") $(memory_use $curl_https) 0" >>"$work/results"

#!/bin/sh
# Runs the Linux updater against servers nobody on the team wrote, on loopback: a WSGI update
# application under waitress (Debian's python3-waitress), with nginx (nginx-light) in front of it.
# Not part of the test command; the end-to-end table holds answers of the same shapes.
#
# Run 1 goes to the application's /start: a 302 with a path-only Location and the session's
# Set-Cookie; the redirected request must carry that cookie to get data, and waitress sends the
# session field as "Sessionid". Run 2 goes to nginx's /old: a 301 to an absolute URL, proxied to
# the application, which must see the stored session again, and nginx compresses the answer
# (gzip on), which the updater must store decoded; the bytes on the wire are shown beside the
# bytes stored. Run 3 goes through nginx's stand-in for a hotel's captive portal (a 302 to its
# login page, which answers 200 without the update server's fields): the run must say so and
# keep the data and the session of run 2. PELMORAND_TRY_BUILD chooses another build folder than
# build/.
set -eu
cd "$(dirname "$0")/.."
build=${PELMORAND_TRY_BUILD:-build}
python=/usr/bin/python3

if ! command -v nginx >/dev/null || ! "$python" -c 'import waitress' 2>/dev/null; then
  echo "needs nginx and waitress: apt-get install nginx-light python3-waitress" >&2
  exit 1
fi
echo "Building the updater and the registry tool in $build/ ..."
cmake -S . -B "$build" -DPELMORAND_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target pelmorand-updater pelmorand-reg >/dev/null
bin=$(pwd)/$build/bin

folder=$(mktemp -d "${TMPDIR:-/tmp}/pelmorand-real-servers.XXXXXX")
app_pid=""
nginx_pid=""
finish() {
  for pid in $nginx_pid $app_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

fail() {
  echo "FAILED: $1 (logs and device in $folder)" >&2
  exit 1
}

free_port() {
  "$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits up to ten seconds for a port to take connections, and no longer than its server lives.
wait_for_port() {
  tries=0
  until "$python" -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1)' \
    "$1" 2>/dev/null; do
    if ! kill -0 "$2" 2>/dev/null || [ "$tries" -ge 100 ]; then
      return 1
    fi
    tries=$((tries + 1))
    sleep 0.1
  done
}

app_port=$(free_port)
PYTHONPATH=$(pwd)/scripts/real-servers "$python" -m waitress --listen="127.0.0.1:$app_port" \
  update_app:application >"$folder/waitress.log" 2>&1 &
app_pid=$!
wait_for_port "$app_port" "$app_pid" || fail "waitress did not start"

nginx_port=$(free_port)
sed -e "s|@FOLDER@|$folder|g" -e "s|@NGINX_PORT@|$nginx_port|g" -e "s|@APP_PORT@|$app_port|g" \
  scripts/real-servers/nginx.conf.in >"$folder/nginx.conf"
nginx -p "$folder" -c "$folder/nginx.conf" -e "$folder/nginx-error.log" &
nginx_pid=$!
wait_for_port "$nginx_port" "$nginx_pid" || fail "nginx did not start"

device=$folder/device
mkdir -p "$device" "$folder/run"
chmod 700 "$folder/run"
cp "$bin/pelmorand-updater" "$device/"
printf 'Velmora#' >"$device/updc.lst"
export PELMORAND_REGISTRY="$device/registry.db" XDG_RUNTIME_DIR="$folder/run"
export PELMORAND_SCREEN=240x320 PELMORAND_WORK_AREA=0,26,240,294
"$bin/pelmorand-reg" set 'HKLM\Pelmorand' updcity sz '1-1'

run() {
  printf '%s' "$2" >"$device/adrs.cfg"
  rm -f "$device/updc.dat"
  env -u DISPLAY "$device/pelmorand-updater" </dev/null 2>"$folder/run-$1.err" ||
    fail "run $1 exited with $?: $(cat "$folder/run-$1.err")"
  [ ! -s "$folder/run-$1.err" ] || fail "run $1 showed: $(cat "$folder/run-$1.err")"
  [ -f "$device/updc.dat" ] || fail "run $1 stored no data"
  stored=$(iconv -f UTF-16LE -t UTF-8 "$device/updc.dat")
  session=$("$bin/pelmorand-reg" get 'HKLM\Pelmorand' TOKV)
  echo "run $1 ($2): stored \"$(echo "$stored" | head -n 1 | tr -d '\r')\" and" \
    "$(($(echo "$stored" | wc -l) - 1)) lines more; TOKV $session"
}

run 1 "127.0.0.1:$app_port*/start*"
echo "$stored" | grep -q "session $session, answer 1\." ||
  fail "run 1 did not keep the session its redirect set"
run 2 "127.0.0.1:$nginx_port*/old*"
echo "$stored" | grep -q "session $session, answer 2\." ||
  fail "run 2 did not come back to the session of run 1"
echo "$stored" | grep -q "^Velmora;59;" || fail "run 2 did not store the whole answer"
# The log line of the redirected request: its URI, status, body bytes sent and gzip ratio.
# shellcheck disable=SC2046
set -- $(grep '^/upd ' "$folder/nginx-access.log" | tail -n 1)
[ "${4:--}" != "-" ] || fail "nginx did not compress the answer of run 2"
echo "run 2: nginx sent $3 bytes of gzip (ratio $4); the updater stored" \
  "$(($(wc -c <"$device/updc.dat") / 2)) characters, decoded"
echo "Both runs stored the application's data in one session."

cp "$device/updc.dat" "$folder/kept.dat"
kept_session=$session
printf '%s' "127.0.0.1:$nginx_port*/hotel*" >"$device/adrs.cfg"
env -u DISPLAY "$device/pelmorand-updater" </dev/null 2>"$folder/run-3.err" ||
  fail "run 3 exited with $?: $(cat "$folder/run-3.err")"
shown=$(cat "$folder/run-3.err")
[ "$shown" = "$(printf 'Pelmorand: Cannot Update.\n\nPlease check your Internet Connection.: 200')" ] ||
  fail "run 3 showed: $shown"
cmp -s "$device/updc.dat" "$folder/kept.dat" || fail "run 3 replaced the data with the portal's page"
[ "$("$bin/pelmorand-reg" get 'HKLM\Pelmorand' TOKV)" = "$kept_session" ] ||
  fail "run 3 lost the session"
[ "$("$bin/pelmorand-reg" get 'HKLM\Pelmorand' updtype)" = 1 ] || fail "run 3 was not a failed run"
echo "run 3 (a captive portal): showed \"$shown\"; data and TOKV $kept_session kept."

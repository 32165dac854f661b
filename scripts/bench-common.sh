# shellcheck shell=sh disable=SC2154
# Pieces of a whole-update benchmark, sourced by a benchmark script that has set `work` (a scratch
# folder it removes) and `bin` (where pelmorand-bench-server is): the answers, the answer server,
# curl's request and the statistics of hyperfine's runs.

# The answers: printable Windows-1252 text without a zero byte, which would end the stored text.
make_bodies() {
  mkdir -p "$work/bodies"
  make_body 0B 0
  make_body 1MB 1048576
  make_body 64MB 67108864
}
make_body() {
  head -c "$(($2 * 3 / 4 + 3))" /dev/urandom | base64 -w 76 | head -c "$2" >"$work/bodies/$1"
}

# Serves each answer at /NAME and records the last request's body for curl to send. Sets
# server_pid and port.
start_answer_server() {
  "$bin/pelmorand-bench-server" --bodies "$work/bodies" --record "$work/request.body" \
    >"$work/server.out" 2>&1 &
  server_pid=$!
  port=$(listening_port "$work/server.out" "$server_pid" "the answer server") || exit 1
}

# The port an answer server started as process PID says it listens on in OUTPUT; ends the script
# when it has died or not said so within ten seconds. Usage: listening_port OUTPUT PID NAME
listening_port() {
  tries=0
  until grep -q '^listening on ' "$1"; do
    if ! kill -0 "$2" 2>/dev/null || [ "$tries" -ge 100 ]; then
      echo "$3 did not start:" >&2
      cat "$1" >&2
      exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
  done
  sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$1"
}

stop_answer_server() {
  if [ -n "${server_pid:-}" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}

# curl posting the updater's recorded request with its headers and saving the answer to a file.
curl_command() {
  echo "curl --silent --http1.0 --output $work/curl.out --user-agent Pelmorand" \
    "--header Content-Type:application/x-www-form-urlencoded --header Cookie:JSESSIONID=bench" \
    "--data-binary @$work/request.body http://127.0.0.1:$port/$1"
}

# "PEAK_KB PAGE_FAULTS" of one run: every page of new memory a process touches is a fault.
memory_use() {
  /usr/bin/time -v "$@" </dev/null 2>&1 >/dev/null | awk -F ': ' '
    /Maximum resident set size/ { peak = $2 }
    /Minor \(reclaiming a frame\) page faults/ { faults = $2 }
    END { print peak, faults }'
}

# Every run's wall time ("T command seconds") and each round's mean processor time, user and
# system ("C command seconds"), from hyperfine's JSON files; commands are numbered from 1.
runs_of_json() {
  awk '
    FNR == 1 { command = 0 }
    /"command":/ { command++ }
    /"user":|"system":/ { value = $2; sub(/,$/, "", value); print "C", command, value }
    /"times":/ { in_times = 1; next }
    in_times && /\]/ { in_times = 0 }
    in_times { value = $1; sub(/,$/, "", value); print "T", command, value }
  ' "$@"
}
median_of() {
  awk -v command="$2" '$1 == "T" && $2 == command { print $3 }' "$1" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
mean_cpu_of() {
  awk -v command="$2" -v rounds="$3" '$1 == "C" && $2 == command { sum += $3 }
    END { print sum / rounds }' "$1"
}

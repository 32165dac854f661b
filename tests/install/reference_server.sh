# Sourced by the install tests: starts the caller's $reference_server on a free loopback port,
# its output in $scratch/server.out, and sets server_pid and port; a server that does not start
# within a minute fails the test through the caller's fail().
start_reference_server() {
  "$reference_server" --port 0 >"$scratch/server.out" 2>&1 &
  server_pid=$!
  tries=0
  until grep -q '^listening on ' "$scratch/server.out" 2>/dev/null; do
    [ "$tries" -lt 600 ] && kill -0 "$server_pid" 2>/dev/null ||
      fail "the reference server did not start: $(cat "$scratch/server.out")"
    tries=$((tries + 1))
    sleep 0.1
  done
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$scratch/server.out")
}

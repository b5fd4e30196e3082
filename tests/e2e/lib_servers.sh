# Shared helpers for end-to-end tests against real servers (sourced, not
# run): each server listens on 127.0.0.1 on a port the test picks itself
# (several tests run at once) and is stopped by its process id at exit.
#
#   e2e_serve NAME start_fn ready_fn   # start_fn PORT starts it in the
#                                      # background and sets server_pid;
#                                      # ready_fn PORT succeeds once it
#                                      # answers. Sets $port.

E2E_SERVER_PIDS=()

e2e_servers_stop() {
  local pid
  for pid in "${E2E_SERVER_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
}
e2e_at_exit e2e_servers_stop

# A port nobody on 127.0.0.1 answers on now (the server may still lose it
# to another test: e2e_serve then tries another).
e2e_port_guess() {
  local p
  for _ in $(seq 50); do
    p=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return 0; }
  done
  return 1
}

e2e_serve() {
  local name=$1 start=$2 ready=$3 attempt
  for attempt in 1 2 3 4 5; do
    port=$(e2e_port_guess) || e2e_fail "no free port for $name"
    server_pid=""
    "$start" "$port"
    [ -n "$server_pid" ] || e2e_fail "$name did not start"
    E2E_SERVER_PIDS+=("$server_pid")
    for _ in $(seq 100); do
      kill -0 "$server_pid" 2>/dev/null || break
      if "$ready" "$port"; then return 0; fi
      sleep 0.1
    done
    kill "$server_pid" 2>/dev/null
  done
  e2e_fail "$name did not come up on 127.0.0.1"
}

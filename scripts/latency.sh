# Sourced by scripts/bench: a benchmark PostgreSQL server at a practice network's latency. As
# root. The server runs either on loopback or inside a network namespace of its own, reached
# through a pair of TUN devices (one in the namespace) and bench/net/delay_forwarder, which holds
# each packet a fixed time in each direction (this kernel has no netem; where `tc netem` works,
# it delays instead and the forwarder only carries). Only link-local addresses of our own
# (169.254.N.1 outside, 169.254.N.2 inside, N from the build folder) are used, so runs of several
# worktrees do not meet. lat_down removes all of it; scripts/bench calls it on every exit, and
# lat_up first removes what a killed run left.
#
# The server: its own data folder under /var/tmp (owned by postgres), fsync and synchronous
# commit on as a practice runs it, pg_stat_statements loaded (the benchmarks count round trips
# with it), a superuser role bench_floor beside postgres (the benchmarks' own raw statements run
# as it, so their calls are told apart from the library's), every role trusted.
#   lat_up                 build the forwarder, make the network, initialise the server
#   lat_at loopback|MS     (re)start the server on loopback, or in the namespace with MS ms
#                          one-way delay (0 allowed); exports BENCH_PG_HOST, BENCH_PG (ODBC
#                          keywords, no database) and BENCH_DELAY
#   lat_sql DB SQL         one statement through psql, as postgres
#   lat_down               stop and remove everything
. "$(dirname "${BASH_SOURCE[0]}")/pg.sh"

LAT_DIR=$TORVANE_BUILD/latency
LAT_N=$((1 + $(cksum <<<"$TORVANE_BUILD" | cut -d' ' -f1) % 250))
LAT_NS=torvane-lat$LAT_N
LAT_OUTER=tvl${LAT_N}o
LAT_INNER=tvl${LAT_N}i
LAT_OUTER_IP=169.254.$LAT_N.1
LAT_INNER_IP=169.254.$LAT_N.2
LAT_PORT=$((60000 + $(cksum <<<"$TORVANE_BUILD" | cut -d' ' -f1) % 5000))
LAT_FORWARDER=$LAT_DIR/delay_forwarder
LAT_NETEM=0

lat_fail() { echo "[latency] $*" >&2; return 1; }

# Builds the forwarder natively with the machine's compiler (never part of scripts/build).
lat_build_forwarder() {
  local src=$TORVANE_ROOT/bench/net/delay_forwarder.c
  [ -x "$LAT_FORWARDER" ] && [ "$LAT_FORWARDER" -nt "$src" ] && return 0
  command -v gcc >/dev/null || lat_fail "no gcc to build the forwarder: run scripts/setup" || return 1
  gcc -O2 -Wall -Wextra -o "$LAT_FORWARDER" "$src" >"$LAT_DIR/forwarder-build.log" 2>&1 ||
    { cat "$LAT_DIR/forwarder-build.log" >&2; lat_fail "the forwarder did not build"; }
}

lat_forwarder_stop() {
  local pid; pid=$(cat "$LAT_DIR/forwarder.pid" 2>/dev/null || true)
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = delay_forwarder ]; then
    kill "$pid" 2>/dev/null || true
    # our child is reaped here; one of a killed run is waited for until it is gone
    wait "$pid" 2>/dev/null ||
      while [ -d "/proc/$pid" ] && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; do sleep 0.05; done
  fi
  rm -f "$LAT_DIR/forwarder.pid" "$LAT_DIR/forwarder.ready"
}

# Starts the forwarder with $1 microseconds each way; waits until it carries packets.
lat_forwarder_start() {
  lat_forwarder_stop
  "$LAT_FORWARDER" "$LAT_OUTER" "$LAT_NS" "$LAT_INNER" "$1" "$LAT_DIR/forwarder.ready" \
    </dev/null >>"$LAT_DIR/forwarder.log" 2>&1 &
  echo $! >"$LAT_DIR/forwarder.pid"
  local i
  for i in $(seq 100); do
    [ -f "$LAT_DIR/forwarder.ready" ] && return 0
    kill -0 "$(cat "$LAT_DIR/forwarder.pid")" 2>/dev/null || break
    sleep 0.05
  done
  tail -n 5 "$LAT_DIR/forwarder.log" >&2
  lat_fail "the forwarder did not start (log $LAT_DIR/forwarder.log)"
}

lat_server_stop() {
  local run; run=$(cat "$LAT_DIR/run-dir" 2>/dev/null || true)
  [ -n "$run" ] && [ -f "$run/data/postmaster.pid" ] || return 0
  pg_as "$(pg_bin)/pg_ctl" -D "$run/data" -m fast -w stop >/dev/null 2>&1 ||
    pg_as "$(pg_bin)/pg_ctl" -D "$run/data" -m immediate -w stop >/dev/null 2>&1 || true
}

lat_net_down() {
  lat_forwarder_stop
  if ip netns list 2>/dev/null | grep -qw "$LAT_NS"; then
    ip -n "$LAT_NS" link del "$LAT_INNER" 2>/dev/null || true
    ip netns del "$LAT_NS" 2>/dev/null || true
  fi
  ip link del "$LAT_OUTER" 2>/dev/null || true
}

lat_down() {
  lat_server_stop
  lat_net_down
  local run; run=$(cat "$LAT_DIR/run-dir" 2>/dev/null || true)
  if [ -n "$run" ]; then
    cp "$run/server.log" "$LAT_DIR/server.log" 2>/dev/null || true
    case $run in /var/tmp/torvane-bench-pg.*) rm -rf "$run" ;; esac
    rm -f "$LAT_DIR/run-dir"
  fi
  return 0
}

# The namespace, the TUN pair and their addresses; whether netem can delay on this kernel.
lat_net_up() {
  ip netns add "$LAT_NS" || lat_fail "cannot make the network namespace $LAT_NS" || return 1
  ip -n "$LAT_NS" link set lo up
  ip tuntap add dev "$LAT_OUTER" mode tun && ip tuntap add dev "$LAT_INNER" mode tun ||
    lat_fail "cannot make the TUN devices (is /dev/net/tun there?)" || return 1
  ip link set "$LAT_INNER" netns "$LAT_NS" &&
    ip addr add "$LAT_OUTER_IP" peer "$LAT_INNER_IP" dev "$LAT_OUTER" &&
    ip -n "$LAT_NS" addr add "$LAT_INNER_IP" peer "$LAT_OUTER_IP" dev "$LAT_INNER" &&
    ip link set "$LAT_OUTER" up && ip -n "$LAT_NS" link set "$LAT_INNER" up ||
    lat_fail "cannot address the TUN devices" || return 1
  if tc qdisc add dev "$LAT_OUTER" root netem delay 0ms 2>/dev/null; then
    tc qdisc del dev "$LAT_OUTER" root 2>/dev/null || true
    LAT_NETEM=1
  fi
}

lat_up() {
  [ "$(id -u)" = 0 ] || lat_fail "the latency benchmarks need root (namespaces, TUN devices)" || return 1
  mkdir -p "$LAT_DIR"
  lat_down   # what a killed run left
  lat_build_forwarder || return 1
  lat_net_up || return 1
  local b run; b=$(pg_bin)
  [ -n "$b" ] && [ -x "$b/initdb" ] || lat_fail "no PostgreSQL server programs: run scripts/setup" || return 1
  run=$(mktemp -d /var/tmp/torvane-bench-pg.XXXXXX) && chown postgres "$run" || return 1
  echo "$run" >"$LAT_DIR/run-dir"
  mkdir -p "$run/sock" && chown postgres "$run/sock"
  pg_as "$b/initdb" -D "$run/data" -A trust -U postgres -E UTF8 --no-locale >"$LAT_DIR/initdb.log" 2>&1 ||
    { tail -n 5 "$LAT_DIR/initdb.log" >&2; lat_fail "initdb failed"; return 1; }
  echo "host all all 169.254.$LAT_N.0/24 trust" >>"$run/data/pg_hba.conf"
  cat >>"$run/data/postgresql.conf" <<EOF
port = $LAT_PORT
unix_socket_directories = '$run/sock'
fsync = on
synchronous_commit = on
max_connections = 300
shared_preload_libraries = 'pg_stat_statements'
pg_stat_statements.max = 10000
EOF
  lat_at loopback || return 1
  lat_sql postgres "CREATE EXTENSION pg_stat_statements" >/dev/null &&
    lat_sql postgres "CREATE ROLE bench_floor SUPERUSER LOGIN" >/dev/null
}

# Puts the server where the delay $1 says (see the top).
lat_at() {
  local run; run=$(cat "$LAT_DIR/run-dir")
  lat_server_stop
  lat_forwarder_stop
  local where=() host=127.0.0.1
  if [ "$1" != loopback ]; then
    host=$LAT_INNER_IP
    where=(ip netns exec "$LAT_NS")
    local us; us=$(awk -v ms="$1" 'BEGIN { printf "%d", ms * 1000 + 0.5 }')
    if ((LAT_NETEM)); then
      lat_forwarder_start 0 || return 1
      tc qdisc replace dev "$LAT_OUTER" root netem delay "${us}us" &&
        tc -n "$LAT_NS" qdisc replace dev "$LAT_INNER" root netem delay "${us}us" || return 1
    else
      lat_forwarder_start "$us" || return 1
    fi
  fi
  (cd / && "${where[@]}" runuser -u postgres -- "$(pg_bin)/pg_ctl" -D "$run/data" -l "$run/server.log" \
    -w -t 60 -o "-c listen_addresses=$host" start) >"$LAT_DIR/pg_ctl.log" 2>&1 ||
    { tail -n 5 "$run/server.log" >&2; lat_fail "the benchmark server did not start at $1"; return 1; }
  export BENCH_PG_HOST=$host BENCH_DELAY=$1
  export BENCH_PG="Driver={$PG_DRIVER_NAME};Server=$host;Port=$LAT_PORT;Uid=postgres;SSLmode=disable"
}

lat_sql() {
  "$(pg_bin)/psql" -X -q -At -h "$BENCH_PG_HOST" -p "$LAT_PORT" -U postgres -d "$1" -c "$2"
}

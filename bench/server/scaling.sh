#!/bin/sh
# What one, two and three qel-server processes on one Redis hold, against one server in
# memory: qel-loadtest against each setup, the setups one after the other in each round, so
# the figures of one run are measured side by side. docs/scaling.md quotes its output.
#
#   bench/server/scaling.sh BUILD_DIR [PLAYERS_PER_SERVER] [ROUNDS] [SETUPS]
#
# SETUPS is a list of: memory redis1 redis2 redis3 (default all four). Each process is pinned
# to cores of its own, taken from CORES (default "10 11 12 13 14", the benchmark cores): each
# server one core, redis-server the next one, qel-loadtest the rest (at least one). Run it
# under the benchmark lock:
#   flock /work/bench.lock taskset -c 10-14 bench/server/scaling.sh /work/build 3000 3
# Prints one line per setup and round, then the medians; KEEP=DIR keeps each run's whole
# qel-loadtest report there.
set -eu

build=$1
players=${2:-3000}
rounds=${3:-3}
setups=${4:-memory redis1 redis2 redis3}
cores=${CORES:-10 11 12 13 14}
seconds=${SECONDS_MEASURED:-10}
server=$build/server/qel-server
loadtest=$build/tools/loadtest/qel-loadtest
work=$(mktemp -d)
pids=""
trap 'for p in $pids; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
nth() { echo "$cores" | tr ' ' '\n' | sed -n "$1p"; }
rest() { echo "$cores" | tr ' ' '\n' | tail -n +"$1" | paste -sd, -; }

# Waits (10 s at most) for a server's log to name its port.
port_of() {
    for _ in $(seq 100); do
        port=$(sed -n 's/.*listening on 127.0.0.1 port \([0-9]*\).*/\1/p' "$1" | head -n 1)
        [ -n "$port" ] && { echo "$port"; return; }
        sleep 0.1
    done
    echo "no port in $1" >&2
    exit 1
}

start_server() {  # core log [--redis HOST:PORT]
    core=$1 log=$2
    shift 2
    taskset -c "$core" "$server" --port 0 --bind 127.0.0.1 --no-state --max-connections 30000 \
        --connections-per-address 30000 --open-matches-per-address 30000 --max-matches 30000 "$@" >"$log" 2>&1 &
    pids="$pids $!"
    last_pid=$!
}

# CPU seconds a process has used so far (user and system).
cpu_of() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.1f", ($14 + $15) / hz }' "/proc/$1/stat" 2>/dev/null || echo 0; }

stop_all() {
    for p in $pids; do kill "$p" 2>/dev/null || true; done
    for p in $pids; do wait "$p" 2>/dev/null || true; done
    pids=""
}

run_setup() {  # setup round
    setup=$1
    case $setup in
        memory) n=0 ;;
        redis1) n=1 ;;
        redis2) n=2 ;;
        redis3) n=3 ;;
        *) echo "unknown setup $setup" >&2; exit 2 ;;
    esac
    servers=$n
    [ "$n" -eq 0 ] && servers=1
    redis_args=""
    loadtest_redis=""
    if [ "$n" -gt 0 ]; then
        rport=$(free_port)
        taskset -c "$(nth $((servers + 1)))" redis-server --port "$rport" --bind 127.0.0.1 --save '' --appendonly no \
            --dir "$work" >"$work/redis.log" 2>&1 &
        pids="$pids $!"
        redis_pid=$!
        for _ in $(seq 100); do redis-cli -p "$rport" ping >/dev/null 2>&1 && break; sleep 0.1; done
        redis_args="--redis 127.0.0.1:$rport"
        loadtest_redis="--redis 127.0.0.1:$rport"
        loadcores=$(rest $((servers + 2)))
    else
        loadcores=$(rest 2)
    fi
    addresses=""
    server_pid=""
    server_pids=""
    for i in $(seq "$servers"); do
        # shellcheck disable=SC2086
        start_server "$(nth "$i")" "$work/server$i.log" $redis_args
        [ -z "$server_pid" ] && server_pid=$last_pid
        server_pids="$server_pids $last_pid"
        port=$(port_of "$work/server$i.log")
        addresses="$addresses${addresses:+,}127.0.0.1:$port"
    done
    total=$((players * servers))
    threads=$(echo "$loadcores" | tr ',' '\n' | wc -l)
    began=$(date +%s.%N)
    # shellcheck disable=SC2086
    taskset -c "$loadcores" "$loadtest" --server "$addresses" $loadtest_redis --players "$total" --seconds "$seconds" \
        --ramp-seconds 6 --threads "$threads" --server-pid "$server_pid" >"$work/load.txt" 2>&1 &
    load_pid=$!
    # Who was busy: each process's CPU over the whole run (ramp included), sampled just before
    # the load test ends, in % of one core.
    cpu=""
    while kill -0 "$load_pid" 2>/dev/null; do
        sample="loadtest $(cpu_of "$load_pid")"
        for p in $server_pids; do sample="$sample server $(cpu_of "$p")"; done
        [ "$n" -gt 0 ] && sample="$sample redis $(cpu_of "$redis_pid")"
        [ "$(cpu_of "$load_pid")" != 0 ] && cpu=$sample && at=$(date +%s.%N)
        sleep 0.5
    done
    wait "$load_pid" || true
    busy=$(echo "$cpu" | awk -v a="$at" -v b="$began" '{ t = a - b; for (i = 1; i < NF; i += 2) printf "%s%s %.0f%%", (i > 1 ? ", " : ""), $i, 100 * $(i + 1) / t }')
    where="servers on cores $(echo "$cores" | cut -d' ' -f1-"$servers" | tr ' ' ,)"
    [ "$n" -gt 0 ] && where="$where, redis-server on $(nth $((servers + 1)))"
    echo "round $2 $setup ($where, qel-loadtest on $loadcores): $(head -n 1 "$work/load.txt")" \
        "$(sed -n 's/^redis per move: \(.*\) (all.*/| redis per move \1/p' "$work/load.txt")" "| cpu: $busy" | tee -a "$work/all.txt"
    grep -q 'the service behaved' "$work/load.txt" || sed 's/^/    /' "$work/load.txt"
    [ -n "${KEEP:-}" ] && mkdir -p "$KEEP" && cp "$work/load.txt" "$KEEP/load-$setup-$2.txt"
    stop_all
}

for round in $(seq "$rounds"); do
    for setup in $setups; do run_setup "$setup" "$round"; done
done

# The medians of the rounds, per setup, and each setup's moves/s against one server on Redis.
python3 - "$work/all.txt" <<'PY'
import re, statistics, sys
rows = {}
for line in open(sys.argv[1]):
    m = re.match(r"round \d+ (\w+) .*= (\d+) moves/s, relay median ([\d.]+) ms, p99 ([\d.]+) ms, max ([\d.]+) ms, errors (\d+)", line)
    if m:
        rows.setdefault(m[1], []).append([float(x) for x in m.groups()[1:]])
base = statistics.median(r[0] for r in rows["redis1"]) if "redis1" in rows else None
print("medians of %d rounds:" % max(len(v) for v in rows.values()))
for setup, values in rows.items():
    med = [statistics.median(column) for column in zip(*values)]
    ratio = " = %.2fx one server on Redis" % (med[0] / base) if base else ""
    print("  %-7s %7.0f moves/s%s, relay median %.2f ms, p99 %.2f ms, max %.2f ms, errors %d" % (setup, med[0], ratio, med[1], med[2], med[3], med[4]))
PY

#!/bin/sh
# What one qel-server on one core holds (memory store, no state), beside the bare relay of
# the same messages (bare_relay: no rules, clocks or store) and, when given, another
# qel-server build: each program pinned to one core, qel-loadtest on the other cores, the
# programs one after the other in each round so that the figures of one run are measured
# side by side. docs/scaling.md quotes its output.
#
#   bench/server/one-core.sh BUILD_DIR [PLAYERS] [ROUNDS] [OTHER_QEL_SERVER]
#
# Run it under the benchmark lock:
#   flock /work/bench.lock taskset -c 10-14 bench/server/one-core.sh /work/build 6000 3
# CORES (default "10 11 12 13 14"): the first runs the program, the rest qel-loadtest. Prints
# one line per program and round (moves/s, relay median and p99, the program's CPU time per
# move), then the medians of the rounds.
set -eu

build=$1
players=${2:-6000}
rounds=${3:-3}
other=${4:-}
cores=${CORES:-10 11 12 13 14}
seconds=${SECONDS_MEASURED:-10}
loadtest=$build/tools/loadtest/qel-loadtest
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM

first=$(echo "$cores" | cut -d' ' -f1)
rest=$(echo "$cores" | cut -d' ' -f2- | tr ' ' ',')
threads=$(echo "$rest" | tr ',' '\n' | wc -l)
ramp=$((players / 750 + 1))

run() {  # name round program [args...]
    name=$1 round=$2
    shift 2
    taskset -c "$first" "$@" --port 0 --bind 127.0.0.1 --no-state >"$work/log" 2>&1 &
    pid=$!
    port=""
    for _ in $(seq 100); do
        port=$(sed -n 's/.*listening on 127.0.0.1 port \([0-9]*\).*/\1/p' "$work/log" | head -n 1)
        [ -n "$port" ] && break
        sleep 0.1
    done
    [ -n "$port" ] || { echo "$name did not start: $(cat "$work/log")" >&2; exit 1; }
    taskset -c "$rest" "$loadtest" --server "127.0.0.1:$port" --players "$players" --seconds "$seconds" \
        --ramp-seconds "$ramp" --threads "$threads" --server-pid "$pid" >"$work/report" 2>&1 || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
    awk -v name="$name" -v round="$round" '
        /^players/ { for (i = 1; i <= NF; i++) {
                         if ($i == "moves/s,") mps = $(i - 1)
                         if ($i == "median") med = $(i + 1)
                         if ($i == "p99") p99 = $(i + 1)
                         if ($i == "errors") errors = $(i + 1) } }
        /us per move/ { for (i = 1; i <= NF; i++) if ($i == "us") us = $(i - 1) }
        END { printf "%-12s round %d  moves/s %6d  relay median %6.2f ms  p99 %7.2f ms  CPU %5.1f us/move  errors %s\n",
                     name, round, mps, med, p99, us, errors }' "$work/report" | tee -a "$work/lines"
}

server_args="--max-connections 30000 --connections-per-address 30000 --open-matches-per-address 30000 --max-matches 30000"
echo "$players players, $seconds s measured, program on core $first, qel-loadtest on $rest ($threads threads)"
for round in $(seq "$rounds"); do
    # shellcheck disable=SC2086
    run qel-server "$round" "$build/server/qel-server" $server_args
    run bare_relay "$round" "$build/bench/server/bare_relay"
    # shellcheck disable=SC2086
    [ -n "$other" ] && run other "$round" "$other" $server_args
done
echo "medians of $rounds rounds:"
for name in qel-server bare_relay other; do
    grep "^$name " "$work/lines" >/dev/null 2>&1 || continue
    for field in 5 8 11 14; do
        grep "^$name " "$work/lines" | awk -v f="$field" '{ print $f }' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
    done | paste -sd' ' - | awk -v name="$name" '{ printf "%-12s moves/s %6d  relay median %6.2f ms  p99 %7.2f ms  CPU %5.1f us/move\n", name, $1, $2, $3, $4 }'
done

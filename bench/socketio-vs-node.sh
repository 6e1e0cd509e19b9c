#!/usr/bin/env bash
# Our Socket.IO client beside Node's socket.io-client 4.8, in one run against one local
# socket.io 4.8 server: each sends the same N "log" events (the game's ad-revenue map) over
# WebSocket and waits until the server has counted them all. Runs the two clients in turn,
# ROUNDS times each, and prints each run's wall time, throughput, CPU time and peak memory,
# then the medians side by side and our main thread's time per emit. Builds the release
# tree first.
#   bench/socketio-vs-node.sh [EVENTS] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:-100000}
rounds=${2:-3}
scripts/setup.sh >/dev/null
scripts/setup-node.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target lift_socketio_bench_client >/dev/null

coproc SERVER { exec node bench/socketio/sink-server.js 0; }
trap 'kill "$SERVER_PID" 2>/dev/null || true' EXIT
read -r line <&"${SERVER[0]}"
port=${line##* }
url="http://127.0.0.1:$port/socket.io/"

results=$(mktemp)
for round in $(seq "$rounds"); do
  node bench/socketio/node-client.js "$url" "$events" | tee -a "$results"
  build/bench/lift_socketio_bench_client "$url" "$events" | tee -a "$results"
done

python3 - "$results" <<'PY'
import json, statistics, sys
runs = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
by = {}
for r in runs:
    by.setdefault(r["client"], []).append(r)
print()
print(f"{'client':34} {'events':>7} {'wall ms':>9} {'events/s':>10} {'CPU ms':>8} {'peak RSS MB':>12}")
med = {}
for client, rs in by.items():
    wall = statistics.median(r["wallMs"] for r in rs)
    cpu = statistics.median(r["cpuMs"] for r in rs)
    rss = statistics.median(r["peakRssKb"] for r in rs) / 1024
    med[client] = (wall, cpu, rss, rs[0]["events"])
    print(f"{client:34} {rs[0]['events']:>7} {wall:>9.1f} {rs[0]['events'] / wall * 1000:>10.0f} {cpu:>8.1f} {rss:>12.1f}")
names = list(med)
if len(names) == 2:
    node = next(n for n in names if n.startswith("node"))
    ours = next(n for n in names if n != node)
    w0, c0, r0, _ = med[node]
    w1, c1, r1, _ = med[ours]
    print(f"\nours / node: CPU {c1 / c0:.2f}x, peak memory {r1 / r0:.2f}x, throughput {w0 / w1:.2f}x")
    main = statistics.median(r["mainThreadNsPerEmit"] for r in by[ours])
    print(f"ours, main thread per emit (map, Encode, Emit): {main:.0f} ns")
PY
rm -f "$results"

#!/usr/bin/env bash
# Launch to first frame and peak memory of the windowed game, as the start command runs it
# without a display: under Xvfb with Mesa's software renderer, playing
# scripts/demo-session.txt and saving a screenshot 1 s after it. Two configurations,
# launched in turn (interleaved, so that a change in the machine's load falls on both):
#   live     every service live: the development game server (started once here, as a
#            server outlives the game's runs), the remote configuration fetched over HTTP
#            from a local server, the test ad network, analytics and attribution logs
#   offline  --server off and no remote configuration source
# Each configuration has its own data folder, kept over its launches (a returning player);
# a first launch of each warms it and the file cache and is not counted. Prints every
# launch's figures ("first frame N ms after launch" and "peak resident memory" of
# lift_game --stats), then per configuration the median and p95 (nearest rank) of both,
# the dev server's own peak memory, and the goals: first frame at most 300 ms, memory at
# most 160 MB with every service live. Builds the release tree first.
#   bench/startup.sh [LAUNCHES] [GAME]     (default 7 launches each, build/apps/lift_game)
# LIFT_JOBS=N sets the build's jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
launches=${1:-7}
game=${2:-build/apps/lift_game}
scripts/setup.sh >/dev/null
scripts/setup-node.sh
if [ $# -lt 2 ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "${LIFT_JOBS:-$(nproc)}" --target lift_game_app >/dev/null
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The servers print their port first; no other wait is needed. Their output stays open on
# the descriptors read here, until the end.
start() {  # NAME COMMAND...: sets port
  local name=$1 line fd
  shift
  mkfifo "$work/$name.out"
  "$@" </dev/null >"$work/$name.out" &
  pids+=("$!")
  exec {fd}<"$work/$name.out"
  read -r line <&"$fd"
  port=${line##* }
}
start server node tools/dev-server/server.js --port 0 --quiet
server_pid=${pids[-1]}
server_url="http://127.0.0.1:$port/socket.io/"

cat >"$work/remote-config.json" <<'EOF'
{"timeX2Speed": "120", "timeAutoClick": "120", "minCoinToShowPopupOffer": "500"}
EOF
start config node -e '
  const doc = require("node:fs").readFileSync(process.argv[1]);
  const server = require("node:http").createServer((req, res) => {
    res.writeHead(200, { "content-type": "application/json" });
    res.end(doc);
  });
  server.listen(0, "127.0.0.1", () => console.log(`listening on port ${server.address().port}`));
' "$work/remote-config.json"
config_url="http://127.0.0.1:$port/remote-config.json"

launch() {  # CONFIGURATION: prints "CONFIGURATION FIRST_FRAME_MS PEAK_RSS_MB"
  local config=$1 args=()
  case "$config" in
    live) args=(--server "$server_url" --remote-config "$config_url") ;;
    offline) args=(--server off) ;;
  esac
  local out
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 540x960x24" \
    "$game" --data-dir "$work/data-$config" --script scripts/demo-session.txt \
    --screenshot "$work/shot-$config.png" --after 1 --stats "${args[@]}" \
    >"$work/out-$config.txt" 2>"$work/log-$config.txt" || true
  out=$(grep '^STATS: ' "$work/out-$config.txt" || true)
  # A session whose taps missed (a scene that was not there yet) played something else.
  if grep -q '"ok":false' "$work/out-$config.txt"; then
    echo "startup: a $config launch's session failed: $(grep -m1 '"ok":false' "$work/out-$config.txt")" >&2
  fi
  local first rss
  first=$(sed -n 's/.*first frame \([0-9.]*\) ms after launch.*/\1/p' <<<"$out")
  rss=$(sed -n 's/.*peak resident memory \([0-9.]*\) MB.*/\1/p' <<<"$out")
  if [ -z "$first" ] || [ -z "$rss" ]; then
    echo "startup: no figures from a $config launch; its log:" >&2
    tail -n 20 "$work/log-$config.txt" >&2
    exit 1
  fi
  # Every service of a live launch must have answered, else its figures are not what they say.
  if [ "$config" = live ]; then
    grep -q 'SOCKET: connected to' "$work/log-$config.txt" ||
      echo "startup: a live launch never reached the game server" >&2
    ! grep -q 'remote configuration fetch failed' "$work/log-$config.txt" ||
      echo "startup: a live launch did not fetch the remote configuration" >&2
  fi
  echo "$config $first $rss"
}

echo "startup: $launches launches of each configuration, $game, load average $(cut -d' ' -f1-3 /proc/loadavg)"
launch live >/dev/null
launch offline >/dev/null
results="$work/results.txt"
for i in $(seq "$launches"); do
  launch live | tee -a "$results"
  launch offline | tee -a "$results"
done
server_rss=$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$server_pid/status")
echo "startup: load average after $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$results" "$server_rss" <<'PY'
import math, statistics, sys
rows = [l.split() for l in open(sys.argv[1]) if l.strip()]
def p95(values):
    values = sorted(values)
    return values[max(0, math.ceil(0.95 * len(values)) - 1)]
print()
print(f"{'configuration':14} {'launches':>8} {'first frame median / p95 (ms)':>31} {'peak RSS median / max (MB)':>28}")
figures = {}
for config in ("live", "offline"):
    first = [float(r[1]) for r in rows if r[0] == config]
    rss = [float(r[2]) for r in rows if r[0] == config]
    figures[config] = (statistics.median(first), p95(first), statistics.median(rss), max(rss))
    m, p, rm, rx = figures[config]
    print(f"{config:14} {len(first):>8} {m:>19.0f} / {p:<9.0f} {rm:>17.1f} / {rx:<8.1f}")
print(f"\nthe development game server beside the live runs: peak RSS {sys.argv[2]} MB")
m, p, rm, rx = figures["live"]
print(f"goals with every service live: first frame p95 {p:.0f} ms (goal at most 300 ms: "
      f"{'met' if p <= 300 else 'NOT met'}), peak RSS max {rx:.1f} MB (goal at most 160 MB: "
      f"{'met' if rx <= 160 else 'NOT met'})")
PY

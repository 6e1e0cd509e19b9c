#!/usr/bin/env bash
# The windowed game's --stats figures side by side with the floor's (bench/floor: the same
# window and GL path clearing and drawing one triangle), under Xvfb with Mesa's software
# renderer at 540 x 960, for three states of the game screen:
#   6ft    a new player after two lifts
#   250ft  the first item bought, then 224,000 strength (the late game, outdoors)
#   bag    a new player with the item bag open
# each at all of llvmpipe's threads, LP_NUM_THREADS=2 and LP_NUM_THREADS=1. The runs are
# interleaved (floor, 6ft, 250ft, bag, for each thread setting, then again) so that a change
# in the machine's load falls on all of them. Each game run starts on a fresh data folder
# with the game server off, plays its script, then 8 s more and saves a screenshot. Prints
# every run's figures, then per thread setting and state the median (and range) of frame
# time p50 and p95, main-thread CPU p50 (all of it, and our code's), draw calls, peak
# resident memory and first frame; each game figure's ratio to the floor's, and the goals:
# game screen p50 at most 1.4x and p95 at most 1.6x the floor's, the bag's p50 at most
# 1.2x the game screen's, p95 at most 12 ms on two threads and 16.7 ms on one, first frame
# at most 2x and peak memory at most 1.2x the floor's, our code at most 0.3 ms a frame.
# Builds the release tree first.
#   bench/frames.sh [RUNS] [GAME FLOOR]   (default 3 runs; build/apps/lift_game and
#                                          build/bench/floor/lift_floor)
# LIFT_JOBS=N sets the build's jobs (default: every core); LIFT_FRAMES_SHOTS=DIR keeps the
# last run's screenshot of each state and thread setting there.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
game=${2:-build/apps/lift_game}
floor=${3:-build/bench/floor/lift_floor}
if [ $# -lt 3 ]; then
  scripts/setup.sh >/dev/null
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "${LIFT_JOBS:-$(nproc)}" --target lift_game_app lift_floor >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'tap GameController.btnLifting\nwait 0.5\ntap GameController.btnLifting\nwait 0.5\n' \
  >"$work/6ft.txt"
printf 'console coin 1000\nwait 0.2\ntap ViewNextItem.btnBuyCoin\nwait 0.2\nconsole strength 224000\nwait 1\n' \
  >"$work/250ft.txt"
printf 'tap GameController.btnBag\nwait 1\n' >"$work/bag.txt"

states=(floor 6ft 250ft bag)
threads=(all 2 1)

run() {  # THREADS STATE: prints "THREADS STATE <figures>"
  local threads=$1 state=$2 env=(LIBGL_ALWAYS_SOFTWARE=1) out
  [ "$threads" = all ] || env+=(LP_NUM_THREADS="$threads")
  local cmd=()
  if [ "$state" = floor ]; then
    cmd=("$floor" --seconds 9 --stats)
  else
    local data
    data=$(mktemp -d "$work/data.XXXXXX")
    cmd=("$game" --scene Game --server off --data-dir "$data" --script "$work/$state.txt"
         --screenshot "$work/shot-$state-$threads.png" --after 8 --stats)
  fi
  env "${env[@]}" xvfb-run -a -s "-screen 0 540x960x24" "${cmd[@]}" \
    >"$work/out.txt" 2>"$work/log.txt" || true
  # A script whose taps missed played another state than its name says.
  if grep -q '"ok":false' "$work/out.txt"; then
    echo "frames: the $state script failed ($threads threads): $(grep -m1 '"ok":false' "$work/out.txt")" >&2
  fi
  local line
  line=$(grep '^STATS: ' "$work/out.txt" || true)
  if [ -z "$line" ]; then
    echo "frames: no figures from the $state run ($threads threads); its log:" >&2
    tail -n 20 "$work/log.txt" >&2
    exit 1
  fi
  local figures
  figures=$(sed -E 's/.*frames ([0-9]+), frame time p50 ([0-9.]+) ms, p95 ([0-9.]+) ms.*CPU per frame p50 ([0-9.]+) ms.*our code p50 ([0-9.]+) ms.*draw calls per frame ([0-9.]+).*peak resident memory ([0-9.]+) MB.*first frame ([0-9.]+) ms after launch.*/\1 \2 \3 \4 \5 \6 \7 \8/' <<<"$line")
  echo "$threads $state $figures"
}

echo "frames: $runs runs of each state and thread setting, $game against $floor, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "threads state frames p50 p95 cpu50 own50 draws rss first"
results="$work/results.txt"
for _ in $(seq "$runs"); do
  for t in "${threads[@]}"; do
    for s in "${states[@]}"; do
      run "$t" "$s" | tee -a "$results"
    done
  done
done
echo "frames: load average after $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "${LIFT_FRAMES_SHOTS:-}" ]; then
  mkdir -p "$LIFT_FRAMES_SHOTS"
  cp "$work"/shot-*.png "$LIFT_FRAMES_SHOTS"/
fi

python3 - "$results" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1]) if l.strip()]
names = ["frames", "p50", "p95", "cpu50", "own50", "draws", "rss", "first"]
fig = {}
for r in rows:
    fig.setdefault((r[0], r[1]), []).append(dict(zip(names, map(float, r[2:]))))
def med(t, s, k):
    return statistics.median(x[k] for x in fig[(t, s)])
def rng(t, s, k, f="{:.2f}"):
    v = [x[k] for x in fig[(t, s)]]
    return f.format(statistics.median(v)) + (" (" + f.format(min(v)) + "-" + f.format(max(v)) + ")" if len(v) > 1 else "")
def cpu(t, s):
    return f"{med(t, s, 'cpu50'):.2f} ({med(t, s, 'own50'):.3f})"
label = {"all": "all threads", "2": "LP_NUM_THREADS=2", "1": "LP_NUM_THREADS=1"}
print()
print("medians over the runs (range in brackets); x: the game's figure over the floor's")
head = f"{'threads':17} {'state':6} {'p50 ms':>20} {'p95 ms':>20} {'CPU p50 (ours) ms':>18} {'draws':>6} {'RSS MB':>7} {'first ms':>9}   {'p50 x':>6} {'p95 x':>6} {'RSS x':>6} {'first x':>7}"
print(head)
for t in ("all", "2", "1"):
    for s in ("floor", "6ft", "250ft", "bag"):
        if (t, s) not in fig: continue
        ratios = ""
        if s != "floor":
            ratios = "   " + " ".join(f"{med(t, s, k) / med(t, 'floor', k):>6.2f}" for k in ("p50", "p95", "rss")) + \
                     f" {med(t, s, 'first') / med(t, 'floor', 'first'):>7.2f}"
        print(f"{label[t]:17} {s:6} {rng(t, s, 'p50'):>20} {rng(t, s, 'p95'):>20} "
              f"{cpu(t, s):>18} {med(t, s, 'draws'):>6.1f} "
              f"{med(t, s, 'rss'):>7.1f} {med(t, s, 'first'):>9.0f}{ratios}")
print()
print("goals (all threads unless named)")
def goal(text, value, limit, unit=""):
    print(f"  {text}: {value:.2f}{unit} (at most {limit}{unit}): {'met' if value <= limit else 'NOT met'}")
for s in ("6ft", "250ft"):
    goal(f"{s} p50 over the floor's", med("all", s, "p50") / med("all", "floor", "p50"), 1.4, "x")
    goal(f"{s} p95 over the floor's", med("all", s, "p95") / med("all", "floor", "p95"), 1.6, "x")
goal("bag p50 over the 6ft screen's", med("all", "bag", "p50") / med("all", "6ft", "p50"), 1.2, "x")
for s in ("6ft", "250ft", "bag"):
    if ("2", s) in fig: goal(f"{s} p95 on LP_NUM_THREADS=2", med("2", s, "p95"), 12, " ms")
    if ("1", s) in fig: goal(f"{s} p95 on LP_NUM_THREADS=1", med("1", s, "p95"), 16.7, " ms")
for s in ("6ft", "250ft"):
    goal(f"{s} first frame over the floor's", med("all", s, "first") / med("all", "floor", "first"), 2, "x")
    goal(f"{s} peak RSS over the floor's", med("all", s, "rss") / med("all", "floor", "rss"), 1.2, "x")
for s in ("6ft", "250ft", "bag"):
    goal(f"{s} our code's main-thread CPU p50", med("all", s, "own50"), 0.3, " ms")
PY

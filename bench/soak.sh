#!/usr/bin/env bash
# A scripted session of the windowed game, 15 minutes by default, against a 10-second run of
# its beginning: does memory stay put over a long session? Both run under Xvfb with Mesa's
# software renderer at 540 x 960, on fresh data folders, with the game server off, the test
# ad network (loads answer in 0.2 s) and a remote configuration that shortens the boosts to
# 5 s (so their buttons come back every round) and leaves out the unasked offers and
# interstitials (their timing depends on the frame rate; a scripted tap could land on
# one). The session is a round of about 10 s played again and again: lifts and a sale,
# coins from the debug console and the next item bought (while there is one), the item bag
# opened with an owned item chosen and equipped, the upgrade popup with both upgrades
# bought (while there are any), the settings popup with the music switched, and both boosts
# taken through rewarded test ads (`ads skip` ends each ad with its reward); no pause
# between taps is a second long. The 10-second run plays the first round alone. Prints both
# runs' --stats figures, the long run's resident memory every minute, the failed commands
# of each run (there should be none) and the verdict: the long run's peak resident memory
# at most 5 MB above the short run's. Builds the release tree first.
#   bench/soak.sh [MINUTES] [GAME]   (default 15 minutes, build/apps/lift_game)
# LIFT_JOBS=N sets the build's jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-15}
game=${2:-build/apps/lift_game}
if [ $# -lt 2 ]; then
  scripts/setup.sh >/dev/null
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

cat >"$work/remote-config.json" <<'JSON'
{"timeX2Speed": "5", "timeAutoClick": "5", "timeToCheckShowPopupOffer": "1000000",
 "timeToCheckShowInterstitialInGame": "1000000"}
JSON

# session ROUNDS: the script of ROUNDS rounds of about 10 s each.
session() {
  python3 - "$1" <<'PY'
import sys
rounds = int(sys.argv[1])
ITEMS, UPGRADES = 16, 8   # items to buy: 1..15; upgrade steps on each track
BAG_ROWS_IN_VIEW = 12     # the bag's cells in view before it is scrolled
out = ["remote 10"]
def wait(s): out.append(f"sleep {s}")
for k in range(rounds):
    out.append(f"# round {k + 1}")
    out.append("ads skip")
    for _ in range(3):
        out.append("tap GameController.btnLifting"); wait(0.6)
    out.append("tap GameController.btnSell"); wait(0.4)
    out.append("console coin 1000000000")
    if k + 1 < ITEMS:
        out.append("tap ViewNextItem.btnBuyCoin"); wait(0.4)
    # The bag: the first item equipped, then the newest again (scrolled into view when it
    # is past the first rows), so that the next round's item is the next to buy.
    newest = min(k + 1, ITEMS - 1)
    out.append("tap GameController.btnBag"); wait(0.5)
    out.append("tap ItemBag[0].btnSelect"); wait(0.3)
    out.append("tap PopupBag.btnEquip"); wait(0.3)
    if newest >= BAG_ROWS_IN_VIEW:
        out.append("drag PopupBag.scrollView 800"); wait(0.3)
    out.append(f"tap ItemBag[{newest}].btnSelect"); wait(0.3)
    out.append("tap PopupBag.btnEquip"); wait(0.3)
    out.append("tap PopupBag.btnClose"); wait(0.5)
    out.append("tap GameController.btnUpgrade"); wait(0.5)
    if k < UPGRADES:
        out.append("tap PopupUpgrade.btnUpgradeLiftingSpeedCoin"); wait(0.3)
        out.append("tap PopupUpgrade.btnUpgradeEarningScaleCoin"); wait(0.3)
    out.append("tap PopupUpgrade.btnClose"); wait(0.5)
    out.append("tap GameController.btnSetting"); wait(0.5)
    out.append(f"tap PopupSetting.{'btnMusicOn' if k % 2 == 0 else 'btnMusicOff'}"); wait(0.3)
    out.append("tap PopupSetting.btnClose"); wait(0.5)
    for boost in ("btnX2Speed", "btnAutoClick"):
        out.append(f"tap GameController.{boost}"); wait(0.3)
        out.append("ads skip"); wait(0.5)
    out.append("tap GameController.btnLifting"); wait(0.6)
print("\n".join(out))
PY
}

# A round lasts about 10 s of wall-clock time (its pauses are real-time `sleep`s).
round_seconds=$(session 1 | awk '$1 == "sleep" { s += $2 } END { print s }')
long_rounds=$(python3 -c "import math; print(max(1, math.ceil($minutes * 60 / $round_seconds)))")
session 1 >"$work/short.txt"
session "$long_rounds" >"$work/long.txt"

play() {  # NAME: plays NAME.txt; prints its STATS line
  local name=$1
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 540x960x24" \
    "$game" --scene Game --server off --data-dir "$work/data-$name" \
    --remote-config "$work/remote-config.json" --test-ads delay=0.2 \
    --script "$work/$name.txt" --screenshot "$work/$name.png" --after 0.5 --stats \
    >"$work/$name.out" 2>"$work/$name.log" &
  local pid=$!
  pids+=("$pid")
  # The game's resident memory once a minute (the game is xvfb-run's grandchild).
  if [ "$name" = long ]; then
    local minute=0 game_pid=""
    while kill -0 "$pid" 2>/dev/null; do
      sleep 60 & wait $! || true
      minute=$((minute + 1))
      [ -n "$game_pid" ] && [ -e "/proc/$game_pid" ] || game_pid=$(pgrep -n -f "^$game --scene Game --server off --data-dir $work/data-$name" || true)
      [ -n "$game_pid" ] || continue
      awk -v m="$minute" '/^VmRSS/ { printf "soak: minute %d, resident %.1f MB\n", m, $2 / 1024 }' \
        "/proc/$game_pid/status" >&2 2>/dev/null || true
    done
  fi
  wait "$pid" || echo "soak: the $name run ended with code $?" >&2
  local failed
  failed=$(grep -c '"ok":false' "$work/$name.out" || true)
  echo "soak: $name run: $failed failed commands" >&2
  grep '"ok":false' "$work/$name.out" | sort | uniq -c | head -n 5 >&2 || true
  local line
  line=$(grep '^STATS: ' "$work/$name.out" || true)
  if [ -z "$line" ]; then
    echo "soak: no figures from the $name run; its log:" >&2
    tail -n 20 "$work/$name.log" >&2
    exit 1
  fi
  echo "$line"
}

echo "soak: a 10-second run (1 round of ${round_seconds} s), then $long_rounds rounds (~$minutes min), $game, load average $(cut -d' ' -f1-3 /proc/loadavg)"
short=$(play short)
echo "short: $short"
long=$(play long)
echo "long:  $long"
echo "soak: load average after $(cut -d' ' -f1-3 /proc/loadavg)"
rss() { sed -n 's/.*peak resident memory \([0-9.]*\) MB.*/\1/p' <<<"$1"; }
python3 - "$(rss "$short")" "$(rss "$long")" <<'PY'
import sys
short, long = map(float, sys.argv[1:3])
growth = long - short
print(f"\npeak resident memory: 10-second run {short:.1f} MB, long session {long:.1f} MB, "
      f"{growth:+.1f} MB (at most +5 MB: {'met' if growth <= 5 else 'NOT met'})")
PY

#!/usr/bin/env bash
# Builds the release tree and starts the game in a window, with the development game server
# (tools/dev-server) beside it on 127.0.0.1 for as long as the game runs
# (scripts/with-dev-server.sh: its log is build/dev-server.log; LIFT_DEV_SERVER=off or a
# --server argument of your own starts none). Arguments go to the game (--data-dir,
# --resources, --script, --screenshot/--after, --stats, --server). LIFT_JOBS=N sets the
# build's jobs (default: every core).
# Without a display it says so and plays a short scripted session under a virtual display
# (Xvfb), saving a screenshot whose path it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${LIFT_JOBS:-$(nproc)}" --target lift_game_app lift_headless

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec scripts/with-dev-server.sh build/apps/lift_game "$@"
fi

shot="${LIFT_SCREENSHOT:-$PWD/build/screenshot.png}"
echo "run: no display found (DISPLAY is not set); playing a short scripted session on a" \
     "virtual display (Xvfb) with Mesa's software renderer instead"
LIBGL_ALWAYS_SOFTWARE=1 scripts/with-dev-server.sh xvfb-run -a -s "-screen 0 540x960x24" \
  build/apps/lift_game --script scripts/demo-session.txt --screenshot "$shot" --after 1 --stats "$@"
echo "run: screenshot saved to $shot"

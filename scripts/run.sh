#!/usr/bin/env bash
# Builds the release tree and starts the game in a window. Arguments go to the game
# (--data-dir, --resources, --script, --screenshot/--after, --stats).
# Without a display it says so and plays a short scripted session under a virtual display
# (Xvfb), saving a screenshot whose path it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target lift_game_app lift_headless

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/apps/lift_game "$@"
fi

shot="${LIFT_SCREENSHOT:-$PWD/build/screenshot.png}"
echo "run: no display found (DISPLAY is not set); playing a short scripted session on a" \
     "virtual display (Xvfb) with Mesa's software renderer instead"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 540x960x24" \
  build/apps/lift_game --script scripts/demo-session.txt --screenshot "$shot" --after 1 --stats "$@"
echo "run: screenshot saved to $shot"

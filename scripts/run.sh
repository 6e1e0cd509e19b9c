#!/usr/bin/env bash
# Builds the release tree and starts the game. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target lift_headless
# Without arguments: play from the keyboard (one command per line; see the README).
if [ $# -eq 0 ]; then set -- play; fi
exec build/apps/lift_headless "$@"

#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# every test with ctest; also builds the benchmarks in the release tree so they keep
# compiling. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

JOBS=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLIFT_SANITIZE=ON >/dev/null
cmake --build build-test -j "$JOBS"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS" --target lift_bench lift_headless

ctest --test-dir build-test --output-on-failure -j "$JOBS" --timeout 600

#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for SECONDS (default 30), at most
# LIFT_FUZZ_PARALLEL at once (default: the number of cores, at most 6), each on one core.
# Seeds come from tests/fuzz/<target>/; what a run finds new goes to build-fuzz/corpus/<target>/
# and any crash to build-fuzz/crashes/<target>/. Exits non-zero when a target crashed.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

SECONDS_EACH=${1:-30}
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(fuzz_prefs_file fuzz_cipher_record fuzz_game_config fuzz_sdk_config fuzz_driver_command
           fuzz_remote_config fuzz_shop)
fi
JOBS=${LIFT_JOBS:-$(nproc)}
PARALLEL=${LIFT_FUZZ_PARALLEL:-$(( JOBS < 6 ? JOBS : 6 ))}

CXX_FUZZ=${LIFT_FUZZ_CXX:-clang++-14}
# A tree configured with another compiler is configured afresh (CMake would drop the options).
if [ -f build-fuzz/CMakeCache.txt ] &&
   ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*${CXX_FUZZ}\$" build-fuzz/CMakeCache.txt; then
  rm -rf build-fuzz/CMakeCache.txt build-fuzz/CMakeFiles
fi
# -O1 with line tables: quick to build on a small CI machine, fast enough to fuzz, and
# stack traces that name the lines.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER="$CXX_FUZZ" -DCMAKE_BUILD_TYPE= \
  -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DLIFT_FUZZ=ON -DLIFT_BUILD_TESTS=OFF \
  -DLIFT_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$JOBS" --target "${TARGETS[@]}"

run_one() {
  local target=$1
  local corpus=build-fuzz/corpus/$target crashes=build-fuzz/crashes/$target
  mkdir -p "$corpus" "$crashes"
  # Leaks are checked by the tests; a fuzz input that ends in a leak report is not a crash
  # of the game. Each input must finish within 10 s.
  if ASAN_OPTIONS=detect_leaks=0 "build-fuzz/tests/fuzz/$target" "$corpus" "tests/fuzz/$target" \
      -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -artifact_prefix="$crashes/" -print_final_stats=1 >"build-fuzz/$target.log" 2>&1; then
    echo "fuzz: $target: $(grep -E '^stat::number_of_executed_units' "build-fuzz/$target.log" |
      awk '{print $2}') executions, $(grep -E '^stat::average_exec_per_sec' "build-fuzz/$target.log" |
      awk '{print $2}')/s, no crash"
  else
    echo "fuzz: $target FAILED; see build-fuzz/$target.log and $crashes/"
    tail -n 30 "build-fuzz/$target.log"
    return 1
  fi
}

failed=0
for target in "${TARGETS[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do wait -n || failed=1; done
  run_one "$target" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=1; done
exit $failed

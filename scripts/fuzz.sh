#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs them in one of two ways:
#
#   scripts/fuzz.sh --check [TARGET...]
#     The test command's step, the same verdict every time on the same code: every input
#     committed under tests/fuzz/<target>/ (seeds, and regressions/: inputs that once
#     failed) is run once as stored, then the target fuzzes for LIFT_FUZZ_RUNS runs
#     (default 10000; 0 replays only) from those seeds with the fixed seed LIFT_FUZZ_SEED
#     (default 1).
#     What it adds lives in build-fuzz/check/<target>/ and is thrown away by the next check.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#     Open-ended fuzzing: each target for SECONDS (default LIFT_FUZZ_SECONDS, else 30) with
#     a new random seed, from the seeds and build-fuzz/corpus/<target>/, which keeps what
#     each run finds new. A crash, time-out or out-of-memory input is copied into
#     tests/fuzz/<target>/regressions/, so that it is committed with its fix and every
#     check replays it from then on.
#
# The targets are the lift_fuzz_target lines of tests/fuzz/CMakeLists.txt, unless named;
# at most LIFT_FUZZ_PARALLEL run at once (default: LIFT_JOBS or the cores, at most 6), each
# on one core. Exits non-zero when a target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

MODE=timed
if [ "${1:-}" = --check ]; then
  MODE=check
  shift
else
  SECONDS_EACH=${1:-${LIFT_FUZZ_SECONDS:-30}}
  shift || true
  # libFuzzer takes 0 as no limit at all.
  if ! [[ $SECONDS_EACH =~ ^[0-9]+$ ]] || [ "$SECONDS_EACH" -eq 0 ]; then
    echo "fuzz: SECONDS must be a whole number above 0, got '$SECONDS_EACH'; usage: $0 [--check | SECONDS] [TARGET...]" >&2
    exit 2
  fi
fi
RUNS=${LIFT_FUZZ_RUNS:-10000}
SEED=${LIFT_FUZZ_SEED:-1}
if [ "$MODE" = check ] && ! [[ $RUNS =~ ^[0-9]+$ && $SEED =~ ^[0-9]+$ ]]; then
  echo "fuzz: LIFT_FUZZ_RUNS and LIFT_FUZZ_SEED must be whole numbers, got '$RUNS' and '$SEED'" >&2
  exit 2
fi
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  mapfile -t TARGETS < <(sed -n 's/^lift_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
fi
JOBS=${LIFT_JOBS:-$(nproc)}
PARALLEL=${LIFT_FUZZ_PARALLEL:-$(( JOBS < 6 ? JOBS : 6 ))}

CXX_FUZZ=${LIFT_FUZZ_CXX:-clang++-14}
# A tree configured with another compiler is configured afresh (CMake would drop the options).
# The targets are built through one fixed path, whatever folder this checkout is in: the
# sanitizers build the source files' paths into the programs, and a checkout elsewhere
# would shift their layout, and with it every input that one seed tries. One build at a
# time goes through the link (a lock beside it, held to the end of this script); the
# programs land in this checkout.
FIXED_SOURCE=${LIFT_FUZZ_SOURCE_LINK:-/tmp/lift-fuzz-source}
exec 9>"$FIXED_SOURCE.lock"
flock 9
ln -sfn "$PWD" "$FIXED_SOURCE"
# A tree configured with another compiler, or through another path, is configured afresh
# (CMake would drop the options, or refuse the other source folder).
if [ -f build-fuzz/CMakeCache.txt ] &&
   { ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*${CXX_FUZZ}\$" build-fuzz/CMakeCache.txt ||
     ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$FIXED_SOURCE" build-fuzz/CMakeCache.txt; }; then
  rm -rf build-fuzz/CMakeCache.txt build-fuzz/CMakeFiles
fi
# -O1 with line tables: quick to build on a small CI machine, fast enough to fuzz, and
# stack traces that name the lines. The libraries as unity builds (LIFT_UNITY_BUILD), as
# in the test command's other trees.
cmake -S "$FIXED_SOURCE" -B "$FIXED_SOURCE/build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER="$CXX_FUZZ" \
  -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DLIFT_FUZZ=ON \
  -DLIFT_BUILD_TESTS=OFF -DLIFT_BUILD_BENCH=OFF -DLIFT_UNITY_BUILD=ON >/dev/null
cmake --build "$FIXED_SOURCE/build-fuzz" -j "$JOBS" --target "${TARGETS[@]}"

# Leaks are checked by the tests; a fuzz input that ends in a leak report is not a crash
# of the game. Each input must finish within 10 s; no target waits on real time, and each
# holds its slowest input far below that.
export ASAN_OPTIONS=detect_leaks=0
LIMITS=(-timeout=10 -rss_limit_mb=2048 -max_len=8192)

# The check runs without address-space randomisation: libFuzzer feeds the values of the
# target's comparisons back into its mutations, and pointers compared would otherwise
# differ from run to run, and with them every input tried after.
# The environment is the same fixed one too: its strings sit above the stack, so a longer
# PWD (another checkout) or another variable would move every stack address.
FIXED_ADDRESSES=(env -i ASAN_OPTIONS="$ASAN_OPTIONS" PATH=/usr/bin:/bin)
if setarch "$(uname -m)" -R true 2>/dev/null; then
  FIXED_ADDRESSES+=(setarch "$(uname -m)" -R)
elif [ "$MODE" = check ]; then
  echo "fuzz: this machine does not let a program turn off address randomisation (setarch -R);" \
    "the fuzzing runs of the check may then try other inputs from run to run"
fi

stat_of() { grep -E "^stat::$2:" "$1" | awk '{print $2}'; }

# Says where the failing input and the log are, and shows the log's end.
report_failure() {
  local target=$1 artifacts=$2 log=$3
  echo "fuzz: $target FAILED; see $log and $artifacts/"
  tail -n 30 "$log"
}

check_one() {
  local target=$1 seeds=tests/fuzz/$1 work=build-fuzz/check/$1
  local log=build-fuzz/check/$target.log program=build-fuzz/tests/fuzz/$target
  rm -rf "$work"
  mkdir -p "$work/new" "$work/artifacts"
  local inputs=()
  [ -d "$seeds" ] && mapfile -t inputs < <(find "$seeds" -type f | sort)
  # Each committed input once, whole (the fuzzing below cuts inputs to -max_len).
  if [ ${#inputs[@]} -gt 0 ] &&
     ! "${FIXED_ADDRESSES[@]}" "$program" "${LIMITS[@]}" -artifact_prefix="$work/artifacts/" "${inputs[@]}" >"$log" 2>&1; then
    report_failure "$target" "$work/artifacts" "$log"
    return 1
  fi
  # New inputs go to a folder of this check only, so one check never feeds the next. What
  # would make the inputs tried differ between runs with one seed is off: reading the
  # output folder again each second (-reload), and mutations from the values the target
  # compared (-use_cmp), which include addresses that threads' timing moves.
  if ! "${FIXED_ADDRESSES[@]}" "$program" "$work/new" ${inputs[@]:+"$seeds"} "${LIMITS[@]}" -runs="$RUNS" \
      -seed="$SEED" -reload=0 -use_cmp=0 -artifact_prefix="$work/artifacts/" -print_final_stats=1 >>"$log" 2>&1; then
    report_failure "$target" "$work/artifacts" "$log"
    echo "fuzz: to keep that input as a case, copy it to $seeds/regressions/"
    return 1
  fi
  echo "fuzz: $target: ${#inputs[@]} committed inputs replayed, then $(stat_of "$log" number_of_executed_units)" \
    "runs from seed $SEED ($(stat_of "$log" new_units_added) new), no failure"
}

# Copies what libFuzzer kept of a failing input into the target's regressions, saying so.
keep_findings() {
  local target=$1 artifacts=$2 kept=tests/fuzz/$1/regressions
  local finding known case
  for finding in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
    [ -f "$finding" ] || continue
    mkdir -p "$kept"
    known=0
    for case in "$kept"/*; do
      if [ -f "$case" ] && cmp -s "$finding" "$case"; then known=1; fi
    done
    if [ $known = 0 ]; then
      cp "$finding" "$kept/"
      echo "fuzz: $target: kept the failing input as $kept/$(basename "$finding"); commit it with the fix" \
        "(scripts/test.sh replays it from then on)"
    fi
  done
}

fuzz_one() {
  local target=$1
  local corpus=build-fuzz/corpus/$target crashes=build-fuzz/crashes/$target log=build-fuzz/$target.log
  mkdir -p "$corpus" "$crashes"
  local seeds=()
  [ -d "tests/fuzz/$target" ] && seeds=("tests/fuzz/$target")
  if "build-fuzz/tests/fuzz/$target" "$corpus" ${seeds[@]:+"${seeds[@]}"} "${LIMITS[@]}" \
      -max_total_time="$SECONDS_EACH" -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1; then
    echo "fuzz: $target: $(stat_of "$log" number_of_executed_units) executions," \
      "$(stat_of "$log" average_exec_per_sec)/s, no crash"
  else
    report_failure "$target" "$crashes" "$log"
    echo "fuzz: $target: replay it with build-fuzz/tests/fuzz/$target FILE;" \
      "this run's $(grep -m1 -o 'Seed: [0-9]*' "$log" || echo 'seed is in the log')"
    keep_findings "$target" "$crashes"
    return 1
  fi
}

failed=0
for target in "${TARGETS[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do wait -n || failed=1; done
  if [ "$MODE" = check ]; then check_one "$target" & else fuzz_one "$target" & fi
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=1; done
exit $failed

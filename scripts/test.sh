#!/usr/bin/env bash
# Checks the layout of every C++ source (scripts/check-format.sh), builds the test
# configuration (AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# every test with ctest, then the desktop tests in a window on a virtual display, then each
# fuzz target's committed inputs and a fixed-seed fuzzing run (scripts/fuzz.sh --check);
# also builds the benchmarks and the windowed game in the release tree so they keep
# compiling. Last, everything without a window cross-built for ARM64 and its tests run
# under qemu-aarch64 (scripts/cross-test.sh; LIFT_CROSS_TEST=0 skips it).
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/setup-node.sh

# The layout first: a file that differs from .clang-format fails the run at once, naming
# the command that formats it.
scripts/check-format.sh

JOBS=${LIFT_JOBS:-$(nproc)}
# Line tables only (-g1): the sanitizers' reports still name the lines, and the tree builds
# about an eighth faster than with full debug information (use -g in a tree of your own
# to step through it in gdb). Both trees are unity builds (LIFT_UNITY_BUILD: each target's
# sources joined eight to a file), which spares the compiler parsing the same headers for
# every source, most of a small machine's build time; a tree of the default settings still
# compiles each source on its own.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DLIFT_SANITIZE=ON -DLIFT_UNITY_BUILD=ON >/dev/null
cmake --build build-test -j "$JOBS"
# The release configuration (-O2) of the programs the README runs and of the benchmarks,
# so that it keeps compiling; the test tree above builds them only at -O0.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIFT_UNITY_BUILD=ON >/dev/null
cmake --build build -j "$JOBS" --target lift_bench lift_headless lift_game_app

# Without a display, so the windowed test skips here and runs below on its own display.
env -u DISPLAY ctest --test-dir build-test --output-on-failure -j "$JOBS" --timeout 600

# The desktop tests on a virtual display with Mesa's software renderer. The GL driver
# keeps allocations to the end of the process that LeakSanitizer cannot attribute (its
# modules are unloaded by then), so leak checks are off for this run only; ctest above
# ran the same program with them.
LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 540x960x24" build-test/tests/lift_desktop_tests

# Each parser of outside input under libFuzzer, with the same verdict on the same code:
# every committed input replayed, then a fixed number of runs from a fixed seed
# (scripts/fuzz.sh --check; LIFT_FUZZ_RUNS, LIFT_FUZZ_SEED). LIFT_FUZZ_SECONDS=0 skips it;
# open-ended fuzzing is scripts/fuzz.sh SECONDS.
if [ "${LIFT_FUZZ_SECONDS:-}" != 0 ]; then
  scripts/fuzz.sh --check
fi

# The same tests on ARM64, the phones' processor: cross-built and run under qemu-aarch64
# (scripts/cross-test.sh). It prints its count of tests, or one line saying why it was skipped
# when the emulator or the cross compiler cannot be installed here.
scripts/cross-test.sh

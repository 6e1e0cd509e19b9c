#!/usr/bin/env bash
# Cross-builds everything that needs no window (engine, framework, game, sdk, server, the
# headless driver and their test programs) for aarch64, the phones' processor, with
# Debian's cross compiler and cmake/toolchain-aarch64.cmake, and runs that test suite with
# ctest under qemu-aarch64 (user-mode emulation: the ARM64 test programs run on this
# machine; the Node.js peers and redis-server they start stay native on 127.0.0.1).
# Installs what it needs first: qemu-user, crossbuild-essential-arm64 and the arm64 -dev
# packages through Debian's multiarch.
#
# Prints the count of tests it ran. When the emulator or the cross compiler cannot be had
# (no apt-get, no root, no arm64 packages) it prints one line saying so and why, starting
# "cross-test: SKIPPED", and exits 0; LIFT_CROSS_TEST=0 skips it the same way on purpose.
# A failing build or test exits non-zero.
#
#   scripts/cross-test.sh            # build-arm64/, LIFT_JOBS jobs (default: every core)
#   LIFT_CROSS_DIR=DIR scripts/cross-test.sh   # another tree
#   LIFT_CROSS_CMAKE_ARGS="-D..." scripts/cross-test.sh   # more settings for its cmake
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  echo "cross-test: SKIPPED, the ARM64 tests did not run: $*"
  exit 0
}

if [ "${LIFT_CROSS_TEST:-1}" = 0 ]; then
  skip "LIFT_CROSS_TEST=0"
fi

# The native tools the build and the tests use (rsvg-convert, Node.js and its packages,
# redis-server, openssl) and the header-only libraries: the test command's own setup.
scripts/setup.sh
scripts/setup-node.sh >/dev/null

# The packages of the host (the emulator, the cross compiler) and of the target (the
# libraries the non-window targets link, as arm64 packages beside the native ones). The
# header-only libraries (nlohmann-json, CLI11, GLM) are scripts/setup.sh's native ones.
HOST_PACKAGES=(qemu-user crossbuild-essential-arm64)
TARGET_PACKAGES=(libgtest-dev libgmock-dev libfmt-dev libssl-dev libboost-dev libc-ares-dev)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${HOST_PACKAGES[@]}"; do
  installed "$p" || missing+=("$p")
done
for p in "${TARGET_PACKAGES[@]}"; do
  installed "$p:arm64" || missing+=("$p:arm64")
done

if [ ${#missing[@]} -ne 0 ]; then
  if ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
    skip "${missing[*]} missing and no apt-get to install them"
  fi
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      SUDO="sudo -n"
    else
      skip "${missing[*]} missing and no root to install them"
    fi
  fi
  echo "cross-test: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  APT=(apt-get -o DPkg::Lock::Timeout=600)
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $SUDO dpkg --add-architecture arm64 || skip "dpkg cannot add the arm64 architecture"
  fi
  if ! $SUDO "${APT[@]}" update -qq; then
    skip "apt-get update failed"
  fi
  if ! $SUDO "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    skip "apt-get could not install ${missing[*]}"
  fi
fi

command -v qemu-aarch64 >/dev/null || skip "qemu-aarch64 not found after installing qemu-user"
command -v aarch64-linux-gnu-g++ >/dev/null ||
  skip "aarch64-linux-gnu-g++ not found after installing crossbuild-essential-arm64"

# The tree: no window, no benchmarks, no sanitizers (they do not run under qemu-user), -O1
# without NDEBUG (the checks stay on; the emulated tests run several times faster than at
# -O0), no debug information (the link and the build are the shorter for it).
# A unity build (LIFT_UNITY_BUILD), as the test command's native trees.
JOBS=${LIFT_JOBS:-$(nproc)}
DIR=${LIFT_CROSS_DIR:-build-arm64}
cmake -S . -B "$DIR" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-aarch64.cmake" \
  -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1" ${LIFT_CROSS_CMAKE_ARGS:-} \
  -DLIFT_WINDOW=OFF -DLIFT_BUILD_BENCH=OFF -DLIFT_SANITIZE=OFF -DLIFT_UNITY_BUILD=ON >/dev/null
cmake --build "$DIR" -j "$JOBS"

# The Node.js peers and redis-server the tests start are the host's programs: the ARM64
# test program starts them, and the kernel runs them natively.
log="$DIR/cross-test-ctest.log"
status=0
ctest --test-dir "$DIR" --output-on-failure -j "$JOBS" --timeout 600 2>&1 | tee "$log" ||
  status=$?
total=$(sed -n 's/.*tests failed out of \([0-9][0-9]*\).*/\1/p' "$log" | tail -1)
if [ "$status" -ne 0 ] || [ -z "$total" ]; then
  echo "cross-test: the ARM64 tests FAILED under qemu-aarch64 (ctest exit $status)"
  exit 1
fi
echo "cross-test: $total ARM64 tests passed under qemu-aarch64"

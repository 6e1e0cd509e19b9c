#!/usr/bin/env bash
# Installs the Debian packages the build needs. Idempotent: when everything is present it
# only checks and returns, so the start and test commands can call it every time.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libfmt-dev libcli11-dev libglm-dev libssl-dev libboost-dev libc-ares-dev openssl ca-certificates python3 redis-server
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libgles-dev libegl-dev libstb-dev libpng-dev
  fonts-dejavu-core xvfb xauth mesa-utils libgl1-mesa-dri libegl-mesa0
  librsvg2-bin
  clang-14 libclang-rt-14-dev clang-format-14
  python3-matplotlib
)

# Wanted but not needed: the JDK of the Java bridges' JVM test. Where it cannot be installed
# the build leaves that test out and ctest shows it skipped, saying why.
OPTIONAL=(
  openjdk-17-jdk-headless
)

missing_of() {
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}
mapfile -t missing < <(missing_of "${PACKAGES[@]}")
mapfile -t missing_optional < <(missing_of "${OPTIONAL[@]}")

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
skip_optional() {
  echo "setup: ${missing_optional[*]} could not be installed; the JVM test of the Java bridges will be skipped"
}
if [ ${#missing[@]} -ne 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif [ ${#missing_optional[@]} -ne 0 ] && ! $SUDO apt-get update -qq; then
  skip_optional
  exit 0
fi
if [ ${#missing_optional[@]} -ne 0 ]; then
  echo "setup: installing ${missing_optional[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing_optional[@]}" || skip_optional
fi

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

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

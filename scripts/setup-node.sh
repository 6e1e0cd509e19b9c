#!/usr/bin/env bash
# Installs the Node.js packages of the development game server and of the server client's
# tests (tools/dev-server) from its committed lock file, with npm ci, when they are missing
# or the lock file changed since the last install. Installs Node.js and npm from Debian's
# packages where the machine has none. Idempotent, so the start and test commands call it
# every time.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v npm >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
  echo "setup-node: installing nodejs npm"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends nodejs npm
fi

folder=tools/dev-server
stamp="$folder/node_modules/.lift-lock-sha256"
want=$(sha256sum "$folder/package-lock.json" | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi
echo "setup-node: npm ci in $folder"
(cd "$folder" && npm ci --no-audit --no-fund --loglevel=error)
echo "$want" >"$stamp"

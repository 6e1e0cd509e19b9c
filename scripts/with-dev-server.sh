#!/usr/bin/env bash
# Runs CMD... with the development game server (tools/dev-server) beside it on 127.0.0.1,
# and stops that server when CMD ends, however it ends (its exit, a failure, Ctrl+C,
# SIGTERM to this script, which is passed on to CMD). Exits with CMD's exit code.
#   scripts/with-dev-server.sh CMD [ARGS...]
#
# - CMD with a --server argument of its own, or LIFT_DEV_SERVER=off: CMD alone, no server.
# - The server's Node.js packages are installed from the lock file on first use
#   (scripts/setup-node.sh).
# - The game's default server is port 8888. When a dev server of ours already answers
#   there it is used as it is (and left running); when another program holds the port, ours
#   starts on a free port and CMD gets "--server http://127.0.0.1:PORT/socket.io/" appended.
# - A server that does not start is one line; CMD runs all the same (the game's client
#   retries quietly).
# CMD also finds the server in LIFT_DEV_SERVER_URL (and LIFT_DEV_SERVER_PID when this script
# started it). Messages go to standard error, prefixed "run:"; the server's own lines go to
# its log, LIFT_DEV_SERVER_LOG (default build/dev-server.log), begun anew by each start.
# LIFT_DEV_SERVER_PORT sets the port wanted (default 8888; 0: any free port);
# LIFT_DEV_SERVER_ARGS, more arguments of the server (e.g. "--redis redis://127.0.0.1:6379").
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -eq 0 ]; then
  echo "usage: scripts/with-dev-server.sh CMD [ARGS...]" >&2
  exit 2
fi

# The game's own default address: a server there needs no --server.
default_url="http://127.0.0.1:8888/socket.io/"
wanted=${LIFT_DEV_SERVER_PORT:-8888}
log=${LIFT_DEV_SERVER_LOG:-$root/build/dev-server.log}
read -r -a server_args <<<"${LIFT_DEV_SERVER_ARGS:-}"

say() { echo "run: $*" >&2; }

for arg in "$@"; do
  case "$arg" in
    --server | --server=*)
      exec "$@"
      ;;
  esac
done
if [ "${LIFT_DEV_SERVER:-on}" = off ]; then
  exec "$@"
fi

server_pid=""
server_out=""
child=""

# Stops the server this script started: SIGTERM, then SIGKILL if it is still there after
# 10 s (a limit that only ends a hang; it closes within 2 s).
stop_server() {
  [ -n "$server_pid" ] || return 0
  kill -TERM "$server_pid" 2>/dev/null
  local i
  for ((i = 0; i < 200; i++)); do
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  server_pid=""
}
on_signal() {
  if [ -n "$child" ]; then
    kill -"$1" "$child" 2>/dev/null
  else
    exit "$2"
  fi
}
trap stop_server EXIT
trap 'on_signal INT 130' INT
trap 'on_signal TERM 143' TERM
trap 'on_signal HUP 129' HUP

# What answers on 127.0.0.1:PORT: "ours" (the dev server's reply to a plain GET), "free"
# (nothing listens) or "other".
probe() {
  node -e '
    const req = require("node:http").get({ host: "127.0.0.1", port: +process.argv[1], path: "/", timeout: 3000 }, (res) => {
      let body = "";
      res.setEncoding("utf8");
      res.on("data", (c) => { body += c; });
      res.on("end", () => {
        console.log(res.statusCode === 404 && body.includes("the game server speaks socket.io") ? "ours" : "other");
      });
    });
    req.on("timeout", () => req.destroy(new Error("timeout")));
    req.on("error", (e) => console.log(e.code === "ECONNREFUSED" ? "free" : "other"));
  ' "$1" 2>/dev/null || echo other
}

# Starts the server on PORT and reads its first line ("listening on port N"); sets
# server_pid and port, or returns 1 with the server's last words in server_out.
start_server() {
  coproc SERVER { exec node "$root/tools/dev-server/server.js" --port "$1" "${server_args[@]}" </dev/null 2>>"$log"; }
  server_pid=$SERVER_PID
  local line="" status=0
  # A generous limit that only ends a hang: the line comes within a second.
  read -r -t 30 line <&"${SERVER[0]}" || status=$?
  if [ "$status" -eq 0 ] && [[ "$line" =~ ^listening\ on\ port\ ([0-9]+)$ ]]; then
    port=${BASH_REMATCH[1]}
    echo "$line" >>"$log"
    # The rest of its output goes on to the log; this copy ends when the server does. (A
    # coprocess's descriptors do not reach subshells, hence the copy of it.)
    local out
    exec {out}<&"${SERVER[0]}"
    cat <&"$out" >>"$log" &
    exec {out}<&-
    return 0
  fi
  [ -n "$line" ] && echo "$line" >>"$log"
  stop_server
  server_out=$(grep -v '^usage:' "$log" | tail -n 1)
  [ "$status" -gt 128 ] && server_out="no 'listening on port' line within 30 s"
  return 1
}

url=""
started=""
if ! (cd "$root" && scripts/setup-node.sh) >&2; then
  say "the development game server did not start: installing its packages failed" \
      "(scripts/setup-node.sh); the game runs without it"
elif ! [[ "$wanted" =~ ^[0-9]{1,5}$ ]] || [ "$wanted" -gt 65535 ]; then
  say "the development game server did not start: LIFT_DEV_SERVER_PORT must be a port" \
      "number (0 to 65535), got '$wanted'; the game runs without it"
else
  state=free
  [ "$wanted" = 0 ] || state=$(probe "$wanted")
  if [ "$state" = ours ]; then
    url="http://127.0.0.1:$wanted/socket.io/"
    say "a development game server already runs on port $wanted; using it (this run does not stop it)"
  else
    mkdir -p "$(dirname "$log")"
    : >"$log"
    if [ "$state" = other ]; then
      say "port $wanted is taken by another program; starting the development game server on a free port"
      start_server 0 && started=yes
    elif start_server "$wanted"; then
      started=yes
    elif grep -q EADDRINUSE "$log"; then
      say "port $wanted is taken; starting the development game server on a free port"
      start_server 0 && started=yes
    fi
    if [ -n "$started" ]; then
      url="http://127.0.0.1:$port/socket.io/"
      say "development game server on $url (log: $log; LIFT_DEV_SERVER=off runs the game without it)"
    else
      say "the development game server did not start (${server_out:-no output}; log: $log);" \
          "the game runs without it"
    fi
  fi
fi

args=("$@")
if [ -n "$url" ]; then
  export LIFT_DEV_SERVER_URL="$url"
  [ -n "$started" ] && export LIFT_DEV_SERVER_PID="$server_pid"
  [ "$url" != "$default_url" ] && args+=(--server "$url")
fi

# In the background so that a signal to this script reaches its trap at once (and goes on to
# CMD); standard input stays CMD's.
"${args[@]}" <&0 &
child=$!
while :; do
  wait "$child"
  code=$?
  if ! kill -0 "$child" 2>/dev/null; then
    wait "$child"
    code=$?
    break
  fi
done
child=""
stop_server
exit "$code"

'use strict';
// A stand-in for the game under scripts/with-dev-server.sh: opens a session on the game
// server named by its "--server URL" argument (none without one: the tests never reach for
// the game's default address, which is not theirs) and prints one JSON line of what it saw:
// its arguments, the server address, the user it got, and LIFT_DEV_SERVER_URL /
// LIFT_DEV_SERVER_PID as the script set them.
//
//   node tests/peer/server-seen.js [--exit N] [--hold] [--server URL]
// --exit N  end with exit status N (default 0)
// --hold    after the line, print "holding" and wait for SIGTERM, then end with status 9
const s = require('./dev-server-support');

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : undefined;
};
const url = option('--server') ?? null;

async function main() {
  const seen = {
    args,
    url,
    envUrl: process.env.LIFT_DEV_SERVER_URL ?? null,
    envPid: process.env.LIFT_DEV_SERVER_PID ? Number(process.env.LIFT_DEV_SERVER_PID) : null,
  };
  if (url) {
    try {
      const p = await s.player(url.replace(/\/socket\.io\/$/, ''));
      seen.user = p.id;
      p.socket.disconnect();
    } catch (err) {
      seen.error = err.message;
    }
  }
  process.stdout.write(`${JSON.stringify(seen)}\n`);
  if (args.includes('--hold')) {
    process.removeAllListeners('SIGTERM');
    process.on('SIGTERM', () => process.exit(9));
    process.stdout.write('holding\n');
    setInterval(() => {}, 1000);
    return;
  }
  process.exit(Number(option('--exit') ?? 0));
}

main();

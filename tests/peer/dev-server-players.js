'use strict';
// Other players on a running development server, for the game client's tests against it:
//
//   node tests/peer/dev-server-players.js URL KEY=VALUE[,KEY=VALUE...] ...
//
// Each argument after URL is one new player (its own connection and session) whose
// properties are set from the comma-separated pairs (a score_<n> key ranks it). When the
// server has stored them all, prints "ready" and the players' user ids, one line, and ends;
// the players' records stay on the server. URL is the server's http://HOST:PORT.
const { player, request, withLimit } = require('./dev-server-support');

async function main() {
  const [url, ...players] = process.argv.slice(2);
  if (!url || players.length === 0) {
    process.stderr.write('usage: node dev-server-players.js URL KEY=VALUE[,KEY=VALUE...] ...\n');
    process.exit(2);
  }
  const ids = [];
  for (const entry of players) {
    const keyValues = {};
    for (const pair of entry.split(',')) {
      const at = pair.indexOf('=');
      if (at <= 0) throw new Error(`not KEY=VALUE: ${pair}`);
      keyValues[pair.slice(0, at)] = pair.slice(at + 1);
    }
    const p = await player(url);
    p.socket.emit('update_property', { keyValues, properties: null });
    // The server handles a connection's events in order: this answer comes after the
    // properties were stored.
    await request(p.socket, 'user_info', { userId: null, properties: null });
    p.socket.disconnect();
    ids.push(p.id);
  }
  process.stdout.write(`ready ${ids.join(' ')}\n`);
}

withLimit(main(), 'players set up').then(
  () => process.exit(0),
  (err) => {
    process.stderr.write(`dev-server-players: ${err.message}\n`);
    process.exit(1);
  });

#!/usr/bin/env node
'use strict';
// Failover of the development game server, checked on the server side so that any client
// can be the one under test.
//
//   node tests/peer/dev-server-failover.js -- CLIENT-COMMAND... ({URL} in it becomes the
//   front URL "http://127.0.0.1:PORT/socket.io/")
//
// It starts redis-server, two server processes on it (back ends 1 and 2), and a TCP relay
// whose front port forwards each new connection to the first back end that accepts it.
// Then it starts the client under test and:
//   1. waits until one back end answered the client's "init_session" (user U, token T) and
//      handled an "update_property" of U setting a score ("score" or "score_<n>");
//   2. puts two more users on that leaderboard, one above and one below any plain score,
//      and reads U's rank and the board's size with "fetch_rank" on a control client;
//   3. kills the back end holding the client's connection with SIGKILL;
//   4. waits until the other back end received "init_session" with the same token T and
//      answered it with user U (not a new user), and checks with "fetch_rank" there that
//      U's rank and the board's size are what they were.
//
// What the client under test must do:
//   - connect to {URL} over WebSocket (socket.io 4, default namespace) and send
//     "init_session" on every connection, with the access token of the last answer it got
//     ("accessToken": null is fine for the first one);
//   - after a session, send "update_property" with a score key and a decimal value;
//   - reconnect by itself when the connection drops, and not change its score afterwards
//     in a way that moves its rank;
//   - be that quick: each step may wait 10 s at most, the whole run takes 18 s at most;
//   - keep running until it is stopped with SIGTERM (its whole process group is killed
//     with SIGKILL when the harness ends).
// Exit status: 0 when every check passed, 1 on a failure (the reason on stderr), 77 when
// redis-server is not installed.
const net = require('node:net');
const { spawn } = require('node:child_process');
const s = require('./dev-server-support');

const HARNESS_LIMIT_MS = 18000;

function fail(message) {
  process.stderr.write(`dev-server-failover: FAILED: ${message}\n`);
  process.exit(1);
}

const say = (words) => process.stdout.write(`dev-server-failover: ${words}\n`);

// The front port: each connection goes to the first back end that accepts it, and is
// closed on both sides when either side closes.
function startRelay(backPorts) {
  const relay = net.createServer({ pauseOnConnect: true }, (front) => {
    let back = null;
    const closeBoth = () => {
      front.destroy();
      if (back) back.destroy();
    };
    front.on('error', closeBoth);
    front.on('close', closeBoth);
    const attempt = (i) => {
      if (i >= backPorts.length) {
        front.destroy();
        return;
      }
      const candidate = net.connect(backPorts[i], '127.0.0.1');
      candidate.once('error', () => attempt(i + 1));
      candidate.once('connect', () => {
        candidate.removeAllListeners('error');
        back = candidate;
        if (front.destroyed) {
          back.destroy();
          return;
        }
        back.on('error', closeBoth);
        back.on('close', closeBoth);
        front.pipe(back);
        back.pipe(front);
        front.resume();
      });
    };
    attempt(0);
  });
  return new Promise((resolve, reject) => {
    relay.once('error', reject);
    relay.listen(0, '127.0.0.1', () => resolve(relay));
  });
}

// The client under test in its own process group, so that everything it starts ends with it.
function startClient(command) {
  const child = new s.Child('client', command[0], command.slice(1), { detached: true });
  const group = child.process.pid;
  process.on('exit', () => {
    try {
      process.kill(-group, 'SIGKILL');
    } catch {
      // already gone
    }
  });
  return child;
}

function pick(line, key) {
  const match = new RegExp(` ${key}=(\\S+)`).exec(line);
  return match ? match[1] : null;
}

async function main() {
  const split = process.argv.indexOf('--');
  if (split < 0 || split === process.argv.length - 1) {
    process.stderr.write('usage: dev-server-failover.js -- CLIENT-COMMAND... (with {URL})\n');
    process.exit(2);
  }
  if (!s.haveRedis()) {
    console.log(`dev-server-failover: skipped: ${s.REDIS_SERVER} is not installed (scripts/setup.sh installs it)`);
    process.exit(77);
  }
  setTimeout(() => fail(`the whole check took longer than ${HARNESS_LIMIT_MS} ms`), HARNESS_LIMIT_MS).unref();

  const redis = await s.startRedis();
  const backs = [
    await s.startServer(['--redis', redis.url], 'back-end-1'),
    await s.startServer(['--redis', redis.url], 'back-end-2'),
  ];
  const relay = await startRelay(backs.map((b) => b.port));
  const front = `http://127.0.0.1:${relay.address().port}/socket.io/`;
  say(`redis on ${redis.port}, back ends on ${backs.map((b) => b.port).join(' and ')}, front ${front}`);

  const command = process.argv.slice(split + 1).map((arg) => arg.replaceAll('{URL}', front));
  const client = startClient(command);
  const clientEnded = client.exitedPromise.then(() => {
    throw new Error(`the client under test ended (${client.exitCode ?? client.exitSignal}) before the checks were done; stderr: ${client.stderr}`);
  });
  const orClientEnd = (promise) => Promise.race([promise, clientEnded]);

  // 1. The client's session and score, on whichever back end took the connection.
  const answered = /^\S+ c\d+ -> init_session user=(u\d+) rank=\d+ token=(#[0-9a-f]{8}) new=(yes|no)$/;
  const first = await orClientEnd(Promise.any(backs.map((b) => b.waitFor(answered).then((found) => ({ found, back: b })))));
  const holder = first.back;
  const other = backs.find((b) => b !== holder);
  const [, user, token] = first.found.match;
  say(`the client is user ${user} with token ${token} on ${holder.name}`);
  const scored = new RegExp(`^\\S+ c\\d+ <- update_property user=${user} (?:.* )?(score(?:_\\d+)?)=(\\S+)`);
  const { match: scoreMatch } = await orClientEnd(holder.waitFor(scored, first.found.index));
  const key = scoreMatch[1];
  const board = key === 'score' ? 0 : Number(key.slice('score_'.length));
  say(`it set ${key}=${scoreMatch[2]} (leaderboard ${board})`);

  // 2. Two more users around it, then its rank.
  const control = [];
  for (const value of ['1e300', '-1e300']) {
    const p = await s.player(holder.url);
    control.push(p.socket);
    const ranked = s.nextEvent(p.socket, 'update_rank');
    p.socket.emit('update_property', { keyValues: { [key]: value }, properties: null });
    await ranked;
  }
  const before = await s.request(control[0], 'fetch_rank', { leaderBoardId: board, userId: user }, 'update_rank');
  say(`before the kill: rank ${before.rank} of ${before.total}`);
  if (before.rank < 1) fail(`user ${user} is not ranked on leaderboard ${board}`);
  for (const socket of control) socket.disconnect();

  // 3. The back end holding the connection dies.
  const mark = other.lines.length;
  await holder.kill('SIGKILL');
  say(`killed ${holder.name}`);

  // 4. The same token and user on the other back end, and the rank kept. Until the
  // control client below connects, only the client under test talks to that back end.
  const resent = /^\S+ (c\d+) <- init_session token=(\S+) /;
  const { match: resentMatch, index } = await orClientEnd(other.waitFor(resent, mark)).catch((err) =>
    fail(`the client did not open a session on ${other.name} after the kill: ${err.message}`));
  if (resentMatch[2] !== token) fail(`the client sent init_session with token ${resentMatch[2]} to ${other.name}, not the ${token} it was given`);
  const tag = resentMatch[1];
  const { line } = await orClientEnd(other.waitFor(new RegExp(`^\\S+ ${tag} -> init_session `), index));
  if (pick(line, 'user') !== user) fail(`${other.name} answered the token with user ${pick(line, 'user')}, not ${user}: ${line}`);
  if (pick(line, 'new') !== 'no' || pick(line, 'token') !== token) fail(`${other.name} did not recognise the token: ${line}`);
  say(`the client came back on ${other.name} as ${user}`);

  const checker = await s.player(other.url);
  const after = await s.request(checker.socket, 'fetch_rank', { leaderBoardId: board, userId: user }, 'update_rank');
  checker.socket.disconnect();
  say(`after the kill: rank ${after.rank} of ${after.total}`);
  if (after.rank !== before.rank || after.total !== before.total) {
    fail(`the rank of ${user} on leaderboard ${board} was ${before.rank} of ${before.total}, now ${after.rank} of ${after.total}`);
  }

  // Asked to stop; whatever is left of its process group is killed on exit.
  process.kill(-client.process.pid, 'SIGTERM');
  await s.withLimit(client.exitedPromise, 'end of the client under test', 3000).catch(() => {});
  await other.kill('SIGTERM');
  await redis.kill();
  relay.close();
  say('passed');
  process.exit(0);
}

main().catch((err) => fail(err.stack || err.message));

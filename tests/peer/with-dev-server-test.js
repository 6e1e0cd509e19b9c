'use strict';
// scripts/with-dev-server.sh, the start command's server handling, with a stand-in for the
// game (server-seen.js) as its command: the server it starts is listening when the command
// runs and gone when the command has ended (by itself, failing, or by a SIGTERM to the
// script); a port another program holds leads to a free one; a dev server already on the
// port is used and left running; a --server of the command's own or LIFT_DEV_SERVER=off
// start none; a server that cannot start is one line and the command runs all the same.
// With "--game PROGRAM" the headless driver is the command instead and opens its session.
//
//   node tests/peer/with-dev-server-test.js [--game PATH/lift_headless]
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const http = require('node:http');
const path = require('node:path');
const s = require('./dev-server-support');

const script = path.join(s.root, 'scripts/with-dev-server.sh');
const seenScript = path.join(__dirname, 'server-seen.js');
const gameAt = process.argv.indexOf('--game');
const game = gameAt >= 0 ? process.argv[gameAt + 1] : null;

// Each run has a process group of its own, so that a test that fails leaves nothing of it
// behind: the command and a server it started go with the script.
const groups = new Set();
process.on('exit', () => {
  for (const group of groups) {
    try {
      process.kill(-group, 'SIGKILL');
    } catch {
      // already gone
    }
  }
});

// Runs the script with `command`, the wanted port and its log in a fresh folder; resolves
// when it has ended, with its exit code, its messages and the stand-in's JSON line.
async function run(command, { port, env = {}, input, whileRunning } = {}) {
  const folder = s.tempFolder('with-dev-server');
  const log = path.join(folder, 'dev-server.log');
  const child = new s.Child('with-dev-server', script, command, {
    env: { ...process.env, LIFT_DEV_SERVER_PORT: String(port), LIFT_DEV_SERVER_LOG: log, ...env },
    stdio: [input === undefined ? 'ignore' : 'pipe', 'pipe', 'pipe'],
    detached: true,
  });
  groups.add(child.process.pid);
  if (input !== undefined) child.process.stdin.end(input);
  if (whileRunning) await whileRunning(child);
  await s.withLimit(child.exitedPromise, 'end of with-dev-server.sh');
  await child.outputEnded;
  const seenLine = child.lines.find((line) => line.startsWith('{"args"'));
  return {
    code: child.exitCode,
    lines: child.lines,
    messages: child.stderr.split('\n').filter((line) => line.startsWith('run: ')),
    seen: seenLine ? JSON.parse(seenLine) : null,
    log: fs.existsSync(log) ? fs.readFileSync(log, 'utf8') : null,
  };
}

function isGone(pid) {
  try {
    process.kill(pid, 0);
    return false;
  } catch (err) {
    return err.code === 'ESRCH';
  }
}

function portOf(url) {
  return Number(new URL(url).port);
}

// Programs that hold a port and are not our server: one answering HTTP, one that hangs up
// on every connection, one that has bound the port without listening on it (nothing
// answers there, but no one else can listen on it).
const takers = {
  'an HTTP server': async () => {
    const server = http.createServer((req, res) => res.end('hello\n'));
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { port: server.address().port, close: () => new Promise((resolve) => server.close(resolve)) };
  },
  'a listener that hangs up at once': async () => {
    const server = net.createServer((socket) => socket.destroy());
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { port: server.address().port, close: () => new Promise((resolve) => server.close(resolve)) };
  },
  'a socket bound without listening': async () => {
    const holder = new s.Child('bound', 'python3', ['-c',
      'import socket, sys\n' +
      's = socket.socket(); s.bind(("127.0.0.1", 0))\n' +
      'print(s.getsockname()[1], flush=True); sys.stdin.read()'], { stdio: ['pipe', 'pipe', 'pipe'] });
    const { match } = await holder.waitFor(/^(\d+)$/);
    return { port: Number(match[1]), close: () => holder.kill() };
  },
};

test.describe('scripts/with-dev-server.sh', () => {
  if (game) {
    test('the game beside it opens its session there, and the server stops after the game', async () => {
      const data = s.tempFolder('with-dev-server-game');
      const r = await run(['sh', '-c', 'echo "pid $LIFT_DEV_SERVER_PID"; exec "$@"', 'sh', game, 'play', '--data-dir', data],
        { port: 0, input: 'server 10\nquit\n' });
      assert.equal(r.code, 0, r.lines.join('\n'));
      const answers = r.lines.filter((line) => line.startsWith('{')).map((line) => JSON.parse(line));
      assert.deepEqual(answers, [{ ok: true, connected: true, sessionOpen: true }, { ok: true }]);
      assert.match(r.log, /^listening on port \d+\n/);
      assert.match(r.log, / -> init_session user=u1 /);
      const pid = Number(r.lines.find((line) => line.startsWith('pid ')).slice(4));
      assert.ok(isGone(pid), `server ${pid} still runs`);
    });
    return;
  }

  for (const [name, take] of Object.entries(takers)) {
    test(`a port held by ${name} leads to a free one, told to the command; stopped after it`, async () => {
      const taker = await take();
      try {
        const r = await run([process.execPath, seenScript], { port: taker.port });
        assert.equal(r.code, 0);
        assert.ok(r.seen.user, `the command saw no server: ${r.seen.error}`);
        const port = portOf(r.seen.url);
        assert.notEqual(port, taker.port);
        assert.deepEqual(r.seen.args, ['--server', `http://127.0.0.1:${port}/socket.io/`]);
        assert.equal(r.seen.envUrl, `http://127.0.0.1:${port}/socket.io/`);
        assert.match(r.messages[0], new RegExp(`^run: port ${taker.port} is taken`));
        assert.match(r.messages[1], new RegExp(`development game server on http://127.0.0.1:${port}/socket.io/`));
        assert.match(r.log, new RegExp(`^listening on port ${port}$`, 'm'));
        assert.ok(isGone(r.seen.envPid), `server ${r.seen.envPid} still runs`);
      } finally {
        await taker.close();
      }
    });
  }

  test('a command that fails: its exit status, and the server is gone', async () => {
    const r = await run([process.execPath, seenScript, '--exit', '3'], { port: 0 });
    assert.equal(r.code, 3);
    assert.ok(r.seen.user, `the command saw no server: ${r.seen.error}`);
    assert.ok(isGone(r.seen.envPid), `server ${r.seen.envPid} still runs`);
  });

  test('SIGTERM to the script goes on to the command; then the server is stopped', async () => {
    const r = await run([process.execPath, seenScript, '--hold'], {
      port: 0,
      whileRunning: async (child) => {
        await child.waitFor(/^holding$/);
        child.process.kill('SIGTERM');
      },
    });
    assert.equal(r.code, 9);
    assert.ok(r.seen.user, `the command saw no server: ${r.seen.error}`);
    assert.ok(isGone(r.seen.envPid), `server ${r.seen.envPid} still runs`);
  });

  test('a dev server already on the port is used and left running', async () => {
    const server = await s.startServer(['--quiet'], 'running-server');
    try {
      const r = await run([process.execPath, seenScript], { port: server.port });
      assert.equal(r.code, 0);
      assert.equal(r.seen.url, `${server.url}/socket.io/`);
      assert.ok(r.seen.user, `the command saw no server: ${r.seen.error}`);
      assert.equal(r.seen.envPid, null);
      assert.deepEqual(r.messages, [`run: a development game server already runs on port ${server.port}; using it (this run does not stop it)`]);
      assert.equal(r.log, null);
      assert.equal(server.exited, false);
      const again = await s.player(server.url);
      again.socket.disconnect();
    } finally {
      await server.kill('SIGTERM');
    }
  });

  const none = {
    'a --server URL of the command': { args: ['--server', 'http://127.0.0.1:1/socket.io/'], env: {} },
    'a --server=URL of the command': { args: ['--server=off'], env: {} },
    'LIFT_DEV_SERVER=off': { args: [], env: { LIFT_DEV_SERVER: 'off' } },
  };
  for (const [name, { args, env }] of Object.entries(none)) {
    test(`${name} starts no server and leaves the command as it is`, async () => {
      const r = await run(['sh', '-c', 'echo "[$*] ${LIFT_DEV_SERVER_URL-none}"', 'sh', ...args], { port: 0, env });
      assert.equal(r.code, 0);
      assert.deepEqual(r.lines, [`[${args.join(' ')}] none`]);
      assert.deepEqual(r.messages, []);
      assert.equal(r.log, null);
    });
  }

  // The server's own message (here: a Redis that hangs up) or the script's, in one line.
  const failures = {
    'a server that ends at once': async () => {
      const redis = await takers['a listener that hangs up at once']();
      return {
        port: 0, env: { LIFT_DEV_SERVER_ARGS: `--redis redis://127.0.0.1:${redis.port}` }, close: redis.close,
        message: /^run: the development game server did not start \(dev-server: redis (store|adapter): cannot connect: .*; log: .*\); the game runs without it$/,
      };
    },
    'a port that is not one': async () => ({
      port: 70000, env: {}, close: async () => {},
      message: /^run: the development game server did not start: LIFT_DEV_SERVER_PORT must be a port number \(0 to 65535\), got '70000'; the game runs without it$/,
    }),
  };
  for (const [name, make] of Object.entries(failures)) {
    test(`${name}: one line, and the command runs without a server`, async () => {
      const failure = await make();
      try {
        const r = await run([process.execPath, seenScript, '--exit', '5'],
          { port: failure.port, env: failure.env });
        assert.equal(r.code, 5);
        assert.deepEqual(r.seen, { args: ['--exit', '5'], url: null, envUrl: null, envPid: null });
        assert.equal(r.messages.length, 1, r.messages.join('\n'));
        assert.match(r.messages[0], failure.message);
      } finally {
        await failure.close();
      }
    });
  }
});

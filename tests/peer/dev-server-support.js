'use strict';
// Helpers of the development server's tests: start the server and redis-server as child
// processes (killed when the test process ends, however it ends), read their output line
// by line and wait for a line, and talk to the server as the game does with socket.io-client.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '../..');
const modules = path.join(root, 'tools/dev-server/node_modules');
const serverScript = path.join(root, 'tools/dev-server/server.js');
const REDIS_SERVER = '/usr/bin/redis-server';

// The longest any wait may take: only there to end a hang with a clear message.
const HANG_LIMIT_MS = 10000;

function need(name) {
  if (!fs.existsSync(path.join(modules, name))) {
    process.stderr.write(`${name} is not installed in ${modules}: run scripts/setup-node.sh\n`);
    process.exit(1);
  }
  return require(path.join(modules, name));
}

const children = new Set();
const folders = new Set();

function cleanUp() {
  for (const child of children) {
    try {
      child.kill('SIGKILL');
    } catch {
      // already gone
    }
  }
  children.clear();
  for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true });
  folders.clear();
}
process.on('exit', cleanUp);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => {
    cleanUp();
    process.exit(128);
  });
}

function tempFolder(name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `lift-${name}-`));
  folders.add(folder);
  return folder;
}

function withLimit(promise, what, ms = HANG_LIMIT_MS) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no ${what} within ${ms} ms`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// A child process whose stdout is kept as lines; waitFor(pattern, from) resolves with the
// first line at index >= from that matches, and fails when the process ends first.
class Child {
  constructor(name, command, args, options = {}) {
    this.name = name;
    this.lines = [];
    this.waiters = [];
    this.exited = false;
    this.stderr = '';
    this.process = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
    children.add(this.process);
    let partial = '';
    this.process.stdout.setEncoding('utf8');
    this.process.stdout.on('data', (chunk) => {
      const parts = (partial + chunk).split('\n');
      partial = parts.pop();
      for (const line of parts) {
        this.lines.push(line);
        if (process.env.LIFT_TEST_VERBOSE) process.stdout.write(`[${name}] ${line}\n`);
      }
      this.wake();
    });
    this.outputEnded = new Promise((resolve) => this.process.stdout.on('end', resolve));
    this.process.stderr.setEncoding('utf8');
    this.process.stderr.on('data', (chunk) => {
      this.stderr += chunk;
    });
    this.exitedPromise = new Promise((resolve) => {
      this.process.on('exit', (code, signal) => {
        this.exited = true;
        this.exitCode = code;
        this.exitSignal = signal;
        children.delete(this.process);
        this.wake();
        resolve();
      });
    });
  }

  wake() {
    this.waiters = this.waiters.filter((waiter) => !waiter());
  }

  waitFor(pattern, from = 0) {
    const found = new Promise((resolve, reject) => {
      const check = () => {
        for (let i = from; i < this.lines.length; i++) {
          const match = this.lines[i].match(pattern);
          if (match) {
            resolve({ line: this.lines[i], index: i, match });
            return true;
          }
        }
        if (this.exited) {
          reject(new Error(`${this.name} ended (${this.exitCode ?? this.exitSignal}) before a line matching ${pattern}; stderr: ${this.stderr}`));
          return true;
        }
        return false;
      };
      if (!check()) this.waiters.push(check);
    });
    return withLimit(found, `line matching ${pattern} from ${this.name}`);
  }

  async kill(signal = 'SIGKILL') {
    if (!this.exited) this.process.kill(signal);
    await this.exitedPromise;
  }
}

async function startServer(args = [], name = 'server') {
  const child = new Child(name, process.execPath, [serverScript, '--port', '0', ...args]);
  const { match } = await child.waitFor(/^listening on port (\d+)$/);
  if (child.lines[0] !== match[0]) throw new Error(`${name}: first line was ${child.lines[0]}`);
  child.port = Number(match[1]);
  child.url = `http://127.0.0.1:${child.port}`;
  return child;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function haveRedis() {
  return fs.existsSync(REDIS_SERVER);
}

// redis-server on a free port, without persistence, in its own temporary folder. A port
// taken by someone else between the probe and the start makes it try another one.
async function startRedis() {
  const folder = tempFolder('redis');
  for (let attempt = 1; ; attempt++) {
    const port = await freePort();
    const child = new Child('redis', REDIS_SERVER, [
      '--port', String(port), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no',
      '--dir', folder, '--logfile', '',
    ], { cwd: folder });
    try {
      await child.waitFor(/Ready to accept connections/);
      child.port = port;
      child.url = `redis://127.0.0.1:${port}`;
      return child;
    } catch (err) {
      await child.kill();
      if (attempt === 5 || !child.lines.some((l) => /Address already in use/.test(l))) throw err;
    }
  }
}

const { io } = need('socket.io-client');

// A socket.io client on the server's path over WebSocket, connected; no reconnection.
async function connect(url, options = {}) {
  const socket = io(url, { path: '/socket.io/', transports: ['websocket'], reconnection: false, forceNew: true, ...options });
  await withLimit(new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  }), `connection to ${url}`);
  return socket;
}

// Sends one event and resolves with the argument of the next answer event.
function request(socket, event, arg, answerEvent = event) {
  const answer = new Promise((resolve) => socket.once(answerEvent, resolve));
  socket.emit(event, arg);
  return withLimit(answer, `"${answerEvent}" answer to "${event}"`);
}

function nextEvent(socket, event) {
  return withLimit(new Promise((resolve) => socket.once(event, resolve)), `"${event}" event`);
}

// The session opening the game sends, with its members in the game's order.
function initSession(accessToken, more = {}) {
  return {
    accessToken, platform: 4, version: 7, timeZone: 'Europe/Paris', advertId: null, remoteConfigId: 0,
    launchCount: 1, packageName: 'com.example.lift', appId: 1, properties: null, ...more,
  };
}

// A connected client with an opened session: { socket, token, id, info }.
async function player(url, token = null, more = {}) {
  const socket = await connect(url);
  const answer = await request(socket, 'init_session', initSession(token, more));
  return { socket, token: answer.accessToken, id: answer.userInfo.id, info: answer.userInfo };
}

module.exports = {
  root, need, Child, startServer, startRedis, haveRedis, tempFolder, freePort, withLimit,
  connect, request, nextEvent, initSession, player, cleanUp, REDIS_SERVER, HANG_LIMIT_MS,
};

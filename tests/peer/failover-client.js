#!/usr/bin/env node
'use strict';
// A stand-in for the game's server client in the failover test: a socket.io client with
// the reference client's reconnection that, like the game, opens its session with
// "init_session" on every connection carrying the access token it was last given, and
// after its first session sends its score with "update_property". It runs until it is
// stopped (SIGTERM) and prints what it does. --forget-token makes it a faulty client that
// opens every session as a fresh install (the harness must catch that).
//
//   node tests/peer/failover-client.js URL [--score N] [--forget-token]
const path = require('node:path');
const { io } = require(path.join(__dirname, '../../tools/dev-server/node_modules/socket.io-client'));

const url = process.argv[2];
const scoreAt = process.argv.indexOf('--score');
const score = scoreAt > 0 ? process.argv[scoreAt + 1] : '1234';
if (!url) {
  process.stderr.write('usage: failover-client.js URL [--score N] [--forget-token]\n');
  process.exit(2);
}

const target = new URL(url);
const socket = io(target.origin, { path: target.pathname, transports: ['websocket'] });
let accessToken = null;
let scoreSent = false;
const forgetToken = process.argv.includes('--forget-token');
const launchCount = 1;

const say = (words) => process.stdout.write(`failover-client: ${words}\n`);

socket.on('connect', () => {
  say(`connected, opening the session ${accessToken ? 'with the stored token' : 'as a fresh install'}`);
  socket.emit('init_session', {
    accessToken, platform: 4, version: 7, timeZone: 'UTC', advertId: null, remoteConfigId: 0,
    launchCount, packageName: 'com.example.lift', appId: 1, properties: null,
  });
});

socket.on('init_session', (answer) => {
  if (!forgetToken) accessToken = answer.accessToken;
  say(`session of user ${answer.userInfo && answer.userInfo.id}`);
  if (!scoreSent) {
    scoreSent = true;
    socket.emit('update_property', { keyValues: { score }, properties: null });
  }
});

socket.on('update_rank', (r) => say(`rank ${r.rank} of ${r.total} on leaderboard ${r.leaderBoardId}`));
socket.on('disconnect', (reason) => say(`disconnected (${reason})`));

process.on('SIGTERM', () => {
  socket.close();
  process.exit(0);
});

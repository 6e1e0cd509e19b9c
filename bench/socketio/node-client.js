// The Node.js side of the Socket.IO client comparison: socket.io-client 4.8 sends N "log"
// events (the game's ad-revenue map) over WebSocket and waits for the server's "received".
// Prints one JSON line: wall time from the first emit to the answer, CPU time and peak
// resident memory of this process.
'use strict';
const path = require('path');
const { io } = require(path.join(__dirname, '../../tools/dev-server/node_modules/socket.io-client'));

const url = process.argv[2];
const count = Number(process.argv[3] || 100000);
const socket = io(url.replace(/\/socket\.io\/?$/, ''), {
  path: '/socket.io/',
  transports: ['websocket'],
  query: { expect: String(count) },
  reconnection: false,
});

let start = 0n;
socket.on('connect', () => {
  start = process.hrtime.bigint();
  for (let i = 0; i < count; i++) {
    socket.emit('log', {
      source: 'max', revenue: '0.5', currency: 'USD', placement: 'Game_BtnX2Speed',
      sequence: String(i), event: 'ad_revenue',
    });
  }
});
socket.on('received', (answer) => {
  const wallMs = Number(process.hrtime.bigint() - start) / 1e6;
  const cpu = process.cpuUsage();
  const usage = process.resourceUsage();
  console.log(JSON.stringify({
    client: 'node socket.io-client 4.8', events: answer.count, wallMs,
    cpuMs: (cpu.user + cpu.system) / 1000, peakRssKb: usage.maxRSS,
  }));
  socket.close();
  process.exit(0);
});
socket.on('connect_error', (e) => { console.error(`connect_error: ${e.message}`); process.exit(1); });

// Servers that misbehave in ways a real socket.io server does not, for the Socket.IO
// client's tests. Prints {"type":"listening","port":N} first, then a JSON line per TCP
// connection ({"type":"tcp"}) and per WebSocket connection with its URL; ends when its
// standard input ends.
//
//   node fake-engine-server.js silent  -- a WebSocket server that sends the Engine.IO open
//                                         packet (pingInterval 200, pingTimeout 200) and the
//                                         CONNECT reply, then never pings
//   node fake-engine-server.js hang    -- a TCP listener that accepts and never answers
//   node fake-engine-server.js bad-accept -- answers the upgrade with a wrong
//                                         Sec-WebSocket-Accept, then sends the open packet and
//                                         the CONNECT reply as if all were well
'use strict';
const net = require('net');
const path = require('path');
const modules = path.resolve(__dirname, '../../tools/dev-server/node_modules');

function out(record) {
  process.stdout.write(JSON.stringify(record) + '\n');
}

const mode = process.argv[2];
const held = [];
let server;
if (mode === 'hang') {
  server = net.createServer((socket) => {
    held.push(socket);
    socket.on('error', () => {});
    out({ type: 'tcp' });
  });
} else if (mode === 'silent') {
  const { WebSocketServer } = require(path.join(modules, 'ws'));
  server = require('http').createServer();
  server.on('connection', () => out({ type: 'tcp' }));
  const wss = new WebSocketServer({ server });
  wss.on('connection', (ws, request) => {
    out({ type: 'connection', url: request.url });
    ws.send('0' + JSON.stringify({ sid: 'silent', upgrades: [], pingInterval: 200, pingTimeout: 200, maxPayload: 1000000 }));
    ws.on('message', (data) => {
      const text = data.toString();
      out({ type: 'received', text });
      if (text === '40') ws.send('40{"sid":"silent-ns"}');
    });
    ws.on('error', () => {});
  });
} else if (mode === 'bad-accept') {
  server = require('http').createServer();
  server.on('connection', () => out({ type: 'tcp' }));
  const frame = (text) => Buffer.concat([Buffer.from([0x81, Buffer.byteLength(text)]), Buffer.from(text)]);
  server.on('upgrade', (request, socket) => {
    out({ type: 'upgrade', url: request.url });
    socket.on('error', () => {});
    socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
      'Sec-WebSocket-Accept: d3JvbmcgYW5zd2VyIGtleQ==\r\n\r\n');
    socket.write(frame('0' + JSON.stringify({ sid: 'bad', upgrades: [], pingInterval: 25000, pingTimeout: 20000 })));
    socket.write(frame('40{"sid":"bad-ns"}'));
  });
} else {
  process.stderr.write('usage: fake-engine-server.js silent|hang|bad-accept\n');
  process.exit(2);
}
server.listen(0, '127.0.0.1', () => out({ type: 'listening', port: server.address().port }));
process.stdin.on('data', () => {});
process.stdin.on('end', () => process.exit(0));

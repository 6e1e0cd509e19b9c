// The server side of the Socket.IO client comparison: a socket.io 4.8 server on 127.0.0.1
// (port 0: any free port, printed as "listening on port N") that counts the "log" events of
// each connection and, once a connection's count reaches the number it was told in the
// handshake query (?expect=N), answers it with "received" {count, firstToLastMs}.
'use strict';
const path = require('path');
const http = require('http');
const { Server } = require(path.join(__dirname, '../../tools/dev-server/node_modules/socket.io'));

const port = Number(process.argv[2] || 0);
const server = http.createServer();
const io = new Server(server, { path: '/socket.io/', transports: ['websocket'] });

io.on('connection', (socket) => {
  const expect = Number(socket.handshake.query.expect || 0);
  let count = 0;
  let first = 0;
  socket.on('log', (map) => {
    if (count === 0) first = process.hrtime.bigint();
    if (typeof map !== 'object' || map === null || typeof map.event !== 'string') return;
    count += 1;
    if (count === expect) {
      const ms = Number(process.hrtime.bigint() - first) / 1e6;
      socket.emit('received', { count, firstToLastMs: ms });
    }
  });
});

server.listen(port, '127.0.0.1', () => {
  console.log(`listening on port ${server.address().port}`);
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();

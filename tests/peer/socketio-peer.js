// A socket.io 4.8 server on 127.0.0.1 for the Socket.IO client's tests. Prints
// {"type":"listening","port":N} first, then one JSON line per thing it sees (connections
// with their handshake query, events with their arguments, disconnects); reads one JSON
// command per line on stdin and answers each with {"type":"done"} once carried out.
//
//   node socketio-peer.js [--port N] [--cert FILE --key FILE] [--refuse MESSAGE]
//                         [--ping-interval MS] [--ping-timeout MS] [--hold yes]
//
// --hold: allowRequest never answers, so every handshake hangs ({"type":"held"} each).
//
// Commands: {"cmd":"drop"} closes each engine connection (a lost network);
// {"cmd":"disconnect"} disconnects each socket from the server side (41);
// {"cmd":"emit","name":..,"args":[..]}; {"cmd":"raw","text":..} sends a text frame as is;
// {"cmd":"rawBinary","hex":..} a binary frame; {"cmd":"rawText","hex":..} a text frame of
// those bytes (no UTF-8 check); {"cmd":"wsPing","text":..} a WebSocket ping (the client's
// pong is printed as {"type":"wsPong","text":..}); {"cmd":"fragments","parts":[..]} one text
// message in those fragments with a WebSocket ping between each two; {"cmd":"wsClose",
// "code":N} a WebSocket close frame.
'use strict';
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const modules = path.resolve(__dirname, '../../tools/dev-server/node_modules');
const { Server } = require(path.join(modules, 'socket.io'));

const options = { port: 0 };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  options[key] = process.argv[i + 1];
}

function out(record) {
  process.stdout.write(JSON.stringify(record) + '\n');
}

const tls = options.cert && options.key;
const server = tls
  ? require('https').createServer({ cert: fs.readFileSync(options.cert), key: fs.readFileSync(options.key) })
  : require('http').createServer();
const io = new Server(server, {
  transports: ['websocket'],
  pingInterval: Number(options['ping-interval'] || 25000),
  pingTimeout: Number(options['ping-timeout'] || 20000),
  ...(options.hold ? { allowRequest: () => out({ type: 'held' }) } : {}),
});
if (options.refuse) {
  io.use((socket, next) => {
    const error = new Error(options.refuse);
    error.data = { reason: 'refused by the test' };
    next(error);
  });
}
const sockets = new Set();
io.on('connection', (socket) => {
  sockets.add(socket);
  out({ type: 'connection', query: socket.handshake.query });
  socket.conn.transport.socket.on('pong', (data) => out({ type: 'wsPong', text: data.toString() }));
  socket.onAny((name, ...args) => out({ type: 'event', name, args }));
  socket.on('disconnect', (reason) => {
    sockets.delete(socket);
    out({ type: 'disconnect', reason });
  });
});
io.engine.on('connection_error', (error) => out({ type: 'connection_error', message: error.message }));
server.on('tlsClientError', (error) => out({ type: 'tlsClientError', message: error.message }));
server.on('connection', () => out({ type: 'tcp' }));

function run(command) {
  for (const socket of sockets) {
    switch (command.cmd) {
      case 'drop': socket.conn.close(); break;
      case 'disconnect': socket.disconnect(true); break;
      case 'emit': socket.emit(command.name, ...(command.args || [])); break;
      case 'raw': socket.conn.transport.socket.send(command.text); break;
      case 'rawBinary': socket.conn.transport.socket.send(Buffer.from(command.hex, 'hex'), { binary: true }); break;
      case 'rawText': socket.conn.transport.socket.send(Buffer.from(command.hex, 'hex'), { binary: false }); break;
      case 'wsPing': socket.conn.transport.socket.ping(command.text); break;
      case 'fragments': {
        const ws = socket.conn.transport.socket;
        command.parts.forEach((part, i) => {
          if (i > 0) ws.ping('between');
          ws.send(part, { binary: false, fin: i === command.parts.length - 1 });
        });
        break;
      }
      case 'wsClose': socket.conn.transport.socket.close(command.code); break;
      default: out({ type: 'error', message: 'unknown command ' + command.cmd });
    }
  }
}

server.listen(Number(options.port), '127.0.0.1', () => {
  out({ type: 'listening', port: server.address().port });
  readline.createInterface({ input: process.stdin }).on('line', (line) => {
    let command;
    try {
      command = JSON.parse(line);
    } catch (error) {
      out({ type: 'error', message: 'not JSON: ' + line });
      return;
    }
    run(command);
    out({ type: 'done', cmd: command.cmd, sockets: sockets.size });
  }).on('close', () => process.exit(0));
});

'use strict';
// The watch lines: one readable line per event on stdout, "HH:MM:SS c<n> <- event k=v ..."
// for what a client sent, "->" for what the server sent, "!!" for what it refused. Access
// tokens never appear: only "#" and the first 8 hex digits of their SHA-256.
const crypto = require('node:crypto');

function tokenHash(token) {
  return crypto.createHash('sha256').update(token).digest('hex');
}

function tokenTag(token) {
  return token === null || token === undefined ? '-' : `#${tokenHash(token).slice(0, 8)}`;
}

// A value as it reads in a line: plain when it has no blank, quote or "=", else as JSON.
function text(value) {
  if (value === null || value === undefined) return 'null';
  if (typeof value === 'string') return /^[^\s"=]+$/.test(value) ? value : JSON.stringify(value);
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

function pairs(object) {
  return Object.entries(object)
    .map(([key, value]) => `${text(key)}=${text(value)}`)
    .join(' ');
}

class Watch {
  constructor(quiet) {
    this.quiet = quiet;
  }

  line(tag, words) {
    if (this.quiet) return;
    const time = new Date().toISOString().slice(11, 19);
    process.stdout.write(`${time} ${tag} ${words}\n`);
  }
}

module.exports = { Watch, tokenHash, tokenTag, text, pairs };

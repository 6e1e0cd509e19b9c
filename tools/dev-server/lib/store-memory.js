'use strict';
// The development server's records kept in this process's memory: users with their
// properties, the token index, game-session reports, log events and one ranking per
// leaderboard. Everything is lost when the process ends.
//
// The interface of both stores (this one and store-redis.js), every operation async:
//   describe()                            what it is, for the start line
//   close()                               let go of its connections
//   userByToken(tokenHash) -> id | null   the user a token (by its SHA-256) belongs to
//   createUser(tokenHash) -> id           a new user, reached from now on by that token
//   user(id) -> { id, properties } | null
//   setProperties(id, keyValues)          properties set or replaced, others kept
//   saveSession(userId, sessionId | null, report) -> session id (a new one for null)
//   addLog(userId, fields)                one log event kept
//   setScore(board, userId, score)
//   order(board) -> [id]                  every ranked user, best first
//   rank(board, id) -> { rank, total }    rank from 1, 0 when not ranked
//   slice(board, start, stop) -> [{ id, rank }]        positions start..stop-1 from 0
//   byScore(board, { low, lowInclusive, high, highInclusive }, offset, count)
//     -> [{ id, rank }]                   best first
// Equal scores rank the greater user id first (as Redis reads a sorted set in reverse).

// Orders ranked users as Redis orders a sorted set read in reverse: higher score first,
// equal scores by member name, the greater name first.
function before(a, b) {
  if (a.score !== b.score) return a.score > b.score;
  return a.id > b.id;
}

class MemoryStore {
  constructor() {
    this.users = new Map(); // id -> { id, properties: Map }
    this.tokens = new Map(); // token hash -> user id
    this.sessions = new Map(); // session id -> report
    this.logs = [];
    this.boards = new Map(); // board id -> Map(user id -> score)
    this.nextUser = 1;
    this.nextSession = 1;
  }

  describe() {
    return 'memory';
  }

  async close() {}

  async userByToken(tokenHash) {
    return this.tokens.get(tokenHash) ?? null;
  }

  async createUser(tokenHash) {
    const id = `u${this.nextUser++}`;
    this.users.set(id, { id, properties: new Map() });
    this.tokens.set(tokenHash, id);
    return id;
  }

  async user(id) {
    const user = this.users.get(id);
    if (!user) return null;
    return { id, properties: Object.fromEntries(user.properties) };
  }

  async setProperties(id, keyValues) {
    const user = this.users.get(id);
    if (!user) return;
    for (const [key, value] of Object.entries(keyValues)) user.properties.set(key, value);
  }

  async saveSession(userId, sessionId, report) {
    const id = sessionId ?? `s${this.nextSession++}`;
    this.sessions.set(id, { ...report, userId, sessionId: id });
    return id;
  }

  async addLog(userId, fields) {
    this.logs.push({ userId, ...fields });
  }

  async setScore(board, userId, score) {
    if (!this.boards.has(board)) this.boards.set(board, new Map());
    this.boards.get(board).set(userId, score);
  }

  // Every ranked user of a board as { id, score }, best first.
  ranking(board) {
    const scores = this.boards.get(board);
    if (!scores) return [];
    const rows = [...scores].map(([id, score]) => ({ id, score }));
    rows.sort((a, b) => (before(a, b) ? -1 : before(b, a) ? 1 : 0));
    return rows;
  }

  async order(board) {
    return this.ranking(board).map((row) => row.id);
  }

  async rank(board, userId) {
    const rows = this.ranking(board);
    const index = rows.findIndex((row) => row.id === userId);
    return { rank: index + 1, total: rows.length };
  }

  async slice(board, start, stop) {
    return this.ranking(board)
      .slice(start, stop)
      .map((row, i) => ({ id: row.id, rank: start + i + 1 }));
  }

  async byScore(board, range, offset, count) {
    return this.ranking(board)
      .map((row, i) => ({ id: row.id, rank: i + 1, score: row.score }))
      .filter((row) => inRange(row.score, range))
      .slice(offset, offset + count)
      .map(({ id, rank }) => ({ id, rank }));
  }
}

function inRange(score, { low, lowInclusive, high, highInclusive }) {
  const aboveLow = lowInclusive ? score >= low : score > low;
  const belowHigh = highInclusive ? score <= high : score < high;
  return aboveLow && belowHigh;
}

module.exports = { MemoryStore };

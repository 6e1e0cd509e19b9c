'use strict';
// The development server's records in Redis, shared by every server process started on
// the same Redis. Keys (all under the prefix "dev:"):
//   dev:next_user, dev:next_session   counters of the user and session ids
//   dev:tokens                        hash: SHA-256 of an access token -> user id
//   dev:user:<id>                     hash: the user's properties
//   dev:session:<id>                  hash: the last game-session report of that session
//   dev:logs                          stream: one entry per "log" event
//   dev:board:<n>                     sorted set: user id scored on leaderboard n
// Access tokens themselves are never written, only their hashes.
const { createClient } = require('redis');

const P = 'dev:';

function scoreText(value) {
  return String(value);
}

class RedisStore {
  // The server connects this.client itself (it watches the client's errors).
  constructor(url) {
    this.url = url;
    // Without Redis a request fails at once (and is reported) rather than waiting.
    this.client = createClient({ url, disableOfflineQueue: true });
  }

  describe() {
    return `redis ${this.url}`;
  }

  async close() {
    await this.client.disconnect().catch(() => {});
  }

  async userByToken(tokenHash) {
    return (await this.client.hGet(`${P}tokens`, tokenHash)) ?? null;
  }

  async createUser(tokenHash) {
    const id = `u${await this.client.incr(`${P}next_user`)}`;
    await this.client.hSet(`${P}tokens`, tokenHash, id);
    await this.client.hSet(`${P}user:${id}`, '\u0000created', String(Date.now()));
    return id;
  }

  async user(id) {
    const fields = await this.client.hGetAll(`${P}user:${id}`);
    if (!fields || Object.keys(fields).length === 0) return null;
    const properties = {};
    for (const [key, value] of Object.entries(fields)) {
      if (!key.startsWith('\u0000')) properties[key] = value;
    }
    return { id, properties };
  }

  async setProperties(id, keyValues) {
    if (Object.keys(keyValues).length === 0) return;
    await this.client.hSet(`${P}user:${id}`, keyValues);
  }

  async saveSession(userId, sessionId, report) {
    const id = sessionId ?? `s${await this.client.incr(`${P}next_session`)}`;
    await this.client.hSet(`${P}session:${id}`, {
      userId,
      sessionTime: String(report.sessionTime),
      launchCount: String(report.launchCount),
      actions: JSON.stringify(report.actions ?? []),
      at: String(Date.now()),
    });
    return id;
  }

  async addLog(userId, fields) {
    await this.client.xAdd(`${P}logs`, '*', { user: userId ?? '', ...fields });
  }

  async setScore(board, userId, score) {
    await this.client.zAdd(`${P}board:${board}`, { score, value: userId });
  }

  async order(board) {
    return this.client.zRange(`${P}board:${board}`, 0, -1, { REV: true });
  }

  async rank(board, userId) {
    const key = `${P}board:${board}`;
    const [index, total] = await this.client.multi().zRevRank(key, userId).zCard(key).exec();
    return { rank: index === null ? 0 : Number(index) + 1, total: Number(total) };
  }

  async slice(board, start, stop) {
    if (stop <= start) return [];
    const ids = await this.client.zRange(`${P}board:${board}`, start, stop - 1, { REV: true });
    return ids.map((id, i) => ({ id, rank: start + i + 1 }));
  }

  async byScore(board, range, offset, count) {
    if (count === 0) return [];
    const key = `${P}board:${board}`;
    const high = (range.highInclusive ? '' : '(') + scoreText(range.high);
    const low = (range.lowInclusive ? '' : '(') + scoreText(range.low);
    const ids = await this.client.sendCommand([
      'ZRANGE', key, high, low, 'BYSCORE', 'REV', 'LIMIT', String(offset), String(count),
    ]);
    if (ids.length === 0) return [];
    const multi = this.client.multi();
    for (const id of ids) multi.zRevRank(key, id);
    const ranks = await multi.exec();
    return ids.map((id, i) => ({ id, rank: Number(ranks[i]) + 1 }));
  }
}

module.exports = { RedisStore };

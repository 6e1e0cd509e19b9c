'use strict';
// The development game server against a socket.io client that speaks as the game does:
// sessions and tokens, session reports, log events, properties and the leaderboard
// queries, bad arguments; with "--redis" the same against a redis-server started here,
// plus what only Redis gives: records in Redis and two server processes sharing them.
//
//   node tests/peer/dev-server-test.js [--redis]     (exit status 77: no redis-server here)
const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./dev-server-support');

const useRedis = process.argv.includes('--redis');
if (useRedis && !s.haveRedis()) {
  // 77: "skipped" to ctest (SKIP_RETURN_CODE).
  console.log(`dev-server-test: skipped: ${s.REDIS_SERVER} is not installed (scripts/setup.sh installs it)`);
  process.exit(77);
}

let redis;
let server;
const sockets = [];

async function player(token = null, more = {}, url = server.url) {
  const p = await s.player(url, token, more);
  sockets.push(p.socket);
  return p;
}

// The connection tag ("c3") under which the server printed the session of user `id`.
async function tagOf(id, child = server) {
  const { match } = await child.waitFor(new RegExp(`^\\S+ (c\\d+) -> init_session user=${id} `));
  return match[1];
}

function update(socket, keyValues) {
  socket.emit('update_property', { keyValues, properties: null });
}

test.describe(`the development server (${useRedis ? 'Redis' : 'memory'})`, { timeout: 18000 }, () => {
  test.before(async () => {
    if (useRedis) redis = await s.startRedis();
    server = await s.startServer(useRedis ? ['--redis', redis.url] : []);
  });

  test.after(async () => {
    for (const socket of sockets) socket.disconnect();
    if (server) await server.kill('SIGTERM');
    if (redis) await redis.kill();
  });

  test('a fresh install gets a new token and user; its token brings back the same user', async () => {
    const first = await player(null);
    assert.match(first.token, /^[A-Za-z0-9_-]{32}$/);
    assert.match(first.id, /^u\d+$/);
    assert.deepEqual(first.info, { id: first.id, rank: 0, country: null, properties: {} });

    const again = await player(first.token, { launchCount: 2 });
    assert.equal(again.id, first.id);
    assert.equal(again.token, first.token);

    const stranger = await player('a-token-this-server-never-gave');
    assert.notEqual(stranger.id, first.id);
    assert.notEqual(stranger.token, first.token);
    assert.notEqual(stranger.token, 'a-token-this-server-never-gave');

    const tag = await tagOf(first.id);
    await server.waitFor(new RegExp(`^\\S+ \\S+ <- init_session token=#[0-9a-f]{8} launchCount=2 version=7 platform=4 appId=1$`));
    await server.waitFor(new RegExp(`^\\S+ ${tag} -> init_session user=${first.id} rank=0 token=#[0-9a-f]{8} new=yes$`));
    await server.waitFor(new RegExp(`-> init_session user=${first.id} rank=0 token=#[0-9a-f]{8} new=no$`));
    const output = server.lines.join('\n') + server.stderr;
    assert.ok(!output.includes(first.token), 'an access token was printed');
    assert.ok(!output.includes(stranger.token), 'an access token was printed');
  });

  test('game_session gives a new id to a report without one and keeps a given one', async () => {
    const p = await player();
    const report = { sessionTime: 12.5, launchCount: 1, sessionId: null, actions: [1, 2] };
    const first = await s.request(p.socket, 'game_session', report);
    assert.match(first.id, /^s\d+$/);
    const second = await s.request(p.socket, 'game_session', { ...report, sessionTime: 300.25, sessionId: first.id });
    assert.deepEqual(second, { id: first.id });
    const other = await s.request(p.socket, 'game_session', report);
    assert.notEqual(other.id, first.id);
    await server.waitFor(new RegExp(`<- game_session user=${p.id} sessionId=${first.id} sessionTime=300.25 launchCount=1 actions=\\[1,2\\]$`));
  });

  test('log events are printed and kept', async () => {
    const p = await player();
    p.socket.emit('log', { source: 'max', revenue: '0.5', currency: 'USD', event: 'ad_revenue' });
    p.socket.emit('log', { level: 'a b', event: 'start' });
    await server.waitFor(new RegExp(`<- log ad_revenue source=max revenue=0.5 currency=USD user=${p.id}$`));
    await server.waitFor(new RegExp(`<- log start level="a b" user=${p.id}$`));
    // Handled after both logs on the same connection: they are stored by then.
    await s.request(p.socket, 'user_info', { userId: null, properties: [] });
    if (useRedis) {
      const client = s.need('redis').createClient({ url: redis.url });
      await client.connect();
      try {
        const entries = await client.xRange('dev:logs', '-', '+');
        const mine = entries.map((e) => ({ ...e.message })).filter((m) => m.user === p.id);
        assert.deepEqual(mine, [
          { user: p.id, source: 'max', revenue: '0.5', currency: 'USD', event: 'ad_revenue' },
          { user: p.id, level: 'a b', event: 'start' },
        ]);
      } finally {
        await client.quit();
      }
    }
  });

  test('scores set through update_property rank the users; every board query answers from them', async () => {
    const a = await player();
    const b = await player();
    const c = await player();
    update(a.socket, { score: '30', name: 'Ann', country: 'FR' });
    update(b.socket, { score: '10', name: 'Bob' });
    update(c.socket, { score: '20', name: 'Cy', score_5: '7', level: '4' });
    // Each client's later request is handled after its update, so the board is complete
    // once all three have answered.
    for (const p of [a, b, c]) await s.request(p.socket, 'user_info', { userId: null, properties: [] });

    const row = (p, rank, properties) => ({ id: p.id, rank, country: p === a ? 'FR' : null, properties });
    const board = (from, to, properties = ['name']) =>
      s.request(a.socket, 'leader_board', { leaderBoardId: 0, from, to, properties });
    assert.deepEqual(await board(0, 2), { userInfos: [row(a, 1, { name: 'Ann' }), row(c, 2, { name: 'Cy' })], leaderBoardId: 0 });
    assert.deepEqual((await board(1, 10)).userInfos, [row(c, 2, { name: 'Cy' }), row(b, 3, { name: 'Bob' })]);
    assert.deepEqual((await board(2, 1)).userInfos, []);

    const mine = await s.request(c.socket, 'my_rank', { leaderBoardId: 0, above: 1, below: 1, properties: ['level'] });
    assert.deepEqual(mine, { userInfos: [row(a, 1, {}), row(c, 2, { level: '4' }), row(b, 3, {})], leaderBoardId: 0 });
    const alone = await s.request(a.socket, 'my_rank', { leaderBoardId: 5, above: 2, below: 2, properties: [] });
    assert.deepEqual(alone, { userInfos: [row(a, 0, {})], leaderBoardId: 5 });

    assert.deepEqual(await s.request(a.socket, 'fetch_rank', { leaderBoardId: 0, userId: b.id }, 'update_rank'),
      { id: b.id, rank: 3, total: 3, leaderBoardId: 0 });
    assert.deepEqual(await s.request(c.socket, 'fetch_rank', { leaderBoardId: 5, userId: null }, 'update_rank'),
      { id: c.id, rank: 1, total: 1, leaderBoardId: 5 });

    const range = (startScore, startScoreInclusive, endScore, endScoreInclusive, offset, count) =>
      s.request(b.socket, 'range_board', {
        leaderBoardId: 0, startScore, startScoreInclusive, endScore, endScoreInclusive, offset, count, properties: ['name'],
      });
    const cases = [
      [[10, true, 20, true, 0, 10], [row(c, 2, { name: 'Cy' }), row(b, 3, { name: 'Bob' })]],
      [[20, false, 10, true, 0, 10], [row(b, 3, { name: 'Bob' })]],
      [[0, true, 100, true, 1, 1], [row(c, 2, { name: 'Cy' })]],
      [[31, true, 100, true, 0, 10], []],
    ];
    for (const [args, userInfos] of cases) {
      assert.deepEqual(await range(...args), { userInfos, leaderBoardId: 0, offset: args[4], count: userInfos.length }, `range_board ${args}`);
    }

    assert.deepEqual(await s.request(b.socket, 'user_info', { userId: a.id, properties: null }),
      { userInfo: row(a, 1, { score: '30', name: 'Ann', country: 'FR' }), userId: a.id });
    assert.deepEqual(await s.request(b.socket, 'user_info', { userId: null, properties: ['name', 'missing'] }),
      { userInfo: row(b, 3, { name: 'Bob' }), userId: b.id });
    assert.deepEqual(await s.request(b.socket, 'user_info', { userId: 'u999999', properties: null }),
      { userInfo: null, userId: 'u999999' });

    // Equal scores rank as Redis ranks them, in both stores: the greater user id first.
    update(a.socket, { score_12: '5' });
    update(b.socket, { score_12: '5' });
    for (const p of [a, b]) await s.request(p.socket, 'user_info', { userId: null, properties: [] });
    const tied = [a, b].sort((x, y) => (x.id > y.id ? -1 : 1)).map((p) => p.id);
    const tiedRows = await s.request(c.socket, 'leader_board', { leaderBoardId: 12, from: 0, to: 5, properties: [] });
    assert.deepEqual(tiedRows.userInfos.map((r) => [r.id, r.rank]), [[tied[0], 1], [tied[1], 2]]);

    const back = await player(a.token, { properties: ['name'] });
    assert.deepEqual(back.info, row(a, 1, { name: 'Ann' }));
  });

  test('a user whose rank changes is sent update_rank; a score that is no number changes nothing', async () => {
    const first = await player();
    const second = await player();
    const firstRanks = [];
    const secondRanks = [];
    first.socket.on('update_rank', (r) => firstRanks.push(r));
    second.socket.on('update_rank', (r) => secondRanks.push(r));

    update(first.socket, { score_9: '10' });
    await s.withLimit(new Promise((resolve) => first.socket.once('update_rank', resolve)), 'first rank');
    update(second.socket, { score_9: '20.5' });
    await s.withLimit(new Promise((resolve) => second.socket.once('update_rank', resolve)), 'second rank');
    if (firstRanks.length < 2) await s.nextEvent(first.socket, 'update_rank');
    update(first.socket, { score_9: 'lots' });
    update(first.socket, { score_9: ' 15 ' }); // rank 2 either way: no notice
    await s.request(first.socket, 'user_info', { userId: null, properties: null });

    assert.deepEqual(firstRanks, [
      { id: first.id, rank: 1, total: 1, leaderBoardId: 9 },
      { id: first.id, rank: 2, total: 2, leaderBoardId: 9 },
    ]);
    assert.deepEqual(secondRanks, [{ id: second.id, rank: 1, total: 2, leaderBoardId: 9 }]);
    await server.waitFor(/!! update_property: score_9=lots is not a number; leaderboard 9 keeps the old score$/);
    await server.waitFor(new RegExp(`-> update_rank user=${first.id} board=9 rank=2 total=2$`));
  });

  test('events sent before init_session are handled after it, in order', async () => {
    const socket = await s.connect(server.url);
    sockets.push(socket);
    socket.emit('update_property', { keyValues: { name: 'Early' }, properties: null });
    socket.emit('user_info', { userId: null, properties: ['name'] });
    const info = s.nextEvent(socket, 'user_info');
    const session = await s.request(socket, 'init_session', s.initSession(null));
    assert.deepEqual(await info, { userInfo: { id: session.userInfo.id, rank: 0, country: null, properties: { name: 'Early' } }, userId: session.userInfo.id });
  });

  test('a long offline queue sent before init_session is held whole', async () => {
    // The game's client keeps up to 10000 emits while offline and sends them all as soon as
    // the connection is up, before its init_session.
    const socket = await s.connect(server.url);
    sockets.push(socket);
    for (let i = 0; i < 600; i++) socket.emit('log', { n: String(i), event: 'offline' });
    socket.emit('update_property', { keyValues: { name: 'Late' }, properties: null });
    const session = await s.request(socket, 'init_session', s.initSession(null));
    const answer = await s.request(socket, 'user_info', { userId: null, properties: ['name'] });
    assert.deepEqual(answer.userInfo.properties, { name: 'Late' }, 'an event past the hold limit was dropped');
    assert.equal(answer.userId, session.userInfo.id);
  });

  test('bad arguments are logged and ignored; the connection and the server carry on', async () => {
    const p = await player();
    const tag = await tagOf(p.id);
    const seen = [];
    p.socket.onAny((event) => seen.push(event));
    const init = s.initSession(null);
    const bad = [
      ['init_session', ['a text'], 'the argument must be an object, got "a text"'],
      ['init_session', [{ ...init, launchCount: '2' }], '"launchCount" must be a 32-bit integer, got "2"'],
      ['init_session', [{ ...init, accessToken: 5 }], '"accessToken" must be a string or null, got number 5'],
      ['leader_board', [{ leaderBoardId: 0, from: 'x', to: 3 }], '"from" must be a 32-bit integer of 0 or more, got "x"'],
      ['leader_board', [{ leaderBoardId: 0, to: 3 }], '"from" must be a 32-bit integer of 0 or more, got nothing'],
      ['leader_board', [{ leaderBoardId: 0, from: 0, to: 3 }, {}], 'expected one argument, got 2'],
      ['leader_board', [], 'expected one argument, got 0'],
      ['my_rank', [{ leaderBoardId: 0, above: -1, below: 0 }], '"above" must be a 32-bit integer of 0 or more, got number -1'],
      ['fetch_rank', [{ leaderBoardId: 1.5, userId: null }], '"leaderBoardId" must be a 32-bit integer, got number 1.5'],
      ['fetch_rank', [{ leaderBoardId: 2 ** 31, userId: null }], '"leaderBoardId" must be a 32-bit integer, got number 2147483648'],
      ['range_board', [{ leaderBoardId: 0, startScore: 'NaN', startScoreInclusive: true, endScore: 1, endScoreInclusive: true, offset: 0, count: 1 }], '"startScore" must be a number, got "NaN"'],
      ['range_board', [{ leaderBoardId: 0, startScore: 0, startScoreInclusive: 1, endScore: 1, endScoreInclusive: true, offset: 0, count: 1 }], '"startScoreInclusive" must be true or false, got number 1'],
      ['user_info', [{ userId: 42, properties: null }], '"userId" must be a string or null, got number 42'],
      ['user_info', [{ userId: null, properties: ['a', 1] }], '"properties" must be a list of strings or null, got an array'],
      ['update_property', [{ keyValues: { score: 5 }, properties: null }], '"keyValues" must be an object of string members, got an object'],
      ['update_property', [{ keyValues: null, properties: null }], '"keyValues" must be an object of string members, got null'],
      ['update_property', [[]], 'the argument must be an object, got an array'],
      ['game_session', [{ sessionTime: 1, launchCount: 1, sessionId: 5, actions: null }], '"sessionId" must be a string or null, got number 5'],
      ['game_session', [{ sessionTime: 1, launchCount: 1, sessionId: null, actions: ['x'] }], '"actions" must be a list of integers or null, got an array'],
      ['log', [{ event: 'start', level: 3 }], '"log" must be an object of string members, got an object'],
      ['log', [{ source: 'max' }], '"event" must be a non-empty string, got nothing'],
      ['log', [null], 'the argument must be an object, got null'],
    ];
    for (const [event, args] of bad) p.socket.emit(event, ...args);
    p.socket.emit('no_such_event', {});
    const answer = await s.request(p.socket, 'user_info', { userId: null, properties: null });

    assert.deepEqual(answer, { userInfo: { id: p.id, rank: 0, country: null, properties: {} }, userId: p.id });
    assert.deepEqual(seen, ['user_info']);
    const { index } = await server.waitFor(new RegExp(`^\\S+ ${tag} -> user_info user=${p.id} `));
    const refused = server.lines.slice(0, index).filter((line) => line.includes(` ${tag} !! `));
    const expected = bad.map(([event, , why]) => `${event}: ${why}; ignored`).concat(['unknown event no_such_event; ignored']);
    assert.deepEqual(refused.map((line) => line.replace(/^\S+ \S+ !! /, '')), expected);
    assert.equal(server.exited, false);
  });

  test('with --quiet only the port line is printed; a long-polling client is answered too', { skip: useRedis }, async () => {
    const quiet = await s.startServer(['--quiet'], 'quiet-server');
    try {
      const socket = await s.connect(quiet.url, { transports: ['polling'] });
      sockets.push(socket);
      const answer = await s.request(socket, 'init_session', s.initSession(null));
      assert.match(answer.userInfo.id, /^u\d+$/);
      socket.emit('leader_board', { leaderBoardId: 'bad' });
      await s.request(socket, 'user_info', { userId: null, properties: null });
      await quiet.kill('SIGTERM');
      await s.withLimit(quiet.outputEnded, 'end of the quiet server\'s output');
      assert.deepEqual(quiet.lines, [`listening on port ${quiet.port}`]);
      assert.equal(quiet.exitCode, 0);
    } finally {
      await quiet.kill('SIGTERM');
    }
  });

  test('a user whose record went from Redis gets lists without nulls', { skip: !useRedis }, async () => {
    const p = await player();
    const client = s.need('redis').createClient({ url: redis.url });
    await client.connect();
    try {
      await client.del(`dev:user:${p.id}`);
    } finally {
      await client.disconnect();
    }
    // The game's client reads a list of users element by element: a null one spoils the answer.
    const mine = await s.request(p.socket, 'my_rank', { leaderBoardId: 5, above: 1, below: 1, properties: null });
    assert.deepEqual(mine, { userInfos: [], leaderBoardId: 5 });
  });

  test('Redis holds the records; two server processes on it share users, rankings and rooms', { skip: !useRedis }, async () => {
    const other = await s.startServer(['--redis', redis.url], 'server-2');
    try {
      const one = await player();
      update(one.socket, { score_11: '50' });
      await s.nextEvent(one.socket, 'update_rank');

      const elsewhere = await player(one.token, {}, other.url);
      assert.equal(elsewhere.id, one.id);
      await tagOf(one.id, other);

      const two = await player(null, {}, other.url);
      const notice = s.nextEvent(one.socket, 'update_rank');
      update(two.socket, { score_11: '60' });
      assert.deepEqual(await notice, { id: one.id, rank: 2, total: 2, leaderBoardId: 11 });
      await other.waitFor(new RegExp(`-> update_rank user=${one.id} board=11 rank=2 total=2$`));

      const client = s.need('redis').createClient({ url: redis.url });
      await client.connect();
      try {
        assert.equal(await client.zScore('dev:board:11', one.id), 50);
        assert.equal(await client.zScore('dev:board:11', two.id), 60);
        assert.equal(await client.hGet(`dev:user:${two.id}`, 'score_11'), '60');
        const tokens = await client.hGetAll('dev:tokens');
        assert.ok(Object.values(tokens).includes(one.id));
        const everything = JSON.stringify(tokens) + JSON.stringify(await client.keys('*'));
        assert.ok(!everything.includes(one.token), 'an access token was stored as it is');
      } finally {
        await client.quit();
      }
    } finally {
      await other.kill('SIGTERM');
    }
  });
});

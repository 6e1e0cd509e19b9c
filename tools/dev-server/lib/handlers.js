'use strict';
// What the development server answers to each event of the game, on one store (memory or
// Redis). A connection's events are handled one after another in the order they came;
// events that come before the connection's first "init_session" (the game's client may
// flush queued events before it opens its session) are held and handled right after it.
const crypto = require('node:crypto');
const { BadArgument, checkEvent, knownEvents } = require('./validate');
const { tokenHash, tokenTag, text, pairs } = require('./watch');

// The most rows one answer carries, and the most events held before "init_session": the
// game's client keeps up to 10000 emits while its connection is down and sends them all,
// before its init_session, as soon as the connection is up.
const MAX_ROWS = 500;
const MAX_HELD = 10000;
const INT32_MAX = 2147483647;

// The leaderboard a property sets the score of: "score" is leaderboard 0, "score_<n>" is
// leaderboard n. Anything else is a plain property.
function boardOfProperty(key) {
  if (key === 'score') return 0;
  const match = /^score_(0|[1-9][0-9]{0,9})$/.exec(key);
  if (!match) return null;
  const board = Number(match[1]);
  return board <= INT32_MAX ? board : null;
}

// A score text: a decimal number (no hex, no blanks inside, finite), else null.
function scoreOf(value) {
  const t = value.trim();
  if (!/^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$/.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

function filtered(properties, names) {
  if (names === null) return { ...properties };
  const out = {};
  for (const name of names) {
    // defineProperty: a property named "__proto__" stays a property.
    if (Object.hasOwn(properties, name)) {
      Object.defineProperty(out, name, { value: properties[name], enumerable: true, writable: true, configurable: true });
    }
  }
  return out;
}

function attach(io, store, watch) {
  let connections = 0;

  // Score changes of one board, one after another in this process, so that the orders
  // before and after each change are its own. (Two processes on one Redis may still
  // interleave: a notice can then be missed or repeated.)
  const boardQueues = new Map();
  function oneAtATime(board, work) {
    const next = (boardQueues.get(board) ?? Promise.resolve()).then(work);
    const settled = next.catch(() => {});
    boardQueues.set(board, settled);
    settled.then(() => {
      if (boardQueues.get(board) === settled) boardQueues.delete(board);
    });
    return next;
  }

  async function userInfo(id, board, rank, names) {
    const user = await store.user(id);
    if (!user) return null;
    const r = rank ?? (await store.rank(board, id)).rank;
    return { id, rank: r, country: user.properties.country ?? null, properties: filtered(user.properties, names) };
  }

  async function rows(board, ranked, names) {
    const infos = [];
    for (const { id, rank } of ranked) {
      const info = await userInfo(id, board, rank, names);
      if (info) infos.push(info);
    }
    return infos;
  }

  // Sends "update_rank" to every user of the board whose rank differs between the two
  // orders, through the room named after the user (on any server process).
  function notifyRanks(board, beforeOrder, afterOrder, say) {
    const was = new Map(beforeOrder.map((id, i) => [id, i + 1]));
    afterOrder.forEach((id, i) => {
      const rank = i + 1;
      if (was.get(id) === rank) return;
      const notice = { id, rank, total: afterOrder.length, leaderBoardId: board };
      io.to(id).emit('update_rank', notice);
      say(`-> update_rank user=${id} board=${board} rank=${rank} total=${afterOrder.length}`);
    });
  }

  io.on('connection', (socket) => {
    const tag = `c${++connections}`;
    const state = { user: null, held: [], chain: Promise.resolve() };
    const say = (words) => watch.line(tag, words);
    const answer = (event, record, words) => {
      socket.emit(event, record);
      say(`-> ${event} ${words}`);
    };

    const handlers = {
      async init_session(r) {
        say(`<- init_session token=${tokenTag(r.accessToken)} launchCount=${r.launchCount} version=${r.version} platform=${r.platform} appId=${r.appId}`);
        let token = r.accessToken;
        let id = token ? await store.userByToken(tokenHash(token)) : null;
        if (id && !(await store.user(id))) id = null;
        const fresh = id === null;
        if (fresh) {
          token = crypto.randomBytes(24).toString('base64url');
          id = await store.createUser(tokenHash(token));
        }
        if (state.user && state.user !== id) socket.leave(state.user);
        state.user = id;
        socket.join(id);
        const info = await userInfo(id, 0, null, r.properties);
        answer('init_session', { accessToken: token, userInfo: info },
          `user=${id} rank=${info.rank} token=${tokenTag(token)} new=${fresh ? 'yes' : 'no'}`);
      },

      async game_session(r) {
        say(`<- game_session user=${state.user} sessionId=${text(r.sessionId)} sessionTime=${r.sessionTime} launchCount=${r.launchCount} actions=${text(r.actions)}`);
        const id = await store.saveSession(state.user, r.sessionId, r);
        answer('game_session', { id }, `user=${state.user} id=${id}`);
      },

      async log(fields) {
        const { event, ...rest } = fields;
        say(`<- log ${text(event)}${Object.keys(rest).length ? ` ${pairs(rest)}` : ''} user=${state.user}`);
        await store.addLog(state.user, fields);
      },

      async update_property(r) {
        say(`<- update_property user=${state.user} ${pairs(r.keyValues)}`);
        const scores = new Map();
        for (const [key, value] of Object.entries(r.keyValues)) {
          const board = boardOfProperty(key);
          if (board === null) continue;
          const score = scoreOf(value);
          if (score === null) {
            say(`!! update_property: ${key}=${text(value)} is not a number; leaderboard ${board} keeps the old score`);
          } else {
            scores.set(board, score);
          }
        }
        await store.setProperties(state.user, r.keyValues);
        for (const [board, score] of scores) {
          await oneAtATime(board, async () => {
            const beforeOrder = await store.order(board);
            await store.setScore(board, state.user, score);
            notifyRanks(board, beforeOrder, await store.order(board), say);
          });
        }
      },

      async leader_board(r) {
        say(`<- leader_board user=${state.user} board=${r.leaderBoardId} from=${r.from} to=${r.to}`);
        const stop = Math.min(r.to, r.from + MAX_ROWS);
        const userInfos = await rows(r.leaderBoardId, await store.slice(r.leaderBoardId, r.from, stop), r.properties);
        answer('leader_board', { userInfos, leaderBoardId: r.leaderBoardId },
          `user=${state.user} board=${r.leaderBoardId} rows=${userInfos.length}`);
      },

      async my_rank(r) {
        say(`<- my_rank user=${state.user} board=${r.leaderBoardId} above=${r.above} below=${r.below}`);
        const { rank } = await store.rank(r.leaderBoardId, state.user);
        let userInfos;
        if (rank === 0) {
          // A user whose record is gone (a Redis emptied meanwhile) is left out, as rows()
          // leaves it out: a client reads the list element by element and a null spoils it.
          const self = await userInfo(state.user, r.leaderBoardId, 0, r.properties);
          userInfos = self ? [self] : [];
        } else {
          const start = Math.max(0, rank - 1 - Math.min(r.above, MAX_ROWS));
          const stop = rank + Math.min(r.below, MAX_ROWS);
          userInfos = await rows(r.leaderBoardId, await store.slice(r.leaderBoardId, start, stop), r.properties);
        }
        answer('my_rank', { userInfos, leaderBoardId: r.leaderBoardId },
          `user=${state.user} board=${r.leaderBoardId} rank=${rank} rows=${userInfos.length}`);
      },

      async fetch_rank(r) {
        const id = r.userId ?? state.user;
        say(`<- fetch_rank user=${state.user} board=${r.leaderBoardId} of=${text(r.userId)}`);
        const { rank, total } = await store.rank(r.leaderBoardId, id);
        answer('update_rank', { id, rank, total, leaderBoardId: r.leaderBoardId },
          `user=${state.user} of=${id} board=${r.leaderBoardId} rank=${rank} total=${total}`);
      },

      async range_board(r) {
        say(`<- range_board user=${state.user} board=${r.leaderBoardId} start=${r.startScore}${r.startScoreInclusive ? '' : '(excl)'} end=${r.endScore}${r.endScoreInclusive ? '' : '(excl)'} offset=${r.offset} count=${r.count}`);
        const ends = [
          { value: r.startScore, inclusive: r.startScoreInclusive },
          { value: r.endScore, inclusive: r.endScoreInclusive },
        ].sort((a, b) => a.value - b.value);
        const range = { low: ends[0].value, lowInclusive: ends[0].inclusive, high: ends[1].value, highInclusive: ends[1].inclusive };
        const ranked = await store.byScore(r.leaderBoardId, range, r.offset, Math.min(r.count, MAX_ROWS));
        const userInfos = await rows(r.leaderBoardId, ranked, r.properties);
        answer('range_board', { userInfos, leaderBoardId: r.leaderBoardId, offset: r.offset, count: userInfos.length },
          `user=${state.user} board=${r.leaderBoardId} rows=${userInfos.length}`);
      },

      async user_info(r) {
        const id = r.userId ?? state.user;
        say(`<- user_info user=${state.user} of=${text(r.userId)}`);
        const info = await userInfo(id, 0, null, r.properties);
        answer('user_info', { userInfo: info, userId: id }, `user=${state.user} of=${id} found=${info ? 'yes' : 'no'}`);
      },
    };

    async function handle(event, args) {
      if (!knownEvents.includes(event)) {
        say(`!! unknown event ${text(event)}; ignored`);
        return;
      }
      let record;
      try {
        record = checkEvent(event, args);
      } catch (err) {
        if (!(err instanceof BadArgument)) throw err;
        say(`!! ${event}: ${err.message}; ignored`);
        return;
      }
      if (event !== 'init_session' && state.user === null) {
        if (state.held.length >= MAX_HELD) {
          say(`!! ${event}: no init_session yet and ${MAX_HELD} events already held; dropped`);
        } else {
          state.held.push([event, record]);
          say(`.. ${event} held until init_session`);
        }
        return;
      }
      await handlers[event](record);
      if (event === 'init_session') {
        const held = state.held.splice(0);
        for (const [e, r] of held) {
          await handlers[e](r).catch((err) => say(`!! ${e}: failed: ${err.message}; no answer`));
        }
      }
    }

    say(`connect from ${socket.handshake.address}`);
    socket.onAny((event, ...args) => {
      state.chain = state.chain
        .then(() => handle(event, args))
        .catch((err) => {
          say(`!! ${text(event)}: failed: ${err.message}; no answer`);
          // A fault of this server rather than of its store: the whole story.
          if (err instanceof TypeError || err instanceof ReferenceError) process.stderr.write(`dev-server: ${event}: ${err.stack}\n`);
        });
    });
    socket.on('disconnect', (reason) => say(`disconnect user=${state.user ?? '-'} (${reason})`));
  });
}

module.exports = { attach, boardOfProperty, scoreOf, MAX_ROWS };

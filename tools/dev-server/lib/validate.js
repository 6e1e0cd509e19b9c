'use strict';
// Checks the one argument of each event the game sends against the form of its record.
// Number and flag members must be present with their type; text, list and map members
// may be null or left out (the game writes absent members as null). Members a record
// does not have are ignored. Each check returns the record with every member in place,
// or throws a BadArgument naming the first fault.

class BadArgument extends Error {}

const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

function describe(value) {
  if (value === undefined) return 'nothing';
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  if (typeof value === 'string') return JSON.stringify(value.length > 40 ? `${value.slice(0, 40)}...` : value);
  if (typeof value === 'object') return 'an object';
  return `${typeof value} ${String(value)}`;
}

function fail(name, what, value) {
  throw new BadArgument(`"${name}" must be ${what}, got ${describe(value)}`);
}

function isPlainObject(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const kinds = {
  int(name, v) {
    if (!Number.isInteger(v) || v < INT32_MIN || v > INT32_MAX) fail(name, 'a 32-bit integer', v);
    return v;
  },
  count(name, v) {
    if (!Number.isInteger(v) || v < 0 || v > INT32_MAX) fail(name, 'a 32-bit integer of 0 or more', v);
    return v;
  },
  double(name, v) {
    if (typeof v !== 'number' || !Number.isFinite(v)) fail(name, 'a number', v);
    return v;
  },
  bool(name, v) {
    if (typeof v !== 'boolean') fail(name, 'true or false', v);
    return v;
  },
  string(name, v) {
    if (v === undefined || v === null) return null;
    if (typeof v !== 'string') fail(name, 'a string or null', v);
    return v;
  },
  strings(name, v) {
    if (v === undefined || v === null) return null;
    if (!Array.isArray(v) || !v.every((s) => typeof s === 'string')) fail(name, 'a list of strings or null', v);
    return v;
  },
  ints(name, v) {
    if (v === undefined || v === null) return null;
    if (!Array.isArray(v) || !v.every((n) => Number.isInteger(n))) fail(name, 'a list of integers or null', v);
    return v;
  },
  map(name, v) {
    if (!isPlainObject(v) || !Object.values(v).every((s) => typeof s === 'string')) {
      fail(name, 'an object of string members', v);
    }
    return v;
  },
};

const records = {
  init_session: {
    accessToken: 'string', platform: 'int', version: 'int', timeZone: 'string', advertId: 'string',
    remoteConfigId: 'int', launchCount: 'int', packageName: 'string', appId: 'int', properties: 'strings',
  },
  game_session: { sessionTime: 'double', launchCount: 'int', sessionId: 'string', actions: 'ints' },
  update_property: { keyValues: 'map', properties: 'strings' },
  leader_board: { leaderBoardId: 'int', from: 'count', to: 'count', properties: 'strings' },
  my_rank: { leaderBoardId: 'int', above: 'count', below: 'count', properties: 'strings' },
  fetch_rank: { leaderBoardId: 'int', userId: 'string' },
  range_board: {
    leaderBoardId: 'int', startScore: 'double', startScoreInclusive: 'bool', endScore: 'double',
    endScoreInclusive: 'bool', offset: 'count', count: 'count', properties: 'strings',
  },
  user_info: { userId: 'string', properties: 'strings' },
};

// The "log" event: an object of string members, one of them "event" naming the event.
function checkLog(arg) {
  kinds.map('log', arg);
  if (typeof arg.event !== 'string' || arg.event === '') fail('event', 'a non-empty string', arg.event);
  return arg;
}

// args: the event's arguments as socket.io hands them (a trailing acknowledgement
// function, which the game never asks for, is dropped).
function checkEvent(event, args) {
  const values = args.filter((a) => typeof a !== 'function');
  if (values.length !== 1) throw new BadArgument(`expected one argument, got ${values.length}`);
  const arg = values[0];
  if (!isPlainObject(arg)) throw new BadArgument(`the argument must be an object, got ${describe(arg)}`);
  if (event === 'log') return checkLog(arg);
  const form = records[event];
  const record = {};
  for (const [name, kind] of Object.entries(form)) record[name] = kinds[kind](name, arg[name]);
  return record;
}

const knownEvents = ['log', ...Object.keys(records)];

module.exports = { BadArgument, checkEvent, knownEvents };

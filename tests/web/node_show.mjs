// The web program under node against the native program, one check a run
// (the argument): the whole show's text and the golden frames' checksums,
// the samples the page is handed against a native recording's sound track,
// --no-player's exit code, and the table of the show's options.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const { VELKORIN_NODE, NATIVE_VELKORIN, ORROW_SOURCE_DIR } = process.env;
const MODULE = path.join(ORROW_SOURCE_DIR, 'data/morvtune.mod');
const LIMIT_MS = 540_000;  // only a hang takes this long

function run(program, args) {
  const [command, all] = program === 'web'
    ? [process.execPath, ['--no-experimental-fetch', VELKORIN_NODE, ...args]]
    : [NATIVE_VELKORIN, args];
  const r = spawnSync(command, all, { encoding: 'latin1', maxBuffer: 1 << 28, timeout: LIMIT_MS });
  if (r.error) throw r.error;
  return { code: r.status, out: r.stdout, err: r.stderr };
}

function expectEqual(what, actual, expected) {
  if (actual !== expected) throw new Error(`${what}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
}

// "time-ms  checksum  what" lines of tests/golden/frames.txt.
function goldenFrames() {
  const rows = new Map();
  for (const line of fs.readFileSync(path.join(ORROW_SOURCE_DIR, 'tests/golden/frames.txt'), 'latin1').split('\n')) {
    if (!line || line.startsWith('#')) continue;
    const [t, sum] = line.split(/\s+/);
    rows.set(t, sum);
  }
  return rows;
}

// The data of a WAV file's data chunk.
function wavData(file) {
  const wav = fs.readFileSync(file);
  for (let at = 12; at + 8 <= wav.length;) {
    const size = wav.readUInt32LE(at + 4);
    if (wav.toString('latin1', at, at + 4) === 'data') return wav.subarray(at + 8, at + 8 + size);
    at += 8 + size + (size & 1);
  }
  throw new Error(`no data chunk in ${file}`);
}

const checks = {
  text_and_golden_frames() {
    const frames = goldenFrames();
    if (frames.size < 6) throw new Error('no golden frames table');
    const times = [...frames.keys()].join(',');
    const native = run('native', ['--order-ms', '4800', '--display', 'none', '--virtual-time']);
    const web = run('web', ['--order-ms', '4800', '--screenshot', times]);
    expectEqual('native exit code', native.code, 0);
    expectEqual('web exit code', web.code, 0);
    // The end screen's frame (\u250c as UTF-8, read byte for byte).
    if (!native.out.includes('\xe2\x94\x8c')) throw new Error('no end screen in the native text');
    expectEqual('the whole show\'s text', web.out, native.out);
    const sums = new Map([...web.err.matchAll(/^velkorin: frame (\d+) (\S+)$/gm)].map((m) => [m[1], m[2]]));
    for (const [t, sum] of frames) expectEqual(`frame at ${t} ms`, sums.get(t), sum);
  },

  // From order 36 to the end (a seek from order 0 first: the song rendered
  // from its start either way), with the module.
  samples_of_a_recording() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velkorin-web-'));
    try {
      const native = run('native', ['--module', MODULE, '--start-order', '36', '--record-dir', dir]);
      expectEqual('native exit code', native.code, 0);
      const raw = path.join(dir, 'web.raw');
      const web = run('web', ['--module', MODULE, '--start-order', '36', '--sound-out', raw]);
      expectEqual('web exit code', web.code, 0);
      const expected = wavData(path.join(dir, 'audio.wav'));
      const got = fs.readFileSync(raw);
      // The recording goes on past the end (its hold of the end screen) in silence.
      if (got.length < expected.length / 2) throw new Error(`${got.length} bytes of sound, the recording has ${expected.length}`);
      const common = Math.min(got.length, expected.length);
      const first = got.subarray(0, common).findIndex((b, i) => b !== expected[i]);
      if (first >= 0) throw new Error(`the samples differ from byte ${first} of ${common}`);
      if (expected.subarray(common).some((b) => b !== 0)) throw new Error('the recording has sound past the web program\'s end');
      if (got.subarray(common).some((b) => b !== 0)) throw new Error('the web program has sound past the recording\'s end');
      if (!expected.some((b) => b !== 0)) throw new Error('the recording is silent');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  },

  // The table the native program is held to (tests/host/session): the
  // cases for both programs and the web program's own, through velkorin_node.
  option_cases() {
    const table = fs.readFileSync(path.join(ORROW_SOURCE_DIR, 'tests/host/session/option_cases.txt'), 'utf8');
    let ran = 0;
    const failures = [];
    for (const line of table.split('\n')) {
      if (!line || line.startsWith('#')) continue;
      const [where, code, args, err] = line.split('\t');
      if (where !== 'both' && where !== 'web') continue;
      ++ran;
      const r = run('web', args.split(' '));
      const expected = err === '-' ? '' : `${err}\n`;
      if (r.code !== Number(code) || r.err !== expected) {
        failures.push(`${args}: exit ${r.code} (expected ${code}), said ${JSON.stringify(r.err)} (expected ${JSON.stringify(expected)})`);
      }
    }
    if (ran < 20) throw new Error(`only ${ran} cases in the table`);
    if (failures.length > 0) throw new Error(failures.join('\n'));
  },

  // Seeks through the web program, against its own unbroken run: the frame
  // after each (a checksum at a time of the run) is the unbroken run's at the
  // same show time. Keys fall on heartbeats, times in the middle of a refresh.
  seeks() {
    const mid = (t) => Math.floor(((2 * Math.floor(t * 70 / 1000) + 1) * 1000) / 140);
    const step = Math.floor(1000 / 70);
    const cases = [
      { name: 'right', keys: '30000:Right', at: 30050, expected: 35050 },
      { name: 'left', keys: '60000:Left', at: 60050, expected: 55050 },
      { name: 'across the centre-piece', keys: '72000:l', at: 72050, expected: 82050 },
      { name: 'frame steps while paused', keys: '40000:space,40500:period,41000:period', at: 41400, expected: mid(40000 + 2 * step + 1) },
      { name: 'a frame back', keys: '40000:space,40500:period,41000:period,41500:comma', at: 41600, expected: mid(40000 + step + 1) },
    ];
    const sums = (out) => new Map([...out.matchAll(/frame (\d+) ([0-9a-f]+)/g)].map((m) => [m[1], m[2]]));
    const unbroken = run('web', ['--screenshot', cases.map((c) => c.expected).join(','), '--keys', '90000:esc', '--module', MODULE]);
    expectEqual('unbroken exit code', unbroken.code, 0);
    const expected = sums(unbroken.err);
    const failures = [];
    for (const c of cases) {
      const r = run('web', ['--screenshot', String(c.at), '--keys', `${c.keys},${c.at + 200}:esc`, '--module', MODULE]);
      const got = sums(r.err).get(String(c.at));
      if (r.code !== 0 || !got || got !== expected.get(String(c.expected))) {
        failures.push(`${c.name}: ${got} at ${c.at} ms, the unbroken run's ${expected.get(String(c.expected))} at ${c.expected} ms (exit ${r.code})`);
      }
    }
    if (failures.length > 0) throw new Error(failures.join('\n'));
  },

  no_player() {
    expectEqual('exit code without the player', run('web', ['--no-player']).code, 19);
    expectEqual('native exit code without the player', run('native', ['--no-player', '--display', 'none', '--virtual-time']).code, 19);
  },
};

const check = checks[process.argv[2]];
if (!check) {
  console.error(`usage: node_show.mjs ${Object.keys(checks).join('|')}`);
  process.exit(2);
}
try {
  check();
} catch (error) {
  console.error(error.message);
  process.exit(1);
}

// The page around the show: the landing (the module's files fetched as the
// page opens, a progress bar of their bytes, the start button), the module
// (its factory VelkorinModule) producing refreshes paced against the audio
// clock, the latest due frame drawn at each animation frame on the smoothed
// clock, the keys passed on as a PC keyboard's, the control bar, the end
// screen with its replay, what went wrong told on the page, and the status
// object window.velkorin.
import { FrameQueue, Screen, WIDTH, HEIGHT } from './screen.js';
import { SoundSchedule } from './sound.js';
import { scanBytes } from './keys.js';
import { ShowClock } from './clock.js';
import { loading, progress as loadProgress } from './loader.js';
import { ControlBar, formatTime } from './control_bar.js';
import { installControls } from './controls.js';

const FPS = 70;
const EXIT_USAGE = 2;         // the program's code for a command line (a query) it refuses
const RATE = 48000;           // the player's mixing rate unless ORROW.CFG says otherwise
const AHEAD_SECONDS = 0.25;   // what the module keeps produced ahead (PAGE_AHEAD_MS)
const TEXT_COLUMNS = 80;
const TEXT_ROWS = 25;
// The text mode's sixteen colours.
const TEXT_COLOURS = ['#000', '#00a', '#0a0', '#0aa', '#a00', '#a0a', '#a50', '#aaa',
  '#555', '#55f', '#5f5', '#5ff', '#f55', '#f5f', '#ff5', '#fff'];

const query = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);
const landing = $('landing'), start = $('start'), poster = $('poster');
const player = $('player'), waiting = $('waiting'), canvas = $('screen');
const endSection = $('end'), endText = $('end-text'), replay = $('replay'), errorBox = $('error');
const screen = new Screen(canvas);
// The program reads the query (and refuses what it cannot take); of a
// repeated parameter the last counts, as it does there.
player.classList.toggle('square', query.getAll('aspect').at(-1) === 'square');
const touch = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)').matches;
// Where a link to a moment starts (?t=S, seconds or m:ss), for the start
// button to say; null without one.
function startAt() {
  const given = query.getAll('t').at(-1);
  if (given === undefined) return null;
  const parts = given.match(/^(?:(\d+):)?(\d+(?:\.\d+)?)$/);
  return parts ? { ms: 1000 * (60 * Number(parts[1] ?? 0) + Number(parts[2])) } : { name: given };
}
const startAtLink = startAt();

// The command line: the query, which the program reads as its options.
function programArguments() {
  return location.search ? ['--page', '--query', location.search] : ['--page'];
}

let codePage = [];
let lastShown = null;
let context = null;   // the AudioContext, made at the start (a gesture) and kept for a replay
let sound = null;
let clock = null;
let queue = null;
let finished = null;  // { code, due } once the program has ended
let program = null;   // the loaded module: { factory, wasm (compiled), data }
let wanted = false;   // started, waiting for the load
let programErrors = [];
let held = false;     // paused: the audio clock stands
const keyBytes = [];
const pressed = new Set();  // the keys passed on as pressed and not yet released

const status = {
  frames: 0, shown: 0, lateAudio: 0, order: null, ended: false, exitCode: null, shownMs: null,
  get loadedBytes() { return loadProgress.bytes; },
  get firstBytesMs() { return loadProgress.firstMs; },
  totalBytes: loadProgress.total, loaded: false, started: false, runs: 0, error: null, refusal: null,
  text: () => {
    if (!lastShown || !lastShown.text) return '';
    const lines = [];
    for (let row = 0; row < TEXT_ROWS; ++row) {
      let line = '';
      for (let column = 0; column < TEXT_COLUMNS; ++column) line += codePage[lastShown.cells[2 * (row * TEXT_COLUMNS + column)]];
      lines.push(line);
    }
    return lines.join('\n');
  },
  screen: () => (lastShown && !lastShown.text
    ? { indices: lastShown.indices.slice(0, WIDTH * HEIGHT), palette: lastShown.palette.slice() }
    : null),
  level: () => (sound ? sound.level() : 0),
  clock: () => (context ? context.currentTime : 0),
  audible: () => Boolean(sound && sound.audible),
};
window.velkorin = status;
const controls = installControls(status, canvas, () => { if (sound) sound.context.suspend(); });
const bar = new ControlBar(player, () => sound);

// What went wrong, on the page: a heading, what happened, what to do, and
// the program's own words when it gave some.
function showError(title, what, todo, detail = '', detailId = '') {
  status.error = `${title}: ${what}`;
  errorBox.replaceChildren();
  const add = (tag, text, id = '') => {
    if (!text) return;
    const node = document.createElement(tag);
    node.textContent = text;
    if (id) node.id = id;
    errorBox.append(node);
  };
  add('h2', title);
  add('p', what);
  add('pre', detail, detailId);
  add('p', todo);
  errorBox.hidden = false;
  waiting.hidden = true;
  document.getElementById('controls').hidden = true;
}

// What the module calls (host/web/page_presenter.cpp).
const page = {
  setCodePage(glyphs) { codePage = Array.from(glyphs); },
  present(refresh) {
    if (held) {
      // Held, each frame (a frame step's, a seek's) is shown at once.
      const frame = {
        indices: refresh.pixels.slice(), palette: refresh.palette.slice(), width: refresh.width, height: refresh.height,
        text: Boolean(refresh.cells), cells: refresh.cells ? refresh.cells.slice() : null,
        showMs: refresh.showMs, timeMs: refresh.timeMs, order: refresh.order,
      };
      show(frame.indices, frame);
      ++status.frames;
      return;
    }
    const due = sound.push(refresh.samples, refresh.rate, refresh.channels);
    queue.push(due, refresh);
    ++status.frames;
    status.lateAudio = sound.late;
  },
  // Paused, or pausing (the audio clock stopped before the program has
  // taken the pause), the show is not held to the clock: it goes on to its
  // next refresh, where it takes the command.
  aheadMs() { return held || context.state !== 'running' ? 0 : sound.ahead() * 1000; },
  key() {
    return keyBytes.length > 0 ? keyBytes.shift() : -1;
  },
  finish(code) { finished = { code, due: sound ? sound.next : 0 }; },
  plan: (durationMs, chapters) => controls.plan(durationMs, chapters),
  status: (s) => controls.status(s),
  command: () => controls.command(),
  setPaused(paused) {
    held = paused;
    controls.setPaused(paused);
    if (paused) sound.context.suspend(); else sound.context.resume();
  },
  // A seek: the frames and the sound produced ahead of it are dropped.
  flush() {
    queue.clear();
    sound.flush();
  },
  shownMs: () => (lastShown ? lastShown.timeMs : -1),
};

function show(indices, frame) {
  screen.draw(indices, frame.palette, frame.width, frame.height);
  lastShown = frame;
  status.order = frame.order;
  status.shownMs = frame.showMs;
  controls.shown(frame.timeMs);
}

// The end screen as text in the text mode's own font and colours.
function writeEndScreen(cells) {
  endText.replaceChildren();
  for (let row = 0; row < TEXT_ROWS; ++row) {
    let run = '', attribute = -1;
    const flush = () => {
      if (!run) return;
      const span = document.createElement('span');
      span.textContent = run;
      span.style.color = TEXT_COLOURS[attribute & 15];
      span.style.background = TEXT_COLOURS[(attribute >> 4) & 7];
      endText.append(span);
      run = '';
    };
    for (let column = 0; column < TEXT_COLUMNS; ++column) {
      const cell = 2 * (row * TEXT_COLUMNS + column);
      if (cells[cell + 1] !== attribute) {
        flush();
        attribute = cells[cell + 1];
      }
      run += codePage[cells[cell]];
    }
    flush();
    if (row < TEXT_ROWS - 1) endText.append('\n');
  }
}

function showEnd() {
  if (status.ended || !finished || (sound && context.currentTime < finished.due)) return;
  status.ended = true;
  status.exitCode = finished.code;
  if (document.fullscreenElement) document.exitFullscreen?.().catch(() => {});
  if (finished.code !== 0 && status.frames === 0) {
    // The program stopped before its first frame: what it said is why; a
    // refused parameter is its one line, where the picture would be.
    const refused = finished.code === EXIT_USAGE;
    if (refused) status.refusal = programErrors.at(-1) ?? '';
    showError(refused ? 'The address asks for something the show does not take' : 'The show could not start',
      refused ? 'A parameter in the address was refused:' : `The program stopped with exit code ${finished.code}:`,
      refused ? 'Correct or remove it in the address bar and load the page again; the README lists the parameters.'
        : 'Reload the page; if it happens again, the browser console has more.',
      refused ? status.refusal : programErrors.join('\n'), refused ? 'refusal' : '');
    canvas.hidden = true;
    return;
  }
  if (lastShown && lastShown.text) {
    writeEndScreen(lastShown.cells);
    endText.hidden = false;
  }
  player.hidden = true;
  endSection.hidden = false;
  document.body.classList.remove('playing');
  replay.focus({ preventScroll: true });
}

function animate(pageMs) {
  const latest = queue.take(clock.at(pageMs));
  if (latest) {
    show(latest.indices, latest);
    ++status.shown;
  }
  bar.update();
  showEnd();
  if (!status.ended) requestAnimationFrame(animate);
}

// One run of the program, from the bytes loaded.
function run() {
  waiting.hidden = true;
  Object.assign(status, { frames: 0, shown: 0, lateAudio: 0, order: null, ended: false, exitCode: null, shownMs: null });
  ++status.runs;
  lastShown = null;
  finished = null;
  keyBytes.length = 0;
  programErrors = [];
  held = false;
  queue = new FrameQueue(Math.ceil(AHEAD_SECONDS * FPS) * 2 + 8);
  sound?.analyser.disconnect();  // a replay's: the last run's nodes off the output
  sound = new SoundSchedule(context, { muted: query.has('mute') || Boolean(sound?.muted), volume: sound?.volume ?? 1 });
  clock = new ShowClock(context);
  requestAnimationFrame(animate);
  // The end is noted without animation frames too (a hidden page has none).
  const ending = setInterval(() => {
    showEnd();
    if (status.ended) clearInterval(ending);
  }, 100);
  program.factory({
    arguments: programArguments(),
    page,
    // The wasm compiled while loading: each run only instantiates it.
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(program.wasm, imports).then((instance) => receive(instance, program.wasm), (error) => {
        programErrors.push(`velkorin_page.wasm: ${error.message}`);
        if (!finished) page.finish(1);
      });
      return {};
    },
    // The song's package from the bytes loaded (a copy: the program may own it).
    getPreloadedPackage: () => program.data.slice(0),
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      programErrors.push(text);
    },
    onExit: (code) => { if (!finished) page.finish(code); },
  }).catch((error) => {
    console.error(error);
    programErrors.push(String(error.message ?? error));
    if (!finished) page.finish(1);
  });
}

function begin() {
  if (status.started || document.documentElement.dataset.failed || status.error) return;
  status.started = true;
  context ??= new AudioContext({ sampleRate: RATE });
  context.resume?.();
  landing.hidden = true;
  player.hidden = false;
  document.body.classList.add('playing');
  bar.wake();
  if (program) run();
  else {
    wanted = true;
    waiting.hidden = false;
  }
}

function again() {
  endSection.hidden = true;
  endText.hidden = true;
  player.hidden = false;
  document.body.classList.add('playing');
  bar.wake();
  run();
}

function load() {
  if (touch) start.textContent = 'Tap to start';
  if (startAtLink !== null) start.textContent += ` at ${startAtLink.name ?? formatTime(startAtLink.ms)}`;
  loading.then((loaded) => {
    program = loaded;
    status.loaded = true;
    if (wanted) run();
    else if (startAtLink !== null && !reducedMotion) autoStart();
  }, (error) => {
    console.error(error);
    showError('The show could not be loaded', `${error.message}.`,
      'Reload the page. If it goes on, the page\'s files are not all there: make web puts every one in build/web/.');
    start.disabled = true;
  });
}

// A link to a moment starts by itself where the browser lets sound start
// without a click (never with reduced motion asked for).
function autoStart() {
  context = new AudioContext({ sampleRate: RATE });
  if (context.state === 'running') begin();
}

if (loading) load();
start.addEventListener('click', (event) => {
  event.stopPropagation();
  begin();
});
poster.addEventListener('click', begin);
replay.addEventListener('click', again);
for (const type of ['keydown', 'keyup']) {
  addEventListener(type, (event) => {
    if (event.repeat || !status.started || status.ended || event.code === 'Tab') return;
    // A focused control keeps the keys that work it.
    const target = event.target;
    if (target instanceof Element && target.closest('#controls') &&
        ['Enter', 'Space', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown'].includes(event.code)) return;
    if (event.code === 'F11') {
      event.preventDefault();
      if (type === 'keydown') bar.toggleFullScreen();
      return;
    }
    const bytes = scanBytes(event.code, type === 'keydown');
    if (bytes.length === 0) return;
    // A release only of a key the PC saw pressed (not of the Enter that started the show).
    if (type === 'keyup' && !pressed.delete(event.code)) return;
    if (type === 'keydown') pressed.add(event.code);
    event.preventDefault();
    keyBytes.push(...bytes);
  });
}

// The page around the show: click to start, the module (velkorin_page.js,
// its factory VelkorinModule) producing refreshes paced against the audio
// clock, the latest due frame drawn at each animation frame, the keys
// passed on as a PC keyboard's, and the status object window.velkorin.
import { FrameQueue, Screen, WIDTH, HEIGHT } from './screen.js';
import { SoundSchedule } from './sound.js';
import { scanBytes } from './keys.js';
import { installControls } from './controls.js';

const FPS = 70;
const RATE = 48000;           // the player's mixing rate unless ORROW.CFG says otherwise
const AHEAD_SECONDS = 0.25;   // what the module keeps produced ahead (PAGE_AHEAD_MS)
const TEXT_COLUMNS = 80;
const TEXT_ROWS = 25;

const query = new URLSearchParams(location.search);
const canvas = document.getElementById('screen');
const start = document.getElementById('start');
const endText = document.getElementById('end-text');
const refusal = document.getElementById('refusal');
const screen = new Screen(canvas);
// The program reads the query (and refuses what it cannot take); of a
// repeated parameter the last counts, as it does there.
screen.square = query.getAll('aspect').at(-1) === 'square';
// Room for every frame produced ahead, and more: a smaller queue would drop
// the frames due soonest and show none.
const queue = new FrameQueue(Math.ceil(AHEAD_SECONDS * FPS) * 2 + 8);

// The command line: the query, which the program reads as its options.
function programArguments() {
  return location.search ? ['--page', '--query', location.search] : ['--page'];
}

let codePage = [];
let lastShown = null;
let sound = null;
let finished = null;  // { code, due } once the program has ended
let held = false;     // paused: the audio clock stands
const keyBytes = [];
let lastError = '';  // the program's last line on standard error

const status = {
  frames: 0, shown: 0, lateAudio: 0, order: null, ended: false, exitCode: null, shownMs: null, refusal: null,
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
  clock: () => (sound ? sound.context.currentTime : 0),
  audible: () => Boolean(sound && sound.audible),
};
window.velkorin = status;
const controls = installControls(status, canvas, () => { if (sound) sound.context.suspend(); });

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
  // Paused, the audio clock stands: the show is not held to it.
  aheadMs() { return held ? 0 : sound.ahead() * 1000; },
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

const EXIT_USAGE = 2;

function showEnd() {
  if (status.ended || !finished || (sound && sound.context.currentTime < finished.due)) return;
  status.ended = true;
  status.exitCode = finished.code;
  // A refused parameter: its line where the picture would be, and no show.
  if (finished.code === EXIT_USAGE && status.frames === 0) {
    status.refusal = lastError;
    refusal.textContent = lastError;
    refusal.hidden = false;
    canvas.hidden = true;
    return;
  }
  const text = status.text();
  if (text) {
    endText.textContent = text;
    endText.hidden = false;
    document.body.classList.add('ended');
  }
}

function animate() {
  const latest = queue.take(sound.context.currentTime);
  if (latest) {
    show(latest.indices, latest);
    ++status.shown;
  }
  showEnd();
  if (!status.ended) requestAnimationFrame(animate);
}

function begin() {
  if (sound) return;
  start.hidden = true;
  const context = new AudioContext({ sampleRate: RATE });
  sound = new SoundSchedule(context, {
    muted: query.has('mute'),
  });
  requestAnimationFrame(animate);
  // The end is noted without animation frames too (a hidden page has none).
  const ending = setInterval(() => {
    showEnd();
    if (status.ended) clearInterval(ending);
  }, 100);
  window.VelkorinModule({
    arguments: programArguments(),
    page,
    print: (text) => console.log(text),
    printErr: (text) => {
      lastError = text;
      console.warn(text);
    },
    onExit: (code) => { if (!finished) page.finish(code); },
  }).catch((error) => {
    console.error(error);
    if (!finished) page.finish(1);
  });
}

addEventListener('click', begin);
canvas.addEventListener('dblclick', () => canvas.requestFullscreen?.());
for (const type of ['keydown', 'keyup']) {
  addEventListener(type, (event) => {
    if (event.repeat) return;
    if (event.code === 'F11') {
      event.preventDefault();
      if (type === 'keydown') canvas.requestFullscreen?.();
      return;
    }
    const bytes = scanBytes(event.code, type === 'keydown');
    if (bytes.length === 0) return;
    event.preventDefault();
    keyBytes.push(...bytes);
  });
}

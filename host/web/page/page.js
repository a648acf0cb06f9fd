// The page around the show: click to start, the producer paced against the
// audio clock, the latest due frame drawn at each animation frame, and the
// status object window.velkorin.
//
// A prototype of the static files: until the wasm module is there, the
// frames and the sound come from a test pattern (testPattern below) that
// stands where the module's frame and sample hand-over will be.
import { FrameQueue, HEIGHT, Screen, WIDTH } from './screen.js';
import { SoundSchedule } from './sound.js';
import { scanBytes } from './keys.js';

const FPS = 70;
const RATE = 44100;
const AHEAD_SECONDS = 0.25;  // how much sound is kept scheduled

const query = new URLSearchParams(location.search);
const canvas = document.getElementById('screen');
const start = document.getElementById('start');
const screen = new Screen(canvas);
screen.square = query.get('aspect') === 'square';
// Room for every frame of the sound scheduled ahead: a smaller queue would
// drop the frames due soonest and show none.
const queue = new FrameQueue(Math.ceil(AHEAD_SECONDS * FPS) + 4);

// One 1/70 s of the show: a frame and its samples. The module will fill
// these from its screen, its DAC and its song.
function testPattern(k) {
  const indices = new Uint8Array(WIDTH * HEIGHT);
  for (let y = 0; y < HEIGHT; ++y)
    for (let x = 0; x < WIDTH; ++x) indices[y * WIDTH + x] = (x + y + k) & 0xff;
  const palette = new Uint8Array(768);
  for (let i = 0; i < 256; ++i) {
    palette[3 * i] = i;
    palette[3 * i + 1] = (i * 2) & 0xff;
    palette[3 * i + 2] = 255 - i;
  }
  const samples = new Int16Array(2 * Math.round(RATE / FPS));
  for (let i = 0; i < samples.length / 2; ++i) {
    const t = (k * samples.length / 2 + i) / RATE;
    samples[2 * i] = samples[2 * i + 1] = Math.round(3000 * Math.sin(2 * Math.PI * 220 * t));
  }
  return { indices, palette, samples };
}

const status = {
  frames: 0, shown: 0, lateAudio: 0, order: null, ended: false, exitCode: null,
  text: () => '',
  screen: () => (lastShown ? { indices: lastShown.indices.slice(), palette: lastShown.palette.slice() } : null),
};
window.velkorin = status;
let lastShown = null;
let sound = null;

// Keeps AHEAD_SECONDS of the show produced: each frame is due when its
// samples start playing, so the picture follows the sound heard.
function produce() {
  while (sound.ahead() < AHEAD_SECONDS) {
    const piece = testPattern(status.frames);
    const due = sound.push(piece.samples, RATE);
    queue.push(due, piece.indices, piece.palette);
    ++status.frames;
  }
  status.lateAudio = sound.late;
}

function animate() {
  produce();
  const latest = queue.take(sound.context.currentTime);
  if (latest) {
    screen.draw(latest.indices, latest.palette);
    lastShown = latest;
    ++status.shown;
  }
  requestAnimationFrame(animate);
}

function begin() {
  if (sound) return;
  start.hidden = true;
  const context = new AudioContext({ sampleRate: RATE });
  sound = new SoundSchedule(context, {
    muted: query.has('mute'),
    volume: query.has('volume') ? Number(query.get('volume')) / 64 : 1,
  });
  // A producer timer as well: a hidden page gets no animation frames, and
  // the sound must go on.
  setInterval(produce, 20);
  requestAnimationFrame(animate);
}

addEventListener('click', begin);
canvas.addEventListener('dblclick', () => canvas.requestFullscreen?.());
// The key's bytes go to the module's keyboard once it is there.
const keyBytes = [];
for (const type of ['keydown', 'keyup']) {
  addEventListener(type, (event) => {
    if (event.repeat) return;
    const bytes = scanBytes(event.code, type === 'keydown');
    if (bytes.length === 0) return;
    if (event.code !== 'F11') event.preventDefault();
    keyBytes.push(...bytes);
  });
}
status.keyBytes = () => keyBytes.splice(0);

// The picture: a frame of palette indices (320 x 200 in graphics mode,
// 640 x 400 for the text screens) and its 768-byte palette (8 bits a
// component) drawn on a canvas at 4:3, an integer pre-scale first and then
// a linear fit, as the window does; black around it.

export const WIDTH = 320;
export const HEIGHT = 200;
export const MAX_PIXELS = 640 * 400;

// Packs a palette into the canvas's RGBA words (little-endian: ABGR).
export function paletteWords(palette, words = new Uint32Array(256)) {
  for (let i = 0; i < 256; ++i) {
    const r = palette[3 * i], g = palette[3 * i + 1], b = palette[3 * i + 2];
    words[i] = (0xff << 24 | b << 16 | g << 8 | r) >>> 0;
  }
  return words;
}

// The largest 4:3 (or 8:5 with square pixels) rectangle that fits the area,
// centred, in whole device pixels.
export function fitRect(areaWidth, areaHeight, square = false) {
  const aspect = square ? WIDTH / HEIGHT : 4 / 3;
  let width = areaWidth, height = Math.round(areaWidth / aspect);
  if (height > areaHeight) {
    height = areaHeight;
    width = Math.round(areaHeight * aspect);
  }
  return {
    x: Math.floor((areaWidth - width) / 2), y: Math.floor((areaHeight - height) / 2), width, height,
  };
}

export class Screen {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    this.frame = null;     // the frame at its own size, made for each size met
    this.words = new Uint32Array(256);
    this.scaled = null;  // the integer pre-scale, made for the canvas's size
    this.square = false;
  }

  frameOf(width, height) {
    if (!this.frame || this.frame.width !== width || this.frame.height !== height) {
      this.frame = new OffscreenCanvas(width, height);
      this.frameContext = this.frame.getContext('2d', { alpha: false });
      this.image = this.frameContext.createImageData(width, height);
      this.pixels = new Uint32Array(this.image.data.buffer);
      this.scaled = null;
    }
  }

  // The canvas's backing store follows its laid-out size at the device's
  // pixel ratio.
  resize() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(this.canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(this.canvas.clientHeight * ratio));
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.scaled = null;
    }
  }

  draw(indices, palette, width = WIDTH, height = HEIGHT) {
    this.frameOf(width, height);
    paletteWords(palette, this.words);
    for (let i = 0; i < width * height; ++i) this.pixels[i] = this.words[indices[i]];
    this.frameContext.putImageData(this.image, 0, 0);
    this.resize();
    const to = fitRect(this.canvas.width, this.canvas.height, this.square);
    // Whole multiples of the frame up to the fitted size, nearest-neighbour,
    // then the rest of the way linearly: sharp pixels, no uneven rows.
    const factor = Math.max(1, Math.floor(Math.min(to.width / width, to.height / height)));
    if (!this.scaled || this.scaled.width !== width * factor || this.scaled.height !== height * factor) {
      this.scaled = new OffscreenCanvas(width * factor, height * factor);
      this.scaledContext = this.scaled.getContext('2d', { alpha: false });
      this.scaledContext.imageSmoothingEnabled = false;
    }
    this.scaledContext.drawImage(this.frame, 0, 0, this.scaled.width, this.scaled.height);
    const c = this.context;
    c.fillStyle = '#000';
    c.fillRect(0, 0, this.canvas.width, this.canvas.height);
    c.imageSmoothingEnabled = true;
    c.imageSmoothingQuality = 'high';
    c.drawImage(this.scaled, to.x, to.y, to.width, to.height);
  }
}

// Frames queued with the time they are due (seconds on the audio clock);
// each animation frame takes the latest one due and drops those before it,
// so a display slower than 70 Hz skips frames rather than falling behind.
export class FrameQueue {
  // capacity: at least the frames produced ahead of the clock.
  constructor(capacity) {
    this.slots = Array.from({ length: capacity }, () => ({
      due: 0, width: WIDTH, height: HEIGHT, indices: new Uint8Array(MAX_PIXELS),
      palette: new Uint8Array(768), cells: new Uint8Array(4000), text: false, showMs: 0, timeMs: 0, order: 0,
    }));
    this.head = 0;
    this.count = 0;
    this.skipped = 0;
  }

  // Copies the frame in (pixels, palette, its size; cells of the text
  // screen, showMs and order when given); a full queue drops its oldest.
  push(due, frame) {
    if (this.count === this.slots.length) {
      this.head = (this.head + 1) % this.slots.length;
      --this.count;
      ++this.skipped;
    }
    const slot = this.slots[(this.head + this.count) % this.slots.length];
    slot.due = due;
    slot.width = frame.width ?? WIDTH;
    slot.height = frame.height ?? HEIGHT;
    slot.indices.set(frame.pixels);
    slot.palette.set(frame.palette);
    slot.text = Boolean(frame.cells);
    if (frame.cells) slot.cells.set(frame.cells);
    slot.showMs = frame.showMs ?? 0;
    slot.timeMs = frame.timeMs ?? 0;
    slot.order = frame.order ?? 0;
    ++this.count;
  }

  // Drops every frame waiting (a seek's: they are of another time).
  clear() { this.count = 0; }

  // The latest frame due at now, or null when none is.
  take(now) {
    let latest = null;
    while (this.count > 0 && this.slots[this.head].due <= now) {
      if (latest) ++this.skipped;
      latest = this.slots[this.head];
      this.head = (this.head + 1) % this.slots.length;
      --this.count;
    }
    return latest;
  }
}

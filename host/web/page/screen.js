// The picture: a frame of palette indices (320 x 200 in graphics mode,
// 640 x 400 for the text screens) and its 768-byte palette (8 bits a
// component) put on a canvas of the frame's own size; the page's style
// scales it to 4:3 with whole pixels (image-rendering: pixelated), which the
// browser's compositor does for next to nothing.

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

export class Screen {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    this.words = new Uint32Array(256);
    this.image = null;  // made for each size met
  }

  draw(indices, palette, width = WIDTH, height = HEIGHT) {
    if (!this.image || this.image.width !== width || this.image.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.image = this.context.createImageData(width, height);
      this.pixels = new Uint32Array(this.image.data.buffer);
    }
    paletteWords(palette, this.words);
    const { pixels, words } = this;
    for (let i = 0; i < width * height; ++i) pixels[i] = words[indices[i]];
    this.context.putImageData(this.image, 0, 0);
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

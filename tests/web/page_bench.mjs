// A benchmark, not a test (make web-bench): the whole show from order 0 in
// the page in headless Chromium, then the figures: frames produced a
// second on the audio clock, late audio buffers, frames drawn a second, the
// first frame's time after the click, and whether the end screen came;
// then 50 random seeks and a pause in the page.
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { serve } from './serve.mjs';

const server = await serve(path.resolve(process.env.ORROW_WEB_PAGE ?? 'build/web'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true, protocolTimeout: 900_000,
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 600 });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  const clicked = Date.now();
  await page.mouse.click(480, 300);
  await page.waitForFunction(() => velkorin.shown > 0, { polling: 'raf', timeout: 60_000 });
  const firstFrameMs = Date.now() - clicked;
  const sample = () => page.evaluate(() => ({
    frames: velkorin.frames, shown: velkorin.shown, clock: velkorin.clock(), lateAudio: velkorin.lateAudio,
    ended: velkorin.ended, exitCode: velkorin.exitCode, endScreen: velkorin.text().includes('\u250c'),
  }));
  // The rate between the first frame drawn and the last sample that found
  // new frames (after the program's end the clock goes on without them).
  const start = await sample();
  let end = start, last = start;
  for (const limit = Date.now() + 600_000; !last.ended && Date.now() < limit;) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    last = await sample();
    if (last.frames > end.frames) end = last;
  }
  end = { ...end, lateAudio: last.lateAudio, exitCode: last.exitCode, endScreen: last.endScreen };
  const span = end.clock - start.clock;
  console.log(`page, whole show: ${((end.frames - start.frames) / span).toFixed(2)} frames a second produced ` +
    `over ${span.toFixed(1)} s of the audio clock (goal 70.00 ± 0.1), ${end.lateAudio} late audio buffers (goal 0), ` +
    `${((end.shown - start.shown) / span).toFixed(1)} drawn a second, first frame ${firstFrameMs} ms after the click ` +
    `(goal under 1000), exit code ${end.exitCode}, end screen ${end.endScreen ? 'shown' : 'missing'}`);

  // Seeks: 50 random targets across the show, forward and back, from
  // seek() to the first frame of the target drawn; and from pause() to the
  // audio clock standing.
  const seeking = await browser.newPage();
  await seeking.setViewport({ width: 960, height: 600 });
  await seeking.goto(`http://127.0.0.1:${server.address().port}/`);
  await seeking.bringToFront();
  await seeking.mouse.click(480, 300);
  await seeking.waitForFunction(() => velkorin.shown > 10 && velkorin.duration > 0, { polling: 50, timeout: 60_000 });
  const duration = await seeking.evaluate(() => velkorin.duration);
  let seed = 27;
  const random = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
  const times = [];
  let back = 0;
  for (let i = 0; i < 50; ++i) {
    const target = Math.floor(random() * (duration - 1000));
    const ms = await seeking.evaluate(async (t) => {
      const from = velkorin.timeMs;
      const t0 = performance.now();
      velkorin.seek(t);
      while (!(velkorin.timeMs >= t - 1 && velkorin.timeMs < t + 1000)) {
        await new Promise((resolve) => { requestAnimationFrame(resolve); setTimeout(resolve, 5); });
        if (performance.now() - t0 > 60_000) return -1;
      }
      return { ms: performance.now() - t0, back: t < from };
    }, target);
    times.push(ms.ms);
    if (ms.back) ++back;
  }
  times.sort((a, b) => a - b);
  const silence = await seeking.evaluate(async () => {
    const t0 = performance.now();
    velkorin.pause();
    const clock = () => velkorin.clock();
    let last = clock();
    for (;;) {
      await new Promise((resolve) => { setTimeout(resolve, 1); });
      const now = clock();
      if (velkorin.paused && now === last) return performance.now() - t0;
      last = now;
      if (performance.now() - t0 > 10_000) return -1;
    }
  });
  console.log(`page, seeks: 50 (${back} back), from seek() to the target's first frame drawn: median ` +
    `${times[25].toFixed(0)} ms, worst ${times[49].toFixed(0)} ms (goal at most 300); from pause() to the audio ` +
    `clock standing: ${silence.toFixed(0)} ms (goal at most 50)`);
} finally {
  await browser.close();
  server.close();
}

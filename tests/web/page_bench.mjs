// A benchmark, not a test (make web-bench): the whole show from order 0 in
// the page in headless Chromium, then the figures: frames produced a
// second on the audio clock, late audio buffers, frames drawn a second, the
// first frame's time after the click, and whether the end screen came.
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
} finally {
  await browser.close();
  server.close();
}

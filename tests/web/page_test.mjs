// The page in headless Chromium, served on 127.0.0.1 from build/web:
// - from start-order=20 it shows exactly the native program's frame at the
//   same song position (screen() against a native screenshot),
// - 70 frames a second are produced on the audio clock over 8 s with no
//   late audio buffer, and the sound is not silent (an analyser's level),
// - Escape ends the show: the end screen in text() and under the canvas,
//   exitCode 0; so does a quick tap of it (press and release at once),
// - ?mute plays with no audio output,
// - keys= (with order-ms=, the timing-only song), which takes what --keys
//   takes: prtsc (Print Screen) brings up the crash report, C continues the
//   show,
// - the viewer's keys and window.velkorin's controls: pause holds the frames
//   and the audio clock, Right and Page Down seek, seek() and play(), and in
//   the crash report the keys stay the report's,
// - a refused parameter puts the program's one line where the picture
//   would be, and no frame is made; ?order-ms=20 plays to its end; the page
//   without a query plays,
// - the landing names the package's version (ORROW_VERSION),
// - the page works in a sub-folder of the server (served at /demos/orrowind/),
// - where the folder has precompressed twins (make web-dist's archive,
//   unpacked), the page plays from them.
// Screenshots of the page are left in ORROW_WEB_TEST_OUT to be looked at.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { readIndexedPng } from './png.mjs';
import { serve } from './serve.mjs';

const { NATIVE_VELKORIN, ORROW_WEB_PAGE, ORROW_WEB_TEST_OUT, ORROW_VERSION } = process.env;
const WAIT_LIMIT_MS = 120_000;  // only a hang waits this long
const MEASURE_S = 8;
const out = ORROW_WEB_TEST_OUT ?? os.tmpdir();

function check(condition, message) {
  if (!condition) throw new Error(message);
}

const status = (page) => page.evaluate(() => ({
  frames: velkorin.frames, shown: velkorin.shown, lateAudio: velkorin.lateAudio, order: velkorin.order,
  ended: velkorin.ended, exitCode: velkorin.exitCode, level: velkorin.level(), clock: velkorin.clock(),
}));

async function waitFor(page, condition, what, ...args) {
  const handle = await page.waitForFunction(condition, { timeout: WAIT_LIMIT_MS, polling: 50 }, ...args).catch(() => null);
  check(handle, `timed out waiting for ${what}`);
}

// A native screenshot from the same start order at show time t_ms.
function nativeFrame(startOrder, tMs) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velkorin-page-'));
  try {
    const r = spawnSync(NATIVE_VELKORIN, ['--start-order', String(startOrder), '--virtual-time', '--display', 'none',
      '--screenshot', String(tMs), '--screenshot-dir', dir], { encoding: 'latin1', timeout: WAIT_LIMIT_MS });
    check(r.status === 0, `native velkorin: ${r.status} ${r.stderr}`);
    return readIndexedPng(path.join(dir, `frame-${tMs}.png`));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function open(browser, url, query) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
  await page.setViewport({ width: 960, height: 600 });
  await page.goto(`${url}/?${query}`);
  return page;
}

async function fromOrder20(browser, url) {
  const page = await open(browser, url, 'start-order=20');
  check((await status(page)).frames === 0, 'frames before the click');
  const landing = await page.evaluate(() => document.getElementById('landing').textContent.replace(/\s+/g, ' '));
  check(landing.includes(`Orrowind ${ORROW_VERSION}`), `the landing does not name version ${ORROW_VERSION}: ${landing}`);
  await page.mouse.click(480, 300);
  await waitFor(page, () => velkorin.shown > 10, 'the first frames shown');
  // What was first produced is from order 20 on: nothing before it shown.
  check((await status(page)).order >= 20, 'a frame from before order 20');

  // The frame on the screen now and when in the show it is.
  const shot = await page.evaluate(() => {
    const s = velkorin.screen();
    return s && { indices: Array.from(s.indices), palette: Array.from(s.palette), shownMs: velkorin.shownMs };
  });
  check(shot, 'no graphics frame shown');
  // The page's frame of a refresh is the screen just before the refresh
  // begins: the native screenshot in the millisecond before.
  const tMs = Math.ceil(shot.shownMs) - 1;
  const native = nativeFrame(20, tMs);
  check(native.width === 320 && native.height === 200, 'native frame size');
  const differing = shot.indices.findIndex((v, i) => v !== native.indices[i]);
  check(differing < 0, `the page's frame at ${shot.shownMs} ms differs from the native one at ${tMs} ms from pixel ${differing}`);
  check(shot.palette.every((v, i) => v === native.palette[i]), `the palette at ${shot.shownMs} ms differs from the native one`);

  // Frames produced against the audio clock, the lateness and the level.
  const first = await status(page);
  let loudest = 0, last = first;
  while (last.clock - first.clock < MEASURE_S) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    last = await status(page);
    loudest = Math.max(loudest, last.level);
  }
  const fps = (last.frames - first.frames) / (last.clock - first.clock);
  console.log(`from order 20: ${fps.toFixed(2)} frames a second produced over ${(last.clock - first.clock).toFixed(1)} s, ` +
    `${last.shown - first.shown} drawn, ${last.lateAudio} late audio buffers, level up to ${loudest.toFixed(4)}`);
  check(Math.abs(fps - 70) < 1, `${fps} frames a second produced`);
  check(last.lateAudio === 0, `${last.lateAudio} audio buffers started late`);
  check(loudest > 0.001, `the sound is silent (level ${loudest})`);
  await page.screenshot({ path: path.join(out, 'page-order-20.png') });

  // Escape, held a while as a person would.
  await page.keyboard.down('Escape');
  await new Promise((resolve) => setTimeout(resolve, 200));
  await page.keyboard.up('Escape');
  await waitFor(page, () => velkorin.ended, 'the end after Escape');
  const end = await page.evaluate(() => ({ text: velkorin.text(), exitCode: velkorin.exitCode,
    under: document.getElementById('end-text').hidden ? '' : document.getElementById('end-text').textContent }));
  check(end.exitCode === 0, `exit code ${end.exitCode} after Escape`);
  const lines = end.text.split('\n');
  check(lines.length === 25 && lines.every((l) => [...l].length === 80), 'text() is not 25 lines of 80 characters');
  check(end.text.includes('\u250c'), 'no end screen in text()');
  check(end.under === end.text, 'the end screen is not under the canvas');
  await page.screenshot({ path: path.join(out, 'page-end.png') });
  await page.close();
}

async function muted(browser, url) {
  const page = await open(browser, url, 'mute');
  await page.mouse.click(480, 300);
  await waitFor(page, () => velkorin.order >= 1, 'order 1 with ?mute');
  let loudest = 0;
  for (let i = 0; i < 20; ++i) {
    loudest = Math.max(loudest, (await status(page)).level);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const s = await status(page);
  check(s.frames > 0 && s.shown > 0, '?mute plays no frames');
  check(loudest === 0, `?mute has sound (level ${loudest})`);
  const connected = await page.evaluate(() => velkorin.audible());
  check(!connected, '?mute sends sound to the output');
  await page.close();
}

async function crashReportByKeys(browser, url) {
  const page = await open(browser, url, 'order-ms=4800&keys=2000:prtsc,4000:C');
  await page.mouse.click(480, 300);
  await waitFor(page, () => velkorin.text().includes('crash protection'), 'the crash report after Print Screen');
  check((await page.evaluate(() => velkorin.screen())) === null, 'screen() is not null in text mode');
  await waitFor(page, () => velkorin.shownMs > 4000 && velkorin.screen() !== null, 'the show again after C');
  check(!(await status(page)).ended, 'the show ended after C');
  await page.close();
}

async function refusedParameter(browser, url) {
  const page = await open(browser, url, 'start-order=20&start-order=39');
  await page.mouse.click(480, 300);
  await waitFor(page, () => velkorin.ended, 'the end after a refused parameter');
  const shown = await page.evaluate(() => {
    const refusal = document.getElementById('refusal');
    return { text: refusal.hidden ? '' : refusal.textContent, exitCode: velkorin.exitCode, frames: velkorin.frames,
      canvas: !document.getElementById('screen').hidden };
  });
  check(shown.exitCode === 2, `exit code ${shown.exitCode} after start-order=39`);
  check(shown.frames === 0, `${shown.frames} frames made after a refused parameter`);
  check(shown.text === 'velkorin: --start-order "39": out of range (0 to 37)', `the page says ${JSON.stringify(shown.text)}`);
  check(!shown.canvas, 'the canvas is still shown beside the refusal');
  await page.screenshot({ path: path.join(out, 'page-refused.png') });
  await page.close();
}

// The viewer's keys in the page, and window.velkorin's controls: Space
// pauses (the frame counter and the audio clock hold), Right moves the show
// time by 5 s, Page Down lands on the next scene's start, seek() goes
// anywhere, play() resumes, Escape still ends the show; the display and
// the help are left as screenshots.
async function viewerControls(browser, url) {
  const page = await open(browser, url, 'order-ms=4800&start-order=5');
  await page.bringToFront();  // the keyboard's page
  await page.mouse.click(480, 300);
  await waitFor(page, () => velkorin.shown > 20 && velkorin.timeMs !== null, 'the first frames');
  const plan = await page.evaluate(() => ({ duration: velkorin.duration, chapters: velkorin.chapters }));
  check(plan.chapters.map((c) => c.name).join() === 'title,formation,centre-piece,cluster,credits,finale',
    `chapters ${JSON.stringify(plan.chapters)}`);
  check(plan.chapters.every((c, i) => c.startMs === [0, 5, 16, 24, 30, 37][i] * 4800), 'chapters not at their orders');
  check(plan.duration > plan.chapters[5].startMs, `duration ${plan.duration}`);

  await page.keyboard.press('Space');
  await waitFor(page, () => velkorin.paused, 'paused after Space');
  await new Promise((resolve) => { setTimeout(resolve, 500); });
  const before = await status(page);
  await new Promise((resolve) => { setTimeout(resolve, 1000); });
  const after = await status(page);
  check(after.frames === before.frames && after.shown === before.shown, `frames went on while paused: ${JSON.stringify([before, after])}`);
  check(after.clock === before.clock, `the audio clock went on while paused: ${before.clock} then ${after.clock}`);

  // The page shows refreshes: a seek lands on the first at or after its target.
  const refresh = 1000 / 70;
  const t0 = await page.evaluate(() => velkorin.timeMs);
  await page.keyboard.press('ArrowRight');
  await waitFor(page, (t) => velkorin.timeMs >= t + 4000, `the show time after Right (from ${t0})`, t0);
  const t1 = await page.evaluate(() => velkorin.timeMs);
  check(t1 - t0 >= 5000 - 1 && t1 - t0 <= 5000 + refresh + 1, `Right moved the show time by ${t1 - t0} ms`);
  await page.keyboard.press('PageDown');
  await waitFor(page, (t) => velkorin.timeMs >= t, 'the next scene after Page Down', plan.chapters[2].startMs);
  const t2 = await page.evaluate(() => velkorin.timeMs);
  check(t2 - plan.chapters[2].startMs <= refresh + 1, `Page Down landed at ${t2} ms, the centre-piece begins at ${plan.chapters[2].startMs}`);
  check(await page.evaluate(() => velkorin.paused), 'no longer paused after the seeks');
  await page.screenshot({ path: path.join(out, 'page-paused.png') });
  await page.keyboard.press('F1');
  await waitFor(page, () => document.getElementById('show-display')?.textContent.includes('this help'), 'the help');
  await page.screenshot({ path: path.join(out, 'page-help.png') });

  await page.evaluate(() => velkorin.seek(30000));
  await waitFor(page, () => velkorin.timeMs >= 30000 - 1 && velkorin.timeMs <= 30000 + 1000 / 70 + 1, 'seek(30000)');
  await page.evaluate(() => velkorin.play());
  await waitFor(page, () => !velkorin.paused, 'play()');
  const playing = (await status(page)).frames;
  await waitFor(page, (f) => velkorin.frames > f + 35, 'frames after play()', playing);
  // Escape, held a while as a person would.
  await page.keyboard.down('Escape');
  await new Promise((resolve) => { setTimeout(resolve, 300); });
  await page.keyboard.up('Escape');
  await waitFor(page, () => velkorin.ended, 'the end after Escape');
  check((await status(page)).exitCode === 0, 'exit code after Escape');
  await page.close();
}

// In the crash report every key is the report's: Right there is "any
// other key", which ends the program (exit code 0) without an end screen.
async function crashReportKeepsTheKeys(browser, url) {
  const page = await open(browser, url, 'order-ms=4800&keys=2000:prtsc');
  await page.bringToFront();
  await page.mouse.click(480, 300);
  await waitFor(page, () => velkorin.text().includes('crash protection'), 'the crash report after Print Screen');
  await page.keyboard.press('ArrowRight');
  await waitFor(page, () => velkorin.ended, 'the end after a key in the report');
  const end = await page.evaluate(() => ({ code: velkorin.exitCode, text: velkorin.text() }));
  check(end.code === 0, `exit code ${end.code}`);
  check(!end.text.includes('\u250c'), 'an end screen after the report\'s terminate');
  await page.close();
}

async function withoutAQuery(browser, url) {
  const page = await open(browser, url, '');
  await page.mouse.click(480, 300);
  await waitFor(page, () => velkorin.shown > 0, 'a frame of the page without a query');
  check((await status(page)).exitCode === null, 'the page without a query ended');
  await page.close();
}

// Pressed and released at once, as puppeteer's keyboard.press and remote
// desktops send it. From order 0 on orders of 4.8 s the show would end by
// itself after 180 s, past the wait's limit.
async function quickTap(browser, url) {
  const page = await open(browser, url, 'order-ms=4800');
  await page.mouse.click(480, 300);
  await waitFor(page, () => velkorin.shown > 10, 'the first frames shown');
  await page.keyboard.press('Escape');
  await waitFor(page, () => velkorin.ended, 'the end after a quick tap of Escape');
  const s = await status(page);
  check(s.exitCode === 0, `exit code ${s.exitCode} after a quick tap of Escape`);
  check(s.order < 37, `the show ended by itself (order ${s.order}), not by the tap`);
  await page.close();
}

async function shortOrdersEnd(browser, url) {
  const page = await open(browser, url, 'order-ms=20');
  await page.mouse.click(480, 300);
  await waitFor(page, () => velkorin.ended, 'the end of ?order-ms=20');
  const s = await status(page);
  check(s.exitCode === 0 && s.frames > 0, `?order-ms=20 ended with ${s.exitCode} after ${s.frames} frames`);
  await page.close();
}

// Served in a sub-folder, as the page works at any path.
const BASE = '/demos/orrowind/';
const server = await serve(path.resolve(ORROW_WEB_PAGE), BASE);
const url = `http://127.0.0.1:${server.address().port}${BASE.slice(0, -1)}`;
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true, protocolTimeout: 900_000,
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
});
let failed = false;
try {
  await fromOrder20(browser, url);
  await muted(browser, url);
  await crashReportByKeys(browser, url);
  await viewerControls(browser, url);
  await crashReportKeepsTheKeys(browser, url);
  await quickTap(browser, url);
  await refusedParameter(browser, url);
  await shortOrdersEnd(browser, url);
  await withoutAQuery(browser, url);
  const twins = fs.readdirSync(ORROW_WEB_PAGE).filter((f) => f.endsWith('.gz') || f.endsWith('.br'));
  console.log(`served from ${ORROW_WEB_PAGE}: ${twins.length} twins there; sent ${server.encoded.br} Brotli, ` +
    `${server.encoded.gzip} gzip`);
  check(twins.length === 0 || server.encoded.br + server.encoded.gzip > 0, 'no precompressed twin was sent');
} catch (error) {
  console.error(error.message);
  failed = true;
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);

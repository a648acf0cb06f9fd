// A benchmark, not a test (part of make web-bench): what the page costs while
// it plays, beside a reference page (today's, served with the same module)
// measured in the same run: the CPU of all of Chromium's processes over
// 20 s, the animation frames that repeat the show time of the one before
// over 600 of them, the first frame's time after the click; and for the page
// alone the first bytes on its progress bar over a 1.6 Mbit/s link.
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { serve } from './serve.mjs';

const CPU_SECONDS = 20;
const ANIMATION_FRAMES = 600;
const WAIT_LIMIT_MS = 120_000;
const TICKS = 100;  // the kernel's clock ticks a second in /proc/*/stat (USER_HZ)

// Every process under pid, and their user and system ticks.
function treeTicks(root) {
  const children = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;  // gone meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(fields[1]);
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(name));
  }
  let sum = 0;
  const seen = [root];
  while (seen.length > 0) {
    const pid = seen.pop();
    sum += ticks.get(pid) ?? 0;
    seen.push(...(children.get(pid) ?? []));
  }
  return sum;
}

async function launch() {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, protocolTimeout: 900_000,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
  });
}

async function playing(root, name) {
  const server = await serve(root);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    // Loaded first where the page loads as it opens.
    await page.waitForFunction(() => window.velkorin && velkorin.loaded !== false, { timeout: WAIT_LIMIT_MS, polling: 50 });
    const clicked = Date.now();
    await page.mouse.click(640, 300);
    await page.waitForFunction(() => velkorin.shown > 0, { polling: 'raf', timeout: WAIT_LIMIT_MS });
    const firstFrameMs = Date.now() - clicked;
    const frames = await page.evaluate((count) => new Promise((resolve) => {
      let n = 0, repeats = 0, last = null, first = 0;
      const step = (t) => {
        if (n === 0) first = t;
        const shown = velkorin.shownMs;
        if (n > 0 && shown === last) ++repeats;
        last = shown;
        if (++n < count) requestAnimationFrame(step);
        else resolve({ repeats, hz: (1000 * (count - 1)) / (t - first) });
      };
      requestAnimationFrame(step);
    }), ANIMATION_FRAMES);
    const pid = browser.process().pid;
    const before = treeTicks(pid);
    const t0 = process.hrtime.bigint();
    await new Promise((resolve) => setTimeout(resolve, CPU_SECONDS * 1000));
    const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
    const cpu = (treeTicks(pid) - before) / TICKS / seconds;
    const ended = await page.evaluate(() => velkorin.ended);
    return { name, firstFrameMs, ...frames, cpu, ended };
  } finally {
    await browser.close();
    server.close();
  }
}

async function throttledProgress(root) {
  const server = await serve(root);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 40, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => window.velkorin && velkorin.firstBytesMs != null, { timeout: WAIT_LIMIT_MS, polling: 20 });
    return await page.evaluate(() => ({
      firstBytesMs: velkorin.firstBytesMs,
      paintMs: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
    }));
  } finally {
    await browser.close();
    server.close();
  }
}

const page = path.resolve(process.env.ORROW_WEB_PAGE ?? 'build/web');
const reference = process.env.ORROW_WEB_REFERENCE ? path.resolve(process.env.ORROW_WEB_REFERENCE) : null;
const runs = [];
if (reference) {
  try {
    runs.push(await playing(reference, 'reference (today\'s page)'));
  } catch (error) {
    console.log(`page cost: the reference page does not run with this module (${error.message})`);
  }
}
runs.push(await playing(page, 'the page'));
for (const r of runs) {
  console.log(`page cost, ${r.name}: ${(100 * r.cpu).toFixed(1)} % of a core, all of Chromium's processes over ` +
    `${CPU_SECONDS} s (goal at most 15); ${r.repeats} of ${ANIMATION_FRAMES} animation frames at ${r.hz.toFixed(1)} Hz ` +
    `repeat a show time (goal 0); first frame ${r.firstFrameMs} ms after the click (goal within 300 once loaded)` +
    `${r.ended ? '; the show ended during the measure' : ''}`);
}
const load = await throttledProgress(page);
console.log(`page cost, the page over 1.6 Mbit/s: first paint at ${load.paintMs.toFixed(0)} ms, first bytes on the ` +
  `progress bar at ${load.firstBytesMs.toFixed(0)} ms after opening (goal within 300)`);

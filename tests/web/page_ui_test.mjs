// The page as a visitor meets it, in headless Chromium at 1280 x 800 and as
// a phone (390 x 844, touch, both ways round):
// - the landing: name, size, photosensitivity note; Tab reaches the start
//   button and Enter starts; a start before the load ends waits visibly,
// - the progress bar shows bytes on a link throttled to 1.6 Mbit/s,
// - the controls: volume, mute, full screen, and pause, seek and chapters
//   where window.velkorin has them (left out where it has not); the bar
//   hides while the pointer rests,
// - what went wrong, on the page: a refused parameter, a module file that
//   does not come, a page opened as a file,
// - the end screen in the page's font (its glyphs the text mode's, pixel
//   for pixel), and Watch again,
// - the description, Open Graph tags, poster and icon served,
// - reduced motion: a link to a moment waits for the start button,
// - the phone: the picture across the width upright, the controls under
//   it and the hint to turn; the whole height on its side.
// Screenshots are left in ORROW_WEB_TEST_OUT to be looked at.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

import { serve } from './serve.mjs';

const { ORROW_SOURCE_DIR, ORROW_WEB_PAGE, ORROW_WEB_TEST_OUT } = process.env;
const WAIT_LIMIT_MS = 120_000;  // only a hang waits this long
const out = ORROW_WEB_TEST_OUT ?? os.tmpdir();
const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
const landscape = (v) => ({ ...v, width: v.height, height: v.width });

function check(condition, message) {
  if (!condition) throw new Error(message);
}

async function waitFor(page, condition, what, ...args) {
  const handle = await page.waitForFunction(condition, { timeout: WAIT_LIMIT_MS, polling: 50 }, ...args).catch(() => null);
  check(handle, `timed out waiting for ${what}`);
}

const visible = (page, selector) => page.$eval(selector, (e) => {
  const box = e.getBoundingClientRect();
  return !e.closest('[hidden]') && box.width > 0 && box.height > 0 && getComputedStyle(e).visibility !== 'hidden';
}).catch(() => false);
const box = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height, bottom: r.bottom };
});
const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

// Characters and their code page 437 codes, for the page's font.
const GLYPH_CASES = [['A', 0x41], ['g', 0x67], ['ß', 0xe1], ['\u250c', 0xda], ['\u2588', 0xdb], ['\u263a', 0x01], ['~', 0x7e]];

// The text mode's character generator: 256 glyphs of 16 rows.
function fontRows() {
  const source = fs.readFileSync(path.join(ORROW_SOURCE_DIR, 'host/screen/font_cp437.cpp'), 'utf8');
  return [...source.matchAll(/^\s*\{((?:0x[0-9A-F]{2},?\s*){16})\},/gm)].map((m) => m[1].match(/0x[0-9A-F]{2}/g).map(Number));
}

let browser, url;

async function open(query = '', viewport = DESKTOP, before = async () => {}) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
  await page.setViewport(viewport);
  await before(page);
  await page.goto(`${url}/${query ? `?${query}` : ''}`);
  return page;
}

async function landingByKeyboard() {
  const page = await open();
  check(/^Orrowind \S/.test(await text(page, 'h1')), 'no name and version on the landing');
  check(/\d\.\d MB/.test(await text(page, '#load-text')), 'no size to load on the landing');
  check(await visible(page, '#flash-note'), 'no photosensitivity note on the landing');
  check(await visible(page, 'progress#progress'), 'no progress bar');
  await page.screenshot({ path: path.join(out, 'page-landing.png') });
  let focused = '';
  for (let i = 0; i < 5 && focused !== 'start'; ++i) {
    await page.keyboard.press('Tab');
    focused = await page.evaluate(() => document.activeElement?.id ?? '');
  }
  check(focused === 'start', 'Tab does not reach the start button');
  await waitFor(page, () => velkorin.loaded, 'the load');
  check((await page.evaluate(() => velkorin.frames)) === 0, 'frames before the start');
  await page.keyboard.press('Enter');
  await waitFor(page, () => velkorin.shown > 0, 'the first frame after Enter');
  check(await visible(page, '#screen') && !(await visible(page, '#landing')), 'the picture does not replace the landing');
  return page;
}

// The controls on the page landingByKeyboard started.
async function controls(page) {
  await page.mouse.move(640, 700);
  await waitFor(page, () => velkorin.level() > 0.001, 'sound');
  await page.focus('#volume');
  await page.keyboard.press('Home');
  await waitFor(page, () => velkorin.level() === 0, 'silence at volume 0');
  await page.keyboard.press('End');
  await waitFor(page, () => velkorin.level() > 0.001, 'sound again at full volume');
  await page.click('#mute');
  await waitFor(page, () => !velkorin.audible(), 'mute');
  await page.click('#mute');
  await waitFor(page, () => velkorin.audible(), 'unmute');

  const api = await page.evaluate(() => ({
    pause: typeof velkorin.pause === 'function', seek: typeof velkorin.seek === 'function' && velkorin.duration > 0,
    chapters: Array.isArray(velkorin.chapters) ? velkorin.chapters.length : 0,
  }));
  check((await visible(page, '#play')) === api.pause, 'the play button does not follow the program');
  check((await visible(page, '#seek')) === api.seek, 'the seek bar does not follow the program');
  console.log(`controls: pause ${api.pause}, seek ${api.seek}, ${api.chapters} chapters`);
  if (api.pause) {
    await page.click('#play');
    await waitFor(page, () => velkorin.paused && document.getElementById('play').textContent === 'Play', 'the pause');
    const at = await page.evaluate(() => velkorin.timeMs);
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
    check((await page.evaluate(() => velkorin.timeMs)) === at, 'the show went on while paused');
    await page.click('#play');
    await waitFor(page, (t) => !velkorin.paused && velkorin.timeMs > t, 'the show again after play', at);
  }
  if (api.seek && api.chapters > 1) {
    const target = await page.evaluate(() => velkorin.chapters[2 % velkorin.chapters.length].startMs);
    await page.click(`#chapters .chapter:nth-child(${(2 % api.chapters) + 1})`);
    await waitFor(page, (t) => Math.abs(velkorin.timeMs - t) < 3000, 'the chapter seeked to', target);
  }
  await waitFor(page, () => velkorin.screen() !== null, 'the show\'s pictures');
  await page.mouse.move(600, 650);
  await page.screenshot({ path: path.join(out, 'page-controls.png') });
  await page.click('#full');
  await waitFor(page, () => document.fullscreenElement?.id === 'player', 'full screen');
  await page.click('#full');
  await waitFor(page, () => !document.fullscreenElement, 'the window again');
  // Resting, the bar hides; a movement brings it back.
  await page.mouse.move(640, 300);
  await page.evaluate(() => document.activeElement?.blur());
  await waitFor(page, () => document.getElementById('player').classList.contains('idle'), 'the bar hiding');
  await page.mouse.move(650, 310);
  await waitFor(page, () => !document.getElementById('player').classList.contains('idle'), 'the bar back');
  await page.close();
}

async function throttled() {
  const page = await open('', DESKTOP, async (p) => {
    const cdp = await p.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 40, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 });
  });
  await waitFor(page, () => velkorin.loadedBytes > 0 && !velkorin.loaded, 'bytes on the progress bar');
  const shown = await page.evaluate(() => ({ value: document.getElementById('progress').value,
    max: document.getElementById('progress').max, text: document.getElementById('load-text').textContent }));
  check(shown.value > 0 && shown.value < shown.max, `progress ${shown.value} of ${shown.max}`);
  check(/Loading: .* of .*MB/.test(shown.text), `progress text "${shown.text}"`);
  // A start before the load ends waits, and says so.
  await page.click('#start');
  check(await visible(page, '#waiting'), 'no sign of the wait after an early start');
  await waitFor(page, () => velkorin.shown > 0, 'the first frame once loaded');
  await page.close();
}

async function failures() {
  const refused = await open('volume=loud');
  await refused.click('#start');
  await waitFor(refused, () => !document.getElementById('error').hidden, 'the refused parameter\'s message');
  const said = await text(refused, '#error');
  check(/refused/.test(said) && /volume/.test(said), `the message says "${said}"`);
  await refused.screenshot({ path: path.join(out, 'page-error.png') });
  await refused.close();

  const missing = await open('', DESKTOP, async (p) => {
    await p.setRequestInterception(true);
    p.on('request', (r) => (r.url().endsWith('.wasm') ? r.respond({ status: 404, body: '' }) : r.continue()));
  });
  await waitFor(missing, () => !document.getElementById('error').hidden, 'the missing module\'s message');
  const lost = await text(missing, '#error');
  check(/could not be loaded/.test(lost) && /velkorin_page\.wasm/.test(lost) && /404/.test(lost), `the message says "${lost}"`);
  await missing.close();

  const file = await browser.newPage();
  await file.goto(pathToFileURL(path.join(path.resolve(ORROW_WEB_PAGE), 'index.html')).href);
  await waitFor(file, () => !document.getElementById('error').hidden, 'file://\'s message');
  const served = await text(file, '#error');
  check(/opened as a file/.test(served) && /python3 -m http\.server/.test(served), `the message says "${served}"`);
  await file.close();
}

async function endAndReplay() {
  const page = await open('order-ms=1000&keys=1500:Escape');
  await page.click('#start');
  await waitFor(page, () => velkorin.ended && !document.getElementById('end').hidden, 'the end screen');
  const end = await page.evaluate(async () => {
    await document.fonts.ready;
    const pre = document.getElementById('end-text');
    return { text: pre.textContent, same: pre.textContent === velkorin.text(), font: document.fonts.check('16px "Orrow 8x16"'),
      width: pre.scrollWidth, room: pre.clientWidth, focused: document.activeElement?.id };
  });
  check(end.same && end.text.includes('\u250c'), 'the end screen\'s text is not under the picture');
  check(end.font, 'the page\'s 8x16 font is not loaded');
  // Its glyphs are the text mode's: characters drawn at 16 px, pixel by
  // pixel against the character generator's rows.
  const glyphs = fontRows();
  const drawn = await page.evaluate((text) => {
    const canvas = Object.assign(document.createElement('canvas'), { width: 8 * text.length, height: 16 });
    const c = canvas.getContext('2d');
    c.fillStyle = '#fff';
    c.font = '16px "Orrow 8x16"';
    c.textBaseline = 'alphabetic';
    [...text].forEach((ch, i) => c.fillText(ch, 8 * i, 12));
    const { data } = c.getImageData(0, 0, canvas.width, 16);
    return Array.from({ length: data.length / 4 }, (_, i) => (data[4 * i + 3] > 127 ? 1 : 0));
  }, GLYPH_CASES.map(([ch]) => ch).join(''));
  GLYPH_CASES.forEach(([ch, code], i) => {
    for (let y = 0; y < 16; ++y) {
      for (let x = 0; x < 8; ++x) {
        const want = (glyphs[code][y] >> (7 - x)) & 1;
        check(drawn[y * 8 * GLYPH_CASES.length + 8 * i + x] === want, `"${ch}" in the page's font differs at ${x},${y}`);
      }
    }
  });
  check(end.width <= end.room, `the end screen is ${end.width} px wide in a box of ${end.room}`);
  check(end.focused === 'replay', 'Watch again does not have the focus');
  // The notes the end screen names are linked under it when the page has them.
  if (fs.existsSync(path.join(ORROW_WEB_PAGE, 'ORROW.NFO'))) {
    const nfo = await page.evaluate(async () => {
      const link = document.querySelector('#end a[href="ORROW.NFO"]');
      return link && (await fetch(link.href)).status;
    });
    check(nfo === 200, 'ORROW.NFO is not linked under the end screen, or not served');
  }
  await page.screenshot({ path: path.join(out, 'page-ui-end.png') });
  await page.keyboard.press('Enter');
  await waitFor(page, () => velkorin.runs === 2 && velkorin.shown > 0 && !velkorin.ended, 'the show again');
  await waitFor(page, () => velkorin.ended && velkorin.exitCode === 0, 'the second end');
  await page.close();
}

async function sharing() {
  const page = await open();
  const head = await page.evaluate(() => ({
    lang: document.documentElement.lang, title: document.title,
    description: document.querySelector('meta[name=description]')?.content ?? '',
    og: Object.fromEntries([...document.querySelectorAll('meta[property^="og:"]')].map((m) => [m.getAttribute('property'), m.content])),
    icon: document.querySelector('link[rel=icon]')?.href ?? '',
    noscript: document.querySelector('noscript')?.textContent ?? '',
  }));
  check(head.lang === 'en' && /Orrowind/.test(head.title), 'no lang or title');
  check(/real-time 3D intro/.test(head.description), 'no description');
  check(head.og['og:title'] && head.og['og:description'] && head.og['og:image'], 'Open Graph tags missing');
  check(/JavaScript/.test(head.noscript), 'no noscript message');
  for (const [what, address] of [['the poster', new URL(head.og['og:image'], url + '/').href], ['the icon', head.icon]]) {
    const got = await page.evaluate(async (a) => {
      const r = await fetch(a);
      const bytes = new Uint8Array(await r.arrayBuffer());
      return { status: r.status, type: r.headers.get('content-type'), png: bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47 };
    }, address);
    check(got.status === 200 && got.type === 'image/png' && got.png, `${what} (${address}) is not served as a PNG`);
  }
  await page.close();
}

async function reducedMotion() {
  const reduce = async (p) => p.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  const page = await open('t=20', DESKTOP, reduce);
  await waitFor(page, () => velkorin.loaded, 'the load');
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
  check(!(await page.evaluate(() => velkorin.started)), 'a link to a moment started with reduced motion asked for');
  check(await visible(page, '#flash-note') && await visible(page, '#start'), 'no note and start button with reduced motion');
  check(/0:20/.test(await text(page, '#start')), 'the start button does not say where it starts');
  await page.click('#start');
  await waitFor(page, () => velkorin.shown > 0, 'the start with reduced motion');
  await page.close();
  const moving = await open('t=20');
  await waitFor(moving, () => velkorin.started && velkorin.shown > 0, 'a link to a moment starting by itself');
  await moving.close();
}

async function phone() {
  const page = await open('', PHONE);
  check(/Tap to start/.test(await text(page, '#start')), 'the start button does not say Tap on a touch screen');
  await page.screenshot({ path: path.join(out, 'page-phone-landing.png') });
  await waitFor(page, () => velkorin.loaded, 'the load');
  await page.tap('#start');
  await waitFor(page, () => velkorin.shown > 0, 'the first frame after a tap');
  await waitFor(page, () => velkorin.screen() !== null, 'the show\'s pictures');
  const upright = { screen: await box(page, '#screen'), controls: await box(page, '#controls') };
  check(Math.abs(upright.screen.width - PHONE.width) < 1, `upright, the picture is ${upright.screen.width} px of ${PHONE.width}`);
  check(upright.controls.top >= upright.screen.bottom - 1, 'upright, the controls are not under the picture');
  check(await visible(page, '#turn-hint'), 'upright, no hint to turn the phone');
  await page.screenshot({ path: path.join(out, 'page-phone-portrait.png') });
  if (await page.evaluate(() => typeof velkorin.seek === 'function')) {
    // A double tap on the right third: 10 s on.
    const at = await page.evaluate(() => velkorin.timeMs);
    const x = upright.screen.left + upright.screen.width * 0.85, y = upright.screen.top + upright.screen.height / 2;
    await page.touchscreen.tap(x, y);
    await page.touchscreen.tap(x, y);
    await waitFor(page, (t) => velkorin.timeMs > t + 8000, 'a double tap\'s 10 s on', at);
  }
  await page.setViewport(landscape(PHONE));
  await waitFor(page, (h) => Math.abs(document.getElementById('screen').getBoundingClientRect().height - h) < 1,
    'the picture the whole height on its side', PHONE.width);
  check(!(await visible(page, '#turn-hint')), 'on its side, the hint to turn is still there');
  await page.screenshot({ path: path.join(out, 'page-phone-landscape.png') });
  await page.close();
}

const server = await serve(path.resolve(ORROW_WEB_PAGE));
url = `http://127.0.0.1:${server.address().port}`;
browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true, protocolTimeout: 900_000,
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
});
let failed = false;
for (const [name, run] of [['landing and controls', async () => controls(await landingByKeyboard())],
  ['throttled load', throttled], ['failures', failures], ['end and replay', endAndReplay], ['sharing', sharing],
  ['reduced motion', reducedMotion], ['phone', phone]]) {
  try {
    await run();
    console.log(`ok: ${name}`);
  } catch (error) {
    console.error(`FAILED: ${name}: ${error.message}`);
    failed = true;
  }
}
await browser.close();
server.close();
process.exit(failed ? 1 : 0);

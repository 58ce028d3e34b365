// The page in a real browser: Debian's chromium, headless, with software WebGL 2, driven by
// puppeteer-core. The page is served from 127.0.0.1 by a small server of this test, which also
// answers the consent-region endpoint; the browser reaches nothing else.
//
//   node browser_test.mjs --page build/web --chromium /usr/bin/chromium --root . \
//        --desktop build/default/src/app/orvanthe --checker build/default/tests/frontend/render_checker \
//        --out build/web-test
//
// Checks: the consent screen, the splash and the table show (measured on screenshots by the
// desktop render tests' checker); the front-end's overlays (the screenshot note, the key help,
// the piles' key labels) show; a mouse click on a home button and a touch on a pile reach the
// game; a seeded reading run through the page's runner gives the desktop's lines; the language
// follows the browser's; the preferences survive a reload; the consent check asks the endpoint
// (an answer of false skips the consent screen, a cross-origin refusal counts as a failure); the
// canvas is sharp at a device pixel ratio of 2; a browser without WebGL 2 gets a clear message.
// By touch, on a phone and a tablet held either way: a whole reading plays with every control
// inside the canvas and sized for a finger (44 CSS px of hit area, type of 14 CSS px or more),
// its journal entry is still there after a reload, the piles glow with no pointer over them
// while they can be chosen, and the hidden mirror's buttons play a reading whose card the live
// region reads out. Frames that show nothing new are not drawn: a still screen draws next to no
// frame over a second, a key draws again, and what the canvas shows after undrawn frames, after
// frames drawn only where they changed, after a resize and after the page was hidden is exactly
// the frame drawn whole; a WebGL context lost and given back starts the page again.
// `--only desktop|touch|frames|french` runs one part.

import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';

import puppeteer from 'puppeteer-core';

const {values: opt} = parseArgs({options: {
  page: {type: 'string'}, chromium: {type: 'string', default: '/usr/bin/chromium'}, root: {type: 'string'},
  desktop: {type: 'string'}, checker: {type: 'string'}, out: {type: 'string'}, only: {type: 'string'},
}});
const want = (part) => !opt.only || opt.only === part;
const started = Date.now();
fs.mkdirSync(opt.out, {recursive: true});

let failures = 0;
function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures += 1;
}

// --- Servers on 127.0.0.1 ------------------------------------------------------------------------

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json'};
const NOT_IN_REGION = '{"is_request_in_eea_or_unknown": false}';

function listen(handler) {
  return new Promise((resolve) => {
    const server = http.createServer(handler);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// The page, and the consent endpoint on the same origin. The second asset package can be held
// back a while, as a slow network would.
let restDelayMs = 0;
const pageServer = await listen(async (req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  if (url.pathname === '/getconfig/pubvendors') {
    res.writeHead(200, {'Content-Type': 'application/json'});
    return res.end(NOT_IN_REGION);
  }
  const root = path.resolve(opt.page);
  const file = path.join(root, path.normalize(decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname)));
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404);
    return res.end();
  }
  if (url.pathname === '/orvanthe_rest.data' && restDelayMs > 0) await new Promise((r) => setTimeout(r, restDelayMs));
  res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
  fs.createReadStream(file).pipe(res);
});
// Another origin whose answer carries no CORS header: the browser must refuse it to the page.
const foreignServer = await listen((req, res) => {
  res.writeHead(200, {'Content-Type': 'application/json'});
  res.end(NOT_IN_REGION);
});
const origin = `http://127.0.0.1:${pageServer.address().port}`;
const foreign = `http://127.0.0.1:${foreignServer.address().port}`;

// --- The browser -----------------------------------------------------------------------------------

// Puppeteer applies network conditions to every target of the page, workers included. The
// page's graphics warm-up worker ends on its own schedule, and one that closes during the call
// fails it although the page is still there; so the call is made again.
async function goOffline(p) {
  for (let attempt = 1; ; ++attempt) {
    try {
      return await p.setOfflineMode(true);
    } catch (e) {
      if (attempt >= 5 || !/Target closed/.test(e.message)) throw e;
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  }
}

async function launch(language) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanthe-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--no-default-browser-check', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
    `--lang=${language}`, `--accept-lang=${language}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: opt.chromium, headless: true, userDataDir: profile,
    args, env: {...process.env, LANGUAGE: language.replace('-', '_'), TZ: 'UTC'}});
  return {browser, profile};
}

async function openPage(browser, query, {width = 1280, height = 720, scale = 1, touch = false, setup} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width, height, deviceScaleFactor: scale, hasTouch: touch});
  await page.emulateTimezone('UTC');
  // Nothing but this test's servers, whatever the page asks for.
  await page.setRequestInterception(true);
  page.on('request', (r) => (new URL(r.url()).hostname === '127.0.0.1' ? r.continue() : r.abort()));
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  if (setup) await page.evaluateOnNewDocument(setup);
  await page.goto(`${origin}/?${query}`);
  await page.waitForFunction(() => window.orvanthe && window.orvanthe.state !== 'loading', {timeout: 60000});
  return page;
}

const command = (page, line) => page.evaluate((l) => window.orvanthe.command(l), line);
async function ask(page, line) {
  const answer = await command(page, line);
  if (!answer.ok) throw new Error(`the page refused "${line}": ${answer.output}`);
  return answer.output;
}
const askJson = async (page, line) => JSON.parse((await ask(page, line)).trim());
const sceneName = async (page) => (await askJson(page, 'scene')).name;

// Waits a frame at a time (at most `frames`) until the scene is no longer `from`.
async function sceneAfter(page, from, frames = 300) {
  for (let i = 0; i < frames; i += 1) {
    const name = await sceneName(page);
    if (name !== from) return name;
    await ask(page, 'frames 1');
    await new Promise((r) => setTimeout(r, 5));   // let the browser deliver the fetch's answer
  }
  return from;
}

// Measures a screenshot with the desktop render tests' checker; the results by check, or null.
let shots = 0;
async function measure(page, name, checks) {
  await new Promise((r) => setTimeout(r, 100));   // a few animation frames draw the current state
  const image = path.join(opt.out, `${name}.png`);
  await page.screenshot({path: image});
  const spec = path.join(opt.out, `${name}.json`);
  fs.writeFileSync(spec, JSON.stringify({image, checks}));
  shots += 1;
  let output;
  try {
    output = execFileSync(opt.checker, [spec], {encoding: 'utf8'});
  } catch (e) {
    output = e.stdout || '';
    if (e.status !== 1) throw new Error(`render_checker failed on ${name}: ${e.stderr}`);
  }
  return output.trim().split('\n').map((line) => JSON.parse(line));
}

const inkIn = (rect) => ({kind: 'ink', rect: rect.map(Math.round), min_fraction: 0.01});
const centre = (rect) => [rect[0] + rect[2] / 2, rect[1] + rect[3] / 2];
const principal = async (page) => (await askJson(page, 'dump table')).components.principal;

// --- English browser -------------------------------------------------------------------------------

if (want('desktop')) {
  const {browser} = await launch('en-GB');
  try {
    // First visit, no consent host: the check fails, so the consent screen shows.
    let page = await openPage(browser, 'script=1&offline=0', {touch: true});
    check(await page.evaluate(() => window.orvanthe.state) === 'running', 'the page starts');
    const next = await sceneAfter(page, 'launch');
    check(next === 'GDPR', `without a consent host the consent screen opens (${next})`);
    const title = await askJson(page, 'locate consent/titulo');
    const yes = await askJson(page, 'locate consent/yesPanel');
    let m = await measure(page, 'consent', [{kind: 'not_blank'}, inkIn(title.rect), inkIn(yes.rect)]);
    check(m.every((r) => r.pass), `the consent screen shows its title and its yes control ${JSON.stringify(m)}`);

    // A real click on "yes": through the splash to the table.
    await page.mouse.click(...centre(yes.rect));
    await ask(page, 'frames 2');
    check(await sceneName(page) === 'brumedal', 'a click on yes opens the splash');
    // The splash is the studio's emblem over a plain ground, and its name below.
    const studio = await askJson(page, 'locate studio');
    m = await measure(page, 'splash', [inkIn([440, 100, 400, 330]), inkIn(studio.rect)]);
    check(m.every((r) => r.pass), `the splash shows its emblem and name ${JSON.stringify(m)}`);
    check((await sceneAfter(page, 'brumedal', 600)) === 'main', 'the splash leads to the table');
    await ask(page, 'wait 6');
    const day = await askJson(page, 'locate ui/home/day');
    m = await measure(page, 'table', [{kind: 'not_blank'}, inkIn(day.rect)]);
    check(m.every((r) => r.pass), `the table shows with its home buttons ${JSON.stringify(m)}`);
    check((await principal(page)).idioma === 1, 'an English browser gets the English table');

    // The screenshot key offers the frame as a download.
    await page.keyboard.press('a');
    await ask(page, 'frames 2');
    const offered = await page.evaluate(() => window.orvanthe.log.some((l) => l.includes('offered as the download Screenshot.png')));
    check(offered, 'the key "a" offers Screenshot.png as a download');

    // The front-end's overlays show on the page as in the window: the screenshot's note, the
    // piles' key labels once a key has gone down, and the key help (F1 shows it, Escape hides it).
    let shown = await askJson(page, 'overlays');
    check(shown.note === 'Screenshot saved', `the page notes the screenshot (${JSON.stringify(shown.note)})`);
    await page.keyboard.press('F1');
    await ask(page, 'frames 1');
    shown = await askJson(page, 'overlays');
    check(Array.isArray(shown.help), 'F1 shows the key help');
    if (Array.isArray(shown.help)) {
      const [x, y, w, h] = shown.help;
      m = await measure(page, 'key_help', [inkIn([x + w * 0.1, y + h * 0.1, w * 0.8, h * 0.8])]);
      check(m.every((r) => r.pass), `the key help is drawn where it says ${JSON.stringify(m)}`);
    }
    await page.keyboard.press('Escape');
    await ask(page, 'frames 1');
    shown = await askJson(page, 'overlays');
    check(shown.help === null && (await sceneName(page)) === 'main', 'Escape hides the help and stays on the table');

    // A click on a home button, then a touch on a pile, reach the game.
    await page.mouse.click(...centre(day.rect));
    await ask(page, 'frames 2');
    check((await principal(page)).num_interpretacion === 3, 'a click on the day button starts the day reading');
    await ask(page, 'wait 6');
    // The reading opened with an interstitial, which a window does not close by itself: a real
    // Escape key closes it, as a person would.
    if ((await askJson(page, 'ads')).showing) {
      await page.keyboard.press('Escape');
      await ask(page, 'frames 2');
    }
    check(!(await askJson(page, 'ads')).showing, 'the Escape key closes the interstitial');
    const pile = await askJson(page, 'locate piles/pile_2');
    // The keyboard has been used: the piles that can be chosen show their keys beside them.
    shown = await askJson(page, 'overlays');
    check(JSON.stringify(shown.key_labels.map((l) => l.key)) === '["1","2","3"]',
      `the piles show their keys (${JSON.stringify(shown.key_labels)})`);
    if (shown.key_labels.length > 0) {
      const [x, y] = shown.key_labels[0].at;
      m = await measure(page, 'pile_keys', [inkIn([x - 10, y - 10, 20, 20])]);
      check(m.every((r) => r.pass), `a pile's key label is drawn ${JSON.stringify(m)}`);
    }
    await page.touchscreen.tap(...pile.collider);
    await ask(page, 'frames 2');
    check((await principal(page)).escojido === 2, `a touch on the third pile chooses it (${(await principal(page)).escojido})`);

    // The answer to the consent question is kept: after a reload the consent screen is skipped.
    const before = await askJson(page, 'prefs');
    await page.reload();
    await page.waitForFunction(() => window.orvanthe && window.orvanthe.state === 'running', {timeout: 120000});
    const after = await askJson(page, 'prefs');
    check(before.result_gdpr === 1 && after.result_gdpr === 1 && after.primera === before.primera,
      `the preferences survive a reload (${JSON.stringify(after)})`);
    check((await sceneAfter(page, 'launch')) === 'brumedal', 'an answered consent question skips the screen');
    await page.close();

    // A seeded reading through the page's runner: the desktop's lines.
    const run = JSON.parse(execFileSync('python3', [path.join(opt.root, 'tests/web/compare_runs.py'),
      '--desktop', opt.desktop, '--root', opt.root, '--describe', 'day reading'], {encoding: 'utf8'}));
    const query = new URLSearchParams({script: '1', offline: '0'});
    for (let i = 0; i < run.options.length; i += 2) query.set(run.options[i].slice(2), run.options[i + 1]);
    // A profile of its own, so the preferences start empty as in the desktop run.
    const clean = await browser.createBrowserContext();
    page = await openPage(clean, query.toString());
    let lines = '';
    for (const line of fs.readFileSync(run.script, 'utf8').split('\n')) lines += await ask(page, line);
    const linesFile = path.join(opt.out, 'day_reading_page.txt');
    fs.writeFileSync(linesFile, lines);
    let same = true;
    try {
      console.log(execFileSync('python3', [path.join(opt.root, 'tests/web/compare_runs.py'), '--desktop', opt.desktop,
        '--root', opt.root, '--run', 'day reading', '--lines', linesFile], {encoding: 'utf8'}).trim());
    } catch (e) {
      console.log(e.stdout);
      same = false;
    }
    check(same, 'a seeded day reading in the page prints the desktop\'s lines');
    await clean.close();

    // The consent host answers "false" on the page's origin: the splash opens. The same answer
    // from another origin without a CORS header is refused by the browser: the consent screen.
    for (const [host, want, what] of [[origin, 'brumedal', 'an endpoint answering false skips the consent screen'],
      [foreign, 'GDPR', 'a cross-origin refusal counts as a failed check']]) {
      const fresh = await browser.createBrowserContext();
      const p = await fresh.newPage();
      await p.setRequestInterception(true);
      p.on('request', (r) => (new URL(r.url()).hostname === '127.0.0.1' ? r.continue() : r.abort()));
      await p.goto(`${origin}/?script=1&offline=0&consent=${encodeURIComponent(host)}`);
      await p.waitForFunction(() => window.orvanthe && window.orvanthe.state === 'running', {timeout: 120000});
      const got = await sceneAfter(p, 'launch');
      check(got === want, `${what} (${got})`);
      await fresh.close();
    }

    // On a slow network the rest of the assets comes after the splash's time is up: the splash
    // stays, drawn and without an error, until they are mounted, and the table opens then.
    {
      restDelayMs = 8000;
      const slow = await browser.createBrowserContext();
      const p = await openPage(slow, `script=1&offline=0&consent=${encodeURIComponent(origin)}`);
      const errors = [];
      p.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      check((await sceneAfter(p, 'launch')) === 'brumedal', 'a slow network: the splash opens with the first package');
      await ask(p, 'wait 4');   // past the splash's two and a half seconds
      const waiting = [await sceneName(p), await p.evaluate(() => window.orvanthe.assets)];
      const studio = await askJson(p, 'locate studio');
      const m = await measure(p, 'splash_waiting', [inkIn([440, 100, 400, 330]), inkIn(studio.rect)]);
      check(waiting[0] === 'brumedal' && waiting[1] === 'first' && m.every((r) => r.pass),
        `the splash waits, still drawn, for the rest of the assets (${waiting}) ${JSON.stringify(m)}`);
      await p.waitForFunction(() => window.orvanthe.assets === 'complete', {timeout: 60000});
      const next = await sceneAfter(p, 'brumedal', 10);
      const logged = await p.evaluate(() => window.orvanthe.log.filter((l) => l.startsWith('error: ')));
      check(next === 'main' && logged.length === 0 && errors.length === 0 && await p.evaluate(() => window.orvanthe.state) === 'running',
        `once they are mounted the table opens, with no error on the way (${next}, ${JSON.stringify([...logged, ...errors])})`);
      restDelayMs = 0;
      await slow.close();
    }

    // After a first visit the service worker keeps the page: it starts again with no network.
    {
      const visit = await browser.createBrowserContext();
      const p = await visit.newPage();
      await p.goto(`${origin}/?script=1`);
      await p.waitForFunction(() => window.orvanthe && window.orvanthe.state === 'running', {timeout: 120000});
      await p.evaluate(() => navigator.serviceWorker.ready);
      await p.reload();   // from now on the worker answers the page's requests
      await p.waitForFunction(() => navigator.serviceWorker.controller && window.orvanthe.state === 'running',
        {timeout: 120000});
      await goOffline(p);
      await p.reload();
      let offline = false;
      try {
        await p.waitForFunction(() => window.orvanthe && window.orvanthe.state === 'running', {timeout: 60000});
        offline = (await sceneAfter(p, 'launch')) !== 'launch';
        // The rest of the assets is in the offline copy too: the table can open.
        await p.waitForFunction(() => window.orvanthe.assets === 'complete', {timeout: 30000});
      } catch (e) {
        console.log(`offline start: ${e.message}`);
      }
      check(offline, 'the page plays offline after the first visit');
      await visit.close();
    }

    // High density: the canvas's pixels follow the device pixel ratio.
    page = await openPage(browser, 'script=1&offline=0&scene=main', {width: 800, height: 450, scale: 2});
    await ask(page, 'frames 2');
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    check(size[0] === 1600 && size[1] === 900, `the canvas has 2 pixels per CSS pixel at a ratio of 2 (${size})`);
    await page.close();

    // Without WebGL 2 the page says so instead of failing silently.
    page = await openPage(browser, 'offline=0', {setup: () => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
      };
    }});
    const message = await page.evaluate(() => [window.orvanthe.state, document.getElementById('message-text').textContent,
      document.getElementById('message').hidden]);
    check(message[0] === 'no-webgl2' && /WebGL 2/.test(message[1]) && !message[2], 'without WebGL 2 a clear message shows');
    await page.close();
  } finally {
    await browser.close();
  }
}

// --- Phones and tablets, by touch -------------------------------------------------------------------

// The controls the page mirrors for screen readers: every pressable control on screen.
const mirrored = (page) => page.evaluate(() => [...document.querySelectorAll('#mirror-controls button')]
  .map((b) => ({path: b.dataset.path, name: b.textContent})));
const liveText = (page) => page.evaluate(() => document.getElementById('live').textContent);

// Every control on screen lies inside the canvas.
async function controlsInside(page, size, where) {
  const outside = [];
  for (const c of await mirrored(page)) {
    const at = await askJson(page, `locate ${c.path}`);
    const r = at.rect || (at.collider && [at.collider[0] - 1, at.collider[1] - 1, 2, 2]);
    if (!r) continue;
    if (r[0] < -0.5 || r[1] < -0.5 || r[0] + r[2] > size[0] + 0.5 || r[1] + r[3] > size[1] + 0.5) outside.push(`${c.path} ${r}`);
  }
  check(outside.length === 0, `${where}: every control is inside the canvas ${outside.join('; ')}`);
}

// Sized for a finger: every control on screen answers over at least 44 x 44 CSS pixels, no two
// controls' touch areas meet (the screens' layouts keep them a finger apart, so a touch between
// two never lands on the wrong one), and no text is under 14 CSS pixels. The smallest hit area
// and type, for the log.
async function fingerSized(page, where) {
  const ui = await askJson(page, 'interface');
  const small = ui.buttons.filter((b) => b.hit[2] < 43.9 || b.hit[3] < 43.9).map((b) => `${b.path} ${b.hit.map(Math.round)}`);
  check(ui.touch && ui.buttons.length > 0 && small.length === 0,
    `${where}: every control answers a finger over 44 x 44 CSS px or more ${small.join('; ')}`);
  const meet = (a, b) => a[0] + a[2] > b[0] + 0.5 && b[0] + b[2] > a[0] + 0.5 && a[1] + a[3] > b[1] + 0.5 && b[1] + b[3] > a[1] + 0.5;
  const sharing = [];
  ui.buttons.forEach((a, i) => ui.buttons.slice(i + 1).forEach((b) => {
    if (meet(a.hit, b.hit)) sharing.push(`${a.path} and ${b.path}`);
  }));
  check(sharing.length === 0, `${where}: no two controls' touch areas meet ${sharing.join('; ')}`);
  const tiny = ui.texts.filter((t) => t.type_px < 13.95).map((t) => `${t.path} ${t.type_px.toFixed(1)}`);
  check(ui.texts.length > 0 && tiny.length === 0, `${where}: no text is under 14 CSS px ${tiny.join('; ')}`);
  return {hit: [Math.min(...ui.buttons.map((b) => b.hit[2])), Math.min(...ui.buttons.map((b) => b.hit[3]))].map(Math.round),
    type: Math.min(...ui.texts.map((t) => t.type_px)).toFixed(1)};
}

// A touch at the middle of what `path` shows.
async function touch(page, path) {
  const at = await askJson(page, `locate ${path}`);
  await page.touchscreen.tap(...(at.rect ? centre(at.rect) : at.collider));
  await ask(page, 'frames 2');
}

if (want('touch')) {
  const {browser} = await launch('en-GB');
  try {
    const reading = 'script=1&offline=0&scene=main&seed=3&ads=interstitial=fail';
    for (const [width, height, scale, where] of [[390, 844, 3, 'upright phone'], [844, 390, 3, 'phone held sideways'],
      [1180, 820, 2, 'tablet held sideways'], [820, 1180, 2, 'upright tablet']]) {
      const context = await browser.createBrowserContext();
      let page = await openPage(context, reading, {width, height, scale, touch: true});
      await ask(page, 'wait 6');
      await controlsInside(page, [width, height], `${where}, home`);
      const home = await fingerSized(page, `${where}, home`);
      // The consent screen at this size, in a page of its own (no consent host: it shows).
      {
        const consent = await openPage(context, 'script=1&offline=0', {width, height, scale, touch: true});
        check((await sceneAfter(consent, 'launch')) === 'GDPR', `${where}: the consent screen opens`);
        await controlsInside(consent, [width, height], `${where}, consent`);
        await fingerSized(consent, `${where}, consent`);
        await consent.screenshot({path: path.join(opt.out, `${where.replaceAll(' ', '_')}_consent.png`)});
        await consent.close();
      }
      await page.screenshot({path: path.join(opt.out, `${where.replaceAll(' ', '_')}_home.png`)});
      // The card of the day, by touch from the home screen to the home screen.
      await touch(page, 'ui/home/day');
      await ask(page, 'wait 6');
      check((await principal(page)).clicable, `${where}: the piles can be chosen`);
      await touch(page, 'piles/pile_1');
      await ask(page, 'wait 7');
      await controlsInside(page, [width, height], `${where}, sheet`);
      const sheet = await fingerSized(page, `${where}, sheet`);
      await page.screenshot({path: path.join(opt.out, `${where.replaceAll(' ', '_')}_sheet.png`)});
      await touch(page, 'ui/sheet_panel/next');
      await ask(page, 'wait 9');
      const entries = (await ask(page, 'journal')).trim().split('\n').filter((l) => l);
      check(entries.length === 1, `${where}: the reading played by touch is in the journal (${entries.length})`);
      if (where !== 'upright phone') {   // the upright phone goes on to its note below
        await touch(page, 'ui/home/journal');
        await controlsInside(page, [width, height], `${where}, journal`);
        await fingerSized(page, `${where}, journal`);
        await page.screenshot({path: path.join(opt.out, `${where.replaceAll(' ', '_')}_journal.png`)});
      }
      console.log(`     ${where}: smallest hit area ${home.hit} CSS px and type ${home.type} px at home, ${sheet.hit} and ${sheet.type} on the sheet`);
      if (where === 'upright phone') {
        // A note typed in the page's own text box (where a phone's keyboard types), saved by touch.
        const typed = 'Call Ana on Sunday.\nLa semaine prochaine, peut-être';
        await touch(page, 'ui/home/journal');
        await fingerSized(page, `${where}, journal`);
        await page.screenshot({path: path.join(opt.out, `${where.replaceAll(' ', '_')}_journal.png`)});
        await touch(page, 'ui/journal/panel/list/row_0');
        await fingerSized(page, `${where}, journal entry`);
        await page.screenshot({path: path.join(opt.out, `${where.replaceAll(' ', '_')}_journal_entry.png`)});
        await touch(page, 'ui/journal/panel/entry/note_control');
        const box = await page.$('#orvanthe-note');
        check(box && await box.evaluate((t) => t.style.display !== 'none' && document.activeElement === t),
          'the note editor opens the page\'s text box with the keyboard in it');
        if (box) await page.keyboard.type(typed);
        await ask(page, 'frames 2');
        await touch(page, 'ui/journal/panel/editor/save');
        await ask(page, 'frames 2');
        const noted = JSON.parse((await ask(page, 'journal')).trim().split('\n')[0] || '{}');
        check(noted.note === typed, `the note typed in the page is saved (${JSON.stringify(noted.note)})`);
        check(!box || await box.evaluate((t) => t.style.display === 'none'), 'the text box goes once the note is saved');
        // The browser completes the store's transactions after the save returns.
        await page.waitForFunction(() => !Module.orvantheJournal.pending, {timeout: 10000});
        // Kept in the browser: the entry and its note are still there after a reload.
        await page.reload({waitUntil: 'domcontentloaded', timeout: 120000});
        await page.waitForFunction(() => window.orvanthe && window.orvanthe.state === 'running', {timeout: 120000});
        const kept = (await ask(page, 'journal')).trim().split('\n').filter((l) => l);
        check(kept.length === 1 && JSON.parse(kept[0]).id === JSON.parse(entries[0]).id && JSON.parse(kept[0]).note === typed,
          `the journal entry and its note are kept across a reload (${kept.length})`);
      }
      await context.close();
    }

    // The consent screen and the deck on a phone held sideways are sized for a finger too.
    {
      const context = await browser.createBrowserContext();
      const page = await openPage(context, 'script=1&offline=0', {width: 844, height: 390, scale: 3, touch: true});
      check((await sceneAfter(page, 'launch')) === 'GDPR', 'a phone without a consent host gets the consent screen');
      await fingerSized(page, 'phone held sideways, consent');
      await context.close();
      const table = await browser.createBrowserContext();
      const deck = await openPage(table, reading, {width: 844, height: 390, scale: 3, touch: true});
      await ask(deck, 'wait 6');
      await touch(deck, 'ui/home/deck');
      await ask(deck, 'wait 1');
      await fingerSized(deck, 'phone held sideways, deck');
      await table.close();
    }

    // The piles glow while they can be chosen, with nothing hovering over them, and not after.
    {
      const context = await browser.createBrowserContext();
      const page = await openPage(context, reading, {width: 1280, height: 720, touch: true});
      await ask(page, 'wait 6');
      await touch(page, 'ui/home/day');
      await ask(page, 'wait 6');
      const pile = await askJson(page, 'locate piles/pile_0');
      const around = [{kind: 'mean_colour', at: pile.collider, radius: 40}];
      const [open] = await measure(page, 'piles_open_by_touch', around);
      await touch(page, 'piles/pile_2');
      const [closed] = await measure(page, 'piles_closed', around);
      const lum = (c) => 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
      check(lum(open.rgb) > lum(closed.rgb) + 4,
        `the piles glow without a pointer while they can be chosen (${open.rgb.map(Math.round)} against ${closed.rgb.map(Math.round)})`);
      await context.close();
    }

    // The hidden mirror: its buttons play a reading, and the live region reads the card out.
    {
      const context = await browser.createBrowserContext();
      const page = await openPage(context, reading, {width: 844, height: 390, scale: 3, touch: true});
      await ask(page, 'wait 6');
      const press = async (name) => {
        const pressed = await page.evaluate((n) => {
          const b = [...document.querySelectorAll('#mirror-controls button')].find((x) => x.textContent === n);
          if (b) b.click();
          return !!b;
        }, name);
        await ask(page, 'frames 2');
        return pressed;
      };
      const names = (await mirrored(page)).map((c) => c.name);
      check(names.includes('Card of the Day') && names.includes('Journal'), `the mirror names the home controls (${names})`);
      check(await press('Card of the Day'), 'the mirror has a "Card of the Day" button');
      await ask(page, 'wait 6');
      check(await press('Pile 2'), 'the mirror offers the piles while they can be chosen');
      await ask(page, 'wait 7');
      const card = JSON.parse((await ask(page, 'dump ui/sheet_panel/card_name')).trim()).components.text.text;
      const live = await liveText(page);
      check(card.length > 0 && live.startsWith(card) && live.length > card.length + 20,
        `the live region reads the card and its meaning ("${live.slice(0, 80)}…")`);
      check(await press('Next card'), 'the mirror\'s next control is named');
      await context.close();
    }
  } finally {
    await browser.close();
  }
}

// --- Frames drawn only where something changed ------------------------------------------------------

// How many pixels of two screenshots of the same size differ, and by how much at most.
async function pixelDifference(page, a, b) {
  return page.evaluate(async (a, b) => {
    const pixels = async (base64) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      c.drawImage(bitmap, 0, 0);
      return c.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    if (x.width !== y.width || x.height !== y.height) return {size: false, differing: -1, most: -1};
    let differing = 0, most = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      const d = Math.max(Math.abs(x.data[i] - y.data[i]), Math.abs(x.data[i + 1] - y.data[i + 1]),
        Math.abs(x.data[i + 2] - y.data[i + 2]));
      if (d > 0) differing += 1;
      most = Math.max(most, d);
    }
    return {size: true, differing, most};
  }, a, b);
}

if (want('frames')) {
  const {browser} = await launch('en-GB');
  try {
    const page = await openPage(browser, 'script=1&offline=0', {width: 960, height: 540});
    const drawing = async () => askJson(page, 'drawing');
    const animationFrames = (n) => page.evaluate((n) => new Promise((resolve) => {
      const step = () => (n-- > 0 ? requestAnimationFrame(step) : resolve());
      step();
    }), n);
    const shot = async () => {
      await animationFrames(3);
      return page.screenshot({encoding: 'base64'});
    };
    // What the canvas shows now is what it shows after a frame drawn whole.
    const sameAsWhole = async (what) => {
      const shown = await shot();
      const before = await drawing();
      await ask(page, 'redraw');
      const whole = await shot();
      const after = await drawing();
      const d = await pixelDifference(page, shown, whole);
      check(after.drawn_frames > before.drawn_frames && d.size && d.differing === 0,
        `${what} shows exactly the frame drawn whole (${JSON.stringify(d)})`);
    };

    // The consent screen holds still: its animation frames draw nothing, even with the scene's
    // frames going on, until a key moves the keyboard's focus ring.
    check((await sceneAfter(page, 'launch')) === 'GDPR', 'the consent screen opens');
    await ask(page, 'frames 30');
    await animationFrames(3);
    let before = await drawing();
    await new Promise((r) => setTimeout(r, 1000));
    await ask(page, 'frames 30');
    let after = await drawing();
    const idle = after.animation_frames - before.animation_frames;
    check(idle >= 20 && after.drawn_frames - before.drawn_frames <= 1,
      `a still screen draws next to nothing over a second (${after.drawn_frames - before.drawn_frames} of ${idle} frames)`);
    await sameAsWhole('after a second of undrawn frames, the canvas');
    before = await drawing();
    await page.keyboard.press('Tab');
    await ask(page, 'frames 2');
    await animationFrames(3);
    after = await drawing();
    check(after.drawn_frames > before.drawn_frames, `a key that moves the focus draws again (${after.drawn_frames - before.drawn_frames})`);

    // The table breathes: its frames are drawn only where something moved, and equal the whole.
    await page.mouse.click(...centre((await askJson(page, 'locate consent/yesPanel')).rect));
    await ask(page, 'frames 2');
    check((await sceneAfter(page, 'brumedal', 600)) === 'main', 'yes leads through the splash to the table');
    await ask(page, 'wait 6');
    await animationFrames(3);
    before = await drawing();
    for (let i = 0; i < 10; i += 1) {
      await ask(page, 'frames 1');
      await animationFrames(1);
    }
    after = await drawing();
    const share = (after.pixels_drawn - before.pixels_drawn) /
      (after.drawable[0] * after.drawable[1] * Math.max(1, after.drawn_frames - before.drawn_frames));
    check(after.samples >= 2 && after.drawn_frames > before.drawn_frames && share < 0.6,
      `the table's frames are multisampled and drawn only where they change (${Math.round(share * 100)} % of the canvas, ${after.samples} samples)`);
    await sameAsWhole('a table drawn only where it changed');

    // A resized canvas is drawn whole at once.
    await page.setViewport({width: 800, height: 600});
    await ask(page, 'frames 1');
    await sameAsWhole('a resized canvas');

    // A page hidden behind another tab and shown again draws its frame whole.
    const other = await browser.newPage();
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState);
    before = await drawing();
    await page.bringToFront();
    await animationFrames(3);
    after = await drawing();
    check(hidden === 'hidden' && after.drawn_frames > before.drawn_frames,
      `a page shown again draws its frame (${hidden}, ${after.drawn_frames - before.drawn_frames} drawn)`);
    await sameAsWhole('a page shown again');
    await other.close();

    // A lost WebGL context, once the browser gives it back, starts the page again.
    const reloaded = page.waitForNavigation({timeout: 120000});
    await page.evaluate(() => {
      const lose = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      lose.loseContext();
      setTimeout(() => lose.restoreContext(), 200);
    });
    await reloaded;
    await page.waitForFunction(() => window.orvanthe && window.orvanthe.state === 'running', {timeout: 120000});
    const again = await sceneAfter(page, 'launch');
    await ask(page, 'frames 2');
    await animationFrames(3);
    check(again !== 'launch' && (await drawing()).drawn_frames > 0, `a restored context starts the page again (${again})`);
    await page.close();
  } finally {
    await browser.close();
  }
}

// --- French browser --------------------------------------------------------------------------------

if (want('french')) {
  const {browser} = await launch('fr-FR');
  try {
    const page = await openPage(browser, 'script=1&offline=0&scene=main');
    await ask(page, 'frames 2');
    check((await principal(page)).idioma === 2, 'a French browser gets the French table');

    // A control whose picture or label does not say what it does gives the canvas its name in
    // the user's language while it has the keyboard's focus (the sixth control: lay out again).
    await ask(page, 'wait 6');
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.press('Tab');
      await ask(page, 'frames 1');
    }
    const label = await page.evaluate(() => document.querySelector('#canvas').getAttribute('aria-label'));
    check(label === 'Étaler de nouveau les cartes en éventail', `the focused control names the canvas (${label})`);

    // The browser's back key is the game's Escape, which on the table quits: the page says so.
    await page.evaluate(() => history.back());
    await new Promise((r) => setTimeout(r, 300));   // the popstate event comes after history.back() returns
    await command(page, 'frames 2');
    const ended = await page.evaluate(() => [window.orvanthe.state, document.getElementById('message').hidden,
      document.getElementById('message-text').textContent]);
    check(ended[0] === 'quit' && !ended[1] && ended[2].length > 0, `the back key quits the table (${ended})`);
    await page.close();
  } finally {
    await browser.close();
  }
}

// --- Spanish browser -------------------------------------------------------------------------------

{
  const {browser} = await launch('es-ES');
  try {
    // The Spanish edition's name, in the tab and in the manifest an installed page takes its name from.
    const page = await openPage(browser, 'script=1&offline=0&scene=main');
    await ask(page, 'frames 2');
    check((await principal(page)).idioma === 0, 'a Spanish browser gets the Spanish table');
    const [title, manifest] = await page.evaluate(() => [document.title, document.querySelector('link[rel="manifest"]').href]);
    const name = (await (await fetch(manifest)).json()).name;
    check(title === 'Selvarine' && name === 'Selvarine', `a Spanish browser sees Selvarine (${title}, ${manifest}: ${name})`);
    await page.close();
  } finally {
    await browser.close();
  }
}

pageServer.close();
foreignServer.close();
console.log(`(${Math.round((Date.now() - started) / 1000)} s)`);
console.log(failures ? `${failures} check(s) failed` : `all checks passed (${shots} screenshots in ${opt.out})`);
process.exit(failures ? 1 : 0);

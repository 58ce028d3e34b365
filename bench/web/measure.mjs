// Measures the page as a host serving it with gzip (web/serve.py) delivers it: the sizes of what
// it downloads (raw and gzipped), the bytes a first visit transfers (the page, its module and
// data, and the service worker's offline copy) against its target, the time from navigation to
// its first drawn frame in headless chromium beside a page whose program only clears a WebGL 2
// canvas (the ratio against its target), and the frame interval on the table with software
// WebGL (SwiftShader).
//
//   node bench/web/measure.mjs [--page build/web] [--runs 5]
//
// Needs the page built (scripts/web.sh) and tests/web's node modules (npm ci there).

import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';
import zlib from 'node:zlib';

import puppeteer from '../../tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js';

const here = path.dirname(new URL(import.meta.url).pathname);
const {values: opt} = parseArgs({options: {page: {type: 'string', default: 'build/web'}, runs: {type: 'string', default: '5'},
  chromium: {type: 'string', default: '/usr/bin/chromium'}}});
const runs = Number(opt.runs);

// Sizes.
const sizes = {};
for (const f of ['orvanthe.wasm', 'orvanthe.js', 'orvanthe.data', 'orvanthe_rest.data']) {
  const bytes = fs.readFileSync(path.join(opt.page, f));
  sizes[f] = {raw: bytes.length, gzip: zlib.gzipSync(bytes, {level: 9}).length};
}
console.log(JSON.stringify({sizes}));

// The baseline program, built beside a copy of its page.
const baseline = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanthe-empty-canvas-'));
execFileSync('emcc', ['-O3', '-sMIN_WEBGL_VERSION=2', '-sMAX_WEBGL_VERSION=2', path.join(here, 'empty_canvas.c'),
  '-o', path.join(baseline, 'empty_canvas.js')],
  // Debian's emscripten finds its node modules (acorn) there, as the web preset tells it.
  {stdio: 'inherit', env: {...process.env, NODE_PATH: process.env.NODE_PATH || '/usr/share/nodejs'}});
fs.copyFileSync(path.join(here, 'empty_canvas.html'), path.join(baseline, 'index.html'));

// Each page is served by the tree's own server, with gzip, on a port of its own.
const FIRST_VISIT_TARGET_BYTES = 3 * 1000 * 1000;
const FIRST_FRAME_TARGET_RATIO = 1.3;
let nextPort = 18700 + Math.floor(Math.random() * 500);
async function serve(root) {
  const port = nextPort++;
  const child = spawn('python3', [path.join(here, '../../web/serve.py'), '--port', String(port), '--directory', root],
    {stdio: ['ignore', 'pipe', 'ignore']});   // its request log would bury the figures
  await new Promise((resolve, reject) => {
    child.stdout.once('data', resolve);
    child.once('exit', (code) => reject(new Error(`web/serve.py exited with ${code}`)));
  });
  return {port, close: () => child.kill()};
}
const pageServer = await serve(path.resolve(opt.page));
const baselineServer = await serve(baseline);

const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

// Navigation to the second animation frame after the program says it runs (its first frame is
// then on the canvas), in a fresh profile each time (nothing cached), milliseconds.
async function firstFrame(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanthe-bench-'));
  const browser = await puppeteer.launch({executablePath: opt.chromium, headless: true, userDataDir: profile, args});
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 720});
    await page.goto(url);
    await page.waitForFunction(() => window.orvanthe && window.orvanthe.state === 'running', {timeout: 120000, polling: 'raf'});
    return await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(performance.now())))));
  } finally {
    await browser.close();
  }
}

// A first visit: every byte the browser receives (bodies as sent, gzip included) from navigation
// until the service worker has kept its offline copy.
async function firstVisitBytes(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanthe-bench-'));
  const browser = await puppeteer.launch({executablePath: opt.chromium, headless: true, userDataDir: profile, args});
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 720});
    const files = {};
    const count = (target) => target.createCDPSession().then(async (cdp) => {
      await cdp.send('Network.enable');
      const urls = {};
      cdp.on('Network.responseReceived', (e) => { urls[e.requestId] = new URL(e.response.url).pathname; });
      cdp.on('Network.loadingFinished', (e) => {
        const name = urls[e.requestId] || '?';
        files[name] = (files[name] || 0) + e.encodedDataLength;
      });
    });
    await count(page);
    browser.on('targetcreated', (t) => { if (t.type() === 'service_worker') count(t).catch(() => {}); });
    await page.goto(url);
    await page.waitForFunction(() => window.orvanthe && window.orvanthe.state === 'running', {timeout: 120000});
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise((r) => setTimeout(r, 3000));   // the worker's copy finishes
    return files;
  } finally {
    await browser.close();
  }
}
{
  const files = await firstVisitBytes(`http://127.0.0.1:${pageServer.port}/?lang=en`);
  const total = Object.values(files).reduce((a, b) => a + b, 0);
  console.log(JSON.stringify({first_visit: {bytes_gzip: total, target_bytes: FIRST_VISIT_TARGET_BYTES,
    met: total <= FIRST_VISIT_TARGET_BYTES, files}}));
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const app = [], empty = [];
for (let i = 0; i < runs; i += 1) {
  app.push(await firstFrame(`http://127.0.0.1:${pageServer.port}/?offline=0&lang=en`));
  empty.push(await firstFrame(`http://127.0.0.1:${baselineServer.port}/`));
}
const ratio = median(app) / median(empty);
console.log(JSON.stringify({first_frame_ms: {app: median(app), empty_canvas: median(empty), ratio: Math.round(ratio * 100) / 100,
  target_ratio: FIRST_FRAME_TARGET_RATIO, met: ratio <= FIRST_FRAME_TARGET_RATIO, app_runs: app, empty_runs: empty}}));

// Frame interval on the table: the page runs by itself at 1280x720; after the start-up fan has
// settled, the intervals of 240 animation frames.
{
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanthe-bench-'));
  const browser = await puppeteer.launch({executablePath: opt.chromium, headless: true, userDataDir: profile, args});
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 720});
  await page.goto(`http://127.0.0.1:${pageServer.port}/?offline=0&lang=en&scene=main&seed=7`);
  await page.waitForFunction(() => window.orvanthe && window.orvanthe.state === 'running', {timeout: 120000});
  await new Promise((r) => setTimeout(r, 8000));
  const intervals = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const step = (t) => { times.push(t); if (times.length <= 240) requestAnimationFrame(step); else resolve(times.slice(1).map((x, i) => x - times[i])); };
    requestAnimationFrame(step);
  }));
  await browser.close();
  const mean = intervals.reduce((a, b) => a + b, 0) / intervals.length;
  console.log(JSON.stringify({table_frame_ms: {mean, median: median(intervals), p95: [...intervals].sort((a, b) => a - b)[Math.floor(intervals.length * 0.95)], frames: intervals.length}}));
}

pageServer.close();
baselineServer.close();

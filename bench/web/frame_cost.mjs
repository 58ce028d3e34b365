// What a frame of the page costs the browser: CPU time of all its processes (the page's, the GPU
// process's with software WebGL, the browser's) per animation frame, in headless chromium with
// SwiftShader, on the consent screen, the table's home screen, the shuffle and deal, the sheet
// and a still screen.
//
//   node bench/web/frame_cost.mjs [--page build/web] [--frames 180] [--width 1280 --height 720]
//        [--query partial=0]
//
// A scripted page is driven one engine frame per animation frame (a `frames 1` command, then
// the next animation frame draws it), so every run sees the same scene times; "still" runs no
// command, so nothing changes and the page should draw nothing. Each line also gives the frames
// the page drew and the share of the canvas they covered, where the page counts them. `--query`
// adds settings to the page's address (partial=0: every changed frame drawn whole).
//
// Needs the page built (scripts/web.sh) and tests/web's node modules (npm ci there).

import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';

import puppeteer from '../../tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js';

const {values: opt} = parseArgs({options: {page: {type: 'string', default: 'build/web'},
  frames: {type: 'string', default: '180'}, width: {type: 'string', default: '1280'},
  height: {type: 'string', default: '720'}, scale: {type: 'string', default: '1'},
  query: {type: 'string', default: ''}, chromium: {type: 'string', default: '/usr/bin/chromium'}}});
const frames = Number(opt.frames);

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm'};
const root = path.resolve(opt.page);
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const file = path.join(root, path.normalize(decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname)));
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404);
    return res.end();
  }
  res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanthe-bench-'));
const browser = await puppeteer.launch({executablePath: opt.chromium, headless: true, userDataDir: profile, args});
const system = await browser.target().createCDPSession();
const cpuSeconds = async () => (await system.send('SystemInfo.getProcessInfo')).processInfo
  .reduce((sum, p) => sum + p.cpuTime, 0);

async function open(query) {
  const page = await browser.newPage();
  await page.setViewport({width: Number(opt.width), height: Number(opt.height), deviceScaleFactor: Number(opt.scale)});
  const extra = opt.query ? `&${opt.query}` : '';
  await page.goto(`${origin}/?script=1&offline=0&lang=en&${query}${extra}`);
  await page.waitForFunction(() => window.orvanthe && window.orvanthe.state !== 'loading', {timeout: 120000});
  return page;
}
const ask = async (page, line) => {
  const answer = await page.evaluate((l) => window.orvanthe.command(l), line);
  if (!answer.ok) throw new Error(`the page refused "${line}": ${answer.output}`);
  return answer.output;
};
// The page's own count of what it drew, where it keeps one.
const drawing = async (page) => {
  const answer = await page.evaluate(() => window.orvanthe.command('drawing'));
  return answer.ok ? JSON.parse(answer.output) : null;
};

// `frames` animation frames, each after one engine frame unless `still`.
async function run(page, name, still) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const before = await drawing(page);
  const cpu0 = await cpuSeconds();
  const t0 = Date.now();
  await page.evaluate((n, still) => new Promise((resolve) => {
    let left = n;
    const step = () => {
      if (left-- <= 0) return resolve();
      if (!still) window.orvanthe.command('frames 1');
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }), frames, still);
  const cpu = (await cpuSeconds()) - cpu0;
  const wall = Date.now() - t0;
  const after = await drawing(page);
  const line = {screen: name, frames, cpu_ms_per_frame: Math.round(cpu * 1000 / frames * 100) / 100,
    wall_ms_per_frame: Math.round(wall / frames * 10) / 10};
  if (before && after) {
    line.drawn_frames = after.drawn_frames - before.drawn_frames;
    line.drawn_canvas_share = Math.round((after.pixels_drawn - before.pixels_drawn) /
      (after.drawable[0] * after.drawable[1] * frames) * 1000) / 1000;
  }
  console.log(JSON.stringify(line));
}

try {
  let page = await open('');
  for (let i = 0; i < 300 && JSON.parse(await ask(page, 'scene')).name === 'launch'; i += 1) {
    await ask(page, 'frames 1');
    await new Promise((r) => setTimeout(r, 5));
  }
  await ask(page, 'frames 60');
  await run(page, 'consent', false);
  await page.close();

  page = await open('scene=main&seed=7&ads=interstitial=fail');
  await ask(page, 'wait 8');
  await run(page, 'home', false);
  await run(page, 'still home', true);
  await ask(page, 'press ui/home/day');
  await ask(page, 'wait 1');
  await run(page, 'shuffle and deal', false);
  await ask(page, 'wait 6');
  await ask(page, 'tap piles/pile_1');
  await ask(page, 'wait 8');
  await run(page, 'sheet', false);
  await page.close();
} finally {
  await browser.close();
  server.close();
}

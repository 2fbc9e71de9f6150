// Loading figures of the browser build on a phone's link, in Debian's headless Chromium at the
// drivers' phone viewport (412x915 CSS px at 2.625, touch):
//   - a first visit (a fresh profile) at 9 Mbps down, 60 ms latency and the CPU slowed 4x:
//     the time from navigation to the first frame on screen (the page's splash, or the app's
//     own first frame where the page draws none), to the end of the code's, data's and
//     script's downloads, and to the app's first frame, and the bytes
//     the server sent for it, counted until the network has been quiet for 3 s (so the
//     service worker's own downloads count);
//   - returning starts in that profile (a new tab, the old one closed): on the same link, on a
//     1.6 Mbps one with 150 ms latency, and offline; their times and the bytes sent;
//   - where the time after the downloads goes: RUNS more first visits (and returning starts on
//     the same link) with the app's start-up probe on (RULER_STARTUP_PROBE, which ends the app
//     after its first frame), the phases it reports, and the data syncs made before the first
//     frame (how many, and the time spent waiting for the browser to store them).
// Serves the folder with web/serve.py (brotli for every X that has an X.br beside it).
//   node bench/web_load.mjs WEB_DIR [RUNS]        (RUNS first visits, 5 by default)
// Needs puppeteer-core: `bash scripts/web.sh --test` installs it into build/web-driver, where
// this looks for it (RULER_WEB_DRIVER to point elsewhere).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const [webDir, runsArg] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: node bench/web_load.mjs WEB_DIR [RUNS]');
  process.exit(2);
}
const runs = Number(runsArg || 5);
const driverDir = process.env.RULER_WEB_DRIVER || path.join(root, 'build/web-driver');
const puppeteer = createRequire(path.join(driverDir, 'package.json'))('puppeteer-core');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
const bytesPerSecond = (mbps) => (mbps * 1e6) / 8;
const PHONE = { latency: 60, downloadThroughput: bytesPerSecond(9), uploadThroughput: bytesPerSecond(9), offline: false };
const SLOW = { latency: 150, downloadThroughput: bytesPerSecond(1.6), uploadThroughput: bytesPerSecond(0.75), offline: false };
const OFFLINE = { latency: 0, downloadThroughput: -1, uploadThroughput: -1, offline: true };

// The server, logging what it sends.
const work = mkdtempSync(path.join(tmpdir(), 'web-load-'));
const log = path.join(work, 'served.log');
const portFile = path.join(work, 'port');
writeFileSync(log, '');
const server = spawn('python3', [path.join(root, 'web/serve.py'), path.resolve(webDir), '0', portFile],
                     { env: { ...process.env, RULER_SERVE_LOG: log }, stdio: 'ignore' });
for (let i = 0; i < 100 && !(existsSync(portFile) && readFileSync(portFile, 'utf8')); ++i) await sleep(50);
const url = `http://127.0.0.1:${readFileSync(portFile, 'utf8')}/index.html`;

let logOffset = 0;
function servedSince() {
  const text = readFileSync(log, 'utf8');
  const lines = text.slice(logOffset).split('\n').filter(Boolean);
  logOffset = text.length;
  const files = {};
  let total = 0;
  for (const line of lines) {
    const [file, , size] = line.split(' ');
    files[file] = (files[file] || 0) + Number(size);
    total += Number(size);
  }
  return { total, files };
}
async function quiet(ms = 3000) {
  for (let last = readFileSync(log, 'utf8').length; ;) {
    await sleep(ms);
    const now = readFileSync(log, 'utf8').length;
    if (now === last) return;
    last = now;
  }
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--use-gl=swiftshader', '--no-first-run'],
});

// One start in `context` on `link`: the times from navigation to the first frame on screen
// and to the app's first frame (ms), by the page's clock.
async function start(context, link, probe = false) {
  const page = await context.newPage();
  await page.emulate({
    viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
    userAgent: (await browser.userAgent()).replace('Headless', '') + ' Mobile',
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', link);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  // The link holds for the service worker too: it fetches on its own.
  const workers = [];
  for (const t of browser.targets().filter((t) => t.type() === 'service_worker' && t.browserContext() === context)) {
    const s = await t.createCDPSession();
    await s.send('Network.enable');
    await s.send('Network.emulateNetworkConditions', link);
    workers.push(s);
  }
  // The app's first frame by the page's clock from navigation, whatever the page records itself.
  await page.evaluateOnNewDocument(() => {
    new MutationObserver((_, observer) => {
      if (document.body?.dataset.rulerState !== 'drawn') return;
      window.rulerBenchAppMs = performance.now();
      observer.disconnect();
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-ruler-state'] });
  });
  if (probe) await page.evaluateOnNewDocument(watchStartup);
  const phases = [];
  if (probe) {
    page.on('console', (message) => {
      const m = /start-up phases \(ms\): (.*)$/.exec(message.text());
      if (m) phases.push(m[1]);
    });
  }
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
  await page.waitForFunction(() => ['drawn', 'failed'].includes(document.body.dataset.rulerState), { timeout: 120000 });
  const times = await page.evaluate(() => ({
    shown: window.rulerSplashMs ?? window.rulerBenchAppMs, app: window.rulerBenchAppMs,
    // When the last byte of the three big files was in: what of the app's first frame is the
    // download, and what is compiling and starting after it.
    downloaded: Math.max(0, ...performance.getEntriesByType('resource')
      .filter((e) => /ruler\.(wasm|data|js)$/.test(e.name)).map((e) => e.responseEnd)),
    failed: document.body.dataset.rulerState === 'failed',
  }));
  if (times.failed) throw new Error('the app did not start');
  if (probe) {
    for (let i = 0; i < 600 && !phases.length; ++i) await sleep(50);
    // "to main, options 35.2, window 36.0, ...": names may hold a comma, never a number.
    times.phases = Object.fromEntries([...phases[0].matchAll(/(.+?) (-?[\d.]+)(?:, |$)/g)]
      .map((m) => [m[1], Number(m[2])]));
    Object.assign(times, await page.evaluate(() => window.rulerBenchSyncs));
  }
  return { page, times, workers };
}

// Runs in the page before its scripts: turns the app's start-up probe on (the page's Module
// gets one more preRun step) and counts the data syncs (web/store.js's persist) made before
// the app's first frame, with the time each waited for the browser.
function watchStartup() {
  const syncs = { count: 0, waitedMs: 0 };
  window.rulerBenchSyncs = syncs;
  let module, store;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (value) => {
      module = value;
      if (!value || value.rulerBenchProbe) return;
      value.rulerBenchProbe = true;
      value.preRun.unshift(() => { ENV.RULER_STARTUP_PROBE = '1'; });
    },
  });
  Object.defineProperty(window, 'RulerStore', {
    configurable: true,
    get: () => store,
    set: (value) => {
      store = value;
      const persist = value.persist;
      value.persist = () => {
        const began = performance.now();
        return persist().then((result) => {
          if (!window.rulerBenchAppMs) {
            syncs.count += 1;
            syncs.waitedMs += performance.now() - began;
          }
          return result;
        });
      };
    },
  });
}

const first = [];
const returning = { phone: [], slow: [], offline: [] };
const probed = { fresh: [], returning: [] };
try {
  for (let run = 0; run < runs; ++run) {
    const context = await browser.createBrowserContext();
    servedSince();
    const visit = await start(context, PHONE);
    await quiet();
    const bytes = servedSince();
    first.push({ ...visit.times, bytes: bytes.total, files: bytes.files });
    await visit.page.close();
    if (run < 2) {
      for (const [name, link] of [['phone', PHONE], ['slow', SLOW], ['offline', OFFLINE]]) {
        const again = await start(context, link);
        await quiet(1500);
        returning[name].push({ ...again.times, bytes: servedSince().total });
        for (const w of again.workers) await w.detach().catch(() => {});
        await again.page.close();
      }
    }
    await context.close();
  }
  for (let run = 0; run < runs; ++run) {
    const context = await browser.createBrowserContext();
    for (const kind of ['fresh', 'returning', 'returning']) {
      const visit = await start(context, PHONE, true);
      probed[kind].push(visit.times);
      await quiet(kind === 'fresh' ? 3000 : 1500);
      for (const w of visit.workers) await w.detach().catch(() => {});
      await visit.page.close();
    }
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}

const ms = (x) => `${Math.round(x)} ms`;
console.log(`first visit, ${runs} runs at 9 Mbps / 60 ms, CPU 4x slower:`);
console.log(`  first frame on screen: median ${ms(median(first.map((r) => r.shown)))} (${first.map((r) => Math.round(r.shown)).join(', ')})`);
console.log(`  the app's first frame: median ${ms(median(first.map((r) => r.app)))} (${first.map((r) => Math.round(r.app)).join(', ')})`);
console.log(`  the code, data and script downloaded: median ${ms(median(first.map((r) => r.downloaded)))} (${first.map((r) => Math.round(r.downloaded)).join(', ')})`);
console.log(`  after the downloads: median ${ms(median(first.map((r) => r.app - r.downloaded)))}`);
console.log(`  bytes sent: median ${median(first.map((r) => r.bytes))}; by file in the first run:`);
for (const [file, size] of Object.entries(first[0].files)) console.log(`    ${file.padEnd(28)} ${size}`);
for (const [name, rows] of Object.entries(returning)) {
  console.log(`returning start (${name}): first frame ${rows.map((r) => ms(r.shown)).join(', ')}; ` +
              `the app's ${rows.map((r) => ms(r.app)).join(', ')}; bytes sent ${rows.map((r) => r.bytes).join(', ')}`);
}
for (const [kind, rows] of Object.entries(probed)) {
  console.log(`start-up phases, ${kind} (probe on, ${rows.length} runs; median ms, then each run's):`);
  for (const phase of Object.keys(rows[0].phases)) {
    const values = rows.map((r) => r.phases[phase]);
    console.log(`  ${phase.padEnd(20)} ${String(Math.round(median(values))).padStart(5)}  (${values.map(Math.round).join(', ')})`);
  }
  console.log(`  the app's first frame ${ms(median(rows.map((r) => r.app)))}, after the downloads ` +
              `${ms(median(rows.map((r) => r.app - r.downloaded)))}`);
  console.log(`  data syncs before it: ${rows.map((r) => r.count).join(', ')}; waited ` +
              `${rows.map((r) => Math.round(r.waitedMs)).join(', ')} ms`);
}

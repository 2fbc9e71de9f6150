// What the browser build costs at rest: the app started with a known density (no calibration),
// the intro tapped through and the start-up test ad closed, then left alone on the ruler; over
// the next SECONDS (10 by default) it counts the page's timer callbacks and animation frames
// and reads the renderer's main-thread busy time (CDP Performance metrics: TaskDuration), as a
// share of the wall time. Then the same for a page with one canvas and nothing running.
// Headless Debian Chromium at the drivers' phone viewport; the folder served by web/serve.py.
//   node bench/web_idle.mjs WEB_DIR [SECONDS]
// RULER_IDLE_SHOT=FILE.png keeps a screenshot of the screen it measured.
// Needs puppeteer-core in build/web-driver (`bash scripts/web.sh --test` installs it;
// RULER_WEB_DRIVER to point elsewhere).
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const [webDir, secondsArg] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: node bench/web_idle.mjs WEB_DIR [SECONDS]');
  process.exit(2);
}
const seconds = Number(secondsArg || 10);
const driverDir = process.env.RULER_WEB_DRIVER || path.join(root, 'build/web-driver');
const puppeteer = createRequire(path.join(driverDir, 'package.json'))('puppeteer-core');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const portFile = path.join(mkdtempSync(path.join(tmpdir(), 'web-idle-')), 'port');
const server = spawn('python3', [path.join(root, 'web/serve.py'), path.resolve(webDir), '0', portFile], { stdio: 'ignore' });
for (let i = 0; i < 100 && !(existsSync(portFile) && readFileSync(portFile, 'utf8')); ++i) await sleep(50);
const base = `http://127.0.0.1:${readFileSync(portFile, 'utf8')}/`;

// Counts every timer callback and animation frame the page runs.
function countCallbacks() {
  window.rulerCallbacks = { timers: 0, frames: 0 };
  const wrap = (original, key) => function (callback, ...rest) {
    if (typeof callback !== 'function') return original.call(this, callback, ...rest);
    return original.call(this, function (...args) { window.rulerCallbacks[key] += 1; return callback.apply(this, args); }, ...rest);
  };
  window.setTimeout = wrap(window.setTimeout, 'timers');
  window.setInterval = wrap(window.setInterval, 'timers');
  window.requestAnimationFrame = wrap(window.requestAnimationFrame, 'frames');
}

async function measure(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = { busy: await busy(), at: Date.now(), counts: await page.evaluate(() => ({ ...window.rulerCallbacks })) };
  await sleep(seconds * 1000);
  const after = { busy: await busy(), at: Date.now(), counts: await page.evaluate(() => ({ ...window.rulerCallbacks })) };
  const wall = (after.at - before.at) / 1000;
  return {
    cpu: (100 * (after.busy - before.busy)) / wall,
    timers: (after.counts.timers - before.counts.timers) / wall,
    frames: (after.counts.frames - before.counts.frames) / wall,
  };
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--use-gl=swiftshader', '--no-first-run'],
});
try {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
    userAgent: (await browser.userAgent()).replace('Headless', '') + ' Mobile',
  });
  await page.evaluateOnNewDocument(countCallbacks);
  await page.goto(`${base}index.html?arg=--dpi&arg=420`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.rulerState === 'drawn', { timeout: 60000 });
  await sleep(3000);
  for (let i = 0; i < 3; ++i) {
    await page.touchscreen.tap(206, 833);
    await sleep(1500);
  }
  await sleep(3000);
  await page.touchscreen.tap(370, 41);  // the test ad's close control
  await sleep(5000);
  const app = await measure(page);
  if (process.env.RULER_IDLE_SHOT) await page.screenshot({ path: process.env.RULER_IDLE_SHOT });

  const plain = await browser.newPage();
  await plain.evaluateOnNewDocument(countCallbacks);
  await plain.goto('data:text/html,<canvas width="1082" height="2402"></canvas>');
  await sleep(1000);
  const still = await measure(plain);
  const row = (name, r) => console.log(`${name.padEnd(24)} main thread busy ${r.cpu.toFixed(2)} %, ` +
                                       `${r.timers.toFixed(1)} timer callbacks/s, ${r.frames.toFixed(1)} animation frames/s`);
  console.log(`at rest for ${seconds} s:`);
  row('the app on its ruler', app);
  row('a page with one canvas', still);
} finally {
  await browser.close();
  server.kill();
}

// Checks what the web app downloads, from the server's side (web/serve.py logs every response),
// in a fresh browser profile at the phone's viewport:
//   - a first visit downloads the code, the packaged files and ruler.js once: the service
//     worker's install takes the page's own responses instead of fetching them again (only the
//     few small files the page does not fetch itself come twice);
//   - a returning start downloads nothing but the worker's script (the browser's version probe)
//     and starts under the worker;
//   - a new version on the server (its version stamp changed in a copy of the build) is not
//     shown by the start that finds it, which downloads it in the background; the start after
//     that shows it, and the old version's cache is gone;
//   - the CJK face, fetched when text needs it: never in English; in Japanese (--lang 22) once
//     on the first visit, not on a returning start, once more with the new version, which
//     keeps it.
// Serves a copy of the build folder itself.
//   node cache.mjs WEB_DIR SERVE_PY
// Exits non-zero on any failure.
import { spawn } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launch, sleep, viewport } from './phone.mjs';

const [webDir, servePy] = process.argv.slice(2);
const problems = [];
const check = (ok, what) => { if (!ok) problems.push(what); return ok; };
const BIG_FILES = ['/ruler.js', '/ruler.wasm', '/ruler.data'];
const APP_FILES = ['/index.html', '/input.js', ...BIG_FILES];
const FONT = '/NotoSansCJK-Subset-Regular.otf';

const work = mkdtempSync(path.join(tmpdir(), 'web-cache-'));
const site = path.join(work, 'site');
cpSync(webDir, site, { recursive: true, preserveTimestamps: true });
const log = path.join(work, 'served.log');
const portFile = path.join(work, 'port');
writeFileSync(log, '');
const server = spawn('python3', [servePy, site, '0', portFile], { env: { ...process.env, RULER_SERVE_LOG: log }, stdio: 'ignore' });
for (let i = 0; i < 100 && !(existsSync(portFile) && readFileSync(portFile, 'utf8')); ++i) await sleep(50);
const url = `http://127.0.0.1:${readFileSync(portFile, 'utf8')}/index.html`;

let seen = 0;
// The paths served since the last call, once the server has been quiet for `ms`.
async function servedSince(ms = 2000) {
  for (let last = -1; ;) {
    const now = readFileSync(log, 'utf8').length;
    if (now === last) break;
    last = now;
    await sleep(ms);
  }
  const text = readFileSync(log, 'utf8');
  const paths = text.slice(seen).split('\n').filter(Boolean).map((line) => line.split(' ')[0]);
  seen = text.length;
  return paths;
}
const count = (paths, p) => paths.filter((x) => x === p).length;

async function start(context, query) {
  const page = await context.newPage();
  await page.emulate({ viewport, userAgent: (await browser.userAgent()).replace('Headless', '') + ' Mobile' });
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  await page.goto(url + query, { waitUntil: 'load' });
  await page.waitForFunction(() => ['drawn', 'failed'].includes(document.body.dataset.rulerState), { timeout: 60000 });
  if (await page.evaluate(() => document.body.dataset.rulerState) !== 'drawn') throw new Error('the app did not draw');
  return page;
}
const version = (page) => page.evaluate(() => appVersion);

// One profile's visits: the first, a returning start, an update and the start after it. The
// site is a fresh copy of the build each time, so each profile finds the shipped version first.
async function visits(query, fonts) {
  cpSync(webDir, site, { recursive: true, preserveTimestamps: true });
  const language = query ? 'Japanese' : 'English';
  const fontCheck = (paths, when) => check(count(paths, FONT) === fonts,
                                           `${language}: ${when} downloaded the CJK face ${count(paths, FONT)} times, not ${fonts}`);
  const context = await browser.createBrowserContext();
  // The first visit: everything once, then the worker in charge.
  let page = await start(context, query);
  await page.waitForFunction(() => document.body.dataset.rulerOffline === 'ready', { timeout: 60000 });
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  const first = await servedSince();
  const shipped = await version(page);
  console.log(`${language} first visit (version ${shipped}): ${first.join(' ')}`);
  for (const file of BIG_FILES) check(count(first, file) === 1, `a first visit downloaded ${file} ${count(first, file)} times`);
  check(first.every((p) => count(first, p) <= 2), `a first visit downloaded a file more than twice: ${first.join(' ')}`);
  fontCheck(first, 'a first visit');
  await page.close();

  // A returning start: only the version probe.
  page = await start(context, query);
  const again = await servedSince();
  console.log(`returning start: ${again.join(' ') || 'nothing'}`);
  check(again.every((p) => p === '/sw.js'), `a returning start downloaded ${again.join(' ')}`);
  check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'a returning start is not under the worker');
  await page.close();

  // A new version on the server: the next start still shows the old one and fetches the new
  // one; the start after that shows it.
  const next = 'next0123456789ab';
  for (const file of ['index.html', 'sw.js']) {
    const p = path.join(site, file);
    writeFileSync(p, readFileSync(p, 'utf8').replaceAll(shipped, next));
    rmSync(`${p}.br`, { force: true });
  }
  page = await start(context, query);
  check(await version(page) === shipped, 'a new version showed on the start that found it, not the next one');
  // The new worker has installed and taken over once the old version's cache is gone.
  await page.waitForFunction((v) => caches.keys().then((names) => names.length === 1 && names[0] === `ruler-${v}`),
                             { timeout: 60000, polling: 200 }, next);
  const update = await servedSince();
  console.log(`the start that found the new version: ${update.join(' ')}`);
  for (const file of APP_FILES) check(count(update, file) === 1, `the update downloaded ${file} ${count(update, file)} times`);
  fontCheck(update, 'the update');
  await page.close();
  page = await start(context, query);
  check(await version(page) === next, `the start after an update shows version ${await version(page)}, not ${next}`);
  const caches = await page.evaluate(() => caches.keys());
  check(caches.length === 1 && caches[0] === `ruler-${next}`, `the caches after an update: ${caches.join(', ')}`);
  const kept = await page.evaluate((v, f) => caches.open(`ruler-${v}`).then((c) => c.match(f.slice(1))).then((r) => !!r), next, FONT);
  check(kept === (fonts > 0), `${language}: the new version's cache ${kept ? 'holds' : 'lacks'} the CJK face`);
  const after = await servedSince();
  check(after.every((p) => p === '/sw.js'), `the start after an update downloaded ${after.join(' ')}`);
  console.log(`the start after it: version ${next}, caches ${caches.join(', ')}, downloaded ${after.join(' ') || 'nothing'}`);
  await page.close();
  await context.close();
}

const browser = await launch();
try {
  await visits('', 0);
  await visits('?arg=--lang&arg=22', 1);
} catch (e) {
  problems.push(e.message);
} finally {
  await browser.close();
  server.kill();
  rmSync(work, { recursive: true, force: true });
}
for (const p of problems) console.error(`cache: ${p}`);
process.exit(problems.length ? 1 : 0);

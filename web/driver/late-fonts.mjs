// Checks that the web app fetches its CJK face only when text needs it, touch only, in fresh
// profiles at the phone's viewport, counting the font's downloads in the server's log:
//   - an English first run, through the intro and onto the settings page, fetches no CJK face,
//     nor does stepping the language card through every language before Japanese;
//   - the step to Japanese fetches it once, and the page then draws real glyphs: the settings
//     page differs clearly from the same steps in a profile where the page never fetches it
//     (every CJK character a missing-glyph box);
//   - a first run that starts in Japanese (--lang 22) fetches it once before the worker is
//     installed, and a reload with the network gone (for the page and the service worker)
//     draws Japanese from the kept copy with no download, again unlike the profile without it.
// (A language stepped to on the settings page lasts until the app ends; the next start is in
// the first run's language, so the offline start is a Japanese first run's.)
// Serves the build folder itself (RULER_SERVE_LOG). Screenshots late-font-*.png in OUTPUT_DIR.
//   node late-fonts.mjs WEB_DIR SERVE_PY OUTPUT_DIR
// Exits non-zero on any failure.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { centre, changedShare, launch, node, phonePage, screenHeight, settledFrame, sleep, state, until, waitDrawn } from './phone.mjs';

const [webDir, servePy, outDir] = process.argv.slice(2);
const problems = [];
const check = (ok, what) => { if (!ok) problems.push(what); return ok; };
const FONT = '/NotoSansCJK-Subset-Regular.otf';
const FONT_FILE = '/usr/share/fonts/opentype/noto/NotoSansCJK-Subset-Regular.otf';
// Share of the canvas's pixels that must change when the CJK glyphs become boxes.
const minChangedShare = 0.002;

const work = mkdtempSync(path.join(tmpdir(), 'web-late-fonts-'));
const log = path.join(work, 'served.log');
const portFile = path.join(work, 'port');
writeFileSync(log, '');
const server = spawn('python3', [servePy, webDir, '0', portFile], { env: { ...process.env, RULER_SERVE_LOG: log }, stdio: 'ignore' });
for (let i = 0; i < 100 && !(existsSync(portFile) && readFileSync(portFile, 'utf8')); ++i) await sleep(50);
// A known density, so no card calibration comes first (the intro's test ad shows instead).
const appUrl = `http://127.0.0.1:${readFileSync(portFile, 'utf8')}/index.html?arg=--dpi&arg=252`;
const fontDownloads = () => readFileSync(log, 'utf8').split('\n').filter((line) => line.split(' ')[0] === FONT).length;

// In the profile without the face the page's fetcher is replaced before any script runs by
// one that only counts the app's requests.
function neverFetchFonts() {
  window.rulerFontRequests = 0;
  Object.defineProperty(window, 'rulerFetchFont', { value: () => { window.rulerFontRequests += 1; }, writable: false });
}

async function tapNode(page, suffix, settle = 0) {
  const s = await state(page);
  await page.touchscreen.tap(...Object.values(centre(s, node(s, suffix), await screenHeight(page))));
  if (settle) await sleep(settle);
}


// A returning start may bring the test ad and the rating question: both are closed.
async function closeInterruptions(page) {
  for (let quiet = 0; quiet < 10; ++quiet) {
    const s = await state(page);
    if (s.ads.network.openAd) await page.touchscreen.tap(370, 41);
    else if (s.components.Rate?.hasDialog) await tapNode(page, 'buttonCloseRate');
    else { await sleep(300); continue; }
    quiet = 0;
    await sleep(800);
  }
}

// A first run in a fresh profile, through the intro and its test ad: in English, or in
// Japanese from the start. Returns the page and its profile.
async function firstRun(browser, withFont, japanese) {
  const where = `${japanese ? 'Japanese' : 'English'} first run${withFont ? '' : ' without the CJK face'}`;
  const context = await browser.createBrowserContext();
  const page = await phonePage(context, problems);
  if (!withFont) await page.evaluateOnNewDocument(neverFetchFonts);
  await page.goto(appUrl + (japanese ? '&arg=--lang&arg=22' : ''), { waitUntil: 'load' });
  await waitDrawn(page);
  await until(page, 'the intro', (s) => s.components.AppOnboarding?.hasOnboardingInst);
  check(await page.evaluate(() => document.documentElement.lang) === (japanese ? 'ja' : 'en'), `${where}: not in its language`);
  await sleep(2000);
  for (let i = 0; i < 3; ++i) {
    await page.touchscreen.tap(206, 833);
    await sleep(1200);
  }
  await until(page, 'the intro to end', (s) => !s.components.AppOnboarding.hasOnboardingInst);
  await until(page, 'the intro\'s test ad', (s) => s.ads.network.openAd, 20000);
  await page.touchscreen.tap(370, 41);
  await until(page, 'the ad to close', (s) => !s.ads.network.openAd);
  await sleep(500);
  return { page, context, where };
}

// English, then the settings page's language card stepped to Japanese by touch. Returns the
// settled frame of the Japanese settings page.
async function steppedToJapanese(browser, withFont) {
  const { page, context, where } = await firstRun(browser, withFont, false);
  try {
    await tapNode(page, 'buttonSettings', 1500);
    await until(page, 'the settings page', (s) => s.nodes.some((n) => n.path.endsWith('/buttonNextLanguage') && n.activeInHierarchy));
    await settledFrame(page);
    if (withFont) check(fontDownloads() === 0, `an English first run downloaded the CJK face ${fontDownloads()} time(s)`);
    // The card steps through the languages in their order: every one before Japanese is drawn
    // by the packaged faces.
    for (let steps = 0; ; ++steps) {
      const lang = await page.evaluate(() => document.documentElement.lang);
      if (lang === 'ja') break;
      if (steps > 20) throw new Error(`${where}: the language card never reached Japanese`);
      if (withFont) check(fontDownloads() === 0, `the CJK face was downloaded for ${lang}`);
      await tapNode(page, 'buttonNextLanguage', 600);
      await until(page, 'the language to change', () => page.evaluate((l) => document.documentElement.lang !== l, lang));
    }
    const frame = await settledFrame(page);
    await page.screenshot({ path: `${outDir}/late-font-settings${withFont ? '' : '-boxes'}.png` });
    if (withFont) {
      check(fontDownloads() === 1, `Japanese downloaded the CJK face ${fontDownloads()} time(s), not once`);
      check(await page.evaluate((f) => Module.FS.analyzePath(f).exists, FONT_FILE), 'the fetched face is not where the app looks');
    } else {
      check(await page.evaluate(() => window.rulerFontRequests) === 1, `${where}: Japanese did not ask for the CJK face once`);
    }
    return frame;
  } finally {
    await context.close();
  }
}

// A Japanese first run, then a reload with the network gone for the page and for the worker,
// which fetches on its own. Returns the settled frame of the offline start.
async function offlineJapanese(browser, withFont) {
  const before = fontDownloads();
  const { page, context, where } = await firstRun(browser, withFont, true);
  try {
    if (withFont) check(fontDownloads() - before === 1, `a Japanese first run downloaded the CJK face ${fontDownloads() - before} time(s)`);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await sleep(1000);  // the worker's install keeps the rest
    if (withFont) {
      const kept = await page.waitForFunction((f) => caches.keys().then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.match(f)))))
        .then((found) => found.some(Boolean)), { timeout: 10000, polling: 200 }, FONT.slice(1)).then(() => true, () => false);
      check(kept, 'the fetched face was not kept for offline starts');
      const workers = browser.targets().filter((t) => t.type() === 'service_worker' && t.browserContext() === context);
      if (!check(workers.length === 1, `${workers.length} service workers in the profile`)) return null;
      const session = await workers[0].createCDPSession();
      await session.send('Network.enable');
      await session.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await page.setOfflineMode(true);
    }
    await page.reload({ waitUntil: 'load' });
    await waitDrawn(page);
    await until(page, 'the start to settle', (s) => s.components.AppOnboarding?.checkAndCreateCalls > 0);
    check(await page.evaluate(() => document.documentElement.lang) === 'ja', `${where}: the next start is not in Japanese`);
    await sleep(2000);
    await closeInterruptions(page);
    const frame = await settledFrame(page);
    await page.screenshot({ path: `${outDir}/late-font-offline${withFont ? '' : '-boxes'}.png` });
    if (withFont) {
      check(fontDownloads() - before === 1, 'the offline start downloaded the CJK face');
      check(await page.evaluate((f) => Module.FS.analyzePath(f).exists, FONT_FILE), 'offline, the kept face did not reach the app');
    }
    return frame;
  } finally {
    await context.close();
  }
}

const browser = await launch();
try {
  const shipped = { settings: await steppedToJapanese(browser, true), offline: await offlineJapanese(browser, true) };
  const boxes = { settings: await steppedToJapanese(browser, false), offline: await offlineJapanese(browser, false) };
  for (const screen of ['settings', 'offline']) {
    if (!shipped[screen] || !boxes[screen]) continue;
    const share = changedShare(shipped[screen], boxes[screen]);
    console.log(`Japanese ${screen}: ${(100 * share).toFixed(2)}% of the pixels change without the CJK face`);
    check(share >= minChangedShare, `Japanese ${screen}: drawn the same with and without the fetched face (missing glyphs)`);
  }
} catch (e) {
  problems.push(e.message);
} finally {
  await browser.close();
  server.kill();
  rmSync(work, { recursive: true, force: true });
}
for (const p of problems) console.error(`late fonts: ${p}`);
process.exit(problems.length ? 1 : 0);

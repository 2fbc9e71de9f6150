// Shows that the web app draws its Japanese, Korean and Chinese texts with real glyphs. For
// each of those languages a first run (a fresh browser profile, the language given with
// --lang) is drawn twice at the phone's viewport the smoke test uses: as shipped (the page
// fetches the CJK face once the texts need it), and with the page's font fetcher replaced
// before any script runs by one that fetches nothing, so every CJK character the small packaged
// subset lacks falls back to a missing-glyph box. The intro's first page and the ruler behind
// it must differ clearly between the two.
// Writes cjk-<language>-intro.png and cjk-<language>-ruler.png (as shipped) and
// cjk-<language>-boxes.png (the intro without the font) into OUTPUT_DIR.
//   node fonts.mjs URL OUTPUT_DIR
// Exits non-zero on any failure.
import puppeteer from 'puppeteer-core';
import { changedShare, settledFrame } from './phone.mjs';

const [url, outDir] = process.argv.slice(2);
const languages = [
  { name: 'ja', code: 22 },
  { name: 'ko', code: 23 },
  { name: 'zh-Hans', code: 40 },
  { name: 'zh-Hant', code: 41 },
];
const ratio = 2.625;
// Share of the canvas's pixels that must change when the CJK glyphs become boxes. A single
// short CJK line at the intro's body size already changes more than this.
const minChangedShare = 0.002;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const problems = [];

// The page's fetcher for the fonts the app asks for while it runs, replaced by one that counts
// the app's requests and fetches nothing.
function neverFetchFonts() {
  window.rulerFontRequests = 0;
  Object.defineProperty(window, 'rulerFetchFont', { value: () => { window.rulerFontRequests += 1; }, writable: false });
}


// One first run in a fresh profile: the intro's first page, then the ruler after the intro's
// three pages and the test ad (the smoke test's taps).
async function firstRun(browser, language, withFont, shots) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.emulate({
      viewport: { width: 412, height: 915, deviceScaleFactor: ratio, isMobile: true, hasTouch: true },
      userAgent: (await browser.userAgent()).replace('Headless', '') + ' Mobile',
    });
    const where = `${language.name}${withFont ? '' : ' without the CJK font'}`;
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`${where}: console error: ${m.text()}`);
    });
    page.on('pageerror', (e) => problems.push(`${where}: exception: ${e.message}`));
    if (!withFont) await page.evaluateOnNewDocument(neverFetchFonts);
    await page.goto(`${url}?arg=--lang&arg=${language.code}`, { waitUntil: 'load' });
    await page.waitForFunction(() => ['drawn', 'failed'].includes(document.body.dataset.rulerState), { timeout: 60000 });
    if (await page.evaluate(() => document.body.dataset.rulerState) !== 'drawn') throw new Error(`${where}: the app did not draw`);
    await sleep(2500);  // the splash, then the intro
    const intro = await settledFrame(page);
    if (shots.intro) await page.screenshot({ path: `${outDir}/${shots.intro}` });
    for (let i = 0; i < 3; ++i) {
      await page.touchscreen.tap(206, 833);
      await sleep(1500);
    }
    await page.touchscreen.tap(370, 41);
    await sleep(1500);
    const ruler = await settledFrame(page);
    if (!withFont && await page.evaluate(() => window.rulerFontRequests) !== 1)
      throw new Error(`${where}: the app did not ask for the CJK face once`);
    if (shots.ruler) await page.screenshot({ path: `${outDir}/${shots.ruler}` });
    return { intro, ruler };
  } finally {
    await context.close();
  }
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--use-gl=swiftshader', '--no-first-run'],
});
try {
  for (const language of languages) {
    try {
      const shipped = await firstRun(browser, language, true,
                                     { intro: `cjk-${language.name}-intro.png`, ruler: `cjk-${language.name}-ruler.png` });
      const boxes = await firstRun(browser, language, false, { intro: `cjk-${language.name}-boxes.png` });
      for (const screen of ['intro', 'ruler']) {
        const share = changedShare(shipped[screen], boxes[screen]);
        console.log(`${language.name} ${screen}: ${(100 * share).toFixed(2)}% of the pixels change without the CJK font`);
        if (share < minChangedShare)
          problems.push(`${language.name} ${screen}: drawn the same with and without the CJK font (missing glyphs)`);
      }
    } catch (e) {
      problems.push(`${language.name}: ${e.message}`);
    }
  }
} finally {
  await browser.close();
}
for (const p of problems) console.error(`fonts: ${p}`);
process.exit(problems.length ? 1 : 0);

// Loads the web app in Debian's headless Chromium at a phone's viewport (412x915 CSS pixels,
// device pixel ratio 2.625, touch) and waits for its first drawn frame. Prints what the
// page logged, the time from navigation to the first frame, and writes a screenshot.
//   node load.mjs URL SCREENSHOT.png
// Exits non-zero when the page logs an error, the app stops, or no frame is drawn in time.
import puppeteer from 'puppeteer-core';

const [url, shot] = process.argv.slice(2);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--use-gl=swiftshader', '--no-first-run'],
});
let failed = false;
try {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
    userAgent: (await browser.userAgent()).replace('Headless', '') + ' Mobile',
  });
  page.on('console', (m) => {
    console.log(`[page ${m.type()}] ${m.text()}`);
    if (m.type() === 'error') failed = true;
  });
  page.on('pageerror', (e) => { console.log(`[page exception] ${e.message}`); failed = true; });
  page.on('requestfailed', (r) => { console.log(`[request failed] ${r.url()}`); failed = true; });
  const start = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.rulerState === 'drawn' ||
                                   document.body.dataset.rulerState === 'failed', { timeout: 60000 });
  const state = await page.evaluate(() => document.body.dataset.rulerState);
  console.log(`state: ${state}; first frame ${Date.now() - start} ms after navigation ` +
              `(${await page.evaluate(() => Math.round(window.rulerFirstFrameMs || -1))} ms by the page's clock)`);
  if (state !== 'drawn') failed = true;
  console.log('canvas: ' + await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return `${c.width}x${c.height} device pixels shown at ${r.width}x${r.height} CSS pixels, ratio ${devicePixelRatio}`;
  }));
  // The screenshot once the start-up animations have settled.
  await new Promise((r) => setTimeout(r, Number(process.env.SETTLE_MS || 3000)));
  await page.screenshot({ path: shot });
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);

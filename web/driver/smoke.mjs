// Drives the web app in Debian's headless Chromium at a phone's viewport (412x915 CSS pixels,
// device pixel ratio 2.625, touch): the page must draw its first frame at device pixels with
// no console error, and a first run taps through the intro with the touchscreen and closes the
// interstitial test ad to reach the ruler; a reload then starts without the intro (the store
// persisted in the browser's storage), and with the network off a reload still draws (the
// service worker's copy). Writes first-frame.png, ruler.png and reloaded.png.
//   node smoke.mjs URL OUTPUT_DIR
// Prints the time from navigation to the first frame; exits non-zero on any failure.
import puppeteer from 'puppeteer-core';

const [url, outDir] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const problems = [];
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
  page.on('console', (m) => {
    console.log(`[page ${m.type()}] ${m.text()}`);
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));

  const start = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => ['drawn', 'failed'].includes(document.body.dataset.rulerState), { timeout: 60000 });
  const state = await page.evaluate(() => document.body.dataset.rulerState);
  if (state !== 'drawn') throw new Error(`the app did not draw (state ${state})`);
  console.log(`first frame: ${Date.now() - start} ms after navigation, ` +
              `${Math.round(await page.evaluate(() => window.rulerFirstFrameMs))} ms by the page's clock`);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height };
  });
  console.log(`canvas: ${canvas.width}x${canvas.height} device pixels at ${canvas.cssWidth}x${canvas.cssHeight} CSS pixels`);
  if (canvas.width !== Math.round(412 * 2.625) || canvas.height !== Math.round(915 * 2.625) ||
      canvas.cssWidth !== 412 || canvas.cssHeight !== 915)
    problems.push('the canvas is not the viewport at device pixels');
  await sleep(2500);  // the splash and the intro's entrance
  await page.screenshot({ path: `${outDir}/first-frame.png` });
  // The intro's Next button (bottom centre) is the app's blue: a first run shows the intro.
  const nextIsShown = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    const [r, g, b] = c.getContext('2d').getImageData(Math.round(206 * 2.625), Math.round(833 * 2.625), 1, 1).data;
    return b > 150 && r < 100;
  });
  if (!(await nextIsShown())) problems.push('a first run does not show the intro');

  // The intro's three pages (Next sits at the bottom centre), then the test ad's close control
  // (top right). Taps are touch events, as on a phone.
  for (let i = 0; i < 3; ++i) {
    await page.touchscreen.tap(206, 833);
    await sleep(1500);
  }
  await page.touchscreen.tap(370, 41);
  await sleep(1500);
  await page.screenshot({ path: `${outDir}/ruler.png` });

  // The finished intro was saved in the browser's storage: a reload starts without it.
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.rulerState === 'drawn', { timeout: 60000 });
  await sleep(4000);
  await page.screenshot({ path: `${outDir}/reloaded.png` });
  if (await nextIsShown()) problems.push('after a reload the intro shows again: the store did not persist');

  // The service worker keeps a copy: with the network gone, the page still loads and draws.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  // The network goes for the page and for the worker, which fetches on its own.
  const worker = await browser.waitForTarget((t) => t.type() === 'service_worker', { timeout: 10000 });
  const workerSession = await worker.createCDPSession();
  await workerSession.send('Network.enable');
  await workerSession.send('Network.emulateNetworkConditions',
                           { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => ['drawn', 'failed'].includes(document.body.dataset.rulerState), { timeout: 60000 });
  if (await page.evaluate(() => document.body.dataset.rulerState) !== 'drawn') problems.push('offline, the app did not draw');
  else console.log('offline: the app loaded from the offline copy and drew');
  await page.setOfflineMode(false);
  await workerSession.send('Network.emulateNetworkConditions',
                           { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
} catch (e) {
  problems.push(e.message);
} finally {
  await browser.close();
}
for (const p of problems) console.error(`smoke: ${p}`);
process.exit(problems.length ? 1 : 0);

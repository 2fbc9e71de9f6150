// Drives the web app's input in Debian's headless Chromium at a phone's viewport (412x915 CSS
// pixels, device pixel ratio 2.625, touch), reading the canvas's pixels:
//   - the motion sensor: a reading while the level is closed is not taken; in the level,
//     events without values leave the keyboard tilt working; a dispatched DeviceMotionEvent of
//     a known tilt moves the bubbles where the geometry puts them (120 pixels per g in the
//     tubes, 90 on the dial), in portrait and in landscape (the screen turned a quarter),
//     brings the sensor's hint and ends the keyboard tilt;
//   - the back action: history.back() closes the settings page and leaves the level like the
//     back key, putting the page's history entry back each time; at the first screen, with
//     nothing to close, it leaves the app for the page before it;
//   - a browser that asks the user for the sensor (DeviceMotionEvent.requestPermission, given
//     here by the test): asked once, on the tap that opens the level, never before.
// Each part starts a fresh profile (a first run) with a known density (--dpi), so no density
// question comes first. Writes input-settings.png, input-level-tilted.png and
// input-landscape.png.
//   node input.mjs URL OUTPUT_DIR
// Exits non-zero on any failure.
import puppeteer from 'puppeteer-core';

const [url, outDir] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const problems = [];
const check = (ok, what) => { if (!ok) problems.push(what); return ok; };
const G = 9.80665;
const SIN30 = 0.5, COS30 = Math.sqrt(3) / 2;
// Puppeteer gives a landscape viewport the screen orientation angle 90 (a quarter turn
// counter-clockwise from the natural portrait), a portrait one 0.
const PORTRAIT = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: false };
const LANDSCAPE = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };
// Where to tap, in CSS pixels: the intro's Next, the test ad's close control, the settings
// gear and the Level card on the first screen, and an empty spot in the level.
const TAP = { next: [206, 833], closeAd: [370, 41], settings: [322, 290], level: [274, 493], levelEmpty: [206, 200] };
// How far a bubble goes per g, in screen pixels.
const TUBE_PER_G = 120, DIAL_PER_G = 90;
const appUrl = new URL(url);
appUrl.searchParams.append('arg', '--dpi');
appUrl.searchParams.append('arg', '252');

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--use-gl=swiftshader', '--no-first-run'],
});

// A fresh profile's page on the app's first screen, after the intro and its test ad.
// `beforeLoad` runs in the page before any of its scripts.
async function openApp(beforeLoad) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: PORTRAIT, userAgent: (await browser.userAgent()).replace('Headless', '') + ' Mobile' });
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  // A page before the app, for the back action to return to.
  await page.goto('data:text/html,<title>before</title>');
  await page.goto(appUrl.href, { waitUntil: 'load' });
  await page.waitForFunction(() => ['drawn', 'failed'].includes(document.body.dataset.rulerState), { timeout: 60000 });
  if (await page.evaluate(() => document.body.dataset.rulerState) !== 'drawn') throw new Error('the app did not draw');
  await sleep(2500);
  for (let i = 0; i < 3; ++i) await tap(page, 'next');
  await tap(page, 'closeAd');
  return { page, context };
}

async function tap(page, what, settle = 1500) {
  await page.touchscreen.tap(...TAP[what]);
  await sleep(settle);
}

// The canvas's pixels (RGB), every `step`th from row `top` for `rows` rows (all by default),
// to tell one screen from another.
const sample = (page, step = 4, top = 0, rows = 0) => page.evaluate((step, top, rows) => {
  const c = document.getElementById('canvas');
  const h = rows || c.height - top;
  const d = c.getContext('2d').getImageData(0, top, c.width, h).data;
  const out = [];
  for (let y = 0; y < h; y += step)
    for (let x = 0; x < c.width; x += step) {
      const i = (y * c.width + x) * 4;
      out.push(d[i], d[i + 1], d[i + 2]);
    }
  return out;
}, step, top, rows);
// The hint under the level (a band above the bottom strip).
const hintBand = (page) => sample(page, 1, Math.round(2402 * 0.8), 300);

// The share of sampled pixels that differ clearly.
function differing(a, b) {
  if (a.length !== b.length) return 1;
  let n = 0;
  for (let i = 0; i < a.length; i += 3)
    if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 60) ++n;
  return n / (a.length / 3);
}

// Where the level's bubbles are, in device pixels from the centre of their tube or dial (down
// the screen positive): the centre of the accent-coloured columns (rows for the y tube) in each
// bubble's band that hold more of the colour than a guide line would. The tubes and the dial are
// found where the app's state says they are (the level lays itself out from the screen's shape).
const bubbles = async (page) => {
  const s = await page.evaluate(() => window.rulerState());
  const height = await page.evaluate(() => document.getElementById('canvas').height);
  const centreOf = (suffix) => {
    const n = s.nodes.find((node) => node.path.endsWith(suffix) && node.activeInHierarchy);
    if (!n) throw new Error(`no shown node ${suffix}`);
    const [x, y, w, h] = n.rect;
    return [Math.round(x + w / 2), Math.round(height - (y + h / 2))];
  };
  const centres = { x: centreOf('level/xTube'), y: centreOf('level/yTube'), dial: centreOf('level/dial') };
  return page.evaluate((centres) => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const accent = (x, y) => {
      const i = (y * c.width + x) * 4;
      return Math.abs(d[i] - 0x16) < 24 && Math.abs(d[i + 1] - 0x77) < 24 && Math.abs(d[i + 2] - 0xd6) < 24;
    };
    const along = (fromX, toX, fromY, toY, horizontal) => {
      let sum = 0, n = 0;
      const [a0, a1, b0, b1] = horizontal ? [fromX, toX, fromY, toY] : [fromY, toY, fromX, toX];
      for (let a = a0; a < a1; ++a) {
        let count = 0;
        for (let b = b0; b < b1; ++b) if (horizontal ? accent(a, b) : accent(b, a)) ++count;
        if (count > 12) { sum += a; ++n; }
      }
      return n ? sum / n : NaN;
    };
    const [xx, xy] = centres.x, [yx, yy] = centres.y, [dx, dy] = centres.dial;
    return {
      x: along(xx - 200, xx + 200, xy - 30, xy + 30, true) - xx,
      y: along(yx - 30, yx + 30, yy - 200, yy + 200, false) - yy,
      dialX: along(dx - 130, dx + 130, dy - 30, dy + 30, true) - dx,
      dialY: along(dx - 30, dx + 30, dy - 130, dy + 130, false) - dy,
    };
  }, centres);
};

const near = (got, want, what) =>
  check(Math.abs(got - want) <= 3, `${what}: ${Number.isNaN(got) ? 'not found' : got.toFixed(1)} px, want ${want}`);

async function motion(page, x, y, z) {
  await page.evaluate((x, y, z) => window.dispatchEvent(new DeviceMotionEvent('devicemotion',
    { accelerationIncludingGravity: { x, y, z }, interval: 16 })), x, y, z);
  await sleep(1500);
}

const ownEntryOnTop = (page) => page.evaluate(() => !!(history.state && history.state.rulerBack));
async function back(page) {
  await page.evaluate(() => history.back());
  await sleep(1500);
}

// The level with the sensor, and the back action throughout (a browser that asks no permission).
async function sensorAndBack() {
  const { page, context } = await openApp();
  const home = await sample(page);
  check(await ownEntryOnTop(page), 'after the first taps the page has no history entry of its own on top');

  // The back action closes the settings page.
  await tap(page, 'settings');
  await page.screenshot({ path: `${outDir}/input-settings.png` });
  check(differing(home, await sample(page)) > 0.02, 'the settings page did not open');
  await back(page);
  check(differing(home, await sample(page)) < 0.005, 'history.back() did not close the settings page');
  check(await ownEntryOnTop(page), 'after closing the settings page the history entry was not put back');
  check(page.url() === appUrl.href, `the back action left the app (${page.url()})`);

  // A reading while the level is closed is not taken: the page does not listen then.
  await motion(page, -G * SIN30, 0, G * COS30);
  await tap(page, 'level');
  check(differing(home, await sample(page)) > 0.02, 'the level did not open');
  let b = await bubbles(page);
  near(b.x, 0, 'the x bubble after a reading taken before the level opened');
  near(b.dialX, 0, 'the dial bubble after a reading taken before the level opened');

  // A browser without a sensor sends events with no values: the level keeps the keyboard tilt.
  await page.evaluate(() => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {})));
  for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowRight');
  await sleep(1500);
  near((await bubbles(page)).x, -TUBE_PER_G * 0.25, 'the x bubble after five right-arrow tilts (no sensor)');
  await page.keyboard.press('Space');
  await sleep(1500);
  const keysHint = await hintBand(page);

  // The right edge lowered by 30 degrees: 0.5 g along the screen's x.
  await motion(page, -G * SIN30, 0, G * COS30);
  await page.screenshot({ path: `${outDir}/input-level-tilted.png` });
  b = await bubbles(page);
  near(b.x, -TUBE_PER_G * SIN30, 'the x bubble at a 30 degree tilt to the right');
  near(b.dialX, -DIAL_PER_G * SIN30, 'the dial bubble across at a 30 degree tilt to the right');
  near(b.y, 0, 'the y bubble at a tilt to the right');
  check(differing(keysHint, await hintBand(page)) > 0.01, 'the hint did not change once the sensor reported');
  // With a sensor the arrows no longer tilt the level.
  await page.keyboard.press('ArrowLeft');
  await sleep(800);
  near((await bubbles(page)).x, -TUBE_PER_G * SIN30, 'the x bubble after an arrow key with a sensor');

  // The top edge lowered by 30 degrees: the y tube's bubble goes down, the dial's too.
  await motion(page, 0, -G * SIN30, G * COS30);
  b = await bubbles(page);
  near(b.x, 0, 'the x bubble at a tilt to the top');
  near(b.y, TUBE_PER_G * SIN30, 'the y bubble at a 30 degree tilt to the top (down the screen)');
  near(b.dialY, DIAL_PER_G * SIN30, 'the dial bubble down at a 30 degree tilt to the top');

  // Landscape, the phone turned a quarter counter-clockwise: the screen's right edge is the
  // device's bottom edge; lowering it is again 0.5 g along the screen's x.
  await page.setViewport(LANDSCAPE);
  await sleep(1500);
  check(await page.evaluate(() => screen.orientation.angle) === 90, 'the landscape viewport has no quarter-turn angle');
  await motion(page, 0, G * SIN30, G * COS30);
  await page.screenshot({ path: `${outDir}/input-landscape.png` });
  b = await bubbles(page);
  near(b.x, -TUBE_PER_G * SIN30, 'landscape: the x bubble with the screen\'s right edge lowered');
  near(b.y, 0, 'landscape: the y bubble with the screen\'s right edge lowered');
  await page.setViewport(PORTRAIT);
  await motion(page, 0, 0, G);
  b = await bubbles(page);
  near(b.x, 0, 'the x bubble lying flat');
  near(b.dialX, 0, 'the dial bubble lying flat');

  // The back action leaves the level.
  await back(page);
  check(differing(home, await sample(page)) < 0.005, 'history.back() did not leave the level');
  check(await ownEntryOnTop(page), 'after leaving the level the history entry was not put back');

  // With nothing to close, the back action leaves the app for the page before it: the page's
  // own entry goes first (within the page), then the app lets the browser go on.
  await page.evaluate(() => history.back());
  for (let i = 0; i < 50 && !page.url().startsWith('data:'); ++i) await sleep(200);
  check(page.url().startsWith('data:'), `at the first screen the back action did not leave the app (${page.url()})`);
  await context.close();
}

// A browser that asks the user before it gives motion readings (the test answers "granted").
async function permissionFlow() {
  const { page, context } = await openApp(() => {
    if (typeof DeviceMotionEvent === 'undefined') return;  // the page before the app
    window.motionAsks = 0;
    DeviceMotionEvent.requestPermission = () => {
      ++window.motionAsks;
      return Promise.resolve('granted');
    };
  });
  const asks = () => page.evaluate(() => window.motionAsks);
  await tap(page, 'settings');
  await back(page);
  check(await asks() === 0, 'the sensor was asked for before the level opened');

  // The tap that opens the level asks (the page asks in the frame that opened it).
  await tap(page, 'level');
  check(await asks() === 1, `the tap that opened the level asked ${await asks()} times, want once`);
  await motion(page, -G * SIN30, 0, G * COS30);
  near((await bubbles(page)).x, -TUBE_PER_G * SIN30, 'the x bubble after permission');

  // Asked once in the page's life: more taps, and the level closed and opened again, ask no more.
  await tap(page, 'levelEmpty');
  await back(page);
  await tap(page, 'level');
  await tap(page, 'levelEmpty');
  check(await asks() === 1, `the sensor was asked for ${await asks()} times, want once`);
  await context.close();
}

try {
  await sensorAndBack();
  await permissionFlow();
} catch (e) {
  problems.push(e.message);
} finally {
  await browser.close();
}
for (const p of problems) console.error(`input: ${p}`);
if (!problems.length) console.log('input: motion sensor and back action as the app\'s input: all checks passed');
process.exit(problems.length ? 1 : 0);

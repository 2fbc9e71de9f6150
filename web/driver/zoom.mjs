// A pixel ratio that changes while the app runs, in a fresh profile at a phone's viewport, by
// touch only. After a first run calibrated on the card (saved as the page offered it):
// - a zoom by 1.25 (Emulation.setDeviceMetricsOverride: the CSS viewport smaller by the zoom,
//   the ratio larger by it, the device pixels as they were) redraws the canvas at the
//   viewport's device pixels, the interface grows by the zoom (a button's rectangle, the text
//   of a measuring mode's value), and the ruler keeps its density: the centimetre ticks still
//   lie at k x the calibrated density / 2.54 from the left edge, within a pixel;
// - a tap lands where the zoomed interface draws its button (the segment mode opens);
// - a ratio that changes alone (the same CSS viewport, more device pixels) resizes the canvas
//   to them and scales the interface by the ratio's change, with no resize of the viewport.
// Writes zoom-before.png, zoom-after.png, zoom-ratio.png (taken through CDP: puppeteer's own
// screenshot puts its viewport back).
//   node zoom.mjs URL OUTPUT_DIR
import { writeFileSync } from 'node:fs';
import { launch, node, phonePage, sleep, state, until, viewport, waitDrawn } from './phone.mjs';

const [url, outDir] = process.argv.slice(2);
const problems = [];
const check = (ok, what) => { if (!ok) problems.push(what); return ok; };

const canvasNow = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas');
  const r = c.getBoundingClientRect();
  return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height,
           innerWidth: window.innerWidth, innerHeight: window.innerHeight, ratio: window.devicePixelRatio };
});

// A node's centre in CSS pixels from the top left at the page's ratio of now.
function centreNow(s, n, canvas) {
  const [x, y, w, h] = n.rect;
  return { x: (x + w / 2) / canvas.ratio, y: (canvas.height - (y + h / 2)) / canvas.ratio };
}

async function tapNodeNow(page, suffix) {
  const s = await state(page);
  const at = centreNow(s, node(s, suffix), await canvasNow(page));
  await page.touchscreen.tap(at.x, at.y);
}

// The x of each centimetre tick of the top strip (the longest ticks, hanging from the top).
async function centimetreTicks(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const depth = 160;
    const px = c.getContext('2d').getImageData(0, 0, c.width, depth).data;
    const dark = (x, y) => { const i = (y * c.width + x) * 4; return px[i] + px[i + 1] + px[i + 2] < 3 * 110; };
    const length = [];
    for (let x = 0; x < c.width; ++x) {
      let y = 0;
      while (y < depth && dark(x, y)) ++y;
      length.push(y);
    }
    const longest = Math.max(...length);
    const ticks = [];
    for (let x = 0; x < c.width; ++x) {
      if (length[x] < 0.9 * longest) continue;
      let end = x;
      while (end + 1 < c.width && length[end + 1] >= 0.9 * longest) ++end;
      ticks.push((x + end) / 2);
      x = end;
    }
    return ticks;
  });
}

// The ticks lie every `perCm` from the left edge, none missing across the canvas.
async function checkTicks(page, perCm, width, when) {
  const ticks = await centimetreTicks(page);
  const worst = Math.max(...ticks.map((x) => Math.abs(x - Math.round(x / perCm) * perCm)));
  const cms = ticks.map((x) => Math.round(x / perCm));
  console.log(`${when}: centimetre ticks at ${ticks.map((x) => x.toFixed(1)).join(', ')} px; worst ${worst.toFixed(2)} px`);
  check(ticks.length >= Math.floor((width - 1) / perCm) && cms.every((k, i) => k === cms[0] + i) && worst <= 1.0,
        `${when}: the centimetre ticks do not lie every ${perCm} px: ${ticks.join(', ')}`);
}

// The button's rectangle and the canvas, once the canvas has the viewport's device pixels and
// the button has grown to `expectWidth` (within two pixels).
async function settled(page, what, expectWidth) {
  const end = Date.now() + 10000;
  for (;;) {
    const s = await state(page);
    const c = await canvasNow(page);
    const w = node(s, 'buttonSegment').rect[2];
    if (c.width === Math.round(c.innerWidth * c.ratio) && c.height === Math.round(c.innerHeight * c.ratio) &&
        Math.abs(w - expectWidth) <= 2) return s;
    if (Date.now() > end) {
      problems.push(`timed out waiting for ${what}: canvas ${c.width}x${c.height} at ${c.innerWidth}x${c.innerHeight} ` +
                    `CSS px, ratio ${c.ratio}; buttonSegment ${w} px wide, not ${expectWidth}`);
      return s;
    }
    await sleep(200);
  }
}

const browser = await launch();
try {
  const page = await phonePage(browser, problems);
  const cdp = await page.target().createCDPSession();
  const metrics = (width, height, deviceScaleFactor) => cdp.send('Emulation.setDeviceMetricsOverride',
    { width, height, deviceScaleFactor, mobile: true });
  const shot = async (path) => writeFileSync(path, Buffer.from((await cdp.send('Page.captureScreenshot')).data, 'base64'));
  await page.goto(url, { waitUntil: 'load' });
  await waitDrawn(page);
  await until(page, 'the intro', (st) => st.components.AppOnboarding?.hasOnboardingInst);
  await sleep(2000);
  for (let i = 0; i < 3; ++i) {
    await page.touchscreen.tap(206, 833);
    await sleep(1200);
  }
  await until(page, 'the card calibration', (st) => st.components.CardCalibrationPage?.isOpen, 20000);
  await sleep(800);
  await tapNodeNow(page, 'buttonSaveCard');
  let s = await until(page, 'the card page to close', (st) => !st.components.CardCalibrationPage.isOpen);
  const density = s.statics.ScreenDensity;
  check(density.source === 'typed', `the card did not give the ruler its density (${density.source})`);
  await sleep(800);
  const before = await canvasNow(page);
  const button = node(s, 'buttonSegment').rect;
  await shot(`${outDir}/zoom-before.png`);
  console.log(`before: canvas ${before.width}x${before.height} at ratio ${before.ratio}, ` +
              `buttonSegment ${button[2]}x${button[3]} px, ${density.pixelsPerCm} px per cm`);
  await checkTicks(page, density.pixelsPerCm, before.width, 'before');

  // The ratio alone changes (the same CSS viewport, a denser screen): no resize event.
  const denser = 3.5;
  await metrics(viewport.width, viewport.height, denser);
  s = await settled(page, 'the interface at the new ratio', button[2] * denser / viewport.deviceScaleFactor);
  const alone = await canvasNow(page);
  await sleep(500);
  await shot(`${outDir}/zoom-ratio.png`);
  console.log(`ratio ${alone.ratio}: canvas ${alone.width}x${alone.height}, buttonSegment ` +
              `${node(s, 'buttonSegment').rect.slice(2).join('x')} px`);
  check(alone.width === Math.round(viewport.width * denser) && alone.height === Math.round(viewport.height * denser),
        `at ratio ${denser} the canvas is ${alone.width}x${alone.height}`);
  await checkTicks(page, density.pixelsPerCm, alone.width, `at ratio ${denser}`);
  await metrics(viewport.width, viewport.height, viewport.deviceScaleFactor);
  s = await settled(page, 'the interface back at the first ratio', button[2]);
  await checkTicks(page, density.pixelsPerCm, before.width, 'back at the first ratio');

  // The page zoomed by 1.25: fewer CSS pixels, more device pixels to each, the same screen.
  const zoom = 1.25;
  await metrics(Math.round(viewport.width / zoom), Math.round(viewport.height / zoom), viewport.deviceScaleFactor * zoom);
  s = await settled(page, 'the zoomed interface', button[2] * zoom);
  const zoomed = await canvasNow(page);
  const zoomedButton = node(s, 'buttonSegment').rect;
  await sleep(500);
  await shot(`${outDir}/zoom-after.png`);
  console.log(`zoomed: canvas ${zoomed.width}x${zoomed.height} at ratio ${zoomed.ratio} (CSS ${zoomed.cssWidth}x${zoomed.cssHeight}), ` +
              `buttonSegment ${zoomedButton[2]}x${zoomedButton[3]} px, ${s.statics.ScreenDensity.pixelsPerCm} px per cm`);
  check(zoomed.cssWidth === zoomed.innerWidth && zoomed.cssHeight === zoomed.innerHeight,
        'after the zoom the canvas is not shown at the viewport\'s CSS size');
  check(Math.abs(zoomedButton[2] - button[2] * zoom) <= 2 && Math.abs(zoomedButton[3] - button[3] * zoom) <= 2,
        `after the zoom the button is ${zoomedButton[2]}x${zoomedButton[3]}, not ${zoom} x ${button[2]}x${button[3]}`);
  check(s.statics.ScreenDensity.pixelsPerCm === density.pixelsPerCm,
        `the zoom changed the ruler's density (${s.statics.ScreenDensity.pixelsPerCm} px per cm)`);
  await checkTicks(page, density.pixelsPerCm, zoomed.width, 'zoomed');

  // A tap reaches the zoomed button; the measuring mode's value is drawn at the zoomed size.
  await tapNodeNow(page, 'buttonSegment');
  s = await until(page, 'the segment mode to open', (st) => {
    const m = st.components.Mode2Controller;
    return m.panelXTo > 0 && !m.isStartAnim;
  });
  const valueFont = node(s, 'meterText').fontSize;
  console.log(`segment mode: its value drawn at ${valueFont} px`);
  check(valueFont === Math.max(12, Math.round(30 * viewport.deviceScaleFactor * zoom)),
        `the segment mode's value is drawn at ${valueFont} px after the zoom`);
} catch (e) {
  problems.push(e.message);
  for (const p of await browser.pages()) await p.screenshot({ path: `${outDir}/zoom-failure.png` }).catch(() => {});
} finally {
  await browser.close();
}
for (const p of problems) console.error(`zoom: ${p}`);
process.exit(problems.length ? 1 : 0);

// What the browser drivers share: Debian's Chromium at a phone's viewport (412x915 CSS pixels,
// device pixel ratio 2.625, touch, a mobile user agent), the app's state as the page reports it
// (window.rulerState: the dump of a headless run), and taps and drags on the app's nodes by
// touch, as a finger would.
import puppeteer from 'puppeteer-core';

export const viewport = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
export const ratio = viewport.deviceScaleFactor;
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--use-gl=swiftshader', '--no-first-run'],
  });
}

// A page at the phone's viewport (or `vp`) whose console errors, exceptions and failed
// requests land in `problems`; in the browser's default profile, or in `owner` when it is a
// browser context.
export async function phonePage(owner, problems, vp = viewport) {
  const page = await owner.newPage();
  const browser = owner.userAgent ? owner : owner.browser();
  await page.emulate({ viewport: vp, userAgent: (await browser.userAgent()).replace('Headless', '') + ' Mobile' });
  page.on('console', (m) => {
    console.log(`[page ${m.type()}] ${m.text()}`);
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  return page;
}

// Waits for the app's first frame; throws when the page reports a failed start.
export async function waitDrawn(page) {
  await page.waitForFunction(() => ['drawn', 'failed'].includes(document.body.dataset.rulerState), { timeout: 60000 });
  const state = await page.evaluate(() => document.body.dataset.rulerState);
  if (state !== 'drawn') throw new Error(`the app did not draw (state ${state})`);
}

export const state = (page) => page.evaluate(() => window.rulerState());

// The first node whose path ends with `suffix` (and is shown, when `shown`).
export function node(s, suffix, shown = true) {
  const found = s.nodes.find((n) => (n.path === suffix || n.path.endsWith('/' + suffix)) && (!shown || n.activeInHierarchy));
  if (!found) throw new Error(`no ${shown ? 'shown ' : ''}node ${suffix}`);
  return found;
}

// A node's centre in CSS pixels from the top left (the dump's rects are device pixels from the
// bottom left).
export function centre(s, n, screenHeight) {
  const [x, y, w, h] = n.rect;
  return { x: (x + w / 2) / ratio, y: (screenHeight - (y + h / 2)) / ratio };
}

export async function screenHeight(page) {
  return page.evaluate(() => document.getElementById('canvas').height);
}

export async function tapNode(page, suffix) {
  const s = await state(page);
  const at = centre(s, node(s, suffix), await screenHeight(page));
  await page.touchscreen.tap(at.x, at.y);
  return at;
}

// A one-finger drag in CSS pixels, in `steps` moves a frame or so apart.
export async function drag(page, from, to, steps = 12) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; ++i) {
    await sleep(20);
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
  }
  await sleep(50);
  await page.touchscreen.touchEnd();
}

// Polls the state until `ok(state)` holds; returns it, or throws saying `what` after `ms`.
export async function until(page, what, ok, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await state(page);
    if (ok(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(200);
  }
}

// One row of the canvas's pixels (device pixels), as [r, g, b, a] quadruples.
export async function canvasRows(page, y0, y1) {
  return page.evaluate((a, b) => {
    const c = document.getElementById('canvas');
    return Array.from(c.getContext('2d').getImageData(0, a, c.width, b - a).data);
  }, y0, y1);
}

// The canvas in grey levels once it stops changing (the entrance animations are over).
export async function settledFrame(page) {
  const grab = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const grey = new Uint8Array(d.length / 4);
    for (let i = 0; i < grey.length; ++i) grey[i] = (d[4 * i] * 3 + d[4 * i + 1] * 6 + d[4 * i + 2]) / 10;
    let s = '';
    for (let i = 0; i < grey.length; i += 0x8000) s += String.fromCharCode.apply(null, grey.subarray(i, i + 0x8000));
    return btoa(s);
  });
  let last = await grab();
  for (let tries = 0; tries < 20; ++tries) {
    await sleep(400);
    const now = await grab();
    if (now === last) return Buffer.from(now, 'base64');
    last = now;
  }
  throw new Error('the canvas kept changing for 8 s');
}

// The share of pixels whose grey level differs clearly between two settled frames.
export function changedShare(a, b) {
  if (a.length !== b.length) return 1;
  let changed = 0;
  for (let i = 0; i < a.length; ++i) if (Math.abs(a[i] - b[i]) > 48) ++changed;
  return changed / a.length;
}

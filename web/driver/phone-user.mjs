// What a phone user meets in the browser, driven by touch alone at 412x915 CSS pixels, pixel
// ratio 2.625 (no keyboard: a phone has none), each part in a fresh profile:
//   - the level on a phone that asks for the motion sensor (DeviceMotionEvent.requestPermission,
//     given here by the test, refusing to be asked outside a tap as such browsers do): the one
//     tap that opens the level asks, readings then move the bubbles; until a reading is known
//     to be missing the hint speaks of laying the phone flat, not of arrow keys;
//   - no readings at all (a desktop browser, a phone without the sensor), a page without the
//     motion API, and a refusal: the hint turns to the keys only then;
//   - the saved-results export: the CSV arrives as a download (CDP download events), the table
//     is on the browser's clipboard (permission granted through CDP), and the toast says so;
//     without clipboard permission the toast says the clipboard was not written;
//   - the settings page shows no privacy, terms or rating control: the shipped settings name
//     no such address, and a browser hides a control rather than open a made-up one;
//   - with no density known (the card closed unmatched), a later start shows no splash ad.
//   node phone-user.mjs URL OUTPUT_DIR
// Exits non-zero on any failure.
import fs from 'node:fs';
import path from 'node:path';
import { launch, viewport, sleep, node, centre, screenHeight, until } from './phone.mjs';

const [url, outDir] = process.argv.slice(2);
const problems = [];
const check = (ok, what) => { if (!ok) problems.push(what); return ok; };
const G = 9.80665;
const LAY_FLAT = 'Lay the phone flat on the surface';
const KEYS = 'No tilt sensor here: the arrow keys tilt, Space lays it flat';
// A known density, so no card calibration comes first (and the intro's test ad shows).
const appUrl = new URL(url);
appUrl.searchParams.append('arg', '--dpi');
appUrl.searchParams.append('arg', '252');

const browser = await launch();

const state = (page) => page.evaluate(() => window.rulerState());

async function tapNode(page, suffix, settle = 0) {
  const s = await state(page);
  const at = centre(s, node(s, suffix), await screenHeight(page));
  await page.touchscreen.tap(at.x, at.y);
  if (settle) await sleep(settle);
}

// A fresh profile on the app's first screen, past the intro and its test ad. `beforeLoad` runs
// in the page before any of its scripts.
async function openApp(beforeLoad, permissions, beforeLoadArg) {
  const context = await browser.createBrowserContext();
  if (permissions) await context.overridePermissions(new URL(url).origin, permissions);
  const page = await context.newPage();
  await page.emulate({ viewport, userAgent: (await browser.userAgent()).replace('Headless', '') + ' Mobile' });
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad, beforeLoadArg);
  await page.goto(appUrl.href, { waitUntil: 'load' });
  await page.waitForFunction(() => ['drawn', 'failed'].includes(document.body.dataset.rulerState), { timeout: 60000 });
  if (await page.evaluate(() => document.body.dataset.rulerState) !== 'drawn') throw new Error('the app did not draw');
  await until(page, 'the intro', (s) => s.components.AppOnboarding?.hasOnboardingInst);
  await sleep(2000);
  for (let i = 0; i < 3; ++i) {
    await page.touchscreen.tap(206, 833);
    await sleep(1200);
  }
  await until(page, 'the intro to end', (s) => !s.components.AppOnboarding.hasOnboardingInst);
  // The introduction's interstitial (a density is known, so the first-run grace is over).
  await until(page, 'the intro\'s test ad', (s) => s.ads.network.openAd, 20000);
  await page.touchscreen.tap(370, 41);
  await until(page, 'the ad to close', (s) => !s.ads.network.openAd);
  await sleep(500);
  return { page, context };
}

const hintText = async (page) => node(await state(page), 'levelHint').text;
const motion = (page, x, y, z) => page.evaluate((x, y, z) => window.dispatchEvent(new DeviceMotionEvent('devicemotion',
  { accelerationIncludingGravity: { x, y, z }, interval: 16 })), x, y, z);

// A phone that asks for the sensor: one tap opens the level and asks; readings follow. Two
// kinds of browser: one that takes the ask while the tap still counts as the user's doing
// (a quick tap: the ask comes from the frame that opened the level), and one that takes it only
// inside the handler of the tap's end (a finger held a moment on the button, as fingers are:
// the page knows by then that lifting it opens the level).
async function permissionOnTheOpeningTap() {
  const browsers = [
    { what: 'a quick tap', holdMs: 0, allows: 'activation' },
    { what: 'a held tap, asked in its end\'s handler', holdMs: 300, allows: 'handler' },
  ];
  for (const b of browsers) {
    const { page, context } = await openApp((allows) => {
      window.motionAsks = 0;
      window.motionGranted = 0;
      DeviceMotionEvent.requestPermission = () => {
        ++window.motionAsks;
        const ok = allows === 'handler' ? !!window.event && ['touchend', 'pointerup'].includes(window.event.type)
                                        : navigator.userActivation.isActive;
        // As such browsers do: outside the user's doing, refused.
        if (!ok) return Promise.reject(new DOMException('needs a tap', 'NotAllowedError'));
        ++window.motionGranted;
        return Promise.resolve('granted');
      };
    }, null, b.allows);
    const asks = () => page.evaluate(() => [window.motionAsks, window.motionGranted]);
    check((await asks())[0] === 0, `${b.what}: the sensor was asked for before the level opened`);
    const s0 = await state(page);
    const at = centre(s0, node(s0, 'buttonLevel'), await screenHeight(page));
    await page.touchscreen.touchStart(at.x, at.y);
    if (b.holdMs) await sleep(b.holdMs);
    await page.touchscreen.touchEnd();
    await until(page, 'the level to open', (s) => s.statics.MainController?.currentMode === 5);
    await sleep(300);
    const [asked, granted] = await asks();
    check(granted === 1, `${b.what}: the tap that opened the level was granted ${granted} times (asked ${asked}), want once`);
    check(await hintText(page) === LAY_FLAT, `${b.what}: while the sensor is awaited the hint reads "${await hintText(page)}"`);
    await motion(page, -G * 0.5, 0, G * Math.sqrt(3) / 2);
    const s = await until(page, 'a reading to reach the level', (st) => Math.abs(st.components.Mode5Controller.xtarget + 60) < 0.5, 5000)
      .catch((e) => { problems.push(`${b.what}: ${e.message}`); return null; });
    if (s) check(node(s, 'levelHint').text === LAY_FLAT, `${b.what}: with readings the hint is not the sensor's`);
    if (b.holdMs) await page.screenshot({ path: `${outDir}/phone-level-granted.png` });
    // More taps ask no more.
    await page.touchscreen.tap(206, 200);
    await sleep(500);
    check((await asks())[0] === asked, `${b.what}: a tap in the level asked again`);
    await context.close();
  }
}

// The hint turns to the keys only once a reading is known to be missing.
async function hintWhenNoReadingComes() {
  const cases = [
    { what: 'no readings', beforeLoad: null, atOnce: LAY_FLAT },
    { what: 'no motion API', beforeLoad: () => { delete window.DeviceMotionEvent; }, atOnce: KEYS },
    { what: 'a refusal', beforeLoad: () => { DeviceMotionEvent.requestPermission = () => Promise.resolve('denied'); }, atOnce: null },
  ];
  for (const c of cases) {
    const { page, context } = await openApp(c.beforeLoad);
    await tapNode(page, 'buttonLevel');
    await until(page, 'the level to open', (s) => s.statics.MainController?.currentMode === 5);
    if (c.atOnce) check(await hintText(page) === c.atOnce, `${c.what}: as the level opens the hint reads "${await hintText(page)}"`);
    await sleep(2500);
    check(await hintText(page) === KEYS, `${c.what}: after the wait the hint reads "${await hintText(page)}"`);
    await context.close();
  }
}

// The export downloads the CSV and copies the table; the toast says what happened.
async function exportAsDownload() {
  for (const withClipboard of [true, false]) {
    const { page, context } = await openApp(null, withClipboard ? ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write'] : []);
    const folder = fs.mkdtempSync(path.join(outDir, 'download-'));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true, browserContextId: context.id });
    const finished = new Promise((resolve) => {
      let name = '';
      cdp.on('Browser.downloadWillBegin', (e) => { name = e.suggestedFilename; });
      cdp.on('Browser.downloadProgress', (e) => { if (e.state === 'completed') resolve(name); });
    });
    await tapNode(page, 'buttonSavedResults', 1200);
    await tapNode(page, 'buttonExportResults');
    const name = await Promise.race([finished, sleep(10000).then(() => '')]);
    const today = new Date();
    const pad = (n) => String(n).padStart(2, '0');
    const want = `ruler-results-${today.getFullYear()}-${pad(today.getMonth() + 1)}-${pad(today.getDate())}.csv`;
    if (check(name === want, `the download is "${name}", want ${want}`)) {
      const text = fs.readFileSync(path.join(folder, name), 'utf8');
      check(text === 'id,name,kind,value,value2,unit\r\n', `the downloaded CSV reads ${JSON.stringify(text)}`);
    }
    const toast = withClipboard ? `Downloaded ${want} and copied to the clipboard`
                                : `Downloaded ${want}; the clipboard could not be written`;
    await until(page, `the toast "${toast}"`, (s) => s.toasts.some((t) => t.text === toast), 8000)
      .catch(async (e) => problems.push(`${e.message}; toasts: ${JSON.stringify((await state(page)).toasts)}`));
    if (withClipboard) {
      const clip = await page.evaluate(() => navigator.clipboard.readText()).catch((e) => `unreadable: ${e}`);
      check(clip === 'id\tname\tkind\tvalue\tvalue2\tunit\n', `the clipboard holds ${JSON.stringify(clip)}`);
      await page.screenshot({ path: `${outDir}/phone-export.png` });
    }
    await cdp.detach();
    await context.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// No privacy, terms or rating control leads to an address the settings do not name.
async function noControlWithoutAnAddress() {
  const { page, context } = await openApp();
  await tapNode(page, 'buttonSettings', 1500);
  const s = await state(page);
  check(!!s.nodes.find((n) => n.path.endsWith('/buttonLanguage') || n.path.endsWith('/currentLocaleValue')), 'the settings page did not open');
  for (const name of ['privacyLink', 'termsLink', 'buttonRateUs']) {
    const n = s.nodes.find((x) => x.path.endsWith('/' + name));
    check(n && !n.activeInHierarchy, `the settings page shows ${name} with no address set`);
  }
  await page.screenshot({ path: `${outDir}/phone-settings.png` });
  await context.close();
}

// The first-run grace: with no density known, no interstitial, neither after the intro nor on a
// later start's splash, until the ruler has been calibrated.
async function noAdBeforeCalibrating() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport, userAgent: (await browser.userAgent()).replace('Headless', '') + ' Mobile' });
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.rulerState === 'drawn', { timeout: 60000 });
  await until(page, 'the intro', (s) => s.components.AppOnboarding?.hasOnboardingInst, 60000);
  await sleep(2000);
  for (let i = 0; i < 3; ++i) {
    await page.touchscreen.tap(206, 833);
    await sleep(1200);
  }
  let s = await until(page, 'the card calibration', (st) => st.components.CardCalibrationPage?.isOpen);
  // Closed without matching the card: still no density.
  await tapNode(page, 'buttonCloseCard', 1000);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.rulerState === 'drawn', { timeout: 60000 });
  // Longer than the splash ad's own six-second chance; the test ad loads in about one.
  let opened = false;
  for (let i = 0; i < 20; ++i) {
    s = await state(page);
    opened ||= !!s.ads.network.openAd;
    await sleep(500);
  }
  check(!opened, 'a later start showed the splash ad though the ruler was never calibrated');
  check(s.statics.ScreenDensity.source === 'none', `the later start knows a density (${s.statics.ScreenDensity.source})`);
  check(s.ads.simpleSplash?.isDestroyed !== false, 'the splash ad still waits to be shown');
  await context.close();
}

try {
  await permissionOnTheOpeningTap();
  await hintWhenNoReadingComes();
  await exportAsDownload();
  await noControlWithoutAnAddress();
  await noAdBeforeCalibrating();
} catch (e) {
  problems.push(e.message);
} finally {
  await browser.close();
}
for (const p of problems) console.error(`phone-user: ${p}`);
if (!problems.length) console.log('phone-user: the level\'s sensor, the export, the hidden links: all checks passed');
process.exit(problems.length ? 1 : 0);

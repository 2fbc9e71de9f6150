// Drives the web app through a first run in Debian's headless Chromium at a phone's viewport
// (see phone.mjs), as a user would with a finger, and checks what the user would see:
// - the page draws its first frame at device pixels with no console error;
// - a first run shows the intro, then, with no interstitial before the ruler is calibrated,
//   (the browser knows no physical density) the card calibration; dragging the card's far edge by N CSS pixels lengthens the card by N times the
//   pixel ratio, and saving makes that the density the ruler uses;
// - the ruler's centimetre ticks, read from the canvas, then lie where that density puts them;
// - in the segment mode a touch drag moves the edge by the drag and shows the length the
//   geometry gives; the result saved from it is listed after a reload, with the calibration
//   kept and no intro;
// - with the network off, a reload still starts (the service worker's copy).
// Writes first-frame.png, calibration.png, ruler.png, segment.png, reloaded.png.
//   node smoke.mjs URL OUTPUT_DIR
// Prints the time from navigation to the first frame; exits non-zero on any failure.
import {
  canvasRows, centre, drag, launch, node, phonePage, ratio, screenHeight, sleep, state, tapNode, until, viewport,
  waitDrawn,
} from './phone.mjs';

const [url, outDir] = process.argv.slice(2);
const problems = [];
const check = (ok, what) => { if (!ok) problems.push(what); return ok; };
const CARD_LONG_INCHES = 85.6 / 25.4;

// The x of each centimetre tick of the top strip, in device pixels: the ticks hang from the
// screen's top edge, and the centimetre ones are the longest.
async function centimetreTicks(page) {
  const width = Math.round(viewport.width * ratio);
  const depth = 160;
  const px = await canvasRows(page, 0, depth);
  const dark = (x, y) => {
    const i = (y * width + x) * 4;
    return px[i] + px[i + 1] + px[i + 2] < 3 * 110;
  };
  const length = [];
  for (let x = 0; x < width; ++x) {
    let y = 0;
    while (y < depth && dark(x, y)) ++y;
    length.push(y);
  }
  const longest = Math.max(...length);
  const ticks = [];
  for (let x = 0; x < width; ++x) {
    if (length[x] < 0.9 * longest) continue;
    let end = x;
    while (end + 1 < width && length[end + 1] >= 0.9 * longest) ++end;
    ticks.push((x + end) / 2);
    x = end;
  }
  return ticks;
}

const browser = await launch();
try {
  const page = await phonePage(browser, problems);
  const height = Math.round(viewport.height * ratio);
  const start = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await waitDrawn(page);
  console.log(`first frame: ${Date.now() - start} ms after navigation, ` +
              `${Math.round(await page.evaluate(() => window.rulerFirstFrameMs))} ms by the page's clock`);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height };
  });
  console.log(`canvas: ${canvas.width}x${canvas.height} device pixels at ${canvas.cssWidth}x${canvas.cssHeight} CSS pixels`);
  check(canvas.width === Math.round(412 * ratio) && canvas.height === height && canvas.cssWidth === 412 &&
        canvas.cssHeight === 915, 'the canvas is not the viewport at device pixels');

  // The intro's three pages, then the start-up test ad, closed with its control.
  let s = await until(page, 'the intro', (st) => st.components.AppOnboarding?.hasOnboardingInst);
  await sleep(2000);  // the splash and the intro's entrance
  await page.screenshot({ path: `${outDir}/first-frame.png` });
  for (let i = 0; i < 3; ++i) {
    await page.touchscreen.tap(206, 833);
    await sleep(1200);
  }
  s = await until(page, 'the intro to end', (st) => !st.components.AppOnboarding.hasOnboardingInst);
  // The first-run grace: no interstitial before the ruler has been calibrated once, though the
  // test ad has loaded by now (the intro asks for it, ignoring the ad timer, as it ends).
  s = await until(page, 'the repeatable ad to load', (st) => st.ads.simpleRepeatable?.ad?.isLoaded, 20000);
  await sleep(3000);
  s = await state(page);
  check(!s.ads.network.openAd, 'an interstitial opened on a first run before the ruler was calibrated');

  // No density is known: the card calibration is open, from the platform's first guess.
  check(s.statics.ScreenDensity.source === 'none', `a first run knows a density (${s.statics.ScreenDensity.source})`);
  if (!check(s.components.CardCalibrationPage?.isOpen, 'a first run does not lead to the card calibration'))
    throw new Error('no calibration to go on with');
  await sleep(500);
  await page.screenshot({ path: `${outDir}/calibration.png` });
  const card = s.components.CardCalibrationPage;
  const grip = centre(s, node(s, 'cardEdge/grip'), height);
  // Longer by 30 CSS pixels: down the screen when the card stands upright, else to the right.
  const by = 30;
  const to = card.isUpright ? { x: grip.x, y: grip.y + by } : { x: grip.x + by, y: grip.y };
  await drag(page, grip, to);
  s = await state(page);
  const dragged = s.components.CardCalibrationPage.longSide;
  console.log(`card: long side ${card.longSide.toFixed(2)} px, dragged ${by} CSS px, now ${dragged.toFixed(2)} px`);
  check(Math.abs(dragged - (card.longSide + by * ratio)) <= 1.5,
        `the card's long side moved ${dragged - card.longSide} px for a ${by * ratio} px drag`);
  await tapNode(page, 'buttonSaveCard');
  s = await until(page, 'the card page to close', (st) => !st.components.CardCalibrationPage.isOpen);
  const density = s.statics.ScreenDensity;
  const expectedDpi = dragged / CARD_LONG_INCHES;
  console.log(`saved: ${density.xdpi} dpi (${density.source}), ${density.pixelsPerCm} px per cm; the card says ${expectedDpi.toFixed(3)} dpi`);
  check(density.source === 'typed', `the card did not give the ruler its density (${density.source})`);
  check(Math.abs(density.xdpi - expectedDpi) < 0.01 && Math.abs(density.pixelsPerCm - expectedDpi / 2.54) < 0.01,
        `the ruler uses ${density.xdpi} dpi, the card gave ${expectedDpi}`);

  // The ruler's centimetre ticks from the screen's left edge, where 0 lies: tick k at k cm.
  await sleep(800);
  await page.screenshot({ path: `${outDir}/ruler.png` });
  const perCm = density.pixelsPerCm;
  const ticks = await centimetreTicks(page);
  const worst = Math.max(...ticks.map((x) => Math.abs(x - Math.round(x / perCm) * perCm)));
  const cms = ticks.map((x) => Math.round(x / perCm));
  console.log(`centimetre ticks at ${ticks.map((x) => x.toFixed(1)).join(', ')} px; ` +
              `worst ${worst.toFixed(2)} px from k x ${perCm.toFixed(3)}`);
  check(ticks.length >= Math.floor((canvas.width - 1) / perCm) && cms.every((k, i) => k === cms[0] + i) && worst <= 1.0,
        `the centimetre ticks do not lie every ${perCm} px: ${ticks.join(', ')}`);

  // Segment mode: a finger drags the edge; the length follows the geometry.
  await tapNode(page, 'buttonSegment');
  s = await until(page, 'the segment mode to open', (st) => {
    const m = st.components.Mode2Controller;
    return m.panelXTo > 0 && !m.isStartAnim;
  });
  await sleep(600);
  const edge = s.components.Mode2Controller.panelXTo;
  const step = -50;  // CSS pixels: shorter
  await drag(page, { x: 200, y: 460 }, { x: 200 + step, y: 460 });
  s = await state(page);
  const seg = s.components.Mode2Controller;
  const lengthCm = seg.panelXTo / perCm;
  console.log(`segment: edge ${edge.toFixed(2)} -> ${seg.panelXTo.toFixed(2)} px for a ${step * ratio} px drag, ` +
              `shows "${seg.currentValueString}" (${lengthCm.toFixed(4)} cm)`);
  check(Math.abs(seg.panelXTo - (edge + step * ratio)) <= 1.5, `the edge moved ${seg.panelXTo - edge} px`);
  check(seg.currentValueString === lengthCm.toFixed(2), `the segment shows ${seg.currentValueString}, the geometry ${lengthCm}`);
  await page.screenshot({ path: `${outDir}/segment.png` });

  // Saved with a name typed on the keyboard, then listed after a reload.
  await tapNode(page, 'mode2TrAdapt/buttonSave');
  s = await until(page, 'the save window', (st) => st.nodes.some((n) => n.path.endsWith('inputField_Name') && n.activeInHierarchy));
  await tapNode(page, 'inputField_Name');
  await sleep(300);
  await page.keyboard.type('Desk');
  await sleep(300);
  await tapNode(page, 'buttonSaveResult');
  s = await until(page, 'the save to be confirmed', (st) => st.toasts.some((t) => t.text.includes('Desk')));
  console.log(`saved: "${s.toasts.at(-1).text}"`);
  check(!s.statics.MainController.savewindowIsOpen, 'the save window stays open after its save');

  await page.reload({ waitUntil: 'load' });
  await waitDrawn(page);
  console.log(`first frame of a returning start: ${Math.round(await page.evaluate(() => window.rulerFirstFrameMs))} ms by the page's clock`);
  s = await until(page, 'the start to settle', (st) => st.components.AppOnboarding?.checkAndCreateCalls > 0);
  await sleep(3000);
  s = await state(page);
  await page.screenshot({ path: `${outDir}/reloaded.png` });
  check(!s.components.AppOnboarding.hasOnboardingInst, 'after a reload the intro shows again: the store did not persist');
  check(!s.components.CardCalibrationPage.isOpen, 'after a reload the card calibration opens again');
  check(s.statics.ScreenDensity.source === 'typed' && Math.abs(s.statics.ScreenDensity.xdpi - density.xdpi) < 1e-3,
        'after a reload the density from the card is gone');
  // A returning start may bring the test ad and the rating question: both are closed.
  for (let quiet = 0; quiet < 10; ++quiet) {
    s = await state(page);
    if (s.ads.network.openAd) await page.touchscreen.tap(370, 41);
    else if (s.components.Rate?.hasDialog) await tapNode(page, 'buttonCloseRate');
    else { await sleep(300); continue; }
    quiet = 0;
    await sleep(800);
  }
  await tapNode(page, 'buttonSavedResults');
  s = await until(page, 'the saved results', (st) => st.components.SavedResultsPageScript?.resultCount >= 0 &&
                  st.nodes.some((n) => n.path.endsWith('buttonCloseSavedResults') && n.activeInHierarchy));
  await sleep(800);
  s = await state(page);
  const names = s.nodes.filter((n) => n.activeInHierarchy && n.text === 'Desk');
  console.log(`after the reload: ${s.components.SavedResultsPageScript.resultCount} saved result(s), "Desk" shown ${names.length} time(s)`);
  check(s.components.SavedResultsPageScript.resultCount === 1 && names.length === 1, 'the saved result did not survive the reload');
  await page.screenshot({ path: `${outDir}/saved-results.png` });

  // The service worker keeps a copy: with the network gone, the page still loads and draws.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  // The network goes for the page and for the worker, which fetches on its own.
  const worker = await browser.waitForTarget((t) => t.type() === 'service_worker', { timeout: 10000 });
  const workerSession = await worker.createCDPSession();
  const offline = (on) => workerSession.send('Network.emulateNetworkConditions',
                                             { offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await workerSession.send('Network.enable');
  await offline(true);
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await waitDrawn(page);
  s = await until(page, 'the offline start', (st) => st.components.AppOnboarding?.checkAndCreateCalls > 0);
  check(s.statics.ScreenDensity.source === 'typed', 'offline, the app lost its calibration');
  console.log('offline: the app loaded from the offline copy and drew');
  await page.setOfflineMode(false);
  await offline(false);
} catch (e) {
  problems.push(e.message);
  for (const p of await browser.pages()) await p.screenshot({ path: `${outDir}/failure.png` }).catch(() => {});
} finally {
  await browser.close();
}
for (const p of problems) console.error(`smoke: ${p}`);
process.exit(problems.length ? 1 : 0);

// The pages a first run shows, laid out on a small phone held upright (360x640 CSS pixels at
// pixel ratio 3) and a phone on its side (844x390 at 3), each in a fresh browser profile:
// - the intro: its picture, texts, dots and forward control on the screen, none over another;
// - the card calibration it leads to: the card at its believed size, no number of the strips
//   shown under it or under the page's controls, the controls clear of each other;
// - the settings page after the card is saved.
// Writes layout-<W>x<H>-intro1.png, -intro3.png, -card.png and -settings.png.
//   node layout.mjs URL OUTPUT_DIR
// Exits non-zero on any failure.
import { launch, phonePage, sleep, state, until, waitDrawn } from './phone.mjs';

const [url, outDir] = process.argv.slice(2);
const problems = [];
const check = (ok, what) => { if (!ok) problems.push(what); return ok; };
const CARD_LONG_INCHES = 85.6 / 25.4;

const viewports = [
  { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
];

const shown = (s, suffix) => s.nodes.find((n) => (n.path === suffix || n.path.endsWith('/' + suffix)) && n.activeInHierarchy);
const overlap = (a, b) => a[0] + a[2] > b[0] + 0.5 && b[0] + b[2] > a[0] + 0.5 && a[1] + a[3] > b[1] + 0.5 && b[1] + b[3] > a[1] + 0.5;
const onScreen = (r, w, h) => r[0] >= -0.5 && r[1] >= -0.5 && r[0] + r[2] <= w + 0.5 && r[1] + r[3] <= h + 0.5;

// Taps a shown node's centre (the dump's rects are device pixels from the bottom left).
async function tap(page, s, vp, suffix) {
  const n = shown(s, suffix);
  if (!n) throw new Error(`no shown node ${suffix}`);
  const [x, y, w, h] = n.rect;
  await page.touchscreen.tap((x + w / 2) / vp.deviceScaleFactor, vp.height - (y + h / 2) / vp.deviceScaleFactor);
}

// Each of `paths` shown, on the screen, and over none of the others.
function expectApart(s, paths, where, w, h) {
  const boxes = [];
  for (const [path, field] of paths) {
    const n = shown(s, path);
    if (!check(n, `${where}: ${path} is not shown`)) continue;
    const r = n[field] ?? n.rect;
    check(onScreen(r, w, h), `${where}: ${path} leaves the screen (${r.map(Math.round)})`);
    boxes.push([path, r]);
  }
  for (let i = 0; i < boxes.length; ++i)
    for (let j = i + 1; j < boxes.length; ++j)
      check(!overlap(boxes[i][1], boxes[j][1]), `${where}: ${boxes[i][0]} overlaps ${boxes[j][0]}`);
}

async function firstRun(vp) {
  const tag = `layout-${vp.width}x${vp.height}`;
  const w = Math.round(vp.width * vp.deviceScaleFactor), h = Math.round(vp.height * vp.deviceScaleFactor);
  const browser = await launch();  // a fresh profile: a first run
  try {
    await pages(await phonePage(browser, problems, vp), vp, tag, w, h);
  } finally {
    await browser.close();
  }
}

async function pages(page, vp, tag, w, h) {
  await page.goto(url, { waitUntil: 'load' });
  await waitDrawn(page);
  let s = await until(page, 'the intro', (st) => st.components.AppOnboarding?.hasOnboardingInst, 60000);
  await sleep(2500);  // the splash and the intro's entrance
  await page.screenshot({ path: `${outDir}/${tag}-intro1.png` });
  s = await state(page);
  const intro = 'Onboarding/frames/frame';
  expectApart(s, [[`${intro}0/picture`, 'rect'], [`${intro}0/title`, 'textRect'], [`${intro}0/text`, 'textRect'],
                  ['Onboarding/dots', 'rect'], ['Onboarding/acceptButton', 'rect']], `${tag} intro page 1`, w, h);
  await tap(page, s, vp, 'Onboarding/acceptButton');
  await sleep(1500);
  await tap(page, await state(page), vp, 'Onboarding/continueButton');
  await sleep(1500);
  await page.screenshot({ path: `${outDir}/${tag}-intro3.png` });
  s = await state(page);
  expectApart(s, [[`${intro}2/picture`, 'rect'], [`${intro}2/title`, 'textRect'], [`${intro}2/text`, 'textRect'],
                  ['Onboarding/dots', 'rect'], ['Onboarding/continueButton', 'rect'], ['Onboarding/buttonClose', 'rect']],
              `${tag} intro page 3`, w, h);
  await tap(page, s, vp, 'Onboarding/continueButton');
  // No interstitial before the ruler is calibrated: the card calibration follows the intro.
  s = await until(page, 'the card calibration', (st) => !st.ads.network.openAd && st.components.CardCalibrationPage?.isOpen,
                  20000);
  await sleep(800);
  await page.screenshot({ path: `${outDir}/${tag}-card.png` });
  s = await state(page);
  const card = s.components.CardCalibrationPage;
  const believed = CARD_LONG_INCHES * s.statics.RulerCanvas.dpi * s.statics.RulerCanvas.correction;
  check(Math.abs(card.longSide - believed) < 1, `${tag}: the card is ${card.longSide} px long, the ruler believes ${believed}`);
  const page_ = 'CardCalibrationPage/';
  const controls = [[`${page_}cardTop/buttonCloseCard`, 'rect'], [`${page_}cardTop/buttonSaveCard`, 'rect'],
                    [`${page_}cardBottom/inputField_KnownLength`, 'rect'], [`${page_}cardOutline/cardEdge/grip`, 'rect'],
                    [`${page_}cardOutline/cardFactor`, 'textRect'], [`${page_}cardOutline/cardHint`, 'textRect'],
                    [`${page_}cardTop/title`, 'textRect']];
  expectApart(s, controls, `${tag} card page`, w, h);
  const numbers = s.nodes.filter((n) => /^RulerView\/numbers(Top|Bottom)DarkParent\/Number/.test(n.path) &&
                                        n.activeInHierarchy && n.textRect);
  const outline = shown(s, `${page_}cardOutline`).rect;
  for (const n of numbers) {
    check(!overlap(n.textRect, outline), `${tag}: the card lies on the strip's number ${n.text}`);
    for (const [path, field] of controls) {
      const c = shown(s, path);
      if (c) check(!overlap(n.textRect, c[field] ?? c.rect), `${tag}: ${path} lies on the strip's number ${n.text}`);
    }
  }
  console.log(`${tag}: card ${card.isUpright ? 'upright' : 'across'}, ${card.longSide.toFixed(1)} px long, ` +
              `numbers ${card.numbersHidden ? 'hidden' : 'shown'} (${numbers.length})`);
  await tap(page, s, vp, `${page_}cardTop/buttonSaveCard`);
  s = await until(page, 'the card page to close', (st) => !st.components.CardCalibrationPage.isOpen);
  check(s.nodes.some((n) => /^RulerView\/numbersTopDarkParent\/Number/.test(n.path) && n.activeInHierarchy),
        `${tag}: the strips' numbers did not come back after the card`);
  await sleep(800);
  await tap(page, s, vp, 'buttonSettings');
  s = await until(page, 'the settings page', (st) => shown(st, 'SettingsPage'));
  await sleep(3500);  // the card's confirmation toast gone
  await page.screenshot({ path: `${outDir}/${tag}-settings.png` });
}

for (const vp of viewports) {
  try {
    await firstRun(vp);
  } catch (e) {
    problems.push(`${vp.width}x${vp.height} failed: ${e.stack || e}`);
  }
}
if (problems.length) {
  console.error(problems.join('\n'));
  process.exit(1);
}

// Drives the page's mirrors of the drawn controls (web/a11y.js) in Debian's headless Chromium at
// a phone's viewport (see phone.mjs), as a screen reader and a keyboard meet them:
//   - over the start-up test ad only its close control is offered, and it closes the ad;
//   - the accessibility tree lists the first screen's buttons by their shown captions or their
//     icons' meanings, and the unit switch as a radio group with the chosen unit checked; each
//     mirror lies over its drawn control;
//   - Tab and Shift+Tab move over the mirrors in order, and Enter on the segment's mirror opens
//     the segment mode (the keys as a desktop browser sends them); Space on the close mirror
//     leaves it; a screen reader's action (a click on a mirror) chooses inches;
//   - the save window's name field has a text box mirror; Enter on it opens the drawn field
//     and the keyboard's typing fills it, through the page's editor named as the field; with
//     the window closed the editor is out of the page;
//   - after a touch drag in the segment mode the live region says the shown length with its
//     unit once, when the drag has ended, not at every frame; the unchanged controls are not
//     sent again during the drag;
//   - a toast (the calibration reset) is said in the live region;
//   - <html lang dir> follow the app's language: stepped to Arabic in the settings, "ar" and
//     right to left, and the mirrors' names follow.
// Writes the tree to a11y-tree.txt and a11y-home.png.
//   node a11y.mjs URL OUTPUT_DIR
// Exits non-zero on any failure.
import { writeFileSync } from 'node:fs';
import { centre, drag, launch, node, phonePage, screenHeight, sleep, state, until } from './phone.mjs';

const [url, outDir] = process.argv.slice(2);
const problems = [];
const check = (ok, what) => { if (!ok) problems.push(what); return ok; };
const appUrl = new URL(url);
appUrl.searchParams.append('arg', '--dpi');
appUrl.searchParams.append('arg', '252');

// The full tree (puppeteer's "interesting" one leaves out a radio group, which screen readers
// do say), without the layout-only nodes and the text runs inside named ones.
const snapshot = async (page) => prune(await page.accessibility.snapshot({ interestingOnly: false }));
function prune(n) {
  const children = (n.children ?? []).flatMap((c) => {
    const p = prune(c);
    const plain = ['generic', 'none', 'InlineTextBox', 'StaticText', 'LineBreak'].includes(c.role);
    return plain ? (p.children ?? []) : [p];
  });
  return { ...n, children };
}

// The tree as indented lines: role "name" and the states a screen reader says.
function treeText(n, depth = 0, out = []) {
  if (!n) return out;
  const states = ['checked', 'focused', 'disabled'].filter((k) => n[k]).map((k) => `${k}=${n[k]}`);
  out.push(`${'  '.repeat(depth)}${n.role} "${n.name ?? ''}"${states.length ? ' ' + states.join(' ') : ''}`);
  for (const c of n.children ?? []) treeText(c, depth + 1, out);
  return out;
}
function findAll(n, ok, out = []) {
  if (!n) return out;
  if (ok(n)) out.push(n);
  for (const c of n.children ?? []) findAll(c, ok, out);
  return out;
}

const mirror = (page, id) => page.$(`[data-ruler-control="${id}"]`);
const announced = (page) => page.evaluate(() => window.rulerA11y.announced.slice());
const focusedName = (page) => page.evaluate(() => document.activeElement?.textContent ?? '');

// Closes whatever test ad or rating question stands in front of the app.
async function clearOverlays(page) {
  for (let quiet = 0; quiet < 6; ++quiet) {
    const s = await state(page);
    if (s.ads.network.openAd) await page.touchscreen.tap(370, 41);
    else if (s.components.Rate?.hasDialog) await page.touchscreen.tap(...Object.values(centre(s, node(s, 'buttonCloseRate'), await screenHeight(page))));
    else { await sleep(250); continue; }
    quiet = 0;
    await sleep(900);
  }
}

const browser = await launch();
try {
  const page = await phonePage(browser, problems);
  await page.goto(appUrl.href, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.rulerState === 'drawn', { timeout: 60000 });
  await sleep(2500);
  for (let i = 0; i < 3; ++i) { await page.touchscreen.tap(206, 833); await sleep(1200); }
  // The start-up test ad covers the app: only its close control is offered, and a screen
  // reader's action on it closes the ad.
  let s = await until(page, 'the start-up ad', (st) => st.ads.network.openAd, 20000);
  await sleep(600);
  const adButtons = findAll(await snapshot(page), (n) => n.role === 'button').map((n) => n.name);
  check(JSON.stringify(adButtons) === '["Close"]', `over the test ad the tree offers ${JSON.stringify(adButtons)}, want only "Close"`);
  await (await mirror(page, node(s, 'adCloseButton').path)).evaluate((el) => el.click());
  await until(page, 'the ad to close', (st) => !st.ads.network.openAd);
  await clearOverlays(page);
  s = await until(page, 'the first screen', (st) => st.statics.MainController.currentMode === 1 &&
                      node(st, 'buttonSegment', false).activeInHierarchy);
  await sleep(800);

  // The first screen's controls, named as they are drawn.
  const tree = await snapshot(page);
  const lines = treeText(tree);
  writeFileSync(`${outDir}/a11y-tree.txt`, lines.join('\n') + '\n');
  await page.screenshot({ path: `${outDir}/a11y-home.png` });
  console.log(`accessibility tree (${lines.length} nodes):\n${lines.join('\n')}`);
  const buttons = findAll(tree, (n) => n.role === 'button').map((n) => n.name);
  for (const name of ['Segment', 'Two edges', 'Two axes', 'Level', 'Calibrate', 'Settings', 'Saved results'])
    check(buttons.includes(name), `no button "${name}" in the tree (buttons: ${buttons.join(', ')})`);
  const group = findAll(tree, (n) => n.role === 'radiogroup')[0];
  const radios = findAll(group, (n) => n.role === 'radio');
  check(group?.name === 'Unit' && radios.length === 2, `the unit switch is not a radio group "Unit" of two: ${JSON.stringify(group)}`);
  check(radios.find((r) => r.name === 'cm')?.checked === true && !radios.find((r) => r.name === 'in')?.checked,
        'the unit group does not say centimetres are chosen');
  check(await page.evaluate(() => document.getElementById('canvas').getAttribute('role')) === 'img', 'the canvas has no role');

  // Each mirror over its drawn control (CSS pixels from the top left).
  const height = await screenHeight(page);
  for (const suffix of ['buttonSegment', 'buttonSettings', 'unitSwitch/buttonInch']) {
    const n = node(s, suffix);
    const box = await (await mirror(page, n.path)).boundingBox();
    const want = centre(s, n, height);
    check(Math.abs(box.x + box.width / 2 - want.x) < 1 && Math.abs(box.y + box.height / 2 - want.y) < 1 &&
          Math.abs(box.width - n.rect[2] / 2.625) < 1, `the mirror of ${suffix} is at ${JSON.stringify(box)}, its control at ${JSON.stringify(want)}`);
  }

  // A screen reader's action on a radio: inches are chosen, and the group says so.
  await (await mirror(page, node(s, 'unitSwitch/buttonInch').path)).evaluate((el) => el.click());
  s = await until(page, 'inches to be chosen', (st) => st.statics.RulerCanvas.isInch);
  await sleep(300);
  check(await (await mirror(page, node(s, 'unitSwitch/buttonInch').path)).evaluate((el) => el.getAttribute('aria-checked')) === 'true',
        'after choosing inches the inch radio is not checked');
  await (await mirror(page, node(s, 'unitSwitch/buttonCm').path)).evaluate((el) => el.click());
  await until(page, 'centimetres again', (st) => !(st.statics.RulerCanvas.isInch));

  // The keyboard: Tab to the segment's mirror, Shift+Tab back and forth, Enter opens it.
  await page.evaluate(() => document.activeElement?.blur());
  const order = [];
  for (let i = 0; i < 20 && (order.at(-1) !== 'Segment'); ++i) {
    await page.keyboard.press('Tab');
    order.push(await focusedName(page));
  }
  check(order.at(-1) === 'Segment', `Tab never reached the segment's mirror: ${order.join(' > ')}`);
  await page.keyboard.press('Tab');
  const after = await focusedName(page);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  check(after !== 'Segment' && await focusedName(page) === 'Segment', `Shift+Tab from "${after}" did not come back to Segment`);
  await page.keyboard.press('Enter');
  s = await until(page, 'Enter to open the segment mode', (st) => st.statics.MainController.currentMode === 2);
  await clearOverlays(page);
  s = await until(page, 'the segment mode to settle', (st) => st.components.Mode2Controller.panelXTo > 0 && !st.components.Mode2Controller.isStartAnim);
  await sleep(1500);

  // A drag: its length is said once, after it ends.
  const before = (await announced(page)).length;
  const updates = () => page.evaluate(() => window.rulerA11y.updates);
  const updatesBefore = await updates();
  await drag(page, { x: 200, y: 460 }, { x: 150, y: 460 }, 20);
  const during = (await announced(page)).length;
  // The drag redraws every frame, but no control changed: the mirrors are not sent again.
  check(await updates() === updatesBefore, `the controls were sent ${await updates() - updatesBefore} times during a drag`);
  await sleep(1500);
  s = await state(page);
  const said = (await announced(page)).slice(before);
  const shown = `${s.components.Mode2Controller.currentValueString} cm`;
  console.log(`said after the drag: ${JSON.stringify(said)}`);
  check(during === before, 'the live region spoke during the drag');
  check(said.length === 1 && said[0] === shown, `after the drag the live region said ${JSON.stringify(said)}, want once "${shown}"`);
  check(await page.evaluate(() => document.getElementById('a11y-live').textContent) === shown, 'the live region does not hold the length');

  // The save window's name field has a text box mirror (until the page's own text input takes
  // it over): Enter on it opens the drawn field, and the typing reaches it.
  await (await mirror(page, node(s, 'mode2TrAdapt/buttonSave').path)).evaluate((el) => el.click());
  s = await until(page, 'the save window', (st) => st.nodes.some((n) => n.path.endsWith('inputField_Name') && n.activeInHierarchy));
  await sleep(800);
  const fieldId = node(s, 'inputField_Name').path;
  const field = await page.$(`[data-ruler-control="${fieldId}"]`);
  check(field && await field.evaluate((el) => el.getAttribute('role')) === 'textbox', 'the name field has no text box mirror');
  if (field) {
    await field.focus();
    await page.keyboard.press('Enter');
    await sleep(400);
    await page.keyboard.type('Desk');
    s = await until(page, 'the typed name', (st) => [].concat(st.components.TextField ?? []).some((f) => f.text === 'Desk' && f.isFocused), 5000)
      .catch((e) => { problems.push(`Enter on the name field's mirror and typing did not fill it: ${e.message}`); return s; });
    // What is typed goes to the page's editor, which a screen reader names as the field.
    const named = await page.evaluate((mirrorEl) => ({
      editor: document.activeElement?.classList.contains('ruler-editor') ? document.activeElement.getAttribute('aria-label') : null,
      field: mirrorEl.getAttribute('aria-label'),
    }), field);
    check(named.editor === named.field, `the editor being typed in is named ${JSON.stringify(named.editor)}, not as its field ${JSON.stringify(named.field)}`);
  }
  s = await state(page);
  await (await mirror(page, node(s, 'buttonCloseSaveWindow').path)).evaluate((el) => el.click());
  await until(page, 'the save window to close', (st) => !st.statics.MainController.savewindowIsOpen);
  await sleep(600);
  s = await state(page);
  check(await page.evaluate(() => document.querySelectorAll('.ruler-editor:not([hidden])').length) === 0,
        'the editor stays in the page with no field open (a stray text box for screen readers)');

  // Space on the close mirror leaves the mode.
  const closeId = node(s, 'mode2TrAdapt/buttonClose').path;
  await (await mirror(page, closeId)).focus();
  await page.keyboard.press('Space');
  await until(page, 'Space to close the segment mode', (st) => st.statics.MainController.currentMode === 1);
  await clearOverlays(page);

  // A toast is said: the calibration mode's reset.
  await sleep(800);
  s = await state(page);
  await (await mirror(page, node(s, 'buttonCalibration').path)).evaluate((el) => el.click());
  await until(page, 'the calibration mode', (st) => st.statics.MainController.currentMode === 0);
  await clearOverlays(page);
  await sleep(1200);
  s = await state(page);
  const toastsBefore = s.toasts.length;
  await (await mirror(page, node(s, 'buttonResetCorrection').path)).evaluate((el) => el.click());
  s = await until(page, 'the reset toast', (st) => st.toasts.length > toastsBefore);
  await sleep(300);
  const toast = s.toasts.at(-1).text;
  check((await announced(page)).includes(toast), `the toast "${toast}" was not said`);
  check(await page.evaluate(() => document.getElementById('a11y-live').getAttribute('aria-live')) === 'polite', 'the live region is not polite');
  await page.keyboard.press('Escape');
  await until(page, 'the calibration mode to close', (st) => st.statics.MainController.currentMode === 1);
  await clearOverlays(page);

  // Language: stepped to Arabic in the settings; lang and dir follow, and so do the names.
  const lang = () => page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]);
  check(JSON.stringify(await lang()) === '["en","ltr"]', `the page starts as ${await lang()}, want en ltr`);
  await sleep(600);
  s = await state(page);
  await (await mirror(page, node(s, 'buttonSettings').path)).evaluate((el) => el.click());
  s = await until(page, 'the settings page', (st) => st.nodes.some((n) => n.path.endsWith('/buttonNextLanguage') && n.activeInHierarchy));
  await sleep(800);
  const nextId = node(s, 'buttonNextLanguage').path;
  const englishName = await (await mirror(page, nextId)).evaluate((el) => el.textContent);
  for (let i = 0; i < 14 && (await lang())[0] !== 'ar'; ++i) {
    await (await mirror(page, nextId)).evaluate((el) => el.click());
    await sleep(700);
    if (i === 0) check(JSON.stringify(await lang()) === '["de","ltr"]', `one language on, the page is ${await lang()}`);
  }
  check(JSON.stringify(await lang()) === '["ar","rtl"]', `in Arabic the page is ${await lang()}`);
  await sleep(500);
  const arabicName = await (await mirror(page, nextId)).evaluate((el) => el.textContent);
  check(arabicName !== englishName && /[\u0600-\u06ff]/.test(arabicName), `in Arabic the language card's mirror is "${arabicName}"`);
  const arTree = treeText(await snapshot(page));
  writeFileSync(`${outDir}/a11y-tree.txt`, `${lines.join('\n')}\n\n# the settings page in Arabic\n${arTree.join('\n')}\n`);
} catch (e) {
  problems.push(e.stack || e.message);
} finally {
  await browser.close();
}
for (const p of problems) console.error(`a11y: ${p}`);
if (!problems.length) console.log('a11y: mirrors, keyboard, live region and language: all checks passed');
process.exit(problems.length ? 1 : 0);

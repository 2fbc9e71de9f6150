// Drives the text fields as a phone's soft keyboard does, in Debian's headless Chromium at a
// phone's viewport (see phone.mjs): touch only, and no keyboard at all. A tap on a field must
// focus the page's editor inside the tap's own handler (else a phone raises no keyboard), with
// the keyboard the field wants; text then comes in through the editor as a soft keyboard gives
// it (CDP Input.insertText and Input.imeSetComposition into the focused element, an Enter key
// event from the keyboard's Enter):
//   - a first run with no density known: the card calibration closed, the density page's
//     field takes a typed density (decimal keyboard, no correction), which the ruler then uses;
//     a touch that only ends on the field leaves no editor (and no keyboard) behind;
//   - the save window opens with its name selected: a typed name is saved by the keyboard's
//     Enter, which closes the window and the keyboard; the next name typed replaces the last;
//   - a Japanese composition shows in the field while composing and lands there when committed;
//   - the saved names are listed;
//   - the rating dialog's feedback box takes lines through a textarea;
//   - with the keyboard up (the visual viewport shortened), the canvas moves the field above it.
// Writes keys-density.png, keys-composing.png and keys-listed.png.
//   node keys.mjs URL OUTPUT_DIR
// Exits non-zero on any failure.
import { centre, drag, launch, node, phonePage, screenHeight, sleep, state, tapNode, until, waitDrawn } from './phone.mjs';

const [url, outDir] = process.argv.slice(2);
const problems = [];
const check = (ok, what) => { if (!ok) problems.push(what); return ok; };

// Before the page's scripts: each focus() records the event being handled when it was called
// (a phone raises its keyboard only for a focus inside a tap's handler), and the visual
// viewport can be shortened as a keyboard shortens it.
function instrument() {
  window.rulerFocusLog = [];
  const focus = HTMLElement.prototype.focus;
  HTMLElement.prototype.focus = function (...args) {
    window.rulerFocusLog.push({ tag: this.tagName, during: window.event ? window.event.type : null });
    return focus.apply(this, args);
  };
  const real = window.visualViewport;
  const fake = new EventTarget();
  let keyboard = 0;
  for (const key of ['width', 'offsetLeft', 'offsetTop', 'pageLeft', 'pageTop', 'scale'])
    Object.defineProperty(fake, key, { get: () => real[key] });
  Object.defineProperty(fake, 'height', { get: () => real.height - keyboard });
  window.rulerShowKeyboard = (height) => {
    keyboard = height;
    fake.dispatchEvent(new Event('resize'));
  };
  Object.defineProperty(window, 'visualViewport', { get: () => fake });
}

// The page's editor as the page has it now.
const editorState = (page) => page.evaluate(() => {
  const el = document.activeElement;
  if (!el || !el.classList.contains('ruler-editor')) return null;
  return {
    tag: el.tagName, value: el.value, inputmode: el.getAttribute('inputmode'), enterkeyhint: el.getAttribute('enterkeyhint'),
    autocorrect: el.getAttribute('autocorrect'), autocapitalize: el.getAttribute('autocapitalize'),
    selection: [el.selectionStart, el.selectionEnd],
  };
});
const focusLog = (page) => page.evaluate(() => window.rulerFocusLog.splice(0));
const focusedField = (s) => (s.components.TextField || []).find((f) => f.isFocused) || null;

// Taps a field and checks the editor was focused inside the tap, with the keyboard wanted.
async function tapField(page, name, want) {
  await focusLog(page);
  await tapNode(page, name);
  await sleep(300);
  const log = await focusLog(page);
  check(log.some((f) => f.during === 'touchend'), `a tap on ${name} focused no editor inside the tap (${JSON.stringify(log)})`);
  const ed = await editorState(page);
  if (!check(ed, `a tap on ${name} left no editor focused`)) return null;
  for (const [key, value] of Object.entries(want))
    check(ed[key] === value, `${name}: the editor's ${key} is ${ed[key]}, not ${value}`);
  return ed;
}

const browser = await launch();
try {
  const page = await phonePage(browser, problems);
  await page.evaluateOnNewDocument(instrument);
  const cdp = await page.createCDPSession();
  const insertText = (text) => cdp.send('Input.insertText', { text });
  // The soft keyboard's Enter as the page sees it: a key event on the focused editor.
  const softEnter = () => page.evaluate(() => {
    for (const type of ['keydown', 'keyup'])
      document.activeElement.dispatchEvent(new KeyboardEvent(type, { key: 'Enter', code: 'Enter', keyCode: 13, which: 13, bubbles: true }));
  });
  await page.goto(url, { waitUntil: 'load' });
  await waitDrawn(page);

  // A first run: the intro, then (no interstitial before the ruler is calibrated) the card
  // calibration, closed for the density page.
  let s = await until(page, 'the intro', (st) => st.components.AppOnboarding?.hasOnboardingInst);
  await sleep(2000);
  for (let i = 0; i < 3; ++i) {
    await page.touchscreen.tap(206, 833);
    await sleep(1200);
  }
  s = await until(page, 'the card calibration', (st) => !st.ads.network.openAd && st.components.CardCalibrationPage?.isOpen, 20000);
  await sleep(600);
  await tapNode(page, 'buttonCloseCard');
  s = await until(page, 'the density page', (st) => st.components.DensityPageScript?.isShown);
  await sleep(600);

  // A touch that ends on the field but began elsewhere is no tap on it: the editor the page
  // focused at its end lets go again, so no keyboard stays up with nothing to type into.
  s = await state(page);
  const densityAt = centre(s, node(s, 'densityField'), await screenHeight(page));
  await drag(page, { x: densityAt.x, y: densityAt.y - 120 }, densityAt, 4);
  await sleep(600);
  check(!(await editorState(page)), 'a touch that began off the density field left the editor focused');
  check(!focusedField(await state(page)), 'a touch that began off the density field focused it');

  // A typed density: decimal keyboard, no correction, no capitals; applied, the ruler uses it.
  await tapField(page, 'densityField', { tag: 'INPUT', inputmode: 'decimal', autocorrect: 'off', autocapitalize: 'off' });
  await insertText('300');
  s = await until(page, 'the typed density in the field', (st) => focusedField(st)?.text === '300', 5000);
  await page.screenshot({ path: `${outDir}/keys-density.png` });
  await tapNode(page, 'buttonApplyDensity');
  s = await until(page, 'the typed density to apply', (st) => st.statics.ScreenDensity.source === 'typed', 5000);
  check(Math.abs(s.statics.ScreenDensity.xdpi - 300) < 1e-3, `the ruler uses ${s.statics.ScreenDensity.xdpi} dpi, not the typed 300`);
  await sleep(500);
  check(!(await editorState(page)), 'the editor kept the focus after the density page closed (the keyboard stays up)');

  // The save window: a name typed, saved by the keyboard's Enter, which closes the window.
  await tapNode(page, 'buttonSegment');
  await sleep(1500);
  await tapNode(page, 'mode2TrAdapt/buttonSave');
  s = await until(page, 'the save window', (st) => st.statics.MainController.savewindowIsOpen);
  await sleep(500);
  check(focusedField(s) && s.nodes.some((n) => n.path.endsWith('inputField_Name') && n.activeInHierarchy),
        'the save window opened with no field focused');
  await tapField(page, 'inputField_Name', { tag: 'INPUT', inputmode: 'text', enterkeyhint: 'done', autocorrect: 'on' });

  // The keyboard up: the visual viewport ends above the field, and the canvas moves it into view.
  const rect = node(await state(page), 'inputField_Name').rect;  // device pixels from the bottom left
  const height = await page.evaluate(() => document.getElementById('canvas').height);
  const fieldBottom = (height - rect[1]) / 2.625;  // CSS pixels from the top
  const keyboard = Math.round(915 - fieldBottom + 60);  // covers the field and 60 px above it
  await page.evaluate((h) => window.rulerShowKeyboard(h), keyboard);
  const lifted = await page.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const e = document.activeElement.getBoundingClientRect();
    return { canvasTop: c.top, editorBottom: e.bottom, visible: window.visualViewport.height };
  });
  console.log(`keyboard of ${keyboard} CSS px: canvas moved ${-lifted.canvasTop} px, the field ends at ${lifted.editorBottom.toFixed(1)} of ${lifted.visible} visible`);
  check(lifted.canvasTop < 0 && lifted.editorBottom <= lifted.visible && Math.abs(lifted.editorBottom - (fieldBottom + lifted.canvasTop)) < 1,
        `the field is not moved above the keyboard: ${JSON.stringify(lifted)}`);
  await page.evaluate(() => window.rulerShowKeyboard(0));
  check(await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().top) === 0,
        'the canvas stays moved after the keyboard went');

  await insertText('Desk');
  s = await until(page, 'the typed name', (st) => focusedField(st)?.text === 'Desk', 5000);
  await softEnter();
  s = await until(page, 'the save by Enter', (st) => st.prefs.savres_c?.value === 1 && !st.statics.MainController.savewindowIsOpen, 5000);
  await sleep(800);
  check(!(await editorState(page)), 'the keyboard stays up after the save window closed');
  s = await state(page);
  check(s.prefs.savres_c.value === 1, `Enter saved ${s.prefs.savres_c.value} results`);

  // Opened again: the last name is selected in the editor too, and typing replaces it.
  await tapNode(page, 'mode2TrAdapt/buttonSave');
  await until(page, 'the save window again', (st) => st.statics.MainController.savewindowIsOpen);
  await sleep(500);
  let ed = await tapField(page, 'inputField_Name', {});
  check(ed && ed.value === 'Desk' && ed.selection[0] === 0 && ed.selection[1] === 4,
        `the editor does not hold the last name selected: ${JSON.stringify(ed)}`);
  await insertText('Box');
  s = await until(page, 'the second name', (st) => focusedField(st)?.text === 'Box', 5000);
  await tapNode(page, 'buttonSaveResult');
  s = await until(page, 'the second save', (st) => st.prefs.savres_c?.value === 2 && !st.statics.MainController.savewindowIsOpen, 5000);
  await sleep(800);

  // A Japanese name composed with an input method: shown while composing, then committed.
  await tapNode(page, 'mode2TrAdapt/buttonSave');
  await until(page, 'the save window a third time', (st) => st.statics.MainController.savewindowIsOpen);
  await sleep(500);
  await tapField(page, 'inputField_Name', {});
  await cdp.send('Input.imeSetComposition', { text: 'にほん', selectionStart: 3, selectionEnd: 3 });
  s = await until(page, 'the composition in the field', (st) => focusedField(st)?.composition === 'にほん', 5000);
  const composing = focusedField(s);
  check(composing.text === '' && node(s, 'inputField_Name/text').text === 'にほん',
        `while composing the field holds ${JSON.stringify(composing)}, shows ${node(s, 'inputField_Name/text').text}`);
  await page.screenshot({ path: `${outDir}/keys-composing.png` });
  await insertText('日本');
  s = await until(page, 'the committed composition', (st) => focusedField(st)?.text === '日本' && !focusedField(st).composition, 5000);
  check(focusedField(s).caret === 6 && node(s, 'inputField_Name/text').text === '日本',
        `the committed text is not at the caret: ${JSON.stringify(focusedField(s))}`);
  await tapNode(page, 'buttonSaveResult');
  s = await until(page, 'the third save', (st) => st.prefs.savres_c?.value === 3, 5000);
  const names = [0, 1, 2].map((i) => JSON.parse(s.prefs[`savres_id${i}`].value).name);
  check(JSON.stringify(names) === JSON.stringify(['Desk', 'Box', '日本']), `saved names ${JSON.stringify(names)}`);
  console.log(`saved by the soft keyboard: ${names.join(', ')}`);

  // All three listed.
  await sleep(800);
  await page.evaluate(() => history.back());  // the back action leaves the mode
  await until(page, 'the plain ruler', (st) => st.statics.MainController.currentMode === 1, 5000);
  await sleep(1200);
  await tapNode(page, 'buttonSavedResults');
  s = await until(page, 'the saved results', (st) => st.components.SavedResultsPageScript?.resultCount === 3, 5000);
  await sleep(800);
  s = await state(page);
  const listed = s.nodes.filter((n) => n.activeInHierarchy && n.path.endsWith('uitextName')).map((n) => n.text);
  check(['Desk', 'Box', '日本'].every((n) => listed.includes(n)), `listed: ${JSON.stringify(listed)}`);
  await page.screenshot({ path: `${outDir}/keys-listed.png` });

  // The rating dialog's feedback box: a textarea keyboard whose Enter starts a new line in the
  // box only (the key does not reach the app too, which would add a second line break).
  await page.evaluate(() => history.back());  // the saved results closed
  await sleep(1200);
  await tapNode(page, 'buttonSettings');
  await sleep(1200);
  if ((await state(page)).ads.network.openAd) {
    await page.touchscreen.tap(370, 41);
    await sleep(1200);
  }
  // The shipped settings name no store and no support address, so the browser hides the way to
  // the rating dialog; the feedback box is then out of every user's reach, and not checked.
  const rateUsShown = (await state(page)).nodes.some((n) => n.path.endsWith('/buttonRateUs') && n.activeInHierarchy);
  if (!rateUsShown) {
    console.log('keys: the rating dialog is not offered (no store or support address): its feedback box is not checked');
  } else {
    await tapNode(page, 'buttonRateUs');
    await until(page, 'the rating dialog', (st) => st.nodes.some((n) => n.path.endsWith('buttonNo') && n.activeInHierarchy));
    await sleep(1000);
    await tapNode(page, 'buttonNo');
    await until(page, 'the feedback box', (st) => st.nodes.some((n) => n.path.endsWith('helpUsInputField') && n.activeInHierarchy));
    await sleep(1000);
    await tapField(page, 'helpUsInputField', { tag: 'TEXTAREA', inputmode: 'text', enterkeyhint: 'enter' });
    await insertText('Hi');
    await softEnter();
    await insertText('\n');  // what the textarea's own Enter inserts
    await insertText('ok');
    s = await until(page, 'the typed feedback', (st) => focusedField(st)?.text.endsWith('ok'), 5000);
    check(focusedField(s).text === 'Hi\nok', `the feedback box holds ${JSON.stringify(focusedField(s).text)}`);
  }
} catch (e) {
  problems.push(e.message);
  for (const p of await browser.pages()) await p.screenshot({ path: `${outDir}/keys-failure.png` }).catch(() => {});
} finally {
  await browser.close();
}
for (const p of problems) console.error(`keys: ${p}`);
process.exit(problems.length ? 1 : 0);

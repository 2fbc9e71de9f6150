// Drives the web app's store in Debian's headless Chromium at a phone's viewport (see
// phone.mjs), saving results as a user would (touch, names typed on the keyboard), and checks
// that a confirmed save is never lost:
// - two tabs of one profile save in turn; every save either tab confirmed is listed afterwards
//   in a fresh tab, and a tab's open saved-results page shows the other tab's saves;
// - two saves whose writes fall in one millisecond of the page's clock (the clock held still)
//   are both there after a reload;
// - with the browser's storage full, a save is refused with a toast saying so, the app keeps
//   running and what was saved before stays, and a deletion is refused with its toast; a save
//   is refused (another toast) when the site's data is cleared while the tab is open.
// Each part starts a fresh profile with a known density (--dpi), so no density question
// comes first. Writes store-tabs.png, store-full.png and store-cleared.png.
//   node store.mjs URL OUTPUT_DIR [SAVES]
// SAVES (default 40) is how many saves the two tabs make in all. Prints how many confirmed
// saves were lost; exits non-zero on any failure.
import { launch, node, phonePage, sleep, state, tapNode, until } from './phone.mjs';

const [url, outDir, savesArg] = process.argv.slice(2);
const SAVES = Number(savesArg || 40);
const problems = [];
const check = (ok, what) => { if (!ok) problems.push(what); return ok; };
const appUrl = new URL(url);
appUrl.searchParams.append('arg', '--dpi');
appUrl.searchParams.append('arg', '252');
const NO_ROOM = "Not saved: the browser has no room left for the ruler's data";
const NOT_DELETED = 'Not deleted: the browser did not store the change (its storage is full or was cleared)';
const NOT_STORED = "Not saved: the browser did not store the ruler's data (was the site's data cleared?); reload the page";

const shown = (s, suffix) => s.nodes.some((n) => (n.path === suffix || n.path.endsWith('/' + suffix)) && n.activeInHierarchy);

// The app in a new tab of `context`, on its first screen: the intro tapped through on a first
// run, the test ad and the rating question closed whenever they come.
async function openTab(context, beforeLoad) {
  const page = await phonePage(context, problems);
  if (beforeLoad) await beforeLoad(page);
  await page.goto(appUrl.href, { waitUntil: 'load' });
  await page.waitForFunction(() => ['drawn', 'failed'].includes(document.body.dataset.rulerState), { timeout: 60000 });
  if (await page.evaluate(() => document.body.dataset.rulerState) !== 'drawn') throw new Error('the app did not draw');
  await until(page, 'the start to settle', (st) => st.components.AppOnboarding?.checkAndCreateCalls > 0);
  await settle(page);
  return page;
}

// Taps through the intro, the test ad and the rating question until none has come for a while.
async function settle(page) {
  for (let quiet = 0; quiet < 8; ++quiet) {
    const s = await state(page);
    if (s.components.AppOnboarding?.hasOnboardingInst) await page.touchscreen.tap(206, 833);
    else if (s.ads.network.openAd) await page.touchscreen.tap(370, 41);
    else if (s.components.Rate?.hasDialog) await tapNode(page, 'buttonCloseRate');
    else { await sleep(300); continue; }
    quiet = 0;
    await sleep(1000);
  }
}

// The segment mode's save window, open.
async function openSaveWindow(page) {
  await page.bringToFront();
  await tapNode(page, 'buttonSegment');
  await until(page, 'the segment mode to open', (st) => {
    const m = st.components.Mode2Controller;
    return m.panelXTo > 0 && !m.isStartAnim;
  });
  await sleep(600);
  await tapNode(page, 'mode2TrAdapt/buttonSave');
  await until(page, 'the save window', (st) => shown(st, 'inputField_Name'));
}

// The save window open again in the segment mode: a confirmed save closes it.
async function reopenSaveWindow(page) {
  const s = await state(page);
  if (shown(s, 'inputField_Name')) return;
  if (s.statics.MainController.currentMode !== 2) return openSaveWindow(page);
  await tapNode(page, 'mode2TrAdapt/buttonSave');
  await until(page, 'the save window', (st) => shown(st, 'inputField_Name'));
}

// Saves under `name` (typed over the name before) from the save window, opened again where a
// save before closed it; the toast that answered, or null when none came. A confirmed save
// closes the window: that is waited for, so the next save opens it afresh.
async function save(page, name) {
  await page.bringToFront();
  await reopenSaveWindow(page);
  const before = (await state(page)).toasts.length;
  await tapNode(page, 'inputField_Name');
  await sleep(150);
  for (let i = 0; i < 8; ++i) await page.keyboard.press('Backspace');
  await page.keyboard.type(name);
  await sleep(100);
  await tapNode(page, 'buttonSaveResult');
  let answer = null;
  try {
    const s = await until(page, `an answer to the save of ${name}`, (st) => st.toasts.length > before, 10000);
    answer = s.toasts.at(-1).text;
  } catch {
    return null;
  }
  if (answer.startsWith('Result saved'))
    await until(page, 'the save window to close', (st) => !st.statics.MainController.savewindowIsOpen &&
                                                          !shown(st, 'inputField_Name'), 5000);
  return answer;
}

// The names of the results in the store, as the app reads it now.
async function storedNames(page) {
  const s = await state(page);
  return Object.entries(s.prefs).filter(([k, v]) => /^savres_id\d+$/.test(k) && v.type === 'string')
    .map(([, v]) => JSON.parse(v.value).name);
}

async function openSavedResults(page) {
  await page.bringToFront();
  await tapNode(page, 'buttonSavedResults');
  await until(page, 'the saved results', (st) => shown(st, 'buttonCloseSavedResults'));
  await sleep(600);
}
const listed = async (page) => (await state(page)).components.SavedResultsPageScript.resultCount;

// Two tabs save in turn; a fresh tab lists every confirmed save.
async function twoTabs(browser) {
  const context = await browser.createBrowserContext();
  const tabs = [await openTab(context), await openTab(context)];
  for (const tab of tabs) await openSaveWindow(tab);
  const confirmed = [];
  for (let i = 0; i < SAVES; ++i) {
    const name = `${'AB'[i % 2]}${String(i).padStart(2, '0')}`;
    const toast = await save(tabs[i % 2], name);
    if (toast && toast.includes(name)) confirmed.push(name);
    else problems.push(`the save of ${name} was not confirmed (${toast})`);
  }
  // A fresh tab lists every confirmed save; its open list follows a save of the second tab's.
  const fresh = await openTab(context);
  await openSavedResults(fresh);
  const before = await listed(fresh);
  const late = 'B99';
  if ((await save(tabs[1], late))?.includes(late)) confirmed.push(late);
  await fresh.bringToFront();
  let after = before;
  try {
    after = (await until(fresh, 'the other tab\'s save to be listed',
                         (st) => st.components.SavedResultsPageScript.resultCount > before, 8000))
      .components.SavedResultsPageScript.resultCount;
  } catch {}
  console.log(`tabs: an open saved-results page went from ${before} to ${after} results on another tab's save`);
  check(after === before + 1, `an open saved-results page did not show another tab's save (${before} -> ${after})`);
  await fresh.screenshot({ path: `${outDir}/store-tabs.png` });
  const names = await storedNames(fresh);
  const lost = confirmed.filter((n) => !names.includes(n));
  console.log(`tabs: ${confirmed.length} of ${SAVES + 1} saves confirmed, ${names.length} stored, ${after} listed in a fresh tab; ` +
              `${lost.length} confirmed saves lost${lost.length ? ': ' + lost.join(' ') : ''}`);
  check(lost.length === 0 && after === confirmed.length, `confirmed saves lost with two tabs: ${lost.length} of ${confirmed.length}`);
  await context.close();
}

// Two saves in one millisecond of the page's clock, then a reload with the clock running.
async function sameMillisecond(browser) {
  const context = await browser.createBrowserContext();
  const page = await openTab(context);
  await openSaveWindow(page);
  await page.evaluate(() => {
    const now = Date.now();
    Date.now = () => now;
  });
  const confirmed = [];
  for (const name of ['Same1', 'Same2']) if ((await save(page, name))?.includes(name)) confirmed.push(name);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.rulerState === 'drawn', { timeout: 60000 });
  await until(page, 'the start to settle', (st) => st.components.AppOnboarding?.checkAndCreateCalls > 0);
  const names = await storedNames(page);
  console.log(`one millisecond: ${confirmed.join(', ')} confirmed; after a reload: ${names.join(', ')}`);
  check(confirmed.length === 2 && names.includes('Same1') && names.includes('Same2'),
        `of two saves in one millisecond, ${names.join(', ') || 'none'} survived a reload`);
  await context.close();
}

// A full storage, then storage cleared under the open tab: refused saves, told as such, and the
// app goes on.
async function storageRefuses(browser) {
  // A profile whose quota is set before the site stores anything (Chromium counts what is
  // stored against it from then on): room for the first save, then filled by the test.
  const context = await browser.createBrowserContext();
  const origin = new URL(url).origin;
  let cdp;
  const page = await openTab(context, async (p) => {
    cdp = await p.createCDPSession();
    await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 4 << 20 });
  });
  await openSaveWindow(page);
  check((await save(page, 'Kept'))?.includes('Kept'), 'the save before the storage filled up was not confirmed');
  // Other data of the site fills what is left, down to the last kilobyte.
  await page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('filler', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('f');
    open.onsuccess = () => {
      let n = 0, size = 1 << 20;
      const next = () => {
        if (size < 1024) return resolve();
        const t = open.result.transaction(['f'], 'readwrite');
        // Random bytes: the browser compresses what it stores, and zeros would take no room.
        const bytes = new Uint8Array(size);
        for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, at + 65536));
        t.objectStore('f').put(bytes, n++);
        t.oncomplete = next;
        t.onabort = () => { size >>= 1; next(); };
        t.onerror = (e) => e.preventDefault();
      };
      next();
    };
  }));
  const full = await save(page, 'Full');
  console.log(`storage full: the save answered "${full}"`);
  check(full === NO_ROOM, `with the storage full a save answered "${full}"`);
  // The app still runs: it takes a tap (the save window closes) and draws.
  await tapNode(page, 'buttonCloseSaveWindow');
  const closed = await until(page, 'the save window to close', (st) => !shown(st, 'inputField_Name'), 5000)
    .then(() => true, () => false);
  check(closed, 'after a refused save the app takes no input');
  await page.screenshot({ path: `${outDir}/store-full.png` });
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.rulerState === 'drawn', { timeout: 60000 });
  await until(page, 'the start to settle', (st) => st.components.AppOnboarding?.checkAndCreateCalls > 0);
  let names = await storedNames(page);
  console.log(`storage full: after a reload the store holds ${names.join(', ')}`);
  check(names.includes('Kept') && !names.includes('Full'), `after a refused save the store holds ${names.join(', ')}`);
  // Still full: a deletion is refused too, and the row stays.
  await settle(page);
  await openSavedResults(page);
  await tapNode(page, 'buttonDelete');
  await until(page, 'the deletion to be asked', (st) => shown(st, 'buttonConfirmDelete'));
  await sleep(400);
  const before = (await state(page)).toasts.length;
  await tapNode(page, 'buttonConfirmDelete');
  const deletion = await until(page, 'an answer to the deletion', (st) => st.toasts.length > before, 10000)
    .then((st) => st.toasts.at(-1).text, () => null);
  console.log(`storage full: the deletion answered "${deletion}", ${await listed(page)} result listed`);
  check(deletion === NOT_DELETED && await listed(page) === 1, `with the storage full a deletion answered "${deletion}"`);
  await until(page, 'the deletion panel to go', (st) => !shown(st, 'buttonConfirmDelete'));
  await sleep(800);
  await tapNode(page, 'buttonCloseSavedResults');
  await until(page, 'the saved results to close', (st) => !shown(st, 'buttonCloseSavedResults'));
  await settle(page);

  // The site's data cleared under the open tab.
  await openSaveWindow(page);
  await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
  const cleared = await save(page, 'Gone');
  console.log(`storage cleared: the save answered "${cleared}"`);
  check(cleared === NOT_STORED, `with the storage cleared a save answered "${cleared}"`);
  await tapNode(page, 'buttonCloseSaveWindow');
  check(await until(page, 'the save window to close', (st) => !shown(st, 'inputField_Name'), 5000).then(() => true, () => false),
        'after the storage was cleared the app takes no input');
  await page.screenshot({ path: `${outDir}/store-cleared.png` });
  await context.close();
}

const browser = await launch();
try {
  const only = process.env.STORE_PARTS ? process.env.STORE_PARTS.split(',') : ['tabs', 'millisecond', 'refuses'];
  if (only.includes('tabs')) await twoTabs(browser);
  if (only.includes('millisecond')) await sameMillisecond(browser);
  if (only.includes('refuses')) await storageRefuses(browser);
} catch (e) {
  problems.push(e.message);
  for (const p of await browser.pages()) await p.screenshot({ path: `${outDir}/store-failure.png` }).catch(() => {});
} finally {
  await browser.close();
}
for (const p of problems) console.error(`store: ${p}`);
process.exit(problems.length ? 1 : 0);

// The look in the browser follows the phone's settings: a first start under a dark colour
// scheme is drawn dark from its first frame (page and canvas), a change of the scheme while the
// app runs turns it light, and asking for more contrast turns it to high contrast.
// Writes theme-dark.png, theme-light.png, theme-contrast.png.
//   node theme.mjs URL OUTPUT_DIR
// Exits non-zero on any failure.
import { canvasRows, launch, phonePage, sleep, viewport, waitDrawn } from './phone.mjs';

const [url, outDir] = process.argv.slice(2);
const problems = [];
const check = (ok, what) => { if (!ok) problems.push(what); return ok; };

// The faces of the three looks as the canvas shows them.
const faces = { dark: [0x14, 0x17, 0x1b], light: [0xf7, 0xf5, 0xef], contrast: [0, 0, 0] };
const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);

// The canvas's colour at its left edge halfway down: the page's face on the splash, the intro
// and the ruler alike.
async function faceOnCanvas(page) {
  const y = Math.round((viewport.height * viewport.deviceScaleFactor) / 2);
  const px = await canvasRows(page, y, y + 1);
  return [px[8], px[9], px[10]];
}

async function waitForFace(page, look) {
  const end = Date.now() + 10000;
  let seen;
  while (Date.now() < end) {
    seen = await faceOnCanvas(page);
    if (near(seen, faces[look])) return true;
    await sleep(200);
  }
  return check(false, `the canvas's face is not ${look}'s: rgb(${seen})`);
}

const browser = await launch();
try {
  const page = await phonePage(browser, problems);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  await page.goto(url, { waitUntil: 'load' });
  await waitDrawn(page);
  check(near(await faceOnCanvas(page), faces.dark), 'the first frame under a dark scheme is not dark');
  const pageFace = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  check(pageFace === 'rgb(20, 23, 27)', `the page around the canvas is ${pageFace}, not the dark face`);
  await page.screenshot({ path: `${outDir}/theme-dark.png` });

  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  if (await waitForFace(page, 'light')) await page.screenshot({ path: `${outDir}/theme-light.png` });

  // Puppeteer's own call knows no contrast preference; the browser's protocol does.
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-contrast', value: 'more' }] });
  if (await waitForFace(page, 'contrast')) await page.screenshot({ path: `${outDir}/theme-contrast.png` });
  const contrastPage = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  check(contrastPage === 'rgb(0, 0, 0)', `the page around the canvas is ${contrastPage} in high contrast`);
} finally {
  await browser.close();
}

if (problems.length) {
  for (const p of problems) console.error(`theme: ${p}`);
  process.exit(1);
}
console.log('theme: the look follows the colour scheme and the contrast preference');

// The web app's service worker: it keeps the app's files in a cache named after the build's
// version and answers every request of the app from it, network or not, so a returning start
// costs no download and does not wait on the link.
//
// How a new version reaches an installed app: the build stamps its version into this file, so
// a rebuilt app has a new worker script. The browser checks the script on every start (the
// one request a returning start makes: the version probe); a changed one installs in the
// background, downloads the new version's files into the new version's cache and takes over
// at once, deleting the old cache. The start that found it runs the version it loaded; the
// next start is the new version.
//
// A first visit downloads each file once: the page fetches the big files itself (no worker
// controls it yet) and puts those responses into this version's cache; the page registers the
// worker only after that, and its install fetches only what the cache does not hold yet.
const VERSION = '@RULER_WEB_VERSION@';
const CACHE = `ruler-${VERSION}`;
const FILES = ['index.html', 'input.js', 'store.js', 'a11y.js', 'ruler.js', 'ruler.wasm', 'ruler.data', 'manifest.webmanifest', 'ruler.svg',
               'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];
// Files the app fetches only when it needs them (the CJK face, once text needs it): kept once
// fetched, and a new version brings its own copy only where the old one was kept.
const ON_DEMAND = ['NotoSansCJK-Subset-Regular.otf'];

// Whether an older version's cache holds the file (the user needed it before).
async function keptBefore(file) {
  for (const name of await caches.keys()) {
    if (name.startsWith('ruler-') && name !== CACHE && await (await caches.open(name)).match(file)) return true;
  }
  return false;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const wanted = [...FILES];
    for (const file of ON_DEMAND) if (await keptBefore(file)) wanted.push(file);
    for (const file of wanted) {
      if (await cache.match(file)) continue;
      // Past the browser's HTTP cache: the copy must be this version's.
      const response = await fetch(new Request(file, { cache: 'reload' }));
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      await cache.put(file, response);
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('ruler-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The app's files by their names in the cache; the page's address may carry a command line in
// its query, and the scope's folder is the page too.
function cachedName(request) {
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return null;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length);
  if (name === '') return 'index.html';
  return FILES.includes(name) || ON_DEMAND.includes(name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const name = cachedName(request);
  if (!name) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const cached = await cache.match(name);
    if (cached) return cached;
    // Not kept yet (the install is still under way, or a file the app fetches when it needs
    // it): the network, kept for the next start.
    const response = await fetch(request);
    if (response.ok) event.waitUntil(cache.put(name, response.clone()));
    return response;
  })());
});

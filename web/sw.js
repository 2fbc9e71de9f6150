// The web app's service worker: it keeps a copy of the page, its code, its packaged files and
// its icon, so the app opens offline once it has loaded. Online, every request goes to the
// network first (a rebuilt app is picked up at once) and refreshes the copy; offline, the copy
// answers.
const CACHE = 'ruler-app';
const FILES = ['./', 'index.html', 'input.js', 'store.js', 'a11y.js', 'ruler.js', 'ruler.wasm', 'ruler.data', 'manifest.webmanifest', 'ruler.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
        }
        return response;
      })
      .catch(() => caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }))
        .then((cached) => cached || Response.error())));
});

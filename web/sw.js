// The page's service worker: it keeps a copy of the page, its program and the first
// picture's data when they load, and of each sound and song as the page fetches it, so that
// the page starts and plays offline once it has been open. Online, every file still comes
// from the server first (and its copy is renewed); the copy serves when the server cannot
// be reached. Build @WOPPLE_VERSION@.
'use strict';
const CACHE = 'wopple-@WOPPLE_VERSION@';
const FIRST = ['./', 'index.html', 'wopple.js', 'wopple.wasm', 'wopple.data', 'sounds/sounds.json',
  'manifest.webmanifest', 'icon-32.png', 'icon-192.png', 'icon-512.png', 'FONT-LICENSE.txt'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FIRST)).then(() => self.skipWaiting()));
});

// Copies of older builds go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('wopple-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (e) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw e;
    }
  })());
});

// The page's service worker: every file of one version of the page in one cache, so a second
// visit starts without the network. A new version is fetched whole into a cache of its own; only
// when all of it is there does it replace the old one (a failed download leaves the old version
// working). web/publish.js fills in the version and the files.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'dragontiles-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    // Hashed files come from the HTTP cache when the page just fetched them; the page itself is
    // asked for again (it is served no-cache).
    .then((cache) => cache.addAll(FILES))
    // Half a version is no version: its cache goes, and the old worker stays in charge.
    .catch((err) => caches.delete(CACHE).then(() => { throw err; }))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('dragontiles-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // Every page address is the one page with other parameters.
  const key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});

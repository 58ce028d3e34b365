// The page's service worker: keeps every file of one build for offline play. The cache is named
// after a digest of the build's files, so a new build is fetched whole and the old one dropped.
// The large icons are left to the browser, which fetches them only to install the page.
'use strict';
const CACHE = 'orvanthe-@VERSION@';
const FILES = ['./', 'index.html', 'page.css', 'page.js', 'manifest.webmanifest', 'manifest_es.webmanifest', 'icon.png',
               'icons/icon-192.png', 'orvanthe.js', 'orvanthe.wasm', 'orvanthe.data', 'orvanthe_rest.data',
               'privacy/index.html'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('orvanthe-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Files of the page come from the cache (the page's query is not part of the file); anything
// else, such as the consent endpoint, always goes to the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});

// poolpark's service worker: keeps one version of the game (the page and the files it names) so that
// it starts with the network off. A new version installs beside the running one and waits; the page
// switches to it when it starts next, never during a game. scripts/web-package.py fills in the
// version and the files.
'use strict';

const VERSION = '__VERSION__';
const FILES = ['__FILES__'];
const CACHE = 'poolpark-' + VERSION;
const PAGE = new URL('poolpark.html', self.registration.scope).href;

self.addEventListener('install', (event) => {
  // The versioned files come from the HTTP cache when the page has just loaded them.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('poolpark-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// The page asks for the waiting version while it starts, before the game runs.
self.addEventListener('message', (event) => {
  if (event.data === 'poolpark-update') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page with any query (the test links' ?args=) or the folder itself is the one page.
  const isPage = request.mode === 'navigate' && (url.href.split(/[?#]/)[0] === PAGE || url.href.split(/[?#]/)[0] === self.registration.scope);
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(isPage ? PAGE : request, { ignoreSearch: isPage }).then((hit) => hit || fetch(request)),
    ),
  );
});

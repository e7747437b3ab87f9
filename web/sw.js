// The page's service worker: it keeps this version's files, so that after the first visit
// the game starts without a network, and serves them from its store first. The build
// writes the version (a digest of the files) and the list below. A new version is fetched
// and kept at the next visit with a network; it takes over at once, the old store goes,
// and the next start is the new game.
const VERSION = '@QEL_WEB_VERSION@';
const FILES = [@QEL_WEB_FILES@];
const STORE = `qel-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(STORE).then((store) => store.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('qel-') && name !== STORE)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself is asked for by its folder's address.
  const key = url.pathname.endsWith('/') ? new Request(new URL('index.html', url)) : event.request;
  event.respondWith(caches.open(STORE)
    .then((store) => store.match(key, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});

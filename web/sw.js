// The page's service worker: it keeps this version's files, so that after the first visit
// the game starts without a network. The build writes the version (a digest of the files)
// and the list below; the program's files are asked for by versioned addresses
// (qel.wasm?v=VERSION), so that one version's page never runs another's program.
//
// The page itself comes from the network whenever there is one (and from the store when
// there is none, or it is too slow): a new version is then what starts at once, its files
// still from the network, while this worker's successor keeps them in a new store. The
// successor takes over as soon as it has them all and the old store goes.
const VERSION = '@QEL_WEB_VERSION@';
const FILES = [@QEL_WEB_FILES@];
const STORE = `qel-${VERSION}`;
// Past this a page from the store starts rather than waiting on a network that hardly answers.
const PAGE_WAIT_MS = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(STORE).then((store) => store.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('qel-') && name !== STORE)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page from the network, asked again of the server rather than of the browser's cache;
// a failure, an error status or no answer in time gives nothing.
function pageFromNetwork(request) {
  return new Promise((done) => {
    const timer = setTimeout(() => done(null), PAGE_WAIT_MS);
    fetch(request, { cache: 'no-cache' })
      .then((response) => done(response.ok ? response : null), () => done(null))
      .finally(() => clearTimeout(timer));
  });
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  if (event.request.mode === 'navigate') {
    event.respondWith(pageFromNetwork(event.request).then((page) => page || caches.open(STORE)
      .then((store) => store.match('index.html'))
      .then((kept) => kept || fetch(event.request))));
    return;
  }
  event.respondWith(caches.open(STORE)
    .then((store) => store.match(event.request))
    .then((kept) => kept || fetch(event.request)));
});

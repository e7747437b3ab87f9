// The browser version in a real headless Chromium: node web/tests/browser-test.mjs SITE
// SHOTS [CASE...]. SITE is what `scripts/web.sh build`
// made; the screenshots of each case go to SHOTS. Every case starts from a fresh browser
// profile; the page is served from a port the system chooses. Exit status 1 when a case fails.
import { createServer } from 'node:http';
import { mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { inflateSync } from 'node:zlib';
import { Browser, waitFor } from './cdp.mjs';

const [site, shots, ...only] = process.argv.slice(2);
if (!site || !shots) {
  console.error('usage: node browser-test.mjs SITE SHOTS [CASE...]');
  process.exit(2);
}
mkdirSync(shots, { recursive: true });

// --- the page's files ----------------------------------------------------------------------

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
                '.png': 'image/png' };

function serve(folder) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(folder, path === '/' ? 'index.html' : path));
    if (!file.startsWith(normalize(folder))) return response.writeHead(403).end();
    try {
      if (!statSync(file).isFile()) throw new Error('not a file');
      response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-cache' });
      response.end(readFileSync(file));
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

// --- reading the game --------------------------------------------------------------------------

// Calls one of the game's hooks; its answer is JSON.
function hook(page, name, ...args) {
  const types = JSON.stringify(args.map(() => 'string'));
  return page.evaluate(`JSON.parse(Module.ccall(${JSON.stringify(name)}, 'string', ${types}, ${JSON.stringify(args)}))`);
}

async function waitForStart(page) {
  await waitFor('the first picture', () => page.evaluate('typeof Module === "object" && Module.qelShownAt'), 90000);
}

async function waitForScene(page, scene) {
  await waitFor(`the scene ${scene}`, async () => (await hook(page, 'qel_scene')) === scene, 60000);
}

// How many different colours a PNG screenshot holds (8-bit RGB or RGBA, as Chromium writes them):
// a blank or one-colour canvas has one or two.
function colours(png) {
  let at = 8, width = 0, height = 0, channels = 4;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels + 1;
  const seen = new Set();
  // Rows without a filter hold plain pixels; the others are counted by their first bytes' spread only.
  for (let y = 0; y < height; y += 7) {
    const row = raw.subarray(y * stride + 1, (y + 1) * stride);
    for (let x = 0; x + channels <= row.length; x += channels * 5) seen.add(row.readUIntBE(x, 3));
  }
  return seen.size;
}

// A tap where the game's hook says the named control is: a touch where touch is emulated,
// a mouse click otherwise.
async function tap(page, name) {
  const point = await waitFor(`${name} on the screen`, () => hook(page, 'qel_tap_point', name), 30000);
  const ratio = await page.evaluate('window.devicePixelRatio');
  await tapAt(page, point[0] / ratio, point[1] / ratio);
}

async function tapAt(page, x, y) {
  if (await page.evaluate('navigator.maxTouchPoints > 1')) {
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  } else {
    await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 });
    await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 });
  }
}

// The dominoes on the board, by their move numbers.
async function dominoes(page) {
  const found = [];
  for (let n = 0; n < 12; n++) if ((await hook(page, 'qel_property', `Domino${n}`, 'active')) === 'true') found.push(n);
  return found;
}

// From the start menu: a 15 x 15 game against the computer, one domino laid by taps, until
// the computer's reply is on the board.
async function playFirstMove(page) {
  await tap(page, 'BtnOnePlaer');
  await waitForScene(page, 'OnePlayer');
  await tap(page, 'BtnBoard15');
  await tap(page, 'BtnNewGame');
  await waitForScene(page, 'Game01');
  // With the first start's options the computer plays X and opens; the reply comes after it.
  const opening = await waitFor('the computer\'s opening', async () => (await dominoes(page)).length === 1 && 1, 30000);
  await tap(page, 'BtnDomino1');
  // Far from the centre, where the computer opens.
  await tap(page, 'Cell48');
  await tap(page, 'BtnOk');
  return waitFor('the computer\'s reply', async () => { const d = await dominoes(page); return d.length >= opening + 2 && d; }, 60000);
}

async function shot(page, name) {
  const png = await page.screenshot();
  writeFileSync(join(shots, `${name}.png`), png);
  return png;
}

// --- the cases -------------------------------------------------------------------------------

const cases = {
  // The start menu is drawn, with its buttons where a tap reaches them.
  async 'start-menu'({ page, url }) {
    await page.viewport(540, 960);
    await page.navigate(url);
    await waitForStart(page);
    await waitForScene(page, 'StartMenu');
    const point = await hook(page, 'qel_tap_point', 'BtnOnePlaer');
    if (!point) throw new Error('the One player button is not on the screen');
    const png = await shot(page, 'start-menu');
    const count = colours(png);
    if (count < 20) throw new Error(`the start menu's screenshot holds only ${count} colours`);
  },
};

Object.assign(cases, {
  // A game against the computer by taps, to the computer's first reply.
  async 'first-reply'({ page, url }) {
    await page.viewport(540, 960, 1, true);
    await page.navigate(url);
    await waitForStart(page);
    await waitForScene(page, 'StartMenu');
    await playFirstMove(page);
    await shot(page, 'first-reply');
  },

  // A reload keeps the game: Continue brings the same dominoes back.
  async 'reload-continue'({ page, url }) {
    await page.viewport(540, 960, 1, true);
    await page.navigate(url);
    await waitForStart(page);
    await waitForScene(page, 'StartMenu');
    const before = await playFirstMove(page);
    await page.reload();
    await waitForStart(page);
    await waitForScene(page, 'StartMenu');
    await tap(page, 'BtnOnePlaer');
    await waitForScene(page, 'OnePlayer');
    await tap(page, 'BtnContGame');
    await waitForScene(page, 'Game01');
    const after = await waitFor('the saved dominoes', async () => { const d = await dominoes(page); return d.length && d; }, 30000);
    if (JSON.stringify(after) !== JSON.stringify(before))
      throw new Error(`before the reload the board held dominoes ${before}, after it ${after}`);
    await shot(page, 'reload-continue');
  },

  // A phone held upright and turned: the menu fills the screen at twice the pixels.
  async 'touch-dpr2'({ page, url }) {
    for (const [width, height] of [[390, 844], [844, 390]]) {
      await page.viewport(width, height, 2, true);
      if (width === 390) {
        await page.navigate(url);
        await waitForStart(page);
      }
      const canvas = await waitFor(`a canvas of ${width * 2}x${height * 2}`, () => page.evaluate(
        `(c => c.width === ${width * 2} && c.height === ${height * 2} && [c.width, c.height])(document.getElementById('canvas'))`), 20000);
      await waitForScene(page, 'StartMenu');
      const point = await hook(page, 'qel_tap_point', 'BtnOnePlaer');
      if (!point) throw new Error(`the One player button is off the ${canvas.join('x')} screen`);
      await shot(page, `touch-dpr2-${width}x${height}`);
    }
    await tap(page, 'BtnOnePlaer');
    await waitForScene(page, 'OnePlayer');
    await shot(page, 'touch-dpr2-one-player');
  },
});

Object.assign(cases, {
  // After the first visit the game starts and plays against the computer with no network:
  // the page's own server is gone and the browser is offline.
  async offline({ page }) {
    const own = await serve(site);
    const url = `http://127.0.0.1:${own.address().port}/`;
    await page.viewport(540, 960, 1, true);
    await page.navigate(url);
    await waitForStart(page);
    await waitFor('the offline copy', () => page.evaluate(
      'navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)'), 60000);
    own.closeAllConnections();
    await new Promise((done) => own.close(done));
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.reload();
    await waitForStart(page);
    await waitForScene(page, 'StartMenu');
    await shot(page, 'offline-start');
    await playFirstMove(page);
    await shot(page, 'offline-first-reply');
  },
});

Object.assign(cases, {
  // Hosting a LAN game is refused with a reason; the menu goes on and joining stays there.
  async 'lan-host-refused'({ page, url }) {
    await page.viewport(540, 960, 1, true);
    await page.navigate(url);
    await waitForStart(page);
    await waitForScene(page, 'StartMenu');
    await tap(page, 'BtnNetPlaer');
    await waitForScene(page, 'NetPlayer');
    await tap(page, 'BtnNetHost');
    await shot(page, 'lan-host-refused');
    if ((await hook(page, 'qel_scene')) !== 'NetPlayer') throw new Error('the LAN menu was left');
    if (!(await hook(page, 'qel_tap_point', 'BtnNetClient'))) throw new Error('the Join button went away');
  },
});

// --- running them ------------------------------------------------------------------------------

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
let failed = 0;
for (const [name, run] of Object.entries(cases)) {
  if (only.length && !only.includes(name)) continue;
  const started = Date.now();
  let browser;
  let page;
  try {
    browser = await Browser.start();
    page = await browser.newPage();
    await run({ browser, page, url });
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    failed++;
    console.log(`FAIL ${name}: ${error.message}`);
    if (page) console.log(`  the page's console:\n    ${page.console.slice(-30).join('\n    ')}`);
    if (page) await shot(page, `${name}-failed`).catch(() => {});
  } finally {
    await page?.close();
    await browser?.stop();
  }
}
server.close();
process.exit(failed ? 1 : 0);

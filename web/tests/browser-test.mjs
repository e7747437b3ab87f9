// The browser version in a real headless Chromium: node web/tests/browser-test.mjs SITE
// SHOTS [CASE...]. SITE is what `scripts/web.sh build`
// made; the screenshots of each case go to SHOTS. Every case starts from a fresh browser
// profile; the page is served from a port the system chooses. Exit status 1 when a case fails.
// QEL_WEB_NATIVE names a native build folder (app/qel, server/qel-server) for the cases
// that play against the desktop program through a real server.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { crc32, deflateSync, inflateSync } from 'node:zlib';
import { Browser, sleep, waitFor } from './cdp.mjs';
import { startStrongGame, thinkingFrames } from './strong-opponent.mjs';

const [site, shots, ...only] = process.argv.slice(2);
if (!site || !shots) {
  console.error('usage: node browser-test.mjs SITE SHOTS [CASE...]');
  process.exit(2);
}
const native = process.env.QEL_WEB_NATIVE;
mkdirSync(shots, { recursive: true });

// --- the page's files ----------------------------------------------------------------------

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
                '.png': 'image/png' };

// folder: a folder, or a function that names the folder to serve now.
function serve(folder) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const root = typeof folder === 'function' ? folder() : folder;
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (!file.startsWith(normalize(root))) return response.writeHead(403).end();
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

// Opens the page at the size given (as viewport()) and waits for its start menu.
async function openGame(page, url, ...size) {
  await page.viewport(...size);
  await page.navigate(url);
  await waitForStart(page);
  await waitForScene(page, 'StartMenu');
}

async function waitForScene(page, scene) {
  await waitFor(`the scene ${scene}`, async () => (await hook(page, 'qel_scene')) === scene, 60000);
}

// The pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced, as Chromium writes them),
// its rows unfiltered: { width, height, channels, at(x, y) -> [r, g, b] }.
function decodePng(png) {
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
  const rowBytes = width * channels;
  const pixels = Buffer.alloc(rowBytes * height);
  const paeth = (a, b, c) => {
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (rowBytes + 1)];
    const from = y * (rowBytes + 1) + 1, row = y * rowBytes, above = row - rowBytes;
    for (let i = 0; i < rowBytes; i++) {
      const a = i >= channels ? pixels[row + i - channels] : 0;
      const b = y > 0 ? pixels[above + i] : 0;
      const c = y > 0 && i >= channels ? pixels[above + i - channels] : 0;
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      pixels[row + i] = (raw[from + i] + predicted) & 255;
    }
  }
  const at3 = (x, y) => { const i = (y * width + x) * channels; return [pixels[i], pixels[i + 1], pixels[i + 2]]; };
  return { width, height, channels, at: at3 };
}

// How many different colours a PNG screenshot holds: a blank or one-colour canvas has one or two.
function colours(png) {
  const { width, height, at } = decodePng(png);
  const seen = new Set();
  for (let y = 0; y < height; y += 7)
    for (let x = 0; x < width; x += 5) seen.add(at(x, y).join());
  return seen.size;
}

// The pixels along a screenshot's four edges that show the play screen's clear colour: where a
// background picture does not reach.
function clearAtEdges(png) {
  const { width, height, at } = decodePng(png);
  const clear = (x, y) => { const [r, g, b] = at(x, y); return r === 12 && g === 18 && b === 34 ? 1 : 0; };
  let count = 0;
  for (let x = 0; x < width; x++) count += clear(x, 0) + clear(x, height - 1);
  for (let y = 0; y < height; y++) count += clear(0, y) + clear(width - 1, y);
  return count;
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
    // A mouse comes to the place before it presses there (SDL takes the press where the
    // pointer last moved to).
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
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

// The open message box and its buttons' places, or null.
const message = (page) => hook(page, 'qel_message');

// Waits for a box with an OK button and taps it; its text is the answer.
async function answerOk(page, what, limitMs = 120000) {
  const box = await waitFor(what, async () => { const m = await message(page); return m && m.buttons.OK && m; }, limitMs);
  const ratio = await page.evaluate('window.devicePixelRatio');
  await tapAt(page, box.buttons.OK[0] / ratio, box.buttons.OK[1] / ratio);
  await waitFor(`the box "${box.text}" to close`, async () => !(await message(page)), 20000);
  return box.text;
}

async function waitForText(page, name, text, limitMs = 60000) {
  await waitFor(`${name} to read "${text}"`, async () => (await hook(page, 'qel_property', name, 'text')) === text, limitMs);
}

// Keys as a keyboard types them (each one down and up, with its character).
async function typeKeys(page, text) {
  for (const key of text) {
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key, text: key, unmodifiedText: key });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key });
  }
}

// --- real programs beside the browser ------------------------------------------------------------

function nativeProgram(relative) {
  if (!native) throw new Error('QEL_WEB_NATIVE must name a native build folder for this case');
  const program = join(native, relative);
  if (!existsSync(program)) throw new Error(`there is no ${program}; build the native programs first`);
  return program;
}

// A real qel-server on a port the system chooses, in a folder of its own; stop() ends it.
async function startMatchServer(args) {
  const folder = mkdtempSync(join(tmpdir(), 'qel-web-server-'));
  const child = spawn(nativeProgram('server/qel-server'),
                      ['--port', '0', '--bind', '127.0.0.1', '--state', join(folder, 'state'), ...args],
                      { stdio: ['ignore', 'ignore', 'pipe'] });
  const server = { child, log: '', exited: null };
  child.stderr.on('data', (chunk) => { server.log += chunk; });
  child.once('exit', (code, signal) => { server.exited = signal ?? code; });
  server.stop = async () => {
    if (server.exited === null) {
      const ended = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      if (await Promise.race([ended.then(() => true), sleep(30000).then(() => false)]) === false) child.kill('SIGKILL');
    }
    rmSync(folder, { recursive: true, force: true });
  };
  try {
    server.port = await waitFor('qel-server to listen', () => {
      if (server.exited !== null) throw new Error(`qel-server ended (${server.exited}): ${server.log}`);
      return server.log.match(/listening on \S+ port (\d+)/)?.[1];
    }, 60000);
  } catch (error) {
    await server.stop();
    throw error;
  }
  server.waitForLog = (text, limitMs = 60000) =>
    waitFor(`the server's log to say "${text}"`, () => server.log.includes(text), limitMs);
  return server;
}

// The tests' slow link, qel-delay-relay, in front of `port`: every chunk `delayMs` late each
// way. Its port once it listens; stop() ends it.
async function startDelayRelay(port, delayMs) {
  const child = spawn(nativeProgram('tests/connection/qel-delay-relay'), ['127.0.0.1', '127.0.0.1', String(port), String(delayMs)],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  const relay = { child, log: '', exited: null };
  child.stdout.on('data', (chunk) => { relay.log += chunk; });
  child.stderr.on('data', (chunk) => { relay.log += chunk; });
  const exited = new Promise((done) => child.once('exit', (code, signal) => { relay.exited = signal ?? code; done(); }));
  relay.stop = async () => {
    if (relay.exited === null) {
      child.kill('SIGKILL');
      await exited;
    }
  };
  try {
    relay.port = await waitFor('qel-delay-relay to listen', () => {
      if (relay.exited !== null) throw new Error(`qel-delay-relay ended (${relay.exited}): ${relay.log}`);
      return relay.log.match(/relaying on 127\.0\.0\.1:(\d+)/)?.[1];
    }, 60000);
  } catch (error) {
    await relay.stop();
    throw error;
  }
  return relay;
}

// A real headless qel playing a script of taps and checks in a home folder of its own, as the
// desktop's online tests run it; wait() gives its exit status.
function startNativeQel(script, args) {
  const home = mkdtempSync(join(tmpdir(), 'qel-web-native-'));
  writeFileSync(join(home, 'play.qel'), script);
  const env = { PATH: process.env.PATH, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state'),
                SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', MESA_SHADER_CACHE_DISABLE: 'true' };
  const child = spawn(nativeProgram('app/qel'), ['--headless', '--verbose', '--size', '540x960', ...args,
                                                '--script', join(home, 'play.qel')], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const qel = { child, output: '', exited: null };
  child.stdout.on('data', (chunk) => { qel.output += chunk; });
  child.stderr.on('data', (chunk) => { qel.output += chunk; });
  const exited = new Promise((done) => child.once('exit', (code, signal) => { qel.exited = signal ?? code; done(); }));
  qel.wait = async (limitMs) => {
    await Promise.race([exited, sleep(limitMs)]);
    return qel.exited;
  };
  qel.stop = async () => {
    if (qel.exited === null) {
      child.kill('SIGKILL');
      await exited;
    }
    rmSync(home, { recursive: true, force: true });
  };
  return qel;
}

// One match's dominoes: X along row 5 (the O halves above and below in turn) and O far away
// on row 10; X's fifth domino makes five in a row. [orientation, row, column] on 15 x 15.
const xMoves = [[4, 4, 0], [3, 5, 1], [4, 4, 2], [3, 5, 3], [4, 4, 4]];
const oMoves = [[2, 10, 0], [2, 10, 2], [2, 10, 4], [2, 10, 6]];
const cell = (row, column) => `Cell${row * 15 + column}`;
const layLine = ([k, row, column]) => `wait BtnDomino1 active true 60\npress BtnDomino${k}\npress ${cell(row, column)}\npress BtnOk\n`;

// --- the cases -------------------------------------------------------------------------------

const cases = {
  // The start menu is drawn, with its buttons where a tap reaches them.
  async 'start-menu'({ page, url }) {
    await openGame(page, url, 540, 960);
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
    await openGame(page, url, 540, 960, 1, true);
    await playFirstMove(page);
    await shot(page, 'first-reply');
  },

  // A reload keeps the game: Continue brings the same dominoes back.
  async 'reload-continue'({ page, url }) {
    await openGame(page, url, 540, 960, 1, true);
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

// The page's own server stopped and the browser offline, the page is started again.
async function startOffline(page, own) {
  own.closeAllConnections();
  await new Promise((done) => own.close(done));
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await page.reload();
  await waitForStart(page);
  await waitForScene(page, 'StartMenu');
}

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
    await startOffline(page, own);
    await shot(page, 'offline-start');
    await playFirstMove(page);
    await shot(page, 'offline-first-reply');
  },
});

Object.assign(cases, {
  // Hosting a LAN game is refused with a reason; the menu goes on and joining stays there.
  async 'lan-host-refused'({ page, url }) {
    await openGame(page, url, 540, 960, 1, true);
    await tap(page, 'BtnNetPlaer');
    await waitForScene(page, 'NetPlayer');
    await tap(page, 'BtnNetHost');
    await shot(page, 'lan-host-refused');
    if ((await hook(page, 'qel_scene')) !== 'NetPlayer') throw new Error('the LAN menu was left');
    if (!(await hook(page, 'qel_tap_point', 'BtnNetClient'))) throw new Error('the Join button went away');
  },
});

Object.assign(cases, {
  // A match between the page and the desktop program through a real qel-server, played to
  // the page's win. A server that does not allow the page's origin refuses it first, and the
  // page says so and goes on. The page reaches the server over a slow link (qel-delay-relay,
  // 500 ms each way): its domino shows pending, the counter at the server's count, until the
  // server's word lays it.
  async 'online-match'({ page, url }) {
    const origin = new URL(url).origin;
    const foreign = await startMatchServer(['--allow-origin', 'https://elsewhere.example']);
    const server = await startMatchServer(['--allow-origin', origin]);
    let joiner, slow;
    try {
      await page.viewport(540, 960, 1, true);
      await page.navigate(`${url}?server=127.0.0.1:${foreign.port}`);
      await waitForStart(page);
      await waitForScene(page, 'StartMenu');
      await tap(page, 'BtnInternetPlaer');
      await waitForScene(page, 'MatchPlayer');
      await tap(page, 'BtnListMatchs');
      await foreign.waitForLog(`a page of '${origin}' may not connect`);
      await waitFor('a box that says the server is not reached', async () => (await message(page))?.buttons.OK, 60000);
      await shot(page, 'online-origin-refused');
      await answerOk(page, 'the refusal');
      if ((await hook(page, 'qel_scene')) !== 'MatchPlayer') throw new Error('the online menu was left after the refusal');

      // The page creates the match (15 x 15, 5 minutes, X first) ...
      slow = await startDelayRelay(server.port, 500);
      await page.navigate(`${url}?server=127.0.0.1:${slow.port}`);
      await waitForStart(page);
      await waitForScene(page, 'StartMenu');
      await tap(page, 'BtnInternetPlaer');
      await waitForScene(page, 'MatchPlayer');
      for (const name of ['BtnBoard15', 'BtnMatchTime005', 'BtnX', 'BtnX_O']) await tap(page, name);
      await tap(page, 'FieldMatchName');
      await nextFrames(page, 3);   // the field takes the keys from the frame after the tap
      await typeKeys(page, 'duel');
      await waitForText(page, 'FieldMatchName', 'duel', 10000);
      await tap(page, 'BtnNetMatch');
      await server.waitForLog("match 'duel' created");
      await waitForText(page, 'TextNetMatch', 'Disconnect', 30000);
      await shot(page, 'online-created');

      // ... the desktop program joins it from the list and plays O ...
      let script = 'frames 3\npress BtnInternetPlaer\nframes 3\nexpect-scene MatchPlayer\n' +
                   'press BtnListMatchs\nchoose duel 60\nanswer OK 60\nwait TextListMatchs text Disconnect 30\npress BtnNewGame\n';
      oMoves.forEach((move, i) => { script += `wait TxtScore text ${2 * i + 1} 120\n${layLine(move)}`; });
      // Once it has seen the end, it leaves the match for good from its menu: the match closes.
      script += 'wait BtnNewGame active true 120\nexpect EndLineObj active true\nwait OpponentHelperWins text 01 30\n' +
                'press BtnBack\nwait TextListMatchs text Disconnect 30\npress BtnListMatchs\nframes 10\nquit\n';
      joiner = startNativeQel(script, ['--server', `127.0.0.1:${server.port}`]);
      await server.waitForLog("joined match 'duel'", 120000);
      await answerOk(page, 'the box that says the other player came', 120000);
      await tap(page, 'BtnNewGame');
      await waitForScene(page, 'Game01');

      // ... and the page plays X to five in a row.
      for (const [i, [k, row, column]] of xMoves.entries()) {
        await waitForText(page, 'TxtScore', String(2 * i), 120000);
        if (i === 2) await shot(page, 'online-mid-match');
        await tap(page, `BtnDomino${k}`);
        await tap(page, cell(row, column));
        await tap(page, 'BtnOk');
        if (i === 1) {
          await waitFor('the page\'s domino pending', async () =>
            (await hook(page, 'qel_property', 'PendingDomino', 'active')) === 'true', 30000);
          const count = await hook(page, 'qel_property', 'TxtScore', 'text');
          if (count !== '2') throw new Error(`the counter reads ${count} while the domino is on its way, not the server's 2`);
          await shot(page, 'online-pending');
          await waitFor('the page\'s domino laid', async () =>
            (await hook(page, 'qel_property', 'PendingDomino', 'active')) === 'false', 60000);
        }
      }
      await server.waitForLog("match 'duel': game 1 won by x (line)", 120000);
      await waitFor('the end of the game on the page', async () =>
        (await hook(page, 'qel_property', 'EndLineObj', 'active')) === 'true' &&
        (await hook(page, 'qel_property', 'LocalHelperWins', 'text')) === '01', 60000);
      await shot(page, 'online-won');
      const status = await joiner.wait(120000);
      if (status !== 0) throw new Error(`the desktop program ended with ${status}:\n${joiner.output.slice(-4000)}`);

      // The match is closed: the page's board keeps its end and both panels, offers no New
      // game, and its way back leads to the online menu.
      await server.waitForLog("match 'duel' closed", 60000);
      const said = await answerOk(page, 'the box that says the match closed', 60000);
      if (!said.includes('closed the match')) throw new Error(`the box says "${said}"`);
      const looks = { BtnLeave: ['active', 'true'], BtnNewGame: ['active', 'false'], LocalHelperWins: ['text', '01'],
                      OpponentHelperWins: ['text', '00'], LocalHelperTime: ['active', 'true'],
                      TxtBanner: ['text', 'You win\nMatch closed'], TxtScore: ['text', '9'] };
      for (const [name, [property, value]] of Object.entries(looks)) {
        const seen = await hook(page, 'qel_property', name, property);
        if (seen !== value) throw new Error(`after the close ${name} ${property} is ${JSON.stringify(seen)}, not ${JSON.stringify(value)}`);
      }
      await shot(page, 'online-closed');
      await waitFor('the way back armed', async () => (await hook(page, 'qel_property', 'BtnLeave', 'interactable')) === 'true', 20000);
      await tap(page, 'BtnLeave');
      await waitForScene(page, 'MatchPlayer');
    } catch (error) {
      if (joiner) error.message += `\nthe desktop program's output:\n${joiner.output.slice(-3000)}`;
      error.message += `\nthe server's log:\n${server.log.slice(-3000)}`;
      throw error;
    } finally {
      await joiner?.stop();
      await slow?.stop();
      await server.stop();
      await foreign.stop();
    }
  },
});

// --- pictures for the file dialog ---------------------------------------------------------------

// A PNG that claims width x height pixels and holds only its header and a token of data.
function pngHeaderOnly(width, height) {
  return pngOf(width, height, Buffer.from([0x78, 0x9c]));
}

// An opaque RGB picture, width x height, of colour bands (no pixel of the play screen's clear
// colour): a background that has to cover the screen on its own.
function opaquePng(width, height) {
  const rows = [];
  for (let y = 0; y < height; y++) {
    const row = Buffer.alloc(1 + 3 * width);
    for (let x = 0; x < width; x++) row.set([60 + (x * 150) / width, 120 + (y * 100) / height, 200], 1 + 3 * x);
    rows.push(row);
  }
  return pngOf(width, height, deflateSync(Buffer.concat(rows)));
}

function pngOf(width, height, idat) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', idat), chunk('IEND', Buffer.alloc(0))]);
}

// Taps a button that opens the browser's file dialog and answers the dialog with `file`.
async function chooseFile(page, button, file) {
  await page.send('Page.setInterceptFileChooserDialog', { enabled: true });
  const opened = page.once('Page.fileChooserOpened');
  await tap(page, button);
  const chooser = await Promise.race([opened, sleep(30000).then(() => null)]);
  if (!chooser) {
    const input = await page.evaluate('!!document.getElementById("qel-picture-input")');
    throw new Error(`${button} opened no file dialog (${input ? 'the page asked for one' : 'the page asked for none'})`);
  }
  await page.send('DOM.setFileInputFiles', { files: [file], backendNodeId: chooser.backendNodeId });
}

async function toSettings(page) {
  await waitForScene(page, 'StartMenu');
  await tap(page, 'BtnOption');
  await waitForScene(page, 'Menu01');
}

const ownPicture = async (page) => (await hook(page, 'qel_property', 'BtnUTema2Picture', 'sprite')) === 'Theme2Preview';

Object.assign(cases, {
  // The own background picture from the browser's file dialog: shown on the theme's tile,
  // kept in the page's store over a reload, and shown on the board.
  async 'own-picture'({ page, url }) {
    const folder = mkdtempSync(join(tmpdir(), 'qel-web-pictures-'));
    try {
      const picture = join(folder, 'Holiday.png');
      // Wide and opaque: in a portrait window it has to grow past the screen's width to cover it.
      writeFileSync(picture, opaquePng(1200, 400));
      await page.viewport(540, 960);
      await page.navigate(url);
      await waitForStart(page);
      await toSettings(page);
      if (await hook(page, 'qel_property', 'BtnUTema2Picture', 'active')) throw new Error('a fresh page already has a picture');
      await chooseFile(page, 'BtnUTema2_S', picture);
      await waitFor('the chosen picture on the theme\'s tile', () => ownPicture(page), 30000);
      await shot(page, 'own-picture-chosen');
      const stored = await page.evaluate(`new Promise((done) => {
        const open = indexedDB.open('/libsdl');
        open.onsuccess = () => {
          const keys = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
          keys.onsuccess = () => { open.result.close(); done(keys.result.filter((k) => k.includes('/pictures/'))); };
        };
        open.onerror = () => done([]);
      })`);
      if (stored.length !== 1) throw new Error(`the page's store holds ${JSON.stringify(stored)} as pictures, not one`);

      await page.reload();
      await waitForStart(page);
      await toSettings(page);
      await waitFor('the picture kept after the reload', () => ownPicture(page), 30000);
      await tap(page, 'BtnUTema2');
      await tap(page, 'BtnNewGame');
      await waitForScene(page, 'Game01');
      // The picture reaches every edge of the screen, and still does once the screen turned.
      await waitFor('the picture behind the whole play screen', async () => clearAtEdges(await page.screenshot()) === 0, 30000);
      await shot(page, 'own-picture-board');
      await page.viewport(960, 540);
      await waitFor('the picture behind the whole turned play screen', async () => clearAtEdges(await page.screenshot()) === 0, 30000);
      await shot(page, 'own-picture-board-landscape');
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  },
});

Object.assign(cases, {
  // A damaged or giant picture from the dialog gets the game's words (here in Russian), and
  // the picture chosen before stays.
  async 'own-picture-refused'({ page, url }) {
    const folder = mkdtempSync(join(tmpdir(), 'qel-web-pictures-'));
    try {
      const good = join(folder, 'good.png');
      const damaged = join(folder, 'damaged.png');
      const giant = join(folder, 'giant.png');
      writeFileSync(good, readFileSync(join(site, 'icon-256.png')));
      writeFileSync(damaged, Buffer.from('no picture here, only words'));
      writeFileSync(giant, pngHeaderOnly(20000, 20000));
      await page.viewport(540, 960);
      await page.navigate(url);
      await waitForStart(page);
      await toSettings(page);
      await chooseFile(page, 'BtnUTema2_S', good);
      await waitFor('the first picture on the tile', () => ownPicture(page), 30000);
      for (const [file, words, name] of [[damaged, 'Не удаётся прочитать картинку', 'damaged'],
                                         [giant, 'Слишком большая: 20000 × 20000', 'giant']]) {
        await chooseFile(page, 'BtnUTema2_S', file);
        const box = await waitFor(`the refusal of the ${name} picture`, () => message(page), 30000);
        if (box.text !== words) throw new Error(`the ${name} picture got "${box.text}", not "${words}"`);
        await shot(page, `own-picture-refused-${name}`);
        await answerOk(page, 'the refusal');
        if (!(await ownPicture(page))) throw new Error(`the picture chosen before went with the ${name} one`);
      }
      await page.reload();
      await waitForStart(page);
      await toSettings(page);
      await waitFor('the first picture after the reload', () => ownPicture(page), 30000);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  },
});

Object.assign(cases, {
  // The page's sound waits for the player: the browser keeps it asleep until the first tap,
  // after which the clicks are heard (the mixer's output holds more than silence).
  async 'sound-after-tap'({ page, url }) {
    await openGame(page, url, 540, 960, 1, true);
    const before = await waitFor('the page\'s audio', () => page.evaluate(
      'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state'), 30000);
    if (before !== 'suspended') throw new Error(`before any tap the sound is ${before}, not suspended`);
    await page.evaluate(`(() => {
      const node = Module.SDL2.audio.scriptProcessorNode, mix = node.onaudioprocess;
      window.qelLoudest = 0;
      node.onaudioprocess = (e) => {
        mix(e);
        const samples = e.outputBuffer.getChannelData(0);
        for (let i = 0; i < samples.length; i++) window.qelLoudest = Math.max(window.qelLoudest, Math.abs(samples[i]));
      };
    })()`);
    await tap(page, 'BtnOption');
    await waitFor('the sound to run after the tap', () => page.evaluate('Module.SDL2.audioContext.state === "running"'), 20000);
    await waitForScene(page, 'Menu01');
    // A first start is silent until the player turns the sound on, which clicks.
    await nextFrames(page, 3);
    if (await page.evaluate('window.qelLoudest > 0')) throw new Error('the sound was heard while it was off');
    await tap(page, 'BtnAudMt');
    await waitFor('a click in the mixer\'s output', () => page.evaluate('window.qelLoudest > 0.01'), 20000);
  },
});
cases['sound-after-tap'].browserOptions = { autoplay: false };

// Where a board cell is drawn, in CSS pixels.
async function cellAt(page, name) {
  const point = await waitFor(`${name} on the screen`, () => hook(page, 'qel_tap_point', name), 30000);
  const ratio = await page.evaluate('window.devicePixelRatio');
  return [point[0] / ratio, point[1] / ratio];
}

// The drawn distance between two neighbouring cells of the board's middle: it grows as the
// board is zoomed in.
async function cellSpan(page) {
  const [a, b] = [await cellAt(page, 'Cell112'), await cellAt(page, 'Cell113')];
  return Math.hypot(a[0] - b[0], a[1] - b[1]);
}

// Lets the game run `count` frames (the browser's animation frames, in which it runs its own).
async function nextFrames(page, count = 2) {
  await page.evaluate(`new Promise((done) => { let left = ${count} + 1;
    const step = () => (--left > 0 ? requestAnimationFrame(step) : done(true)); requestAnimationFrame(step); })`);
}

async function toBoard(page) {
  await waitForScene(page, 'StartMenu');
  await tap(page, 'BtnOnePlaer');
  await waitForScene(page, 'OnePlayer');
  await tap(page, 'BtnBoard15');
  await tap(page, 'BtnNewGame');
  await waitForScene(page, 'Game01');
  await waitFor('the computer\'s opening', async () => (await dominoes(page)).length === 1, 30000);
}

Object.assign(cases, {
  // Two fingers spread on a phone and the wheel turned on a desktop: the board comes nearer,
  // and back.
  async 'pinch-and-wheel'({ page, url }) {
    await page.viewport(390, 844, 2, true);
    await page.navigate(url);
    await waitForStart(page);
    await toBoard(page);
    const start = await cellSpan(page);
    const [cx, cy] = await cellAt(page, 'Cell112');
    const fingers = (spread) => [{ x: cx - spread, y: cy, id: 0 }, { x: cx + spread, y: cy, id: 1 }];
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(40) });
    await nextFrames(page);
    for (let spread = 50; spread <= 120; spread += 10) {
      await page.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(spread) });
      await nextFrames(page);
    }
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await nextFrames(page);
    const pinched = await cellSpan(page);
    await shot(page, 'pinch-zoomed');
    if (!(pinched > start * 1.5)) throw new Error(`spreading two fingers took the cells from ${start} to ${pinched} px apart`);
    if ((await dominoes(page)).length !== 1) throw new Error('the pinch laid a domino');

    await page.viewport(540, 960);
    await nextFrames(page, 4);
    const level = await cellSpan(page);
    const [wx, wy] = await cellAt(page, 'Cell112');
    const wheel = async (deltaY) => {
      await page.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x: wx, y: wy, deltaX: 0, deltaY });
      await nextFrames(page);
    };
    for (let i = 0; i < 3; i++) await wheel(100);
    const out = await cellSpan(page);
    if (!(out < level * 0.9)) throw new Error(`the wheel towards the player took the cells from ${level} to ${out} px apart`);
    for (let i = 0; i < 3; i++) await wheel(-100);
    const back = await cellSpan(page);
    await shot(page, 'wheel-zoomed');
    if (!(back > out * 1.1)) throw new Error(`the wheel away from the player took the cells from ${out} to ${back} px apart`);
  },
});

Object.assign(cases, {
  // A page has no Exit (the tab closes it); the title's link opens in a tab of its own and
  // the game goes on.
  // (In Russian, as a page in Russia opens: the English menu is touch-dpr2's.)
  async 'no-exit-and-links'({ browser, page, url }) {
    await openGame(page, url, 844, 390, 2, true);
    await shot(page, 'start-menu-ru-landscape');
    await page.viewport(540, 960, 1, true);
    await nextFrames(page, 3);
    if ((await hook(page, 'qel_property', 'TextOnePlaer', 'text')) === 'One player') throw new Error('the page is not in Russian');
    if (await hook(page, 'qel_property', 'BtnExit', 'active')) throw new Error('the start menu shows Exit in a page');
    await shot(page, 'start-menu-ru-portrait');
    const opened = [];
    browser.on('Target.targetCreated', ({ targetInfo }) => { if (targetInfo.openerId === page.targetId) opened.push(targetInfo); });
    await browser.send('Target.setDiscoverTargets', { discover: true });
    await tap(page, 'BtnUTitle');
    const tab = await waitFor('a new tab', () => opened[0], 20000);
    if (tab.type !== 'page') throw new Error(`the link opened a ${tab.type}`);
    await browser.send('Target.closeTarget', { targetId: tab.targetId }).catch(() => {});
    if ((await hook(page, 'qel_scene')) !== 'StartMenu') throw new Error('the game left the start menu');
    await nextFrames(page);
  },
});

// A copy of the site as another version: the same program under a new version name, in
// the page and in its service worker, as a new build would give.
function anotherVersion(from, into) {
  mkdirSync(into, { recursive: true });
  const version = readFileSync(join(from, 'sw.js'), 'utf8').match(/const VERSION = '([0-9a-f]+)'/)[1];
  const next = createHash('sha256').update(`${version} and one more`).digest('hex').slice(0, 16);
  for (const name of readdirSync(from)) {
    const bytes = readFileSync(join(from, name));
    writeFileSync(join(into, name), ['index.html', 'sw.js'].includes(name) ? bytes.toString('utf8').replaceAll(version, next) : bytes);
  }
  return [version, next];
}

Object.assign(cases, {
  // A new version on the server is what the next start runs; its worker then keeps the new
  // files alone, and the page starts offline as the new version.
  async 'new-version'({ page }) {
    const folder = mkdtempSync(join(tmpdir(), 'qel-web-versions-'));
    let served = site;
    const own = await serve(() => served);
    try {
      const [first, second] = anotherVersion(site, join(folder, 'next'));
      const url = `http://127.0.0.1:${own.address().port}/`;
      const version = () => page.evaluate('Module.qelVersion');
      const stores = () => page.evaluate('caches.keys()');
      await page.viewport(540, 960, 1, true);
      await page.navigate(url);
      await waitForStart(page);
      await waitFor('the first version\'s worker', () => page.evaluate(
        'navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)'), 60000);
      await waitFor('the first version\'s store', async () => JSON.stringify(await stores()) === JSON.stringify([`qel-${first}`]), 60000);
      if ((await version()) !== first) throw new Error(`the first start runs ${await version()}, not ${first}`);

      served = join(folder, 'next');
      await page.reload();
      await waitForStart(page);
      await waitForScene(page, 'StartMenu');
      if ((await version()) !== second) throw new Error(`the next start runs ${await version()}, not the new ${second}`);
      const program = await page.evaluate(`performance.getEntriesByType('resource').map((e) => e.name).filter((n) => n.includes('qel.wasm'))`);
      if (!program.length || !program.every((name) => name.endsWith(`?v=${second}`)))
        throw new Error(`the new page ran the program of ${program}`);
      await waitFor('the new version\'s store alone', async () => JSON.stringify(await stores()) === JSON.stringify([`qel-${second}`]), 60000);

      await startOffline(page, own);
      if ((await version()) !== second) throw new Error(`offline the page starts ${await version()}, not ${second}`);
      await shot(page, 'new-version-offline');
    } finally {
      own.closeAllConnections();
      own.close();
      rmSync(folder, { recursive: true, force: true });
    }
  },
});

// The text of the first file of the page's IndexedDB store whose path ends so ('' when none).
function storedFile(page, ending) {
  return page.evaluate(`new Promise((done) => {
    const open = indexedDB.open('/libsdl');
    open.onerror = () => done('');
    open.onsuccess = () => {
      if (!open.result.objectStoreNames.contains('FILE_DATA')) return done('');
      const files = open.result.transaction('FILE_DATA').objectStore('FILE_DATA');
      const keys = files.getAllKeys();
      keys.onsuccess = () => {
        const key = keys.result.find((k) => k.endsWith(${JSON.stringify(ending)}));
        if (!key) return (open.result.close(), done(''));
        const entry = files.get(key);
        entry.onsuccess = () => { open.result.close(); done(new TextDecoder().decode(entry.result.contents)); };
      };
    };
  })`);
}

Object.assign(cases, {
  // The settings' choices outlive a reload that comes straight after them: a page may be
  // closed at any moment.
  async 'settings-kept'({ page, url }) {
    await openGame(page, url, 540, 960, 1, true);
    await toSettings(page);
    await tap(page, 'BtnUType3');
    await tap(page, 'BtnUTema3');
    await tap(page, 'BtnAudMt');
    const chosen = async () => [await hook(page, 'qel_property', 'BtnUType3', 'interactable'),
                                await hook(page, 'qel_property', 'BtnUTema3', 'interactable'),
                                await hook(page, 'qel_property', 'BtnAudMt', 'sprite')];
    // Sound starts off in a fresh page: the third tap turns it on. Each tap is taken in a
    // frame of its own, so all three are waited for, on screen and in the store.
    const before = await waitFor('the choices shown', async () => {
      const c = await chosen();
      return c[0] === 'false' && c[1] === 'false' && c[2] === 'Btn_AudioMute_true' && c;
    }, 10000);
    await waitFor('the choices in the page\'s store', async () => {
      const stored = await storedFile(page, '/prefs.json');
      return /"UnitType":\s*3/.test(stored) && /"CurTema":\s*3/.test(stored) && /"isAudioPlay":\s*1/.test(stored);
    }, 20000);
    await page.reload();
    await waitForStart(page);
    await toSettings(page);
    const after = await chosen();
    if (JSON.stringify(after) !== JSON.stringify(before))
      throw new Error(`the settings were ${before} before the reload and ${after} after it`);
    await shot(page, 'settings-kept');
  },
});

// A browser of a player in Russia.
const inRussian = { extraFlags: ['--lang=ru-RU', '--accept-lang=ru-RU,ru'] };
cases['no-exit-and-links'].browserOptions = inRussian;
cases['own-picture-refused'].browserOptions = inRussian;

Object.assign(cases, {
  // The strong opponent on 25 x 25 thinks a slice per frame: the page draws on while it
  // thinks and every reply comes. The longest frame while the computer thinks is printed
  // (the figure to quote is measure.mjs's: a loaded machine draws slower frames).
  async 'strong-opponent-frames'({ page, url }) {
    await openGame(page, url, 540, 960, 1, true);
    const ask = (name, ...args) => hook(page, name, ...args);
    const press = (name) => tap(page, name);
    await startStrongGame(ask, press);
    const frames = await thinkingFrames(page, ask, press, 8);
    await shot(page, 'strong-opponent-frames');
    if (frames.replies < 4) throw new Error(`only ${frames.replies} replies of the strong opponent came`);
    console.log(`  longest frame while the strong opponent thought: ${frames.longest.toFixed(0)} ms over ${frames.replies} replies (${frames.perReply.map((w) => w.toFixed(0)).join(', ')})`);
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
    browser = await Browser.start(run.browserOptions ?? {});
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

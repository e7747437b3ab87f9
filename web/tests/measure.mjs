// Figures of the browser version in headless Chromium: node web/tests/measure.mjs SITE.
// The time from navigation to the first picture of the start menu (median of 5, with the
// CPU as it is and slowed 4x by DevTools), and the main thread's busy time per second of
// wall time on the idle start menu and on the board with a candidate domino pulsing.
import { createServer } from 'node:http';
import { readFileSync, statSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { Browser, sleep, waitFor } from './cdp.mjs';
import { startStrongGame, thinkingFrames } from './strong-opponent.mjs';

const site = process.argv[2];
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
const server = createServer((request, response) => {
  const path = new URL(request.url, 'http://x').pathname;
  const file = normalize(join(site, path === '/' ? 'index.html' : path));
  try {
    if (!statSync(file).isFile()) throw new Error();
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  } catch { response.writeHead(404).end(); }
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const url = `http://127.0.0.1:${server.address().port}/`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const hook = (page, name, ...args) => page.evaluate(`JSON.parse(Module.ccall('${name}', 'string', ${JSON.stringify(args.map(() => 'string'))}, ${JSON.stringify(args)}))`);

async function startTime(rate) {
  const browser = await Browser.start();
  try {
    const page = await browser.newPage();
    await page.viewport(540, 960);
    await page.send('Emulation.setCPUThrottlingRate', { rate });
    await page.navigate(url);
    return await waitFor('the first picture', () => page.evaluate('typeof Module === "object" && Module.qelShownAt'), 120000);
  } finally {
    await browser.stop();
  }
}

// The main thread's task time over `seconds` of wall time, per second (Performance.getMetrics).
async function busyPerSecond(page, seconds) {
  const metric = async () => (await page.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await metric();
  await sleep(seconds * 1000);
  return (await metric() - before) / seconds;
}

const quick = process.argv[3] === 'frames';   // the frame figures only
for (const rate of quick ? [] : [1, 4]) {
  const times = [];
  for (let i = 0; i < 5; i++) times.push(await startTime(rate));
  console.log(`start menu on screen, CPU x${rate}: median ${median(times).toFixed(0)} ms of ${times.map((t) => t.toFixed(0)).join(', ')}`);
}

const browser = await Browser.start();
const page = await browser.newPage();
await page.viewport(540, 960, 1, true);
await page.send('Performance.enable');
await page.navigate(url);
await waitFor('the start menu', async () => (await page.evaluate('typeof Module === "object" && !!Module.qelShownAt')) && (await hook(page, 'qel_scene')) === 'StartMenu');
await sleep(1000);
console.log(`main thread busy on the idle start menu: ${(await busyPerSecond(page, 5) * 1000).toFixed(1)} ms per second`);
const tap = async (name) => {
  const p = await waitFor(name, () => hook(page, 'qel_tap_point', name));
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p[0], y: p[1] }] });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
};
await tap('BtnOnePlaer');
await waitFor('the one-player menu', async () => (await hook(page, 'qel_scene')) === 'OnePlayer');
await tap('BtnBoard15');
await tap('BtnNewGame');
await waitFor('the board', async () => (await hook(page, 'qel_scene')) === 'Game01');
await sleep(1000);
await tap('BtnDomino1');
await tap('Cell48');
await sleep(1000);
console.log(`main thread busy with a candidate pulsing: ${(await busyPerSecond(page, 5) * 1000).toFixed(1)} ms per second`);

// The longest time between two frames while the strong opponent thinks, on 25 x 25, over
// a game of the Hint button's moves against it.
await tap('BtnBack').catch(() => {});
await page.navigate(url);
await waitFor('the start menu', async () => (await page.evaluate('typeof Module === "object" && !!Module.qelShownAt')) && (await hook(page, 'qel_scene')) === 'StartMenu');
const ask = (name, ...args) => hook(page, name, ...args);
await startStrongGame(ask, tap);
const frames = await thinkingFrames(page, ask, tap, 12);
console.log(`longest frame while the strong opponent thinks (25 x 25, ${frames.replies} replies): ${frames.longest.toFixed(0)} ms (${frames.perReply.map((w) => w.toFixed(0)).join(', ')})`);
await browser.stop();
server.close();

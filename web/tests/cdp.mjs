// A small DevTools-protocol client for the page's tests. It starts Debian's Chromium
// headless in a profile folder of its own and speaks the protocol over the pipe Chromium
// offers (--remote-debugging-pipe: JSON messages ended by a zero byte on descriptors 3 and
// 4), so it needs no port, no WebSocket and nothing from npm.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Polls until check() gives something other than undefined/false/null, or throws after limitMs.
export async function waitFor(what, check, limitMs = 60000, everyMs = 50) {
  const until = Date.now() + limitMs;
  for (;;) {
    const value = await check();
    if (value !== undefined && value !== false && value !== null) return value;
    if (Date.now() > until) throw new Error(`gave up waiting for ${what} after ${limitMs / 1000} s`);
    await sleep(everyMs);
  }
}

export class Browser {
  // autoplay: whether pages may play sound before the player has touched them (the tests
  // that do not listen let them); browsers' own default is no.
  static async start({ extraFlags = [], autoplay = true } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'qel-chromium-'));
    const flags = ['--headless', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                   '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-first-run',
                   '--no-default-browser-check', '--disable-background-networking', '--disable-extensions',
                   ...(autoplay ? ['--autoplay-policy=no-user-gesture-required'] : []), ...extraFlags];
    // Chromium's sandbox refuses to run as root; anyone else keeps it.
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    // A process group of its own: its helper processes can be ended with it at the stop.
    const child = spawn(process.env.QEL_CHROMIUM || 'chromium', [...flags, 'about:blank'],
                        { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    const browser = new Browser(child, profile);
    try {
      await browser.send('Target.getTargets');
      return browser;
    } catch (error) {
      await browser.stop();
      throw new Error(`Chromium did not answer: ${error.message}\n${browser.log}`);
    }
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.log = '';
    this.nextId = 1;
    this.waiting = new Map();
    this.sessions = new Map();
    this.listeners = [];   // the browser's own events (of no page's session)
    let pending = Buffer.alloc(0);
    child.stderr.on('data', (chunk) => { this.log = (this.log + chunk).slice(-20000); });
    child.stdio[4].on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      for (let end = pending.indexOf(0); end >= 0; end = pending.indexOf(0)) {
        this.received(JSON.parse(pending.subarray(0, end).toString('utf8')));
        pending = pending.subarray(end + 1);
      }
    });
    child.once('exit', () => {
      for (const { failed, method } of this.waiting.values()) failed(new Error(`${method}: Chromium ended`));
      this.waiting.clear();
    });
  }

  received(message) {
    if (message.id !== undefined && this.waiting.has(message.id)) {
      const { done, failed, method } = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) failed(new Error(`${method}: ${message.error.message}`));
      else done(message.result);
      return;
    }
    const page = this.sessions.get(message.sessionId);
    if (page) page.event(message.method, message.params);
    else if (message.sessionId === undefined)
      for (const { method, handler } of this.listeners) if (method === message.method) handler(message.params);
  }

  on(method, handler) { this.listeners.push({ method, handler }); }

  send(method, params = {}, sessionId = undefined, limitMs = 120000) {
    if (this.child.exitCode !== null) return Promise.reject(new Error(`${method}: Chromium has ended`));
    const id = this.nextId++;
    return new Promise((done, failed) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        failed(new Error(`${method}: no answer in ${limitMs / 1000} s`));
      }, limitMs);
      this.waiting.set(id, { done: (v) => { clearTimeout(timer); done(v); },
                             failed: (e) => { clearTimeout(timer); failed(e); }, method });
      this.child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    });
  }

  // A fresh tab of its own.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    this.sessions.set(sessionId, page);
    await page.start();
    return page;
  }

  async stop() {
    if (this.child.exitCode === null) {
      const ended = new Promise((done) => this.child.once('exit', done));
      this.child.kill('SIGTERM');
      if (await Promise.race([ended.then(() => true), sleep(10000).then(() => false)]) === false) {
        this.child.kill('SIGKILL');
        await ended;
      }
    }
    // Chromium's helper processes may outlive it and still be writing in its profile.
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch {
      // the group has ended already
    }
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (error) {
      console.warn(`cannot remove the browser profile ${this.profile}: ${error.message}`);
    }
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.listeners = [];
    this.console = [];
  }

  async start() {
    this.on('Runtime.consoleAPICalled', (p) =>
      this.console.push(p.args.map((a) => a.value ?? a.description ?? '').join(' ')));
    this.on('Runtime.exceptionThrown', (p) =>
      this.console.push(`exception: ${p.exceptionDetails.exception?.description ?? p.exceptionDetails.text}`));
    await this.send('Runtime.enable');
    await this.send('Page.enable');
  }

  event(method, params) {
    for (const { method: wanted, handler } of this.listeners) if (method === wanted) handler(params);
  }

  on(method, handler) { this.listeners.push({ method, handler }); }

  once(method) {
    return new Promise((done) => {
      const entry = { method, handler: (params) => { this.listeners.splice(this.listeners.indexOf(entry), 1); done(params); } };
      this.listeners.push(entry);
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  // The value of a JavaScript expression in the page (awaited when it is a promise).
  async evaluate(expression) {
    const answer = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (answer.exceptionDetails)
      throw new Error(`${expression}: ${answer.exceptionDetails.exception?.description ?? answer.exceptionDetails.text}`);
    return answer.result.value;
  }

  async navigate(url) {
    const loaded = this.once('Page.loadEventFired');
    const answer = await this.send('Page.navigate', { url });
    if (answer.errorText) throw new Error(`cannot open ${url}: ${answer.errorText}`);
    await loaded;
  }

  async reload() {
    const loaded = this.once('Page.loadEventFired');
    await this.send('Page.reload', {});
    await loaded;
  }

  // The page's size in CSS pixels, its device pixel ratio, and whether it is a touch phone.
  async viewport(width, height, deviceScaleFactor = 1, touch = false) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: touch,
      screenOrientation: width > height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 } });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: touch, maxTouchPoints: touch ? 5 : 1 });
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  close() { return this.browser.send('Target.closeTarget', { targetId: this.targetId }).catch(() => {}); }
}

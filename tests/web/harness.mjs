// Shared pieces of the browser tests: the page's server on a free loopback port, the system
// Chromium with a fresh profile, console errors collected, the driver called in the page.
import {spawn} from 'node:child_process';
import {createRequire} from 'node:module';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {createInterface} from 'node:readline';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
// puppeteer-core is installed from tests/web/package-lock.json into build/web-node.
const nodeDir = process.env.MF_WEB_NODE || path.join(root, 'build', 'web-node');
const puppeteer = createRequire(path.join(nodeDir, 'package.json'))('puppeteer-core');
export const webDir = process.env.MF_WEB_DIR || path.join(root, 'build', 'web');

/** Serves `dir` (build/web) on 127.0.0.1 on a free port; resolves to {url, stop}. */
export function startServer(dir = webDir) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(root, 'scripts', 'web-serve.py'), dir],
        {env: {...process.env, MF_WEB_PORT: '0'}, stdio: ['ignore', 'pipe', 'inherit']});
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error('web-serve ended with ' + code)));
    createInterface({input: child.stdout}).once('line', (url) => resolve({url, stop: () => child.kill()}));
  });
}

/** The system Chromium, headless on SwiftShader, with a profile of its own (removed by close). */
export async function launch(extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'mf-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--mute-audio',
    // Nothing leaves the loopback interface, whatever the page opens.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    '--user-data-dir=' + profile, ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: process.env.MF_CHROMIUM || '/usr/bin/chromium',
    headless: false /* the flag above picks the mode */, args, protocolTimeout: 240000});
  const close = async () => {
    await browser.close();
    rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close};
}

/**
 * Opens `url` in a new page and collects its console errors and uncaught exceptions. Requests
 * to origins other than the page's and those in `allow` count as errors too.
 */
export async function open(browser, url, viewport = {width: 540, height: 960}, {allow = []} = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('console', (m) => {
    if (process.env.MF_WEB_ECHO) console.log('[page ' + m.type() + '] ' + m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  // Requests beyond the page's own origin are faults too: the game makes none unless a kit
  // server is configured.
  const origin = new URL(url).origin;
  page.on('request', (r) => {
    const to = r.url();
    if (!to.startsWith('data:') && ![origin, ...allow].some((o) => to.startsWith(o + '/'))) errors.push('request to ' + to);
  });
  await page.goto(url);
  return {page, errors};
}

/** Waits until the game started (or the page says why not). */
export async function ready(page, timeout = 60000) {
  await page.waitForFunction(() => window.mergefrontReady === true, {timeout});
}

/** One driver command in the page; throws on an error answer. */
export async function drive(page, command) {
  const answer = await page.evaluate((c) => window.mergefrontDrive(c), command);
  if (!answer.ok) throw new Error(JSON.stringify(command) + ' -> ' + answer.error);
  return answer;
}

/** Where a driver screen point (drawable pixels, origin bottom left) is on the page, in CSS pixels. */
export async function toPage(page, x, y) {
  return page.evaluate((px, py) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const s = r.width / c.width;
    return {x: r.left + px * s, y: r.top + (c.height - py) * s};
  }, x, y);
}

/** The centre of an interface element, in CSS pixels. */
export async function elementCentre(page, path) {
  const e = await drive(page, {op: 'entity', path});
  if (!e.screenRect) throw new Error(path + ' is not laid out');
  const [x0, y0, x1, y1] = e.screenRect;
  return toPage(page, (x0 + x1) / 2, (y0 + y1) / 2);
}

/** The player's units on the board: name and slot position, in scene order. */
export async function units(page) {
  const found = await drive(page, {op: 'find', component: 'PlayerController'});
  return found.entities.map((e) => ({name: e.name, position: e.position, screen: e.screen}));
}

export const frames = (page, n) => drive(page, {op: 'frames', n});

/** What the player sees of a game: the level, the currencies, the kills and the units. */
export async function visible(page) {
  const pref = async (key) => (await drive(page, {op: 'pref', key, type: 'int'})).value;
  return {
    scene: (await drive(page, {op: 'state'})).scene,
    level: await pref('CurrentLevel'),
    gold: await pref('Gold'),
    diamonds: await pref('CurrentDiamonds'),
    progress: await pref('CurrentStageProgress'),
    units: (await units(page)).map((u) => ({name: u.name, position: u.position})),
  };
}

/**
 * Checks that the page shows a drawn game: the screenshot holds many colours and no colour
 * covers nearly all of it. Returns the PNG.
 */
export async function drawnScreenshot(page, file) {
  const png = await page.screenshot({path: file, type: 'png'});
  const stats = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 4 * 7) {
      const k = (d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4);
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    const total = d.length / (4 * 7);
    return {colours: counts.size, top: Math.max(...counts.values()) / total};
  }, Buffer.from(png).toString('base64'));
  if (stats.colours < 30 || stats.top > 0.9)
    throw new Error('the screenshot looks blank: ' + JSON.stringify(stats));
  return png;
}

// Presses and releases through the page's input: each step reaches the game in the driver
// frame after it.
export const pointer = {
  async mouseTap(page, at) {
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await frames(page, 1);
    await page.mouse.up();
    await frames(page, 2);
  },
  async mouseDrag(page, from, to) {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await frames(page, 1);
    for (const f of [0.33, 0.66, 1]) {
      await page.mouse.move(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
      await frames(page, 1);
    }
    await page.mouse.up();
    await frames(page, 3);
  },
  sessions: new WeakMap(),  // one DevTools session a page: the touches in flight live in it
  async touch(page, type, points) {
    if (!this.sessions.has(page)) this.sessions.set(page, await page.createCDPSession());
    await this.sessions.get(page).send('Input.dispatchTouchEvent', {type, touchPoints: points});
  },
  async touchTap(page, at) {
    await this.touch(page, 'touchStart', [{x: at.x, y: at.y, id: 1}]);
    await frames(page, 1);
    await this.touch(page, 'touchEnd', []);
    await frames(page, 2);
  },
  // A second finger lands and lifts in the middle of the drag: the first one goes on.
  async touchDrag(page, from, to) {
    await this.touch(page, 'touchStart', [{x: from.x, y: from.y, id: 1}]);
    await frames(page, 1);
    const other = {x: 30, y: 30, id: 2};
    for (const f of [0.33, 0.66, 1]) {
      const at = {x: from.x + (to.x - from.x) * f, y: from.y + (to.y - from.y) * f, id: 1};
      // A point missing from the list is a finger lifted.
      if (f === 0.33) await this.touch(page, 'touchStart', [at, other]);
      else await this.touch(page, 'touchMove', [at]);
      await frames(page, 1);
    }
    await this.touch(page, 'touchEnd', []);
    await frames(page, 3);
  },
};

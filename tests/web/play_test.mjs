// The browser build played in the system Chromium: real mouse and touch input, a win of the
// first level on driver frames, a reload that brings the save back, the page's own checks.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {drawnScreenshot, drive, elementCentre, frames, launch, open, ready, startServer, toPage, units, visible}
  from './harness.mjs';

const out = mkdtempSync(path.join(tmpdir(), 'mf-web-test-'));
let server;
before(async () => { server = await startServer(); });
after(() => { server.stop(); rmSync(out, {recursive: true, force: true}); });

const desktop = {width: 540, height: 960};
const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// Presses and releases through the page's input: each step reaches the game in the driver
// frame after it.
const pointer = {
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

// Summon twice, merge the two warriors by a drag, buy an enemy upgrade: all through `tap` and
// `drag` of the page's own input.
async function playByHand(page, tap, drag) {
  await frames(page, 3);
  await drive(page, {op: 'setpref', key: 'Gold', type: 'int', value: 1000});
  await frames(page, 1);
  const summon = await elementCentre(page, 'UpgradePanel/Summon');
  await tap(page, summon);
  await tap(page, summon);
  let board = await units(page);
  assert.equal(board.length, 2, 'two taps on Summon summon two warriors');
  assert.ok(board.every((u) => u.name === 'Warrior1 (copy)'));
  // Picked up a little above its feet, dropped on its partner.
  const from = await toPage(page, board[1].screen[0], board[1].screen[1] + 20);
  const to = await toPage(page, board[0].screen[0], board[0].screen[1]);
  await drag(page, from, to);
  board = await units(page);
  assert.deepEqual(board.map((u) => u.name), ['Warrior2 (copy)'], 'the drag merges the pair');
  // The merge's showcase holds the camera a while; the upgrade panel answers meanwhile.
  const enemyLevel = async () => {  // the store's default is level 1
    const stored = await drive(page, {op: 'pref', key: 'EnemyUpgradeLevel', type: 'int'});
    return stored.exists ? stored.value : 1;
  };
  const gold = async () => (await drive(page, {op: 'pref', key: 'Gold', type: 'int'})).value;
  const [levelBefore, goldBefore] = [await enemyLevel(), await gold()];
  await tap(page, await elementCentre(page, 'UpgradePanel/Enemy'));
  assert.equal(await enemyLevel(), levelBefore + 1, 'a tap on Enemy buys its upgrade');
  assert.ok(await gold() < goldBefore, 'and pays for it');
}

describe('the game in Chromium', () => {
  test('plays with the mouse on a desktop-sized page', async () => {
    const {browser, close} = await launch();
    try {
      const {page, errors} = await open(browser, server.url + '?test&seed=3', desktop);
      await ready(page);
      await playByHand(page, pointer.mouseTap, pointer.mouseDrag);
      await drawnScreenshot(page, path.join(out, 'desktop.png'));
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });

  test('plays by touch on a phone-sized page, a second finger ignored', async () => {
    const {browser, close} = await launch();
    try {
      const {page, errors} = await open(browser, server.url + '?test&seed=3', phone);
      await ready(page);
      const size = await page.evaluate(() => [canvas.width, canvas.height]);
      assert.deepEqual(size, [780, 1688], 'the canvas fills the phone at its pixel ratio');
      await playByHand(page, pointer.touchTap.bind(pointer), pointer.touchDrag.bind(pointer));
      await drawnScreenshot(page, path.join(out, 'phone.png'));
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });

  test('wins the first level on driver frames, and a reload brings the game back', async () => {
    const {browser, close} = await launch();
    try {
      const {page, errors} = await open(browser, server.url + '?test&seed=3', desktop);
      await ready(page);
      await frames(page, 3);
      await drive(page, {op: 'setpref', key: 'Gold', type: 'int', value: 5000});
      for (let i = 0; i < 5; ++i) await drive(page, {op: 'tap', path: 'UpgradePanel/Summon'});
      let won = false;
      for (let i = 0; i < 60 && !won; ++i) {
        await frames(page, 600);
        won = (await drive(page, {op: 'get', component: 'LevelManager', field: 'won'})).value;
      }
      assert.ok(won, 'Level001 is won within 10 minutes of game');
      await frames(page, 300);  // the win panel opens
      await drive(page, {op: 'tap', path: 'WinCanvas/Content/Panel/NextButton'});
      await frames(page, 120);
      const before = await visible(page);
      assert.equal(before.scene, 'Level002');
      assert.equal(before.level, 2);
      // A commit starts within 0.25 s of game time and the page copies it into IndexedDB at
      // once: 0.25 s of real time later a reload finds it there.
      await frames(page, 30);
      await new Promise((r) => setTimeout(r, 250));
      await page.reload();
      await ready(page);
      await frames(page, 3);
      const back = await visible(page);
      assert.deepEqual({...back, progress: undefined}, {...before, progress: undefined});
      await drawnScreenshot(page, path.join(out, 'level2.png'));
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });
});

describe('the page', () => {
  test("a player's page plays in real time, and what it committed is there after a reload", async () => {
    const {browser, close} = await launch();
    try {
      // Where Summon is, from a test page of the same size (it closes before the player's opens).
      const probe = await open(browser, server.url + '?test', desktop);
      await ready(probe.page);
      await frames(probe.page, 3);
      const summon = await elementCentre(probe.page, 'UpgradePanel/Summon');
      await probe.page.close();
      const {page, errors} = await open(browser, server.url, desktop);
      await page.waitForFunction(() => window.mergefrontFirstFrame !== undefined, {timeout: 60000});
      assert.equal(await page.evaluate(() => typeof window.mergefrontDrive), 'undefined', 'no driver without the flag');
      await page.mouse.click(summon.x, summon.y, {delay: 100});  // a press as long as a finger's
      // The commit is due within 0.25 s of real time and the copy into IndexedDB follows it.
      await new Promise((r) => setTimeout(r, 1000));
      await page.waitForFunction(() => Module.storageIdle());
      await drawnScreenshot(page, process.env.MF_WEB_SHOTS ? process.env.MF_WEB_SHOTS + '/player.png' : path.join(out, 'player.png'));
      await page.goto(server.url + '?test');
      await ready(page);
      await frames(page, 3);
      assert.equal((await units(page)).length, 1, 'the warrior summoned by the click came back');
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });

  // The parser's failures are C++ exceptions caught in the driver: they must come back as
  // answers in the page too, with the game going on.
  test('bad driver commands get error answers and the game goes on', async () => {
    const {browser, close} = await launch();
    try {
      const {page, errors} = await open(browser, server.url + '?test&seed=3', desktop);
      await ready(page);
      const cases = [['not json', /^malformed line: .*parse error/], ['{"op":"frames","n":1e999}', /^malformed line: .*number overflow/],
        ['{"op":"nope"}', /^unknown op "nope"/], ['{"op":"frames","n":-1}', /./]];
      for (const [line, error] of cases) {
        const answer = await page.evaluate((l) => window.mergefrontDrive(l), line);
        assert.equal(answer.ok, false, line);
        assert.match(answer.error, error, line);
      }
      const after = await frames(page, 3);
      assert.ok(after.ok);
      await drive(page, {op: 'tap', path: 'UpgradePanel/Summon'});
      assert.equal((await units(page)).length, 1);
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });

  test('a hidden tab pauses the game, and it goes on when shown again', async () => {
    const {browser, close} = await launch();
    try {
      const {page, errors} = await open(browser, server.url, desktop);
      await page.waitForFunction(() => window.mergefrontFirstFrame !== undefined, {timeout: 60000});
      await page.waitForFunction(() => Module.gameTime() > 0.5, {timeout: 30000});
      const setHidden = (hidden) => page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
        Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await setHidden(true);
      await new Promise((r) => setTimeout(r, 300));
      const stopped = await page.evaluate(() => Module.gameTime());
      await new Promise((r) => setTimeout(r, 700));
      assert.equal(await page.evaluate(() => Module.gameTime()), stopped, 'no game time passes while hidden');
      await setHidden(false);
      await page.waitForFunction((t) => Module.gameTime() > t + 0.2, {timeout: 30000}, stopped);
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });

  test('a damaged save is reported on the page, kept aside, and a new game plays', async () => {
    const {browser, close} = await launch();
    try {
      const {page, errors} = await open(browser, server.url + '?test&seed=3', desktop);
      await ready(page);
      await frames(page, 30);
      await page.waitForFunction(() => Module.storageIdle());
      await page.evaluate(() => new Promise((resolve, reject) => {
        FS.writeFile('/data/prefs.sqlite', 'this is not a database'.repeat(200));
        for (const f of ['prefs.sqlite-wal', 'prefs.sqlite-shm'])
          try { FS.unlink('/data/' + f); } catch (e) { /* not there */ }
        FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
      }));
      await page.reload();
      await ready(page);
      const notice = await page.evaluate(() => document.getElementById('notice').textContent);
      assert.match(notice, /could not be read, so a new game started.*kept aside as prefs\.sqlite\.broken-/);
      await frames(page, 3);
      await drive(page, {op: 'tap', path: 'UpgradePanel/Summon'});
      assert.equal((await units(page)).length, 1);
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });

  test('the privacy button opens the privacy page in a new tab', async () => {
    const {browser, close} = await launch();
    try {
      const {page, errors} = await open(browser, server.url + '?test&seed=3', desktop);
      await ready(page);
      await frames(page, 3);
      // Real clicks: the browser opens a tab only in answer to the player's own gesture.
      await pointer.mouseTap(page, await elementCentre(page, 'SettingsCanvas/Panel/KitButton'));
      await frames(page, 30);
      const opened = browser.waitForTarget((t) => t.url() === 'https://mergefront.example.com/privacy',
          {timeout: 30000});
      await pointer.mouseTap(page, await elementCentre(page, 'VelmManager/KitPanel/Content/Panel/Privacy'));
      await opened;
      assert.equal(page.url(), server.url + '?test&seed=3', 'the game stays in its own tab');
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });

  // Headless Chromium lets sound start without a gesture, so only the after is checked here.
  test('the game has its sound running after the first tap', async () => {
    const {browser, close} = await launch(['--autoplay-policy=document-user-activation-required']);
    try {
      const {page, errors} = await open(browser, server.url, desktop);
      await page.waitForFunction(() => window.mergefrontFirstFrame !== undefined, {timeout: 60000});
      const state = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
      assert.notEqual(await state(), 'none', 'the game opened its sound output');
      await page.mouse.click(5, 5);
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', {timeout: 10000});
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });

  test('a second tab says the game is open in another one', async () => {
    const {browser, close} = await launch();
    try {
      const first = await open(browser, server.url + '?test');
      await ready(first.page);
      const second = await open(browser, server.url + '?test');
      await second.page.waitForFunction(() => /already open in another tab/.test(
          document.getElementById('message').textContent), {timeout: 30000});
      assert.equal(await second.page.evaluate(() => window.mergefrontReady), undefined);
    } finally { await close(); }
  });

  test('without WebGL2 the page says so', async () => {
    const {browser, close} = await launch(['--disable-webgl2']);
    try {
      const {page} = await open(browser, server.url);
      await page.waitForFunction(() => /needs WebGL2/.test(document.getElementById('message').textContent),
          {timeout: 30000});
      await new Promise((r) => setTimeout(r, 1500));  // the loader's progress comes and goes meanwhile
      assert.match(await page.evaluate(() => document.getElementById('message').textContent), /needs WebGL2/);
    } finally { await close(); }
  });

  test('without browser storage the game says so and plays from memory', async () => {
    const {browser, close} = await launch();
    try {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(() => { Object.defineProperty(window, 'indexedDB', {value: undefined}); });
      await page.goto(server.url + '?test&seed=3');
      await ready(page);
      const notice = await page.evaluate(() => document.getElementById('notice').textContent);
      assert.match(notice, /will not be saved: this browser's storage cannot be used/);
      await frames(page, 3);
      await drive(page, {op: 'tap', path: 'UpgradePanel/Summon'});
      assert.equal((await units(page)).length, 1);
    } finally { await close(); }
  });
});

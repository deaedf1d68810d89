// The page around the game in the system Chromium: real time for players, the driver's error
// answers, a hidden tab, a damaged save, the privacy tab, sound, a second tab, no WebGL2 and no
// storage.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {drawnScreenshot, drive, elementCentre, frames, launch, open, pointer, ready, startServer, units}
  from './harness.mjs';

const out = mkdtempSync(path.join(tmpdir(), 'mf-web-test-'));
let server;
before(async () => { server = await startServer(); });
after(() => { server.stop(); rmSync(out, {recursive: true, force: true}); });

const desktop = {width: 540, height: 960};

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

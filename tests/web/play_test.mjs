// The browser build played in the system Chromium: real mouse and touch input, a win of the
// first level on driver frames, a reload that brings the save back.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {drawnScreenshot, drive, elementCentre, frames, launch, open, pointer, ready, startServer, toPage, units, visible}
  from './harness.mjs';

const out = mkdtempSync(path.join(tmpdir(), 'mf-web-test-'));
let server;
before(async () => { server = await startServer(); });
after(() => { server.stop(); rmSync(out, {recursive: true, force: true}); });

const desktop = {width: 540, height: 960};
const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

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

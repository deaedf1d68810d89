// One scripted session through the same driver commands in the native `mergefront drive`
// and in the page, with the same seed, screen size and virtual clock: the player must see
// the same game in both.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {createInterface} from 'node:readline';
import {after, before, test} from 'node:test';

import {drive, launch, open, ready, root, startServer} from './harness.mjs';

// The native game's headless screen; the page gets a canvas of the same size.
const screen = {width: 1080, height: 1920, deviceScaleFactor: 1};

function nativeProgram() {
  const candidates = [process.env.MF_NATIVE, path.join(root, 'build/release/mergefront'),
    path.join(root, 'build/debug/mergefront')].filter(Boolean);
  const found = candidates.find((p) => existsSync(p));
  if (!found) throw new Error('no native mergefront in build/release or build/debug (MF_NATIVE names another)');
  return found;
}

// `mergefront drive` as a function of one command: one answer line per command line.
function startNative(seed) {
  const dir = mkdtempSync(path.join(tmpdir(), 'mf-native-'));
  const child = spawn(nativeProgram(), ['drive', '--data-dir', dir, '--seed', String(seed)],
      {stdio: ['pipe', 'pipe', 'ignore'], env: {...process.env, ASAN_OPTIONS: 'detect_leaks=0'}});
  const lines = createInterface({input: child.stdout});
  const waiting = [];
  lines.on('line', (l) => waiting.shift()(JSON.parse(l)));
  return {
    ask(command) {
      return new Promise((resolve) => {
        waiting.push(resolve);
        child.stdin.write(JSON.stringify(command) + '\n');
      });
    },
    stop() {
      child.stdin.end();
      return new Promise((resolve) => child.on('close', () => { rmSync(dir, {recursive: true, force: true}); resolve(); }));
    },
  };
}

// The session: summon, merge by pointer events at the units' own screen places, an enemy
// upgrade, and a minute of battle. `ask` answers one command.
async function session(ask) {
  const ok = async (c) => {
    const a = await ask(c);
    if (!a.ok) throw new Error(JSON.stringify(c) + ' -> ' + a.error);
    return a;
  };
  await ok({op: 'frames', n: 3});
  await ok({op: 'setpref', key: 'Gold', type: 'int', value: 1000});
  for (let i = 0; i < 3; ++i) await ok({op: 'tap', path: 'UpgradePanel/Summon'});
  const board = (await ok({op: 'find', component: 'PlayerController'})).entities;
  const [from, to] = [board[1].screen, board[0].screen];
  await ok({op: 'pointer', phase: 'down', x: from[0], y: from[1] + 20});
  await ok({op: 'frames', n: 1});
  await ok({op: 'pointer', phase: 'move', x: to[0], y: to[1]});
  await ok({op: 'frames', n: 1});
  await ok({op: 'pointer', phase: 'up', x: to[0], y: to[1]});
  await ok({op: 'frames', n: 2});
  await ok({op: 'tap', path: 'UpgradePanel/Enemy'});
  await ok({op: 'frames', n: 3600});
  const pref = async (key) => (await ok({op: 'pref', key, type: 'int'})).value;
  const round = (v) => v.map((x) => Math.round(x * 1000) / 1000);
  return {
    state: await ok({op: 'state'}),
    level: await pref('CurrentLevel'),
    gold: await pref('Gold'),
    earned: await pref('CurrentStageProgress'),  // the gold of the kills
    enemies: (await ok({op: 'find', component: 'EnemyController'})).entities.map((e) => [e.name, round(e.position)]),
    units: (await ok({op: 'find', component: 'PlayerController'})).entities.map((e) => [e.name, round(e.position)]),
  };
}

let server;
before(async () => { server = await startServer(); });
after(() => server.stop());

test('a scripted session shows the same game natively and in the page', async () => {
  const native = startNative(11);
  let nativeSeen;
  try { nativeSeen = await session((c) => native.ask(c)); } finally { await native.stop(); }

  const {browser, close} = await launch(['--window-size=1080,1920']);
  try {
    const {page, errors} = await open(browser, server.url + '?test&seed=11', screen);
    await ready(page);
    const size = await page.evaluate(() => [canvas.width, canvas.height]);
    assert.deepEqual(size, [1080, 1920]);
    const webSeen = await session(async (c) => page.evaluate((x) => window.mergefrontDrive(x), c));
    assert.ok(nativeSeen.earned > 0 && nativeSeen.units.length > 0, 'the session fought: ' + JSON.stringify(nativeSeen));
    if (process.env.MF_WEB_ECHO) console.log(JSON.stringify(nativeSeen));
    assert.deepEqual(webSeen, nativeSeen);
    assert.deepEqual(errors, []);
  } finally { await close(); }
});

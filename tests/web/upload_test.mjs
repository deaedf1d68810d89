// The analytics outbox of the page in Chromium, uploaded with fetch to a kit server on another
// loopback port: the records arrive as they were kept, a failed or refused upload keeps them
// for the next start, and a page without a server asks nothing of the network.
import assert from 'node:assert/strict';
import {copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {drive, frames, launch, open, ready, startServer, webDir} from './harness.mjs';

const outbox = '/data/analytics-outbox';
const uploadPath = '/6/analytics/session';

/**
 * A copy of build/web whose packed VelmConfig.json names `serverUrl`, as a player's build
 * with that setting has it. The file is rewritten in place in the package, compacted and
 * padded with spaces to its old length, so the package's index stays right.
 */
function pageWithServer(serverUrl) {
  const dir = mkdtempSync(path.join(tmpdir(), 'mf-web-upload-'));
  for (const f of ['index.html', 'page.js', 'index.js', 'index.wasm']) copyFileSync(path.join(webDir, f), path.join(dir, f));
  const index = readFileSync(path.join(webDir, 'index.js'), 'utf8');
  const entry = index.match(/\{"filename":"\/assets\/config\/VelmConfig\.json","start":(\d+),"end":(\d+)\}/);
  assert.ok(entry, 'the package lists config/VelmConfig.json');
  const [start, end] = [Number(entry[1]), Number(entry[2])];
  const data = readFileSync(path.join(webDir, 'index.data'));
  const config = JSON.parse(data.subarray(start, end).toString('utf8'));
  assert.equal(config.serverUrl, '', 'the shipped build names no server');
  const text = Buffer.from(JSON.stringify({...config, serverUrl}), 'utf8');
  assert.ok(text.length <= end - start, 'the configured file fits where the shipped one was');
  data.fill(0x20, start, end);
  text.copy(data, start);
  writeFileSync(path.join(dir, 'index.data'), data);
  return dir;
}

/**
 * The kit server: takes POSTs of the upload path and answers as `mode` says: 'ok' (200 with
 * the CORS headers for `origin`), 'fail' (500, CORS allowed) or 'nocors' (200 without them).
 */
function kitServer() {
  const kit = {mode: 'ok', origin: '', posts: [], preflights: 0};
  const server = createServer((req, res) => {
    const allow = kit.mode === 'nocors' ? {} : {
      'Access-Control-Allow-Origin': kit.origin, 'Access-Control-Allow-Methods': 'POST',
      'Access-Control-Allow-Headers': 'Content-Type', 'Vary': 'Origin'};
    if (req.method === 'OPTIONS') {
      ++kit.preflights;
      res.writeHead(204, allow);
      res.end();
      return;
    }
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      kit.posts.push({mode: kit.mode, url: req.url, method: req.method, origin: req.headers.origin,
        type: req.headers['content-type'], body: Buffer.concat(chunks).toString('utf8')});
      res.writeHead(kit.mode === 'fail' ? 500 : 200, {...allow, 'Content-Type': 'application/json'});
      res.end('{}');
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    kit.url = 'http://127.0.0.1:' + server.address().port;
    kit.stop = () => new Promise((r) => { server.closeAllConnections(); server.close(r); });
    resolve(kit);
  }));
}

// The outbox in the page's data folder: file name to text, oldest first.
function readOutbox(dir) {
  if (!FS.analyzePath(dir).exists) return {};
  const names = FS.readdir(dir).filter((f) => f.endsWith('.json')).sort();
  return Object.fromEntries(names.map((f) => [f, FS.readFile(dir + '/' + f, {encoding: 'utf8'})]));
}
const outboxFiles = (page) => page.evaluate(`(${readOutbox})(${JSON.stringify(outbox)})`);

/** Runs driver frames (the client's answers are delivered in them) until `done` holds. */
async function framesUntil(page, done, what) {
  for (let i = 0; i < 100; ++i) {
    if (await done()) return;
    await frames(page, 5);
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail('never came: ' + what);
}

/**
 * A played moment, then a pause: the session is ended and submitted. Returns the outbox as the
 * pause left it, read in the same task, before any answer to its upload can come in.
 */
async function endSession(page) {
  await drive(page, {op: 'tap', path: 'UpgradePanel/Summon'});
  await frames(page, 30);
  const kept = await page.evaluate(`(() => {
    const answer = window.mergefrontDrive({op: 'app', event: 'pause'});
    if (!answer.ok) throw new Error(answer.error);
    return (${readOutbox})(${JSON.stringify(outbox)});
  })()`);
  await frames(page, 2);
  return kept;
}

/** Waits until the data folder's copy in IndexedDB is up to date, then reloads. */
async function reload(page) {
  await frames(page, 30);
  await page.waitForFunction(() => Module.storageIdle());
  await page.reload();
  await ready(page);
}

const isUploadNoise = (kit) => (e) => e.includes(kit.url) || /Failed to load resource/.test(e);

describe('the analytics upload in Chromium', () => {
  let kit, site, dir;
  before(async () => {
    kit = await kitServer();
    dir = pageWithServer(kit.url + '/');
    site = await startServer(dir);
    kit.origin = new URL(site.url).origin;
  });
  after(async () => {
    site.stop();
    await kit.stop();
    rmSync(dir, {recursive: true, force: true});
  });

  test('a configured server gets each session as the outbox kept it, once', async () => {
    kit.mode = 'ok';
    kit.posts.length = 0;
    kit.preflights = 0;
    const {browser, close} = await launch();
    try {
      const {page, errors} = await open(browser, site.url + '?test&seed=3', undefined, {allow: [kit.url]});
      await ready(page);
      await frames(page, 3);
      const kept = await endSession(page);
      assert.equal(Object.keys(kept).length, 1, 'the pause wrote one session record');
      await framesUntil(page, async () => Object.keys(await outboxFiles(page)).length === 0, 'the outbox emptied');
      assert.deepEqual(kit.posts, [{mode: 'ok', url: uploadPath, method: 'POST', origin: kit.origin,
        type: 'application/json', body: Object.values(kept)[0]}]);
      const session = JSON.parse(kit.posts[0].body);
      assert.ok(session.session, 'the record holds the session');
      // The removal reached the browser's storage: after a reload, before any frame, the
      // outbox is empty and nothing is sent again.
      await reload(page);
      assert.deepEqual(await outboxFiles(page), {});
      await frames(page, 30);
      assert.equal(kit.posts.length, 1, 'a delivered record is not sent again');
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });

  for (const mode of ['fail', 'nocors']) {
    test(`an upload that ${mode === 'fail' ? 'fails (HTTP 500)' : 'CORS refuses'} is kept and sent at the next start`, async () => {
      kit.mode = mode;
      kit.posts.length = 0;
      kit.preflights = 0;
      const {browser, close} = await launch();
      try {
        const {page, errors} = await open(browser, site.url + '?test&seed=3', undefined, {allow: [kit.url]});
        await ready(page);
        await frames(page, 3);
        await endSession(page);
        await drive(page, {op: 'app', event: 'resume'});
        await endSession(page);
        // Both tries reach the server (the preflights only, when CORS refuses), and their
        // failures come back in the frames.
        await framesUntil(page, async () => (mode === 'fail' ? kit.posts.length : kit.preflights) >= 2, 'both tries');
        await frames(page, 60);
        const kept = await outboxFiles(page);
        assert.equal(Object.keys(kept).length, 2, 'both sessions stay in the outbox');
        if (mode === 'fail') assert.equal(kit.posts.length, 2, 'each was tried once');
        else assert.equal(kit.posts.length, 0, 'the browser stopped at the refused preflight');

        kit.mode = 'ok';
        await reload(page);
        await framesUntil(page, async () => Object.keys(await outboxFiles(page)).length === 0, 'the outbox emptied');
        const delivered = kit.posts.filter((p) => p.mode === 'ok').map((p) => p.body).sort();
        assert.deepEqual(delivered, Object.values(kept).sort(), 'the kept records arrive as they were');
        assert.deepEqual(errors.filter((e) => !isUploadNoise(kit)(e)), []);
      } finally { await close(); }
    });
  }
});

describe('the analytics outbox without a server', () => {
  let site;
  before(async () => { site = await startServer(); });
  after(() => site.stop());

  test('keeps the sessions and the page asks for nothing beyond its own files', async () => {
    const {browser, close} = await launch();
    try {
      const {page, errors} = await open(browser, site.url + '?test&seed=3');
      const requests = [];
      page.on('request', (r) => requests.push(new URL(r.url()).origin));
      await ready(page);
      await frames(page, 3);
      await endSession(page);
      await reload(page);
      await frames(page, 30);
      assert.equal(Object.keys(await outboxFiles(page)).length, 1, 'the session stays in the outbox');
      assert.deepEqual([...new Set(requests)], [new URL(site.url).origin]);
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });
});

// The browser's HTTP client (platform/services/web/FetchHttpClient), compiled for node, against
// a loopback server: answers, failures and refusals all come back through Poll.
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {createServer} from 'node:http';
import path from 'node:path';
import {test} from 'node:test';

import {root} from './harness.mjs';

const check = path.join(process.env.MF_WEB_BUILD || path.join(root, 'build', 'web-build'), 'checks', 'web_fetch_check.js');

function listen(handler) {
  return new Promise((resolve) => {
    const server = createServer(handler);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

test('the fetch client delivers answers, failures and refusals through Poll', async () => {
  const seen = [];
  const server = await listen((req, res) => {
    let body = '';
    req.on('data', (c) => { body += c; });
    req.on('end', () => {
      seen.push({url: req.url, method: req.method, test: req.headers['x-test'], body});
      if (req.url === '/echo') { res.writeHead(200); res.end('got ' + body); }
      else if (req.url === '/status/500') { res.writeHead(500); res.end('no'); }
      else if (req.url === '/slow') setTimeout(() => { res.writeHead(200); res.end('late'); }, 3000);
      else { res.writeHead(404); res.end(); }
    });
  });
  const closed = await listen(() => {});
  const closedUrl = 'http://127.0.0.1:' + closed.address().port;
  await new Promise((r) => closed.close(r));
  try {
    const url = 'http://127.0.0.1:' + server.address().port;
    const out = await new Promise((resolve, reject) => execFile(process.execPath, [check, url, closedUrl],
        {timeout: 60000}, (err, stdout, stderr) => (err ? reject(new Error(stderr || String(err))) : resolve(stdout))));
    const r = JSON.parse(out.trim().split('\n').pop());
    assert.deepEqual(r.echo, {ok: true, status: 200, body: 'got hello', error: ''});
    assert.deepEqual(r.status500, {ok: false, status: 500, body: 'no', error: 'HTTP status 500'});
    assert.match(r.badAddress.error, /^refused address: /);
    assert.match(r.badHeader.error, /^refused header: /);
    assert.match(r.badValue.error, /^refused header: .*line break/);
    assert.equal(r.refused.ok, false);
    assert.equal(r.refused.status, 0);
    assert.notEqual(r.refused.error, '');
    assert.deepEqual(r.cancelled, {ok: false, status: 0, body: '', error: 'cancelled'});
    assert.equal(r.queueFull.error, 'queue full');
    const echo = seen.find((s) => s.url === '/echo');
    assert.deepEqual(echo, {url: '/echo', method: 'POST', test: '1', body: 'hello'});
    assert.equal(seen.filter((s) => s.url === '/echo').length, 1, 'refused requests never reach the server');
  } finally {
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
  }
});

// The browser build's figures in headless Chromium (SwiftShader): bytes of the first load as
// `make web-serve` sends them, time from navigation to the first drawn frame on a cold cache,
// frames per second of the busiest level at 540 × 960 (the same board as the desktop's
// BM_FrontEndBusyLevel), and the headless game speed of that level on driver frames: the engine
// frame and the draw list collected, as frontend_bench's BM_FrontEndBusyLevelUndrawn runs it.
// Run by scripts/run-web-bench.sh after `make web`.
import {drive, launch, open, ready, startServer} from '../tests/web/harness.mjs';
import {seedLateLevel} from './web_board.mjs';

const files = ['index.html', 'page.js', 'index.js', 'index.wasm', 'index.data'];
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const server = await startServer();
const figures = {};
try {
  // Bytes on the wire: each file as the server sends it to a browser that accepts gzip.
  let wire = 0, raw = 0;
  for (const f of files) {
    const r = await fetch(server.url + f, {headers: {'Accept-Encoding': 'gzip'}});
    wire += Number(r.headers.get('content-length'));
    raw += (await r.arrayBuffer()).byteLength;
  }
  figures.first_load_gzip_MB = +(wire / 1e6).toFixed(2);
  figures.first_load_raw_MB = +(raw / 1e6).toFixed(2);

  // Start-up: a fresh profile each time, so nothing is cached.
  const starts = [];
  for (let i = 0; i < 3; ++i) {
    const {browser, close} = await launch();
    try {
      const {page} = await open(browser, server.url);
      await page.waitForFunction(() => window.mergefrontFirstFrame !== undefined, {timeout: 60000});
      starts.push(await page.evaluate(() => window.mergefrontFirstFrame));
    } finally { await close(); }
  }
  figures.first_frame_ms_median = Math.round(median(starts));

  const {browser, close} = await launch(['--window-size=540,960']);
  try {
    const {page} = await open(browser, server.url + '?test&seed=1', {width: 540, height: 960});
    await ready(page);
    await seedLateLevel(page);
    await page.reload();
    await ready(page);
    const warm = await drive(page, {op: 'frames', n: 3 * 60 * 60});
    if (warm.scene !== 'Level010') throw new Error('the seeded store did not reach Level010: ' + warm.scene);
    // Headless speed: driver frames, nothing drawn.
    const t0 = await page.evaluate(() => performance.now());
    await drive(page, {op: 'frames', n: 600});
    const t1 = await page.evaluate(() => performance.now());
    figures.busy_frame_headless_us = Math.round((t1 - t0) * 1000 / 600);
    // Drawn: one frame and its drawing per animation frame, as a player's page runs. The CPU
    // time of the page's renderer and of the GPU process (SwiftShader draws there) is the
    // frame's cost on a loaded machine, where the frame rate mostly shows the load; the
    // desktop's BM_FrontEndBusyLevel counts its process time the same way.
    const cdp = await browser.target().createCDPSession();
    const cpu = async () => {
      const sum = {renderer: 0, GPU: 0};
      for (const p of (await cdp.send('SystemInfo.getProcessInfo')).processInfo)
        if (p.type in sum) sum[p.type] += p.cpuTime;
      return sum;
    };
    const cpuBefore = await cpu();
    const drawn = await page.evaluate(() => new Promise((resolve) => {
      const times = [];
      let n = 0;
      const start = performance.now();
      const step = () => {
        const a = performance.now();
        window.mergefrontDrive({op: 'frames', n: 1});
        times.push(performance.now() - a);
        if (++n < 600) requestAnimationFrame(step);
        else resolve({fps: 600 / ((performance.now() - start) / 1000), frame_ms: times.reduce((x, y) => x + y) / times.length,
          enemies: window.mergefrontDrive({op: 'find', component: 'EnemyMovement'}).entities.length});
      };
      requestAnimationFrame(step);
    }));
    const cpuAfter = await cpu();
    figures.busy_fps_540x960 = +drawn.fps.toFixed(1);
    figures.busy_drawn_cpu_ms_renderer = +((cpuAfter.renderer - cpuBefore.renderer) * 1000 / 600).toFixed(2);
    figures.busy_drawn_cpu_ms_gpu = +((cpuAfter.GPU - cpuBefore.GPU) * 1000 / 600).toFixed(2);
    figures.busy_frame_drawn_ms_mean = +drawn.frame_ms.toFixed(2);
    figures.busy_enemies = drawn.enemies;
  } finally { await close(); }
} finally { server.stop(); }
console.log(JSON.stringify(figures, null, 2));

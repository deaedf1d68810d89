// Where the browser build's frame goes: Chromium's sampling profiler over the busiest level
// (the board of bench/web_bench.mjs), on driver frames (nothing drawn) or drawn once per
// animation frame. Prints the functions with the most self time. Names need a build
// linked with --profiling-funcs: `cmake --build --preset web --target mergefront_web_names` links
// one into build/web-build/names (MF_WEB_DIR=build/web-build/names).
// With a NAME, also the callers of the functions whose name holds it, by their share of its time.
//   node bench/web_profile.mjs [headless|drawn] [TOP] [NAME]
import {drive, launch, open, ready, startServer} from '../tests/web/harness.mjs';
import {seedLateLevel} from './web_board.mjs';

const mode = process.argv[2] || 'headless';
const top = Number(process.argv[3] || 30);
const callee = process.argv[4];
const server = await startServer();
try {
  const {browser, close} = await launch(['--window-size=540,960']);
  try {
    const {page} = await open(browser, server.url + '?test&seed=1', {width: 540, height: 960});
    await ready(page);
    await seedLateLevel(page);
    await page.reload();
    await ready(page);
    await drive(page, {op: 'frames', n: 3 * 60 * 60});
    const cdp = await page.createCDPSession();
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', {interval: 100});
    await cdp.send('Profiler.start');
    if (mode === 'headless') {
      await drive(page, {op: 'frames', n: 1200});
    } else {
      await page.evaluate(() => new Promise((resolve) => {
        let n = 0;
        const step = () => {
          window.mergefrontDrive({op: 'frames', n: 1});
          if (++n < 600) requestAnimationFrame(step); else resolve();
        };
        requestAnimationFrame(step);
      }));
    }
    const {profile} = await cdp.send('Profiler.stop');
    // Self time by function: each sample's interval goes to the node it hit.
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    const self = new Map();
    let total = 0;
    profile.samples.forEach((id, i) => {
      const dt = profile.timeDeltas[i] || 0;
      const f = byId.get(id).callFrame;
      const name = (f.functionName || '(anonymous)') + (f.url ? ' ' + f.url.split('/').pop() : '');
      self.set(name, (self.get(name) || 0) + dt);
      total += dt;
    });
    const rows = [...self].sort((a, b) => b[1] - a[1]).slice(0, top);
    console.log(`${mode}: ${(total / 1000).toFixed(0)} ms sampled`);
    for (const [name, us] of rows) console.log(`${(100 * us / total).toFixed(1).padStart(5)}%  ${name}`);
    if (callee) {
      const parent = new Map();
      for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n);
      const callers = new Map();
      let hits = 0;
      profile.samples.forEach((id, i) => {
        let n = byId.get(id);
        while (n && !(n.callFrame.functionName || '').includes(callee)) n = parent.get(n.id);
        const up = n && parent.get(n.id);
        if (!up) return;
        const name = up.callFrame.functionName || '(anonymous)';
        callers.set(name, (callers.get(name) || 0) + (profile.timeDeltas[i] || 0));
        hits += profile.timeDeltas[i] || 0;
      });
      console.log(`callers of ${callee} (${(100 * hits / total).toFixed(1)}% of the time below them):`);
      for (const [name, us] of [...callers].sort((a, b) => b[1] - a[1]).slice(0, top))
        console.log(`${(100 * us / hits).toFixed(1).padStart(5)}%  ${name}`);
    }
  } finally { await close(); }
} finally { server.stop(); }

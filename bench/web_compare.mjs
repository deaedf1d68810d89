// Browser builds side by side on the busiest board (bench/web_board.mjs): headless driver
// frames, taken in alternating short runs so that the load of a shared machine falls on both
// alike. Prints each build's frame in microseconds of the clock and of the
// page's renderer process's CPU time.
//   MF_ROUNDS=10 node bench/web_compare.mjs DIR_A DIR_B [DIR...]
import {drive, launch, open, ready, startServer} from '../tests/web/harness.mjs';
import {seedLateLevel} from './web_board.mjs';

const dirs = process.argv.slice(2);
const rounds = Number(process.env.MF_ROUNDS || 10);
const frames = 600;  // a run: long against the CPU time's ticks
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

async function board(dir) {
  const server = await startServer(dir);
  const {browser, close} = await launch(['--window-size=540,960']);
  const {page} = await open(browser, server.url + '?test&seed=1', {width: 540, height: 960});
  await ready(page);
  await seedLateLevel(page);
  await page.reload();
  await ready(page);
  const warm = await drive(page, {op: 'frames', n: 3 * 60 * 60});
  if (warm.scene !== 'Level010') throw new Error(dir + ': the seeded store did not reach Level010');
  const cdp = await browser.target().createCDPSession();
  // CPU time of the page's renderer process: steadier than the clock on a loaded machine.
  const cpu = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo
      .filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
  return {page, cpu, stop: async () => { await close(); server.stop(); }};
}

const boards = [];
for (const d of dirs) boards.push(await board(d));
try {
  const times = boards.map(() => []), cpus = boards.map(() => []);
  for (let r = 0; r < rounds; ++r) {
    for (let i = 0; i < boards.length; ++i) {
      const before = await boards[i].cpu();
      const us = await boards[i].page.evaluate((n) => {
        const t0 = performance.now();
        window.mergefrontDrive({op: 'frames', n});
        return (performance.now() - t0) * 1000 / n;
      }, frames);
      times[i].push(us);
      cpus[i].push((await boards[i].cpu() - before) * 1e6 / frames);
    }
  }
  dirs.forEach((d, i) => console.log(`${d}: ${median(times[i]).toFixed(0)} us a frame, ${median(cpus[i]).toFixed(0)} us ` +
      `of the renderer's CPU time (medians of ${rounds} runs of ${frames}; fastest ${Math.min(...times[i]).toFixed(0)} us)`));
} finally {
  for (const b of boards) await b.stop();
}

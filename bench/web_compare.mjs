// Two browser builds side by side on the busiest board (bench/web_board.mjs): headless driver
// frames, taken in alternating short runs so that the load of a shared machine falls on both
// alike. Prints each build's median and fastest frame in microseconds.
//   node bench/web_compare.mjs DIR_A DIR_B [ROUNDS]
import {drive, launch, open, ready, startServer} from '../tests/web/harness.mjs';
import {seedLateLevel} from './web_board.mjs';

const dirs = process.argv.slice(2, 4);
const rounds = Number(process.argv[4] || 15);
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
  return {page, stop: async () => { await close(); server.stop(); }};
}

const boards = [];
for (const d of dirs) boards.push(await board(d));
try {
  const times = boards.map(() => []);
  for (let r = 0; r < rounds; ++r) {
    for (let i = 0; i < boards.length; ++i) {
      const us = await boards[i].page.evaluate(() => {
        const t0 = performance.now();
        window.mergefrontDrive({op: 'frames', n: 120});
        return (performance.now() - t0) * 1000 / 120;
      });
      times[i].push(us);
    }
  }
  dirs.forEach((d, i) => console.log(`${d}: ${median(times[i]).toFixed(0)} us a frame (median of ${rounds} runs of 120; ` +
      `fastest ${Math.min(...times[i]).toFixed(0)})`));
} finally {
  for (const b of boards) await b.stop();
}

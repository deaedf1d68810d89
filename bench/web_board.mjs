// The busiest board for the browser's figures, seeded through the page's driver.
import {drive} from '../tests/web/harness.mjs';

// The board of bench/LateLevel.h: Level010, its last wave kind, every slot a top warrior.
export async function seedLateLevel(page) {
  const set = (key, value) => drive(page, {op: 'setpref', key, type: typeof value === 'string' ? 'string' : 'int', value});
  await set('LevelToLoad', 'Level010');
  for (const [k, v] of [['CurrentLevel', 10], ['EnemyUpgradeLevel', 6], ['EnemyRateUpLevel', 6], ['GemEnemyRateLevel', 6],
    ['PlayerUpgradeLevel', 30], ['GoldResetDone', 1], ['Gold', 1000], ['MergeTutDone', 1], ['SpeedUpTutShowed', 1],
    ['UpgradeTutShowed', 1]]) await set(k, v);
  const kinds = [7, 6, 6, 5, 5, 5, 5, 4, 4, 4];
  for (let i = 0; i < kinds.length; ++i) await set('SavedUnitSpot' + i, kinds[i]);
  for (let id = 1; id <= 8; ++id) await set('UnitUnlocked' + id, 1);
  await drive(page, {op: 'frames', n: 30});  // the store commits; the page copies it
  await page.waitForFunction(() => Module.storageIdle());
}

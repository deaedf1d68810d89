// The page around the game: canvas size, the checks before it starts (WebGL2, one tab at a
// time), the data folder on the browser's storage (IndexedDB), sound at the first tap, and,
// with ?test in the address, the automation driver as window.mergefrontDrive.
'use strict';

var Module = (function () {
  const params = new URLSearchParams(location.search);
  const test = params.has('test');
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');
  const notice = document.getElementById('notice');
  let told = false;  // a word of the page's own stays; the loader's progress does not cover it
  const say = (text) => { told = true; message.textContent = text; message.hidden = false; };
  const warn = (text) => { notice.textContent = text; notice.hidden = false; };

  // Portrait like the phone the game was made for: the full window on a phone, a 9:16 column
  // on a wide screen. SDL reads this size (times the pixel ratio) on every resize.
  const fit = () => {
    const w = window.innerWidth, h = window.innerHeight;
    const width = w / h > 9 / 16 ? Math.round(h * 9 / 16) : w;
    canvas.style.width = width + 'px';
    canvas.style.height = h + 'px';
  };
  fit();
  window.addEventListener('resize', fit);

  // Browsers start sound only after a gesture: the first tap, click or key resumes it.
  const resumeSound = () => {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
  };
  for (const type of ['pointerdown', 'touchend', 'keydown'])
    document.addEventListener(type, resumeSound, {capture: true});

  // Copies the data folder into IndexedDB after each store commit; one copy runs at a time and
  // commits made meanwhile go in the next one.
  let syncing = false, again = false, storageOk = false;
  let filesBefore = [];  // the data folder as read in, to see what the store moved aside
  const sync = () => {
    if (!storageOk) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) warn('Your progress could not be saved in this browser\'s storage (' + (err.message || err) +
                    '). The game goes on; what you play now may be lost when the page closes.');
      if (again) { again = false; sync(); }
    });
  };

  // Every change to the data folder is copied too, not only the store's commits: the analytics
  // outbox writes and removes its records on its own. The copy follows the frame that made it.
  let copyDue = false;
  const changed = (path) => {
    if (copyDue || typeof path !== 'string' || !path.startsWith('/data/')) return;
    copyDue = true;
    setTimeout(() => { copyDue = false; sync(); }, 0);
  };
  const watchDataFolder = () => {
    const wrap = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function (...args) {
        const result = original.apply(this, args);
        changed(pathOf(args));
        return result;
      };
    };
    wrap('write', (a) => a[0] && a[0].path);
    for (const name of ['rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'chmod']) wrap(name, (a) => a[0]);
    wrap('ftruncate', (a) => { const s = FS.getStream(a[0]); return s && s.path; });
  };

  const M = {
    canvas: canvas,
    mfTest: test,
    mfSeed: Number(params.get('seed') || 0) || (test ? 1 : 0),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    showMessage: say,
    onStoreWritten: sync,
    storageIdle: () => !syncing && !again && !copyDue,
    gameTime: () => Module._mf_game_time(),
    setStatus: (text) => {
      if (text && !told) { message.textContent = text; message.hidden = false; }
    },
    preRun: [],
    onGameReady: () => {
      message.hidden = true;
      // A save the store could not read is moved aside (prefs.sqlite.broken-…) and a fresh one
      // starts: the player is told, and the old file stays in the browser's storage.
      const aside = FS.readdir('/data').filter((f) => /\.broken-/.test(f) && !filesBefore.includes(f));
      if (aside.length)
        warn('Your saved progress in this browser could not be read, so a new game started. ' +
             'The damaged save is kept aside as ' + aside.join(', ') + '.');
      if (test) {
        window.mergefrontDrive = (command) => JSON.parse(Module.ccall('mf_drive', 'string', ['string'],
            [typeof command === 'string' ? command : JSON.stringify(command)]));
      }
      window.mergefrontReady = true;
      requestAnimationFrame(() => requestAnimationFrame(() => { window.mergefrontFirstFrame = performance.now(); }));
    },
  };

  // Nothing starts without WebGL2: the page says so instead of showing an empty canvas.
  const hasWebGl2 = !!document.createElement('canvas').getContext('webgl2');
  M.preRun.push(() => {
    if (!hasWebGl2) {
      addRunDependency('webgl2');  // never removed: the game does not start
      say('Mergefront needs WebGL2, which this browser does not offer or has turned off.\n' +
          'Try a current Chrome, Firefox, Edge or Safari with hardware acceleration on.');
      return;
    }
    // Two tabs would write over one save: the second one waits.
    if (navigator.locks) {
      addRunDependency('tab-lock');
      navigator.locks.request('mergefront-save', {ifAvailable: true}, (lock) => {
        if (!lock) {
          say('Mergefront is already open in another tab of this browser.\n' +
              'Close that tab, or switch to it, and reload this one.');
          return undefined;
        }
        removeRunDependency('tab-lock');
        return new Promise(() => {});  // held while the page lives
      });
    }
    // The data folder: IndexedDB through emscripten's IDBFS, read in before the game starts.
    // Private, as the game requires of its data folder (emscripten makes folders 0777).
    FS.mkdir('/data', 0o700);
    addRunDependency('storage');
    const memoryOnly = (why) => {
      try { FS.unmount('/data'); } catch (e) { /* was not mounted */ }
      FS.chmod('/data', 0o700);
      warn('Your progress will not be saved: this browser\'s storage cannot be used (' + why +
           '). The game plays from memory.');
      removeRunDependency('storage');
    };
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      memoryOnly(e.message || String(e));
      return;
    }
    FS.syncfs(true, (err) => {
      if (err) { memoryOnly(err.message || String(err)); return; }
      storageOk = true;
      FS.chmod('/data', 0o700);  // the mounted store's own root is 0777 too
      filesBefore = FS.readdir('/data');
      watchDataFolder();
      removeRunDependency('storage');
    });
  });
  return M;
})();

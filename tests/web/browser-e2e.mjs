// The web game in headless Chromium (software WebGL 2), as a player meets it: the first frame
// soon after load, the first run's pool view, the canvas on a wide window and on a phone, a
// hidden tab, a download that fails, an autoplayed game that reaches the park and keeps it over a
// reload, PLAY by touch and by mouse, and a console without errors over all of it.
//
//   node browser-e2e.mjs PAGE_DIR [--screenshot OUT.png] [--keep DIR]
//
// PAGE_DIR is the packed page (build/web: poolpark.html, poolpark.<hash>.js/.wasm/.data, the worker).
// --keep keeps the screenshots and the console log.
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import {
  WEBGL_FLAGS, canvasShot, fileSize, mb, openBrowser, pictureProblems, serve, sleep, waitFor,
  recordVibrationsAndPersist, watchConsole, writeLog,
} from './lib.mjs';

const FIRST_FRAME_GOAL_MS = 3000; // what a player should wait at most
const FIRST_FRAME_LIMIT_MS = 90000; // beyond this the page is broken, even on a loaded two-core machine
const SETTLE_MS = 1000; // the first run's view as the player sees it once the first frames have passed
// The autopilot cleans pool 0 in about 10 s and ends the tutorial in about 30 s here (software
// rendering, some 10 frames a second); the limits leave room for a slower machine.
const CLEAN_LIMIT_MS = 180000;
const PARK_LIMIT_MS = 60000;
const TUTORIAL_LIMIT_MS = 240000;
const SAVE_LIMIT_MS = 60000;
// A browser's storage slow to answer at the start (a phone's, busy): far longer than the game's
// window takes to open.
const SLOW_STORAGE_MS = 1500;

function parseArgs(argv) {
  const o = { dir: null, screenshot: null, keep: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--screenshot') o.screenshot = argv[++i];
    else if (a === '--keep') o.keep = argv[++i];
    else if (!a.startsWith('--') && !o.dir) o.dir = a;
    else throw new Error(`unknown argument ${a}`);
  }
  if (!o.dir) throw new Error('usage: browser-e2e.mjs PAGE_DIR [--screenshot OUT.png] [--keep DIR]');
  return o;
}

const opts = parseArgs(process.argv.slice(2));
const dir = resolve(opts.dir);
const work = opts.keep ? resolve(opts.keep) : mkdtempSync(join(tmpdir(), 'poolpark-web-'));
mkdirSync(work, { recursive: true });
if (!opts.keep) process.once('exit', () => rmSync(work, { recursive: true, force: true }));
const results = [];
const consoleLog = [];
const figures = {};

function record(name, problem) {
  results.push({ name, ok: !problem, problem });
  const n = String(results.length).padStart(2);
  console.log(`${problem ? 'FAIL' : 'ok  '} ${n}. ${name}${problem ? ': ' + problem : ''}`);
}

async function status(page) {
  return page.evaluate(() => (window.poolparkStatus ? { ...window.poolparkStatus } : null));
}

// Waits for the first frame (or the page giving up); returns the status then.
async function firstFrame(page) {
  await waitFor(async () => {
    const s = await status(page);
    return s && (s.firstFrameMs !== null || s.phase === 'error' || s.phase === 'no-webgl2');
  }, FIRST_FRAME_LIMIT_MS, 50);
  return status(page);
}

function frameProblem(s, label) {
  if (!s) return 'the page has no poolparkStatus (not the game\'s page shell?)';
  if (s.phase === 'error' || s.phase === 'no-webgl2') return `${label}: phase ${s.phase}: ${s.message}`;
  if (s.firstFrameMs === null) return `${label}: no first frame within ${FIRST_FRAME_LIMIT_MS / 1000} s (phase ${s.phase})`;
  if (s.firstFrameMs > FIRST_FRAME_LIMIT_MS) return `${label}: first frame after ${Math.round(s.firstFrameMs)} ms`;
  return null;
}

// The save as the game sees it; null while the runtime is not ready.
async function store(page) {
  return page.evaluate(() => {
    try {
      return window.poolparkStore();
    } catch (e) {
      return null;
    }
  });
}

// The shot after the loading veil has faded (it fades in 0.35 s once the first frame is drawn).
async function shotAfterVeil(page, file) {
  await page.waitForSelector('#loading', { state: 'hidden', timeout: 5000 }).catch(() => {});
  return canvasShot(page, file);
}

// The page in a wide window, a tall phone and back: where the canvas sits, and whether the game's
// drawing buffer followed it (CSS size times the pixel ratio).
const RESIZES = [
  { width: 1280, height: 720, want: { x: (1280 - 405) / 2, y: 0, width: 405, height: 720 } },
  { width: 390, height: 844, want: { x: 0, y: 0, width: 390, height: 844 } },
  { width: 720, height: 1280, want: { x: 0, y: 0, width: 720, height: 1280 } },
];
async function layoutProblem(page, sizes = RESIZES) {
  const problems = [];
  for (const { width, height, want } of sizes) {
    if (page.viewportSize().width !== width || page.viewportSize().height !== height) await page.setViewportSize({ width, height });
    let last = null;
    const seen = await waitFor(async () => {
      const g = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        const d = document.documentElement;
        return {
          x: r.x, y: r.y, width: r.width, height: r.height, bufferWidth: c.width, bufferHeight: c.height,
          ratio: devicePixelRatio, scrolls: d.scrollWidth > innerWidth || d.scrollHeight > innerHeight,
        };
      });
      g.ok = ['x', 'y', 'width', 'height'].every((k) => Math.abs(g[k] - want[k]) <= 1) &&
        Math.abs(g.bufferWidth - g.width * g.ratio) <= 1 && Math.abs(g.bufferHeight - g.height * g.ratio) <= 1 &&
        !g.scrolls;
      last = g;
      return g.ok;
    }, 3000, 100);
    if (!seen) {
      problems.push(`${width}x${height}: canvas at ${last.x},${last.y} ${last.width}x${last.height} (want ${want.x},${want.y} ` +
        `${want.width}x${want.height}), drawing buffer ${last.bufferWidth}x${last.bufferHeight}${last.scrolls ? ', scroll bars' : ''}`);
    }
  }
  const s = await status(page);
  if (s.phase !== 'running') problems.push(`phase ${s.phase} after the resizes: ${s.message}`);
  return problems.length ? problems.join('; ') : null;
}

// The PLAY button's middle on the 720 x 1280 canvas (its place in the HUD's 1080 x 1920 units: 260
// up from the bottom, centred).
const PLAY_AT = { x: 360, y: 1280 - Math.round(260 * (2 / 3)) };

// Reloads the page (no arguments): the launch must be the park's start screen with the save's
// progress; then PLAY, pressed by a tap or a mouse click, must start the game. Returns the
// problems of each part (null when fine) and the first frame's time.
async function reloadAndPlay(page, url, how) {
  await page.goto(url, { waitUntil: 'load' });
  const s = await firstFrame(page);
  const out = {
    launch: frameProblem(s, `reload (${how})`),
    play: null,
    firstFrameMs: s && s.firstFrameMs,
    firstShownMs: s && s.firstShownMs,
  };
  if (out.launch) return out;
  const shot = await shotAfterVeil(page, join(work, `reload-${how}.png`));
  const st = await store(page);
  if (!st || st.poolID_0_isClean !== 1 || st.tutorial !== 1) {
    out.launch = `after the reload the save has poolID_0_isClean = ${st && st.poolID_0_isClean}, tutorial = ${st && st.tutorial}`;
    return out;
  }
  const p = pictureProblems('start', shot);
  if (p) {
    out.launch = `after the reload the first frame is not the park's start screen: ${p}`;
    return out;
  }
  if (how === 'touch') await page.touchscreen.tap(PLAY_AT.x, PLAY_AT.y);
  else await page.mouse.click(PLAY_AT.x, PLAY_AT.y);
  let last = null;
  const after = join(work, `played-${how}.png`);
  const started = await waitFor(async () => {
    await canvasShot(page, after);
    last = pictureProblems('playing', after);
    return !last;
  }, 10000, 500);
  if (!started) out.play = `a ${how === 'touch' ? 'tap' : 'mouse click'} on PLAY at (${PLAY_AT.x}, ${PLAY_AT.y}) did not start the game: ${last}`;
  return out;
}

// Headless tabs never hide, so the page is told it is hidden the way the browser tells it
// (document.hidden, visibilityState, the visibilitychange event); the game says what it did in
// its log.
async function visibilityProblem(page) {
  const problems = [];
  for (const [hidden, line] of [[true, /page hidden: play paused/], [false, /page visible: play resumes/]]) {
    const said = page.waitForEvent('console', { predicate: (m) => line.test(m.text()), timeout: 5000 }).catch(() => null);
    await page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    if (!(await said)) problems.push(`no "${line.source}" in the log within 5 s of the tab being ${hidden ? 'hidden' : 'shown'}`);
  }
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
  });
  const s = await status(page);
  if (s.phase !== 'running') problems.push(`phase ${s.phase}: ${s.message}`);
  return problems.length ? problems.join('; ') : null;
}

async function newPage(browser, label) {
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  const mine = watchConsole(page, label, consoleLog);
  return { page, faults: mine };
}

let server = null;
const faultLists = [];
try {
  const packed = (ext) => {
    const name = readdirSync(dir).find((n) => new RegExp(`^poolpark\\.[0-9a-f]{16}\\.${ext}$`).test(n));
    return name ? { raw: fileSize(join(dir, name)), br: fileSize(join(dir, name + '.br')), gz: fileSize(join(dir, name + '.gz')) } : null;
  };
  for (const ext of ['wasm', 'data', 'js']) {
    const f = packed(ext);
    figures[ext] = f ? f.raw : null;
    figures[ext + 'Br'] = f ? f.br : null;
    figures[ext + 'Gz'] = f ? f.gz : null;
  }
  if (fileSize(join(dir, 'poolpark.html')) === null) throw new Error(`${dir}/poolpark.html is missing (build the web game first)`);
  server = await serve(dir);
  const url = `${server.base}/poolpark.html`;

  // 1. A first visit: the first frame, then the first run's pool view, still running.
  {
    const browser = await openBrowser(WEBGL_FLAGS);
    const { page, faults: f } = await newPage(browser, 'first visit');
    faultLists.push(f);
    try {
      await page.goto(url, { waitUntil: 'load' });
      const s = await firstFrame(page);
      figures.firstFrameMs = s && s.firstFrameMs;
      figures.loadStartMs = s && s.loadStart;
      const p = frameProblem(s, 'first visit');
      record(`first frame ${figures.firstFrameMs === null || figures.firstFrameMs === undefined ? '-' : Math.round(figures.firstFrameMs)} ms after navigation (goal ${FIRST_FRAME_GOAL_MS} ms, limit ${FIRST_FRAME_LIMIT_MS} ms)`, p);
      if (!p) {
        await sleep(SETTLE_MS);
        const shot = await shotAfterVeil(page, join(work, 'first-run.png'));
        const before = (await status(page)).frames;
        await sleep(2000);
        const after = await status(page);
        let problem = pictureProblems('first-run', shot);
        if (!problem && after.phase !== 'running') problem = `phase ${after.phase} after the first frame: ${after.message}`;
        if (!problem && after.frames <= before) problem = `the game stopped drawing (frame ${before}, a second later ${after.frames})`;
        figures.fps = (after.frames - before) / 2;
        record('the first run shows the pool view (water, dirt before the robot, its yellow base)', problem);
        record('the canvas follows the window: a portrait column on a wide window, the whole of a tall phone', await layoutProblem(page));
        record('a hidden tab pauses the game, a shown one resumes it', await visibilityProblem(page));
      } else {
        record('the first run shows the pool view', 'no first frame to look at');
      }
    } finally {
      await browser.close();
    }
  }

  // 1b. A phone: a tall screen of twice as many pixels as CSS pixels, touch only.
  {
    const phone = { width: 390, height: 844, want: { x: 0, y: 0, width: 390, height: 844 } };
    const browser = await openBrowser(WEBGL_FLAGS, { width: phone.width, height: phone.height },
      { deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const { page, faults: f } = await newPage(browser, 'phone');
    faultLists.push(f);
    try {
      await page.goto(url, { waitUntil: 'load' });
      const problem = frameProblem(await firstFrame(page), 'phone') || (await layoutProblem(page, [phone]));
      record('on a phone (390 x 844, pixel ratio 2) the canvas fills the screen at its full resolution', problem);
    } finally {
      await browser.close();
    }
  }

  // 1c. A download that fails: the loading bar gives way to a message, the page does not hang.
  {
    const browser = await openBrowser(WEBGL_FLAGS);
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    watchConsole(page, 'failed download', consoleLog); // its errors are the point here
    try {
      await page.route('**/poolpark.*.data', (r) => r.fulfill({ status: 404, body: 'gone' }));
      await page.goto(url, { waitUntil: 'load' });
      const s = await waitFor(async () => {
        const st = await status(page);
        return st && st.phase !== 'loading' ? st : null;
      }, FIRST_FRAME_LIMIT_MS, 100);
      let problem = null;
      if (!s) problem = `still loading after ${FIRST_FRAME_LIMIT_MS / 1000} s`;
      else if (s.phase !== 'error') problem = `phase ${s.phase}, not error`;
      else if (!(await page.locator('#message').isVisible())) problem = 'no message on the page';
      else if (await page.locator('#loading').isVisible()) problem = 'the loading bar is still up';
      else if (!(await page.locator('#message .again').isVisible())) problem = 'no Reload button';
      record('a data file that cannot be downloaded ends in a message and a Reload button', problem);
    } finally {
      await browser.close();
    }
  }

  // 1d. The page's remote configuration arrives through the browser's fetch.
  {
    const browser = await openBrowser(WEBGL_FLAGS);
    const { page, faults: f } = await newPage(browser, 'remote configuration');
    faultLists.push(f);
    const heard = [];
    page.on('console', (m) => heard.push(m.text()));
    try {
      await page.addInitScript(() => { window.poolparkRemoteConfig = 'e2e-tunables.json'; });
      await page.route('**/e2e-tunables.json', (r) =>
        r.fulfill({ status: 200, contentType: 'application/json', body: '{"I_E2eOne": 1, "B_E2eTwo": true}' }));
      await page.goto(url, { waitUntil: 'load' });
      let problem = frameProblem(await firstFrame(page), 'remote configuration');
      if (!problem) {
        const line = await waitFor(async () => heard.find((t) => /RemoteConfig: loaded http:\/\/127\.0\.0\.1:\d+\/e2e-tunables\.json \(2 keys\)/.test(t)), 10000, 200);
        if (!line) problem = `no "RemoteConfig: loaded ..." line for the page's configuration: ${heard.filter((t) => /RemoteConfig/.test(t)).join(' | ') || 'none'}`;
      }
      record("the page's remote configuration is fetched by the game (emscripten_fetch)", problem);
    } finally {
      await browser.close();
    }
  }

  // 2. A fresh profile on autoplay: pool 0 clean, the park, a save; then a reload keeps it.
  {
    const browser = await openBrowser(WEBGL_FLAGS, { width: 720, height: 1280 }, { hasTouch: true });
    const { page, faults: f } = await newPage(browser, 'autoplay');
    faultLists.push(f);
    try {
      // What a headless browser cannot show: the phone's vibrations and the storage's persist.
      await page.addInitScript(recordVibrationsAndPersist);
      await page.goto(`${url}?args=--autoplay`, { waitUntil: 'load' });
      let problem = frameProblem(await firstFrame(page), 'autoplay');
      // The autopilot plays without a tap; a player has tapped before anything vibrates: the
      // page's record of that tap, which the game's vibrations wait for.
      await page.evaluate(() => { window.poolparkStatus.soundAllowed = true; });
      const t0 = Date.now();
      let savesAtClean = null;
      if (!problem) {
        const cleaned = await waitFor(async () => {
          const [st, s] = [await store(page), await status(page)];
          if (s && s.phase === 'error') return { error: s.message };
          return st && st.poolID_0_isClean === 1 ? { saves: s.saves } : null;
        }, CLEAN_LIMIT_MS, 1000);
        if (!cleaned) problem = `pool 0 not clean after ${CLEAN_LIMIT_MS / 1000} s of autoplay (store: ${JSON.stringify(await store(page))})`;
        else if (cleaned.error) problem = `the game stopped during autoplay: ${cleaned.error}`;
        else {
          savesAtClean = cleaned.saves;
          figures.cleanS = (Date.now() - t0) / 1000;
        }
      }
      if (!problem) {
        let last = null;
        const parkShot = join(work, 'park.png');
        const shown = await waitFor(async () => {
          await canvasShot(page, parkShot);
          last = pictureProblems('park', parkShot);
          return !last;
        }, PARK_LIMIT_MS, 1000);
        if (!shown) problem = `pool 0 is clean but the park is not shown within ${PARK_LIMIT_MS / 1000} s: ${last}`;
        else {
          figures.parkS = (Date.now() - t0) / 1000;
          if (opts.screenshot) copyFileSync(parkShot, resolve(opts.screenshot));
        }
      }
      record(`autoplay cleans pool 0${figures.cleanS ? ` (${figures.cleanS.toFixed(0)} s)` : ''} and the park shows`, problem);

      // Each dirt item sucked up and the pool cleaned ask for a medium haptic (the settings'
      // vibration is on in a fresh save); the cooldown lets a few through.
      {
        const spy = await page.evaluate(() => window.ppSpy);
        let p = problem ? 'autoplay did not get there' : null;
        if (!p && spy.vibrate.length === 0) p = 'no navigator.vibrate call while pool 0 was cleaned';
        else if (!p && spy.vibrate.some((v) => v !== '[35]')) p = `patterns ${[...new Set(spy.vibrate)].join(' ')}, not the medium impact's [35]`;
        figures.vibrations = spy.vibrate.length;
        record(`cleaning pool 0 vibrates the phone (${spy.vibrate.length} medium impacts)`, p);
        const asked = p ? null : await waitFor(() => page.evaluate(() => window.ppSpy.persist > 0 && window.poolparkStatus.persisted !== 'asked'), 30000, 250);
        const st = await status(page);
        record(`with progress the page asks once for persistent storage (answer: ${st.persisted})`,
          problem ? 'autoplay did not get there' : !asked ? 'navigator.storage.persist was not called within 30 s of pool 0 being clean'
            : (await page.evaluate(() => window.ppSpy.persist)) !== 1 ? 'asked more than once' : null);
      }

      // A launch while the first-run tutorial is pending opens in pool 0's cleaning again (the
      // first run's own flow); once it is done, a launch opens in the park.
      let reloadProblem = problem ? 'autoplay did not get there' : null;
      let savesAtDone = null;
      if (!reloadProblem) {
        const done = await waitFor(async () => {
          const [st, s] = [await store(page), await status(page)];
          if (s && s.phase === 'error') return { error: s.message };
          return st && st.tutorial === 1 ? { saves: s.saves } : null;
        }, TUTORIAL_LIMIT_MS, 1000);
        if (!done) reloadProblem = `the tutorial is not done after ${TUTORIAL_LIMIT_MS / 1000} s of autoplay (store: ${JSON.stringify(await store(page))})`;
        else if (done.error) reloadProblem = `the game stopped during autoplay: ${done.error}`;
        else {
          savesAtDone = done.saves;
          figures.tutorialS = (Date.now() - t0) / 1000;
        }
      }
      if (!reloadProblem) {
        // The next copy to IndexedDB holds the clean pool and the finished tutorial.
        const synced = await waitFor(async () => {
          const s = await status(page);
          return s && s.saves > savesAtDone && s.saves > savesAtClean;
        }, SAVE_LIMIT_MS, 250);
        if (!synced) reloadProblem = `no save written to IndexedDB within ${SAVE_LIMIT_MS / 1000} s after the tutorial (saves: ${(await status(page)).saves})`;
      }
      let inputProblem = 'no start screen to press PLAY on';
      if (!reloadProblem) {
        const touch = await reloadAndPlay(page, url, 'touch');
        reloadProblem = touch.launch;
        figures.reloadFirstFrameMs = touch.firstFrameMs;
        if (!reloadProblem) {
          const mouse = await reloadAndPlay(page, url, 'mouse');
          const problems = [touch.play, mouse.launch, mouse.play].filter((p) => p);
          inputProblem = problems.length ? problems.join('; ') : null;
        }
      }
      record(`after the tutorial${figures.tutorialS ? ` (${figures.tutorialS.toFixed(0)} s)` : ''} a reload keeps the progress (pool 0 clean, the park's start screen on the first frame)`, reloadProblem);
      record('PLAY on the start screen starts the game, by a tap and by a mouse click', inputProblem);

      // The game's window opens while IndexedDB is read: with an IndexedDB that answers long after
      // the game's first frame, the save is still opened only once it is there.
      let slowProblem = reloadProblem === null ? null : 'no progress to keep';
      if (!slowProblem) {
        await page.addInitScript((delayMs) => {
          if (!location.search.includes('e2e-slow-storage')) return;
          const open = IDBFactory.prototype.open;
          IDBFactory.prototype.open = function (...args) {
            const request = open.apply(this, args);
            Object.defineProperty(request, 'onsuccess', {
              configurable: true,
              get: () => null,
              set: (fn) => request.addEventListener('success', (e) => setTimeout(() => fn.call(request, e), delayMs)),
            });
            return request;
          };
        }, SLOW_STORAGE_MS);
        const slow = await reloadAndPlay(page, `${url}?e2e-slow-storage`, 'touch');
        slowProblem = slow.launch || slow.play;
        if (!slowProblem && !(slow.firstShownMs !== null && slow.firstShownMs + SLOW_STORAGE_MS / 2 < slow.firstFrameMs))
          slowProblem = `the game's first frame (${slow.firstShownMs} ms) did not come before the storage's answer (the park at ${slow.firstFrameMs} ms)`;
      }
      record(`with IndexedDB answering ${SLOW_STORAGE_MS} ms late, the sky comes first and a reload still keeps the progress`, slowProblem);

      // The network off: the service worker's copy starts the game, the progress all there.
      let offlineProblem = inputProblem === null ? null : 'no game to start offline';
      if (!offlineProblem) {
        await browser.context.setOffline(true);
        await page.goto(url, { waitUntil: 'load' });
        const s = await firstFrame(page);
        offlineProblem = frameProblem(s, 'offline');
        const st = offlineProblem ? null : await store(page);
        if (!offlineProblem && (!st || st.poolID_0_isClean !== 1 || st.tutorial !== 1)) {
          offlineProblem = `offline the save has poolID_0_isClean = ${st && st.poolID_0_isClean}, tutorial = ${st && st.tutorial}`;
        }
        figures.offlineFirstFrameMs = s && s.firstFrameMs;
        await browser.context.setOffline(false);
      }
      record('with the network off a reload starts the game from the service worker, pool 0 clean and the tutorial done', offlineProblem);
    } finally {
      await browser.close();
    }
  }
} catch (e) {
  record('the run', e.stack || String(e));
} finally {
  if (server) await server.stop();
}

const allFaults = faultLists.flat();
record('the console has no errors', allFaults.length ? `${allFaults.length}:\n    ${allFaults.join('\n    ')}` : null);
writeLog(join(work, 'console.log'), consoleLog);

const sum = figures.wasm !== null && figures.data !== null ? figures.wasm + figures.data : null;
console.log('');
console.log(`first frame:   ${figures.firstFrameMs ? Math.round(figures.firstFrameMs) + ' ms' : '-'} after navigation (goal ${FIRST_FRAME_GOAL_MS} ms)` +
  `${figures.reloadFirstFrameMs ? `; after the reload ${Math.round(figures.reloadFirstFrameMs)} ms` : ''}`);
console.log(`files:         .wasm ${mb(figures.wasm)} + .data ${mb(figures.data)} = ${mb(sum)}; .js ${mb(figures.js)}`);
const brSum = figures.wasmBr !== null && figures.dataBr !== null && figures.jsBr !== null ? figures.wasmBr + figures.dataBr + figures.jsBr : null;
const gzSum = figures.wasmGz !== null && figures.dataGz !== null && figures.jsGz !== null ? figures.wasmGz + figures.dataGz + figures.jsGz : null;
console.log(`compressed:    brotli ${mb(brSum)}, gzip ${mb(gzSum)} (.wasm + .data + .js)`);
if (figures.fps !== undefined) console.log(`frames:        ${figures.fps} a second in the first run, ${SETTLE_MS / 1000} s after the first frame`);
if (figures.parkS) {
  console.log(`autoplay:      pool 0 clean after ${figures.cleanS.toFixed(1)} s, the park after ${figures.parkS.toFixed(1)} s` +
    `${figures.tutorialS ? `, the tutorial done after ${figures.tutorialS.toFixed(1)} s` : ''}`);
}
console.log(`pictures, log: ${work}${opts.keep ? '' : ' (removed; --keep DIR keeps them)'}`);
const failed = results.filter((r) => !r.ok);
console.log(failed.length ? `browser-e2e: FAILED (${failed.length} of ${results.length} checks)` : `browser-e2e: ok (${results.length} checks)`);
process.exit(failed.length ? 1 : 0);

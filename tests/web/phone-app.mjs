// The web game as a phone app, in headless Chromium with a phone's screen (390 x 844 CSS pixels,
// pixel ratio 3, touch): what the first visit transfers before the first frame, the manifest and
// its icons, the service worker taking the page, the first tap (fullscreen, portrait, sound), a
// phone turned sideways, a page hidden by the system, a second tab refused, and a start with the
// network off served from the worker's cache with the save intact, and a new build that waits
// for the next start.
//
//   node phone-app.mjs PAGE_DIR
//
// PAGE_DIR is the packed page (build/web).
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { WEBGL_FLAGS, openBrowser, recordVibrationsAndPersist, serve, sleep, waitFor, watchConsole } from './lib.mjs';

const FIRST_VISIT_BUDGET = 2.5e6; // bytes over the wire before the first game frame
// Upper bounds for a broken page, never a speed verdict: at this pixel ratio software WebGL draws
// a frame or two a second on a fast machine, and a loaded two-core one is several times slower.
const FIRST_FRAME_LIMIT_MS = 120000;
const EVENT_LIMIT_MS = 60000; // a log line or a few frames after an event
const UPDATE_LIMIT_MS = 300000; // the browser's own pace in taking up a new version
const PHONE = { width: 390, height: 844 };

const dir = process.argv[2];
if (!dir) {
  console.error('usage: phone-app.mjs PAGE_DIR');
  process.exit(2);
}

const results = [];
const log = [];
function record(name, problem) {
  results.push({ name, problem });
  console.log(`${problem ? 'FAIL' : 'ok  '} ${String(results.length).padStart(2)}. ${name}${problem ? ': ' + problem : ''}`);
}

// Null while the page is between two documents (the page loads itself again to switch versions).
const status = (page) => page.evaluate(() => (window.poolparkStatus ? { ...window.poolparkStatus } : null)).catch(() => null);

async function firstFrame(page) {
  await waitFor(async () => {
    const s = await status(page);
    return s && (s.firstFrameMs !== null || s.phase === 'error' || s.phase === 'other-tab');
  }, FIRST_FRAME_LIMIT_MS, 100);
  const s = await status(page);
  if (!s) return { s, problem: 'no poolparkStatus on the page' };
  if (s.phase === 'other-tab') return { s, problem: 'refused as another tab' };
  if (s.firstFrameMs === null) return { s, problem: `no first frame within ${FIRST_FRAME_LIMIT_MS / 1000} s (phase ${s.phase}: ${s.message})` };
  return { s, problem: null };
}

// Beside recordVibrationsAndPersist, the calls a headless browser cannot show: the orientation
// lock, and the page's own frames. And a phone's rule for sound, which headless Chromium does not
// keep: an AudioContext stays suspended until resumed from an event that counts as a gesture (the
// end of a touch, not its start).
function spies() {
  window.ppSpy = Object.assign(window.ppSpy || {}, { lock: [], resumes: [], ticks: [] });
  // The page's own frames: a page kept busy by the game's start draws none.
  const tick = () => {
    if (window.ppSpy.ticks.length < 2000) window.ppSpy.ticks.push(performance.now());
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  if (window.AudioContext) {
    const state = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, 'state').get;
    const resume = AudioContext.prototype.resume;
    const allowed = new WeakSet();
    Object.defineProperty(AudioContext.prototype, 'state', {
      configurable: true,
      get() {
        return allowed.has(this) ? state.call(this) : 'suspended';
      },
    });
    AudioContext.prototype.resume = function () {
      const type = window.event ? window.event.type : '';
      window.ppSpy.resumes.push(type || 'no event');
      if (['touchend', 'pointerup', 'click', 'keydown', 'mousedown'].includes(type)) allowed.add(this);
      return resume.call(this);
    };
  }
  if (screen.orientation && screen.orientation.lock) {
    const lock = screen.orientation.lock.bind(screen.orientation);
    screen.orientation.lock = (o) => {
      window.ppSpy.lock.push(o);
      return lock(o);
    };
  }
}

// The PNG's width and height from its header.
function pngSize(bytes) {
  const b = Buffer.from(bytes);
  if (b.length < 24 || b.toString('latin1', 1, 4) !== 'PNG') return null;
  return `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}`;
}

async function manifestProblem(page, base) {
  const href = await page.evaluate(() => {
    const l = document.querySelector('link[rel="manifest"]');
    return l ? l.href : null;
  });
  if (!href) return 'no <link rel="manifest">';
  const res = await page.request.get(href);
  if (!res.ok()) return `${href}: ${res.status()}`;
  if (!/^application\/manifest\+json/.test(res.headers()['content-type'] || '')) return `${href}: type ${res.headers()['content-type']}`;
  const m = await res.json();
  const problems = [];
  if (m.name !== 'poolpark') problems.push(`name ${m.name}`);
  if (!['fullscreen', 'standalone'].includes(m.display)) problems.push(`display ${m.display}`);
  if (!/^portrait/.test(m.orientation || '')) problems.push(`orientation ${m.orientation}`);
  if (!m.theme_color || !m.background_color) problems.push('no theme or background colour');
  if (new URL(m.start_url, href).href !== `${base}/poolpark.html`) problems.push(`start_url ${m.start_url}`);
  const seen = new Set();
  for (const icon of m.icons || []) {
    const r = await page.request.get(new URL(icon.src, href).href);
    const size = r.ok() ? pngSize(await r.body()) : null;
    if (!r.ok() || r.headers()['content-type'] !== 'image/png') problems.push(`${icon.src}: ${r.status()} ${r.headers()['content-type']}`);
    else if (size !== icon.sizes) problems.push(`${icon.src} is ${size}, the manifest says ${icon.sizes}`);
    for (const purpose of (icon.purpose || 'any').split(/\s+/)) seen.add(`${purpose} ${icon.sizes}`);
  }
  for (const want of ['any 192x192', 'any 512x512', 'maskable 512x512']) if (!seen.has(want)) problems.push(`no ${want} icon`);
  return problems.length ? problems.join('; ') : null;
}

// The page's log says what the game did; waits for a line matching re after running act.
async function saysAfter(page, re, act) {
  const said = page.waitForEvent('console', { predicate: (m) => re.test(m.text()), timeout: EVENT_LIMIT_MS }).catch(() => null);
  await act();
  return !!(await said);
}

// A copy of the page, so that a "new build" can be made of it (step 8).
const site = mkdtempSync(join(tmpdir(), 'poolpark-site-'));
process.once('exit', () => rmSync(site, { recursive: true, force: true }));
cpSync(resolve(dir), site, { recursive: true });

// A new build as the browser sees one: a changed page and a worker of another version.
function newBuild() {
  for (const name of ['poolpark.html', 'sw.js']) {
    for (const copy of ['.br', '.gz']) rmSync(join(site, name + copy), { force: true });
  }
  writeFileSync(join(site, 'poolpark.html'), readFileSync(join(site, 'poolpark.html'), 'utf8').replace('<head>', '<head><meta name="poolpark-e2e-build" content="2">'));
  const worker = readFileSync(join(site, 'sw.js'), 'utf8');
  const next = worker.replace(/const VERSION = "([0-9a-f]+)"/, (_, v) => `const VERSION = "${v}e2e"`);
  if (next === worker) throw new Error('sw.js has no VERSION to change');
  writeFileSync(join(site, 'sw.js'), next);
}

// The least a WebGL 2 game can do: a page that clears a canvas of the same size every frame,
// beside the game's files (its first frame, and its frames a second).
const EMPTY_PAGE = 'e2e-empty-webgl2.html';
const REPEATS = 3;
// What the first frames pay (compiles, uploads) is left out of the frame rate.
const SETTLE_RATE_MS = 2000;
writeFileSync(join(site, EMPTY_PAGE), `<!doctype html><html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>empty</title><link rel="icon" href="data:,">
<style>html, body { margin: 0; height: 100%; } canvas { display: block; width: 100%; height: 100%; }</style>
</head><body><canvas id="c"></canvas><script>
const c = document.getElementById('c');
c.width = Math.round(c.clientWidth * devicePixelRatio);
c.height = Math.round(c.clientHeight * devicePixelRatio);
const gl = c.getContext('webgl2');
window.emptyFrames = 0;
function frame() {
  gl.clearColor(0.04, 0.23, 0.36, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (window.emptyFrames++ === 0) window.emptyFirstFrameMs = performance.now();
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>
`);
const figures = [];

const server = await serve(site);
const url = `${server.base}/poolpark.html`;
const browser = await openBrowser(WEBGL_FLAGS, PHONE, { deviceScaleFactor: 3, isMobile: true, hasTouch: true });
const faults = [];
try {
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  faults.push(watchConsole(page, 'phone', log));
  await page.addInitScript(recordVibrationsAndPersist);
  await page.addInitScript(spies);

  // 1. The first visit: the bytes that came over the wire until the first frame.
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send('Network.enable');
  let bytes = 0;
  const encodings = {};
  const urls = {};
  cdp.on('Network.responseReceived', (e) => {
    urls[e.requestId] = e.response.url;
    const h = e.response.headers;
    encodings[new URL(e.response.url).pathname] = h['content-encoding'] || h['Content-Encoding'] || 'identity';
  });
  cdp.on('Network.loadingFinished', (e) => {
    bytes += e.encodedDataLength;
  });
  await page.goto(url, { waitUntil: 'load' });
  const first = await firstFrame(page);
  const atFirstFrame = bytes;
  {
    let problem = first.problem;
    const wasm = Object.keys(encodings).find((p) => /\.wasm$/.test(p));
    if (!problem && atFirstFrame > FIRST_VISIT_BUDGET) problem = `${(atFirstFrame / 1e6).toFixed(2)} MB`;
    if (!problem && (!wasm || encodings[wasm] === 'identity')) problem = `the wasm came uncompressed (${JSON.stringify(encodings)})`;
    record(`the first visit transfers ${(atFirstFrame / 1e6).toFixed(2)} MB before the first frame (budget ${FIRST_VISIT_BUDGET / 1e6} MB; wasm ${wasm ? encodings[wasm] : '-'})`, problem);
  }
  if (first.problem) throw new Error('no game to go on with');

  // The game shows its first frame (the sky) as soon as its context exists, and the page goes on
  // drawing frames while the park loads in pieces.
  {
    const t = await page.evaluate(() => ({ shown: window.poolparkStatus.firstShownMs, park: window.poolparkStatus.firstFrameMs, ticks: window.ppSpy.ticks }));
    const between = t.ticks.filter((x) => t.shown !== null && x > t.shown && x < t.park).length;
    let problem = null;
    if (t.shown === null || t.shown > t.park) problem = `first frame shown at ${t.shown}, the park's at ${t.park}`;
    else if (between < 2) problem = `the page drew ${between} frames between the game's first frame and the park's`;
    record(`the game's first frame comes before the park's (${t.shown === null ? '-' : Math.round(t.shown)} and ${Math.round(t.park)} ms), the page drawing ${between} frames between`, problem);
  }

  record('the manifest names the app, fullscreen or standalone, portrait, its colours and icons (192, 512, maskable)', await manifestProblem(page, server.base));

  // 2. The service worker takes the page and keeps every file it names.
  {
    const w = await waitFor(() => page.evaluate(async () => {
      if (!navigator.serviceWorker.controller) return null;
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('poolpark-')) || 'none');
      const kept = (await cache.keys()).map((r) => new URL(r.url).pathname);
      return { names, kept };
    }), EVENT_LIMIT_MS, 250);
    const files = await page.evaluate(() => [...document.scripts].map((s) => s.src).filter((s) => s));
    let problem = null;
    if (!w) problem = `no service worker controls the page after ${EVENT_LIMIT_MS / 1000} s (worker: ${(await status(page)).worker})`;
    else {
      const want = ['/poolpark.html', '/poolpark.webmanifest', ...files.map((s) => new URL(s).pathname)];
      const missing = want.filter((p) => !w.kept.includes(p));
      if (!w.kept.some((p) => /\.wasm$/.test(p)) || !w.kept.some((p) => /\.data$/.test(p))) missing.push('the wasm or the data');
      if (missing.length) problem = `the cache ${w.names.join(',')} lacks ${missing.join(', ')} (has ${w.kept.join(', ')})`;
    }
    record('a service worker controls the page and keeps the page, the manifest, the script, the wasm and the data', problem);
  }

  // 3. The first tap: fullscreen, then portrait, and sound allowed from the touch's end.
  {
    const before = await page.evaluate(() => {
      const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
      return { audio: ctx ? ctx.state : 'none', fullscreen: !!document.fullscreenElement, vibrate: window.ppSpy.vibrate.length, patterns: window.ppSpy.vibrate.join(" ") };
    });
    await page.touchscreen.tap(PHONE.width / 2, 120);
    const s = await waitFor(async () => {
      const st = await status(page);
      return st.fullscreen !== null && (st.fullscreen !== 'on' || st.orientation !== null) ? st : null;
    }, EVENT_LIMIT_MS, 100);
    const after = await page.evaluate(() => {
      const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
      return { audio: ctx ? ctx.state : 'none', fullscreen: !!document.fullscreenElement, lock: window.ppSpy.lock, resumes: window.ppSpy.resumes };
    });
    let problem = null;
    if (!s) problem = `the tap asked for nothing (no fullscreen request within ${EVENT_LIMIT_MS / 1000} s)`;
    else if (s.fullscreen !== 'on' || !after.fullscreen) problem = `fullscreen: ${s.fullscreen}`;
    else if (after.lock.join() !== 'portrait') problem = `the orientation lock asked for ${after.lock.join() || 'nothing'}`;
    else if (before.audio !== 'suspended') problem = `the sound is ${before.audio} before any gesture`;
    else if (before.vibrate) problem = `${before.vibrate} vibrations before any tap (the browser refuses them with a console error): ${before.patterns}`;
    else if (after.audio !== 'running') problem = `the sound is ${after.audio} after the tap (resumed on: ${after.resumes.join(', ') || 'nothing'})`;
    record(`nothing vibrates before the first tap, which goes fullscreen, locks portrait (${s ? s.orientation : '-'}) and lets the sound play (${before.audio} before, ${after.audio} after)`, problem);
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen()).catch(() => {});
  }

  // 4. Sideways: the note over the game, which pauses; upright again, it goes on.
  {
    const problems = [];
    const paused = await saysAfter(page, /phone turned sideways: play paused/, () => page.setViewportSize({ width: PHONE.height, height: PHONE.width }));
    if (!paused) problems.push('no "phone turned sideways: play paused" in the log');
    if (!(await page.locator('#turn').isVisible())) problems.push('no "turn your phone" note');
    const resumed = await saysAfter(page, /phone upright: play resumes/, () => page.setViewportSize(PHONE));
    if (!resumed) problems.push('no "phone upright: play resumes" in the log');
    if (await page.locator('#turn').isVisible()) problems.push('the note stays up in portrait');
    record('a phone turned sideways shows "turn your phone" and pauses; upright, play resumes', problems.join('; ') || null);
  }

  // 5. The system hides the page (an app switch, the screen off): pause, mute, the save written.
  {
    const problems = [];
    const hidden = await saysAfter(page, /page hidden: play paused/, () => page.evaluate(() => {
      window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }));
    }));
    if (!hidden) problems.push('no "page hidden: play paused" after pagehide');
    const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    if (audio !== 'suspended') problems.push(`the sound is ${audio} while hidden`);
    const shown = await saysAfter(page, /page visible: play resumes/, () => page.evaluate(() => {
      window.dispatchEvent(new PageTransitionEvent('pageshow', { persisted: true }));
    }));
    if (!shown) problems.push('no "page visible: play resumes" after pageshow');
    record('pagehide pauses the game and mutes it; pageshow resumes it', problems.join('; ') || null);
  }

  // 6. A second tab: refused with a message, starting nothing; once the first closes, it plays.
  {
    const second = await browser.context.newPage();
    faults.push(watchConsole(second, 'second tab', log));
    await second.goto(url, { waitUntil: 'load' });
    const s = await waitFor(async () => {
      const st = await status(second);
      return st && st.lock !== null ? st : null;
    }, EVENT_LIMIT_MS, 100);
    await sleep(1000); // time for a wrongly started game to begin
    const seen = await second.evaluate(() => ({
      text: document.querySelector('#message').hidden ? '' : document.querySelector('#message').innerText,
      game: typeof window.Module.ccall === 'function' || [...document.scripts].some((x) => /poolpark\.[0-9a-f]+\.js/.test(x.src)),
    }));
    let problem = null;
    if (!s || s.lock !== 'refused' || s.phase !== 'other-tab') problem = `lock ${s && s.lock}, phase ${s && s.phase}`;
    else if (!/poolpark is open in another tab/.test(seen.text)) problem = `the page says "${seen.text}"`;
    else if (seen.game) problem = 'the game was loaded anyway';
    else if ((await status(page)).phase !== 'running') problem = 'the first tab stopped';
    record('a second tab says "poolpark is open in another tab" and neither loads the game nor writes the save', problem);

    // The store as the first tab leaves it, to compare after the offline start.
    const kept = await page.evaluate(() => window.poolparkStore());
    await page.close();
    await second.reload({ waitUntil: 'load' });
    const again = await firstFrame(second);
    record('once the first tab is closed, the second one plays', again.problem);

    // 7. The network off: the next start comes from the worker's cache, with the same save.
    await browser.context.setOffline(true);
    await second.reload({ waitUntil: 'load' });
    const offline = await firstFrame(second);
    let offProblem = offline.problem;
    if (!offProblem) {
      const now = await second.evaluate(() => window.poolparkStore());
      const lost = Object.keys(kept).filter((k) => !(k in now));
      if (lost.length) offProblem = `the save lost ${lost.join(', ')}`;
      else if (Object.keys(kept).length === 0) offProblem = 'the save was empty before the offline start';
    }
    record(`with the network off a reload reaches the first frame (${offline.s && offline.s.firstFrameMs !== null ? Math.round(offline.s.firstFrameMs) + ' ms' : '-'}) with the save intact`, offProblem);
    await browser.context.setOffline(false);

    // 8. A new build while a game runs: it installs and waits, the game goes on; the next start
    // is the new version.
    newBuild();
    const during = await second.evaluate(async (limit) => {
      window.ppSameGame = true;
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update();
      for (let i = 0; i < limit / 100 && !reg.waiting; i++) await new Promise((r) => setTimeout(r, 100));
      return { waiting: !!reg.waiting, frames: window.poolparkStatus.frames };
    }, EVENT_LIMIT_MS);
    // Frames come slowly at this pixel ratio with software WebGL: a few seconds for the next ones.
    let still = null;
    await waitFor(async () => {
      still = await second.evaluate(() => ({
        same: window.ppSameGame === true,
        frames: window.poolparkStatus.frames,
        build: !!document.querySelector('meta[name="poolpark-e2e-build"]'),
      }));
      return still.frames > during.frames + 2;
    }, EVENT_LIMIT_MS, 250);
    let upProblem = null;
    if (!during.waiting) upProblem = `the new worker did not install within ${EVENT_LIMIT_MS / 1000} s`;
    else if (!still.same || still.build) upProblem = 'the page was replaced during the game';
    else if (still.frames <= during.frames) upProblem = 'the game stopped while the new version installed';
    // The player leaves the app (the tab closes) and starts it again in a new tab. Chromium
    // activates the waiting version once the old one has no page and no work left, which may take
    // it a while after the tab goes; a start meanwhile keeps the old version rather than wait long
    // for the new. So: starts until the new version shows, each in a new tab, up to a bound.
    await second.close();
    let starts = 0;
    if (!upProblem) {
      const end = Date.now() + UPDATE_LIMIT_MS;
      let after = null;
      while (!upProblem && Date.now() < end) {
        const tab = await browser.context.newPage();
        faults.push(watchConsole(tab, 'next start', log));
        starts++;
        await tab.goto(url, { waitUntil: 'load' });
        const next = await firstFrame(tab);
        if (next.problem) upProblem = `start ${starts}: ${next.problem}`;
        else {
          after = await tab.evaluate(async () => ({
            build: !!document.querySelector('meta[name="poolpark-e2e-build"]'),
            caches: await caches.keys(),
            update: window.poolparkStatus.update,
          }));
        }
        await tab.close();
        if (after && after.build) break;
        await sleep(5000);
      }
      if (!upProblem && !(after && after.build)) {
        upProblem = `after ${starts} starts in ${UPDATE_LIMIT_MS / 1000} s the game is still the old page (update: ${after && after.update}; caches ${after && after.caches.join(', ')})`;
      } else if (!upProblem && (after.caches.length !== 1 || !/e2e$/.test(after.caches[0]))) {
        upProblem = `caches after the switch: ${after.caches.join(', ')}`;
      }
    }
    record(`a new build installs during a game without touching it, and a next start is the new version (start ${starts})`, upProblem);

    // 9. Figures, not verdicts: a repeat visit's first frame beside an empty WebGL 2 page's from
    // the same server, in the same browser and profile (the medians of a few starts). Each start
    // is a new tab, as a player's next visit is: a reload would also wait for the running game's
    // own teardown.
    const median = (xs) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] : null);
    async function startOnce(address, read) {
      const tab = await browser.context.newPage();
      faults.push(watchConsole(tab, 'repeat visit', log));
      await tab.goto(address, { waitUntil: 'load' });
      const ms = await read(tab);
      await tab.close();
      return ms;
    }
    const game = [];
    const shown = [];
    const empty = [];
    // Frames a second over a few seconds once the start is over: the game's (the park behind
    // its start screen) and the empty page's, in the last start of each.
    const RATE_MS = 3000;
    let gameRate = null;
    let emptyRate = null;
    for (let i = 0; i < REPEATS; i++) {
      const last = i === REPEATS - 1;
      const g = await startOnce(url, async (tab) => {
        const r = await firstFrame(tab);
        if (!r.problem && last) {
          await sleep(SETTLE_RATE_MS);
          const before = (await status(tab)).frames;
          await sleep(RATE_MS);
          gameRate = ((await status(tab)).frames - before) / (RATE_MS / 1000);
        }
        return r.problem ? null : r.s;
      });
      if (g !== null) {
        game.push(g.firstFrameMs);
        shown.push(g.firstShownMs);
      }
      const e = await startOnce(`${server.base}/${EMPTY_PAGE}`, async (tab) => {
        const at = await waitFor(() => tab.evaluate(() => window.emptyFirstFrameMs), EVENT_LIMIT_MS, 20);
        if (at && last) {
          await sleep(SETTLE_RATE_MS);
          const before = await tab.evaluate(() => window.emptyFrames);
          await sleep(RATE_MS);
          emptyRate = ((await tab.evaluate(() => window.emptyFrames)) - before) / (RATE_MS / 1000);
        }
        return at;
      });
      if (e) empty.push(e);
    }
    const g = median(game), f = median(shown), e = median(empty);
    const ms = (x) => (x === null ? '-' : Math.round(x) + ' ms');
    const ratio = (x) => (x !== null && e ? ` (${(x / e).toFixed(1)}x)` : '');
    figures.push(`repeat visit: the game's first frame shown ${ms(f)}${ratio(f)}, its first frame of the park ${ms(g)}${ratio(g)}, ` +
      `an empty WebGL 2 page's first frame ${ms(e)} (goal 1.5x), medians of ${REPEATS}`);
    const rate = (x) => (x === null ? '-' : x.toFixed(1));
    figures.push(`frames a second at the phone profile after the start: the game ${rate(gameRate)} (goal 30), ` +
      `an empty WebGL 2 page clearing each frame ${rate(emptyRate)}`);
  }
} catch (e) {
  record('the run', e.stack || String(e));
} finally {
  await browser.close();
  await server.stop();
}

for (const f of figures) console.log(`figure: ${f}`);
const all = faults.flat();
record('the console has no errors', all.length ? all.join('\n    ') : null);
const failed = results.filter((r) => r.problem);
console.log(failed.length ? `phone-app: FAILED (${failed.length} of ${results.length} checks)` : `phone-app: ok (${results.length} checks)`);
process.exit(failed.length ? 1 : 0);

// Helpers of the browser tests: the static server, Debian's Chromium through playwright-core,
// the console's faults and the picture checks (tests/web/pictures.py over a screenshot).
import { spawn, execFileSync } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const HERE = dirname(fileURLToPath(import.meta.url));
export const ROOT = resolve(HERE, '../..');
export const PYTHON = process.env.POOLPARK_PYTHON || '/usr/bin/python3';

// Software WebGL 2 in headless Chromium: ANGLE over SwiftShader (Vulkan), which needs the
// "unsafe" opt-in since SwiftShader is no longer the automatic fallback. The rest keeps the
// browser from calling home or updating itself during a test.
export const QUIET_FLAGS = [
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-extensions',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-quic',
  '--metrics-recording-only',
];
export const WEBGL_FLAGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

// A test stopped by a signal still runs the exit handlers (the server's, playwright's browser's).
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.once(signal, () => process.exit(128 + (signal === 'SIGINT' ? 2 : signal === 'SIGTERM' ? 15 : 1)));
}

export function findChromium() {
  const given = process.env.POOLPARK_CHROMIUM;
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (scripts/setup.sh installs Debian\'s chromium; or set POOLPARK_CHROMIUM)');
}

// scripts/web-serve.py DIR --port 0; resolves with its base address once it listens.
export function serve(dir) {
  return new Promise((ok, fail) => {
    const child = spawn(PYTHON, [join(ROOT, 'scripts/web-serve.py'), dir, '--port', '0'], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    // The server goes with this process, however it ends.
    const reap = () => child.exitCode === null && child.kill('SIGTERM');
    process.once('exit', reap);
    let out = '';
    let err = '';
    const timer = setTimeout(() => fail(new Error('web-serve.py did not start within 10 s: ' + err)), 10000);
    child.stderr.on('data', (d) => {
      err += d;
      process.stderr.write('  ' + d);
    });
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^serving (http:\/\/127\.0\.0\.1:\d+)\/poolpark\.html$/m.exec(out);
      if (m) {
        clearTimeout(timer);
        ok({
          base: m[1],
          stop: () =>
            new Promise((done) => {
              if (child.exitCode !== null) return done(child.exitCode);
              child.once('exit', (code) => done(code));
              child.kill('SIGTERM');
            }),
        });
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      fail(new Error(`web-serve.py ended (exit ${code}) before serving: ${err}`));
    });
  });
}

// A persistent context on a fresh profile folder: IndexedDB starts empty and lives on disk, as
// in a player's browser, for as long as the context.
export async function openBrowser(extraFlags, viewport = { width: 720, height: 1280 }, more = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'poolpark-chromium-'));
  const forget = () => rmSync(profile, { recursive: true, force: true });
  process.once('exit', forget);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: [...QUIET_FLAGS, ...extraFlags],
    viewport,
    deviceScaleFactor: 1,
    isMobile: false,
    hasTouch: false,
    ...more,
  });
  return {
    context,
    close: async () => {
      await context.close().catch(() => {});
      forget();
      process.removeListener('exit', forget);
    },
  };
}

// Every console error and uncaught exception of a page, with where it happened.
export function watchConsole(page, label, log) {
  const faults = [];
  page.on('console', (m) => {
    const text = m.text();
    log.push(`[${label}] ${m.type()}: ${text}`);
    if (m.type() === 'error') {
      const where = m.location();
      faults.push(`${label}: console error: ${text}${where && where.url ? ` (${where.url}:${where.lineNumber})` : ''}`);
    }
  });
  page.on('pageerror', (e) => {
    log.push(`[${label}] pageerror: ${e.message}`);
    faults.push(`${label}: uncaught: ${e.message}`);
  });
  page.on('crash', () => faults.push(`${label}: the page crashed`));
  return faults;
}

// Runs tests/web/pictures.py CHECK on a screenshot: null when it shows what it should, else the
// problems it names.
export function pictureProblems(check, png) {
  try {
    execFileSync(PYTHON, [join(HERE, 'pictures.py'), check, png], {
      stdio: ['ignore', 'pipe', 'pipe'],
      env: { ...process.env, PYTHONDONTWRITEBYTECODE: '1' },
    });
    return null;
  } catch (e) {
    if (e.status === undefined || e.status === null) throw e;
    return String(e.stderr || e.stdout || `exit ${e.status}`).trim();
  }
}

export async function canvasShot(page, file) {
  await page.locator('#canvas').screenshot({ path: file, animations: 'disabled' });
  return file;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls fn (async, returning a truthy value when done) every `every` ms for up to `ms`.
export async function waitFor(fn, ms, every = 250) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() >= end) return null;
    await sleep(every);
  }
}

export function fileSize(path) {
  try {
    return statSync(path).size;
  } catch {
    return null;
  }
}

export function mb(bytes) {
  return bytes === null ? 'missing' : `${(bytes / 1e6).toFixed(2)} MB`;
}

export function writeLog(path, lines) {
  writeFileSync(path, lines.join('\n') + '\n');
}

// For page.addInitScript: records the page's vibrations and its storage's persist requests in
// window.ppSpy, which a headless browser cannot show. Runs in the page on its own (init scripts
// are sent as text, in no set order), so it adds its fields to whatever ppSpy holds.
export function recordVibrationsAndPersist() {
  window.ppSpy = Object.assign(window.ppSpy || {}, { vibrate: [], persist: 0 });
  navigator.vibrate = (pattern) => {
    window.ppSpy.vibrate.push(JSON.stringify(pattern));
    return true;
  };
  if (navigator.storage && navigator.storage.persist) {
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => {
      window.ppSpy.persist++;
      return persist();
    };
  }
}

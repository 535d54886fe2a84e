// A browser that cannot run the game (WebGL 1 only, no 3D at all, a WebAssembly without
// exceptions): the page says so in plain words, fetches none of the game's files and reports no
// fault. The page's reading of a link's options is checked on the way (it happens before the
// checks).
//
//   node no-webgl2.mjs PAGE_DIR
import { resolve } from 'node:path';
import { openBrowser, serve, sleep, watchConsole } from './lib.mjs';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: no-webgl2.mjs PAGE_DIR');
  process.exit(2);
}
const NO_WEBGL2 = { phase: 'no-webgl2', message: 'This game needs WebGL 2, which this browser does not offer.' };
// Chromium has had WebAssembly exceptions for years: an older browser is played by refusing the
// page's probe module (the game's own module is never fetched there).
const OLD_WASM = 'WebAssembly.validate = () => false;';
const cases = [
  { name: 'WebGL 1 only', flags: ['--disable-webgl2'], want: NO_WEBGL2 },
  { name: 'no WebGL', flags: ['--disable-3d-apis'], want: NO_WEBGL2 },
  {
    name: 'no WebAssembly exceptions',
    flags: [],
    init: OLD_WASM,
    want: { phase: 'error', message: 'This game needs a newer browser: this one\'s WebAssembly has no exceptions.' },
  },
];

let failed = 0;
const server = await serve(resolve(dir));
try {
  for (const { name, flags, init, want } of cases) {
    const browser = await openBrowser(flags);
    const problems = [];
    try {
      const page = browser.context.pages()[0] || (await browser.context.newPage());
      if (init) await page.addInitScript(init);
      const log = [];
      const faults = watchConsole(page, name, log);
      const gameFiles = [];
      page.on('request', (r) => {
        if (/\/poolpark\.([0-9a-f]{16}\.)?(js|wasm|data)$/.test(new URL(r.url()).pathname)) gameFiles.push(r.url());
      });
      // Options from a link reach the game only when they cannot point it elsewhere.
      const args = ['--autoplay', '--seed=7', '--data-dir', '/tmp', '--remote-config=http://example.invalid/c.json', '--quality', 'fast'];
      await page.goto(`${server.base}/poolpark.html?args=${encodeURIComponent(args.join(' '))}`, { waitUntil: 'load' });
      // Time for a wrongly started game to fetch its files and fail.
      await sleep(1500);
      const s = await page.evaluate(() => window.poolparkStatus && { ...window.poolparkStatus });
      const webgl1 = await page.evaluate(() => !!document.createElement('canvas').getContext('webgl'));
      const shown = await page.locator('#message').isVisible();
      const text = await page.locator('#message').innerText().catch(() => '');
      if (!s) problems.push('no poolparkStatus on the page');
      else if (s.phase !== want.phase) problems.push(`phase ${s.phase}, not ${want.phase} (${s.message})`);
      if (!shown || !text.includes(want.message)) problems.push(`the message is not shown (visible: ${shown}, text: ${JSON.stringify(text)})`);
      if (await page.locator('#loading').isVisible()) problems.push('the loading bar is still shown');
      if (gameFiles.length) problems.push(`the game was started anyway: ${gameFiles.join(', ')}`);
      const passed = await page.evaluate(() => window.Module && window.Module.arguments);
      if (JSON.stringify(passed) !== JSON.stringify(['--autoplay', '--seed', '7'])) {
        problems.push(`the link's options reach the game as ${JSON.stringify(passed)}, not --autoplay --seed 7 alone`);
      }
      problems.push(...faults);
      if (!problems.length) console.log(`ok   ${name} (WebGL 1 ${webgl1 ? 'present' : 'absent'}): "${want.message}", nothing loaded, no errors, only the allowed options`);
    } finally {
      await browser.close();
    }
    if (problems.length) {
      failed++;
      console.log(`FAIL ${name}: ${problems.join('; ')}`);
    }
  }
} finally {
  await server.stop();
}
console.log(failed ? `no-webgl2: FAILED (${failed} of ${cases.length})` : `no-webgl2: ok (${cases.length} browsers)`);
process.exit(failed ? 1 : 0);

// The game's page in headless Chromium: a scripted session through the same script lines as the
// desktop's --script, its picture, and its saved game after a reload.
//   WEB_BUILD=build/web [NATIVE_GAME=build/debug/game] node --test tests/web/
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { serve } = require('../../web/serve.js');
const { launch, openGame, siteOf } = require('./browser.js');

const root = path.resolve(__dirname, '..', '..');
const build = path.resolve(root, process.env.WEB_BUILD || 'build/web');
const site = siteOf(build);

// Settings open, music switched off: a saved value and a panel that is easy to tell apart.
const script = [
  'at 0.5 screenshot /page/menu.png',
  'at 1 click Canvas/TopBar/SettingsButton',
  'at 1.5 click Canvas/SettingPanel/MusicSwitch/On',
  'at 2 screenshot /page/settings.png',
].join('\n');
const session = { script, 'fixed-dt': '0.0166667', frames: '150', clock: '2024-03-14 10:00:00', seed: '7' };

// Decodes PNGs in the page (the browser has the decoder) and compares them pixel by pixel.
async function pixelStats(page, pngs) {
  return page.evaluate(async (images) => {
    const decode = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height);
    };
    const [a, b] = await Promise.all(images.map(decode));
    const colours = new Set();
    for (let i = 0; i < a.data.length; i += 4 * 97) colours.add((a.data[i] << 16) | (a.data[i + 1] << 8) | a.data[i + 2]);
    let differing = 0;
    const n = Math.min(a.data.length, b.data.length) / 4;
    for (let i = 0; i < n; i++) {
      const d = Math.max(Math.abs(a.data[4 * i] - b.data[4 * i]), Math.abs(a.data[4 * i + 1] - b.data[4 * i + 1]),
                         Math.abs(a.data[4 * i + 2] - b.data[4 * i + 2]));
      if (d > 24) differing++;
    }
    return { width: a.width, height: a.height, otherWidth: b.width, otherHeight: b.height,
             colours: colours.size, differing: differing / n };
  }, pngs.map((p) => p.toString('base64')));
}

// A file of the page's virtual file system, as bytes.
const readFile = (page, file) =>
  page.evaluate((f) => {
    const bytes = FS.readFile(f);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, file).then((b64) => Buffer.from(b64, 'base64'));

test('the page plays a scripted session and keeps its saved game over a reload', async (t) => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no page in ${site}: build the web preset first`);
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  t.after(async () => { await browser.close(); server.close(); });
  const page = await browser.context.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(e.message));

  const first = await openGame(page, base, session);
  assert.strictEqual(first.ended, 0, first.log.join('\n'));
  assert.deepStrictEqual(first.log.filter((l) => /\b(error|warning)\b/i.test(l)), [], 'the run logged problems');
  assert.ok(first.persisted > 0, 'the saved game never reached the browser storage');

  const menu = await readFile(page, '/page/menu.png');
  const settings = await readFile(page, '/page/settings.png');
  const shots = await pixelStats(page, [settings, menu]);
  assert.deepStrictEqual([shots.width, shots.height], [1280, 720], 'the picture follows the page size');
  assert.ok(shots.colours > 40, `a menu of ${shots.colours} colours is not drawn`);
  assert.ok(shots.differing > 0.05, 'the settings panel did not open over the menu');

  await t.test('the picture matches the desktop game', async (st) => {
    const native = process.env.NATIVE_GAME;
    if (!native || !fs.existsSync(native)) {
      st.skip('NATIVE_GAME names no desktop build to compare with');
      return;
    }
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dragontiles-native-'));
    fs.writeFileSync(path.join(dir, 'script.txt'), script.replaceAll('/page/', `${dir}/`));
    execFileSync(native, ['--data-dir', path.join(dir, 'save'), '--script', path.join(dir, 'script.txt'),
      '--fixed-dt', session['fixed-dt'], '--frames', session.frames, '--clock', session.clock, '--seed', session.seed,
      '--window', '1280x720', '--log-level', 'warning'],
    { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' }, stdio: 'inherit' });
    const same = await pixelStats(page, [settings, fs.readFileSync(path.join(dir, 'settings.png'))]);
    fs.rmSync(dir, { recursive: true, force: true });
    assert.ok(same.differing < 0.02, `${(same.differing * 100).toFixed(2)} % of the pixels differ from the desktop's`);
  });

  // The page loaded anew on the same browser profile: the save is read back before the first scene.
  const second = await openGame(page, base, { frames: '10', 'dump-state': '1', 'fixed-dt': '0.0166667' });
  assert.strictEqual(second.ended, 0, second.log.join('\n'));
  const state = JSON.parse((await readFile(page, '/page/state.json')).toString('utf8'));
  assert.strictEqual(state.prefs.GameMusic, 1, `saved values after the reload: ${JSON.stringify(state.prefs)}`);
  assert.deepStrictEqual(pageErrors, []);
});

test('a saved value survives the tab dying while the game still runs', async (t) => {
  const server = await serve(site);
  const browser = await launch();
  t.after(async () => { await browser.close(); server.close(); });
  const base = `http://127.0.0.1:${server.address().port}`;
  const page = await browser.context.newPage();
  const lines = script.split('\n').filter((l) => !l.includes('screenshot')).concat('at 2 screenshot /page/after-click.png');
  await page.goto(`${base}/?${new URLSearchParams({ script: lines.join('\n'), 'fixed-dt': '0.0166667' })}`);
  // Once the picture after the click exists, the write-back it asked for is queued or done.
  await page.waitForFunction(() => window.game && window.game.started && FS.analyzePath('/page/after-click.png').exists, null, { timeout: 60000 });
  await page.waitForFunction(() => !window.game.persisting);
  assert.strictEqual(await page.evaluate(() => window.game.ended), null, 'the run was meant to go on');
  // The renderer dies as in a crash: no unload handlers, no end of the run.
  const cdp = await browser.context.newCDPSession(page);
  const crashed = page.waitForEvent('crash', { timeout: 30000 });
  cdp.send('Page.crash').catch(() => {});
  await crashed;

  const again = await browser.context.newPage();
  const run = await openGame(again, base, { frames: '5', 'dump-state': '1' });
  assert.strictEqual(run.ended, 0, run.log.join('\n'));
  const state = JSON.parse((await readFile(again, '/page/state.json')).toString('utf8'));
  assert.strictEqual(state.prefs.GameMusic, 1, `saved values after the crash: ${JSON.stringify(state.prefs)}`);
});

test('the game follows the page when it is resized or turned, keeping the scene\'s orientation', async (t) => {
  const server = await serve(site);
  const browser = await launch();
  t.after(async () => { await browser.close(); server.close(); });
  const page = await browser.context.newPage();
  const base = `http://127.0.0.1:${server.address().port}`;
  await page.goto(`${base}/?${new URLSearchParams({ frames: '240', script: 'at 3 screenshot /page/turned.png' })}`);
  await page.waitForFunction(() => window.game && window.game.firstFrameMs !== null);
  await page.setViewportSize({ width: 540, height: 960 });
  await page.waitForFunction(() => window.game.ended !== null, null, { timeout: 60000 });
  const turned = await readFile(page, '/page/turned.png');
  // The landscape menu in a portrait page: a 16:9 picture as wide as the page. A PNG's size is
  // in its header: width and height as 32-bit big-endian numbers at bytes 16..23.
  assert.deepStrictEqual([turned.readUInt32BE(16), turned.readUInt32BE(20)], [540, 304]);
});

function findFile(dir, name) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory() ? findFile(p, name) : e.name === name) return true;
  }
  return false;
}

test('the tile game is reachable by its page parameter', async (t) => {
  const settings = JSON.parse(fs.readFileSync(path.join(root, 'assets', 'game.json'), 'utf8').replace(/^\s*\/\/.*$/gm, ''));
  const firstScene = settings.games.tiles.firstScene;
  if (!findFile(path.join(root, 'assets', 'scenes'), `${firstScene}.scene.json`)) {
    t.skip(`the tile game's first scene ${firstScene} is not among the assets yet`);
    return;
  }
  const server = await serve(site);
  const browser = await launch();
  t.after(async () => { await browser.close(); server.close(); });
  const page = await browser.context.newPage();
  const run = await openGame(page, `http://127.0.0.1:${server.address().port}`,
    { game: 'tiles', frames: '30', 'fixed-dt': '0.0166667', 'dump-state': '1' });
  assert.strictEqual(run.ended, 0, run.log.join('\n'));
  const state = JSON.parse((await readFile(page, '/page/state.json')).toString('utf8'));
  assert.strictEqual(state.scene, firstScene);
});

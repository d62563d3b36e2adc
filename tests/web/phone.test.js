// Both games on a phone-shaped page in headless Chromium (touch, 2.625 pixels per CSS pixel,
// upright and sideways): each scene keeps its orientation, letterboxed, with its UI inside the
// game's box and the safe area; a level and a floor played by touch; a phone's life (hidden page,
// lost GPU context, a second tab, no network).
//   WEB_BUILD=build/web node --test tests/web/
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('../../web/serve.js');
const { launchBrowser, phone, siteOf } = require('./browser.js');

const build = path.resolve(__dirname, '..', '..', process.env.WEB_BUILD || 'build/web');
const upright = { width: 412, height: 915 };
const sideways = { width: 915, height: 412 };

let server, base, browser;
test.before(async () => {
  server = await serve(siteOf(build));
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await launchBrowser();
});
test.after(async () => {
  await browser.close();
  server.close();
});

const probe = (page) => page.evaluate(() => window.game.probe());

// Opens the page on a phone of the given shape (or a desktop window, `desktop`), with the
// safe-area insets a notch or rounded corners would give, and waits until the game has drawn
// `frames` frames.
async function open(shape, query, { insets = null, desktop = false, frames = 20 } = {}) {
  const context = desktop
    ? await browser.newContext({ viewport: shape })
    : await phone(browser, shape);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (insets) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  }
  await page.goto(`${base}/?${new URLSearchParams(query)}`);
  await waitFrames(page, frames);
  return { context, page, errors };
}

async function waitFrames(page, frames, timeout = 60000) {
  await page.waitForFunction((n) => {
    const p = window.game && window.game.started && window.game.firstFrameMs !== null && window.game.probe();
    return p && p.frames >= n;
  }, frames, { timeout });
}
async function waitFramesMore(page, more) {
  const now = (await probe(page)).frames;
  await waitFrames(page, now + more);
}
async function waitScene(page, scene, timeout = 60000) {
  await page.waitForFunction((s) => window.game.scene === s, scene, { timeout });
  await waitFramesMore(page, 10);
}

// The page as the player sees it, sampled on a grid of `step` CSS pixels (decoded in the page,
// which has the decoder; only the samples come back): at(x, y) is the sample nearest (x, y).
async function pagePicture(page, step = 7) {
  const png = await page.screenshot();
  const { width, height } = page.viewportSize();
  const samples = await page.evaluate(async ({ b64, step, width, height }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const scale = img.width / width;
    const out = [];
    for (let y = 0.5; y < height; y += step) {
      for (let x = 0.5; x < width; x += step) {
        const i = (Math.floor(y * scale) * img.width + Math.floor(x * scale)) * 4;
        out.push(d[i], d[i + 1], d[i + 2]);
      }
    }
    return out;
  }, { b64: png.toString('base64'), step, width, height });
  const cols = Math.ceil((width - 0.5) / step);
  const at = (x, y) => {
    const i = (Math.round((y - 0.5) / step) * cols + Math.round((x - 0.5) / step)) * 3;
    return [samples[i], samples[i + 1], samples[i + 2]];
  };
  return { at, step };
}

const near = (a, b, tol = 6) => a.every((v, i) => Math.abs(v - b[i]) <= tol);
const inside = (r, box, slack = 1) =>
  r.x >= box.x - slack && r.y >= box.y - slack && r.x + r.width <= box.x + box.width + slack &&
  r.y + r.height <= box.y + box.height + slack;
const overlap = (a, b) => Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x) > 1 &&
  Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y) > 1;

// One game's scenes on one page, turned from upright to sideways (and a desktop window): in each,
// the game's box has the scene's orientation inside the safe area, every button and on-screen
// control lies in it, no control covers the HUD, the bars are of one colour, and the hint to turn
// the phone shows exactly when the page has the other orientation.
async function checkScenes(t, { game, scenes, wide, shapes, desktop = false }) {
  const context = desktop ? await browser.newContext({ viewport: shapes[0].shape }) : await phone(browser, shapes[0].shape);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  await page.goto(`${base}/?${new URLSearchParams({ game, scene: scenes[0], autostart: '1' })}`);
  try {
    for (const { name, shape, insets } of shapes) {
      await page.setViewportSize(shape);
      const ins = insets || { top: 0, left: 0, bottom: 0, right: 0 };
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: ins });
      for (const scene of scenes) {
        await t.test(`${scene}, ${name}`, async () => {
          await waitFrames(page, 1);
          if ((await probe(page)).scene !== scene) await page.evaluate((s) => window.game.loadScene(s), scene);
          await waitScene(page, scene);
          await checkScene(page, { shape, ins, wide, desktop });
        });
      }
    }
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
}

async function checkScene(page, { shape, ins, wide, desktop }) {
  const state = await probe(page);
  const safe = { x: ins.left, y: ins.top, width: shape.width - ins.left - ins.right, height: shape.height - ins.top - ins.bottom };
  const box = state.box;
  assert.strictEqual(box.width >= box.height, wide, `the box ${JSON.stringify(box)} has the other orientation`);
  assert.ok(inside(box, safe), `the box ${JSON.stringify(box)} leaves the safe area ${JSON.stringify(safe)}`);
  const pageWide = safe.width >= safe.height;
  if (pageWide === wide) {
    assert.ok(inside(safe, box), 'in its own orientation the game fills the safe area');
  } else {
    const aspect = wide ? box.width / box.height : box.height / box.width;
    assert.ok(Math.abs(aspect - 16 / 9) < 0.02, `a letterbox of ${aspect.toFixed(3)}:1 is not 16:9`);
    assert.ok(Math.abs(box.x + box.width / 2 - (safe.x + safe.width / 2)) < 1.5 &&
              Math.abs(box.y + box.height / 2 - (safe.y + safe.height / 2)) < 1.5, 'the letterbox is not centred');
  }
  // Buttons and controls inside the box (a panel parked wholly off the screen is not seen);
  // no control over the HUD.
  const items = state.ui;
  assert.ok(items.some((i) => i.kind === 'button' || i.kind === 'control'), 'no buttons or controls found');
  const seen = items.filter((i) => overlap(i, box));
  for (const i of seen)
    if (i.kind !== 'text') assert.ok(inside(i, box), `${i.kind} ${i.path} ${JSON.stringify(i)} leaves the box ${JSON.stringify(box)}`);
  for (const control of seen.filter((i) => i.kind === 'control'))
    for (const hud of seen.filter((i) => i.kind !== 'control'))
      assert.ok(!overlap(control, hud), `the control ${control.path} covers ${hud.kind} ${hud.path}`);

  // The hint to turn the phone shows exactly when the page has the other orientation.
  const hint = await page.evaluate(() => {
    const h = document.getElementById('turn');
    return h.hidden ? null : h.getBoundingClientRect().toJSON();
  });
  assert.strictEqual(hint !== null, !desktop && pageWide !== wide, 'the turn hint');

  // What the player sees: bars of one colour outside the box (but for the hint), a picture inside.
  const pic = await pagePicture(page);
  const bar = pic.at(0.5, 0.5);
  let outside = 0, wrong = 0;
  const colours = new Set();
  const within = (x, y, r, m) => x > r.x - m && x < r.x + r.width + m && y > r.y - m && y < r.y + r.height + m;
  for (let y = 0.5; y < shape.height; y += 7) {
    for (let x = 0.5; x < shape.width; x += 7) {
      const p = pic.at(x, y);
      if (within(x, y, box, -1)) colours.add(p.join());
      else if (!within(x, y, box, 1) && !(hint && within(x, y, hint, 2))) {
        outside++;
        if (!near(p, bar)) wrong++;
      }
    }
  }
  if (!inside(safe, box) || ins.top || ins.left) assert.ok(outside > 0, 'no bars where there should be some');
  assert.strictEqual(wrong, 0, `${wrong} of ${outside} pixels outside the box are not the bar colour ${bar}`);
  assert.ok(colours.size > 20, `a picture of ${colours.size} colours is not drawn`);
}

const phoneShapes = [
  { name: 'upright with a notch', shape: upright, insets: { top: 32, left: 0, bottom: 16, right: 0 } },
  { name: 'sideways with a notch', shape: sideways, insets: { top: 0, left: 40, bottom: 20, right: 0 } },
];
test('the dragon game\'s menu and level HUD on a phone, upright and sideways', (t) =>
  checkScenes(t, { game: 'dragon', scenes: ['MainScene', 'Scene1'], wide: true, shapes: phoneShapes }));
test('the tile game\'s title, floors, endless and board HUDs on a phone, upright and sideways', (t) =>
  checkScenes(t, { game: 'tiles', scenes: ['Title', 'Game3', 'Game1', 'Game2'], wide: false, shapes: phoneShapes }));
test('the tile game in a desktop browser window is letterboxed', (t) =>
  checkScenes(t, { game: 'tiles', scenes: ['Title', 'Game3'], wide: false, desktop: true,
                   shapes: [{ name: 'desktop window', shape: { width: 1280, height: 720 } }] }));

// Taps the middle of a UI object as a finger would.
async function tapUi(page, objectPath) {
  const item = (await probe(page)).ui.find((i) => i.path === objectPath);
  assert.ok(item, `${objectPath} is not on the screen`);
  await page.touchscreen.tap(item.x + item.width / 2, item.y + item.height / 2);
}

// A finger's drag over a few frames (CDP touch events, as a phone's screen sends them).
async function swipe(page, cdp, from, to) {
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= 4; i++) {
    await waitFramesMore(page, 1);
    const p = { x: from.x + (to.x - from.x) * i / 4, y: from.y + (to.y - from.y) * i / 4 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
  }
  await waitFramesMore(page, 1);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitFramesMore(page, 8);
}

test('a new player taps to play and starts a dragon level by touch, sideways', async () => {
  const { context, page, errors } = await open(sideways, { game: 'dragon' }, { frames: 30 });
  try {
    assert.ok(await page.isVisible('#tap'), 'the first screen asks for a tap');
    await page.touchscreen.tap(400, 200);
    await page.waitForFunction(() => document.getElementById('tap').hidden);
    await waitFramesMore(page, 20);
    await tapUi(page, 'Canvas/ItemsPanel/PlayButton');
    await waitFramesMore(page, 40);
    await tapUi(page, 'Canvas/LevelsPanel/Grid/Level1');
    await waitScene(page, 'Scene1');
    // The level's controls answer to fingers: the stick held to the right moves the dragon on.
    const before = await probe(page);
    const stick = before.ui.find((i) => i.kind === 'control' && /Stick/i.test(i.path)) ||
      before.ui.find((i) => i.kind === 'control');
    assert.ok(stick, 'the level shows no on-screen controls');
    const cdp = await context.newCDPSession(page);
    const centre = { x: stick.x + stick.width / 2, y: stick.y + stick.height / 2 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...centre, id: 3 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: centre.x + 40, y: centre.y, id: 3 }] });
    await waitFramesMore(page, 60);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const after = await probe(page);
    assert.strictEqual(after.scene, 'Scene1');
    assert.notStrictEqual(after.transformHash, before.transformHash);
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('floors of the tile game are played by touch, upright', async () => {
  const { context, page, errors } = await open(upright, { game: 'tiles', autostart: '1' }, { frames: 10 });
  try {
    await waitScene(page, 'Title');
    await tapUi(page, 'Canvas/Floors/Play');
    await waitScene(page, 'Game3');
    await page.waitForFunction(() => window.game.probe().ui.some((i) => i.path === 'Canvas/TapToStart'), null, { timeout: 60000 });
    // A tap before the floor's menu has come in does nothing: tap again, as a player would.
    const waiting = async () => (await probe(page)).ui.some((i) => i.path === 'Canvas/TapToStart');
    for (let tries = 0; tries < 8 && await waiting(); tries++) {
      await tapUi(page, 'Canvas/TapToStart');
      await waitFramesMore(page, 20);
    }
    assert.ok(!(await waiting()), 'taps did not start the floor');
    const cdp = await context.newCDPSession(page);
    const { box } = await probe(page);
    const mid = { x: box.x + box.width / 2, y: box.y + box.height * 0.6 };
    const before = await pagePicture(page);
    for (let i = 0; i < 3; i++) await swipe(page, cdp, mid, { x: mid.x, y: mid.y - box.height * 0.12 });
    await waitFramesMore(page, 30);
    const after = await pagePicture(page);
    let changed = 0;
    for (let y = 0.5; y < upright.height; y += before.step)
      for (let x = 0.5; x < upright.width; x += before.step) if (!near(before.at(x, y), after.at(x, y), 24)) changed++;
    assert.ok(changed > 20, 'the swipes moved nothing on the screen');
    assert.strictEqual((await probe(page)).scene, 'Game3');
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a tap lands in the letterboxed game: the tile title held sideways', async () => {
  const { context, page, errors } = await open(sideways, { game: 'tiles', scene: 'Title', autostart: '1' }, { frames: 30 });
  try {
    const { box } = await probe(page);
    assert.ok(box.x > 100, `the title is not letterboxed: ${JSON.stringify(box)}`);
    await tapUi(page, 'Canvas/Boards/Play');
    await waitScene(page, 'Game2');
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a hidden page pauses and commits the save; it goes on when shown again', async () => {
  const { context, page } = await open(upright, { game: 'dragon', autostart: '1' }, { frames: 20 });
  try {
    const persisted = await page.evaluate(() => window.game.persisted);
    const setVisibility = (state) => page.evaluate((s) => {
      Object.defineProperty(document, 'visibilityState', { value: s, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    await setVisibility('hidden');
    await page.waitForFunction((n) => window.game.persisted > n && !window.game.persisting, persisted);
    const paused = await probe(page);
    assert.strictEqual(paused.paused, true);
    await page.waitForTimeout(500);  // animation frames go on in a test browser; the game must not
    assert.strictEqual((await probe(page)).frames, paused.frames, 'frames ran while hidden');
    await setVisibility('visible');
    await waitFrames(page, paused.frames + 5);
    assert.strictEqual((await probe(page)).paused, false);
  } finally {
    await context.close();
  }
});

test('a lost WebGL context is survived: the picture after the restore matches the one before', async () => {
  const { context, page, errors } = await open(sideways, { scene: 'RenderTest', autostart: '1' }, { frames: 20 });
  try {
    const shot = async () => {
      const pic = await pagePicture(page, 5);
      const pixels = [];
      for (let y = 0.5; y < sideways.height; y += 5) for (let x = 0.5; x < sideways.width; x += 5) pixels.push(pic.at(x, y));
      return pixels;
    };
    const before = await shot();
    await page.evaluate(() => { window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context'); window.loseContext.loseContext(); });
    await page.waitForFunction(() => window.game.contextLost === true);
    await page.waitForTimeout(300);
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction(() => window.game.contextLost === false);
    await waitFramesMore(page, 20);
    const after = await shot();
    const differing = before.filter((p, i) => !near(p, after[i], 24)).length / before.length;
    assert.ok(new Set(after.map((p) => p.join())).size > 5, 'the picture after the restore is blank');
    // The tolerance of the desktop comparison: under 2 % of the pixels off by more than 24.
    assert.ok(differing < 0.02, `${(differing * 100).toFixed(2)} % of the pixels differ after the restore`);
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('one tab owns the save: a second one waits, writing nothing, and takes over with the first one\'s save', async () => {
  const context = await phone(browser, sideways);
  try {
    const first = await context.newPage();
    // Settings open, music switched off in the first tab: a saved value the second must find.
    const script = ['at 0.5 click Canvas/TopBar/SettingsButton', 'at 1 click Canvas/SettingPanel/MusicSwitch/On'].join('\n');
    await first.goto(`${base}/?${new URLSearchParams({ script, 'fixed-dt': '0.0166667' })}`);
    await waitFrames(first, 90);
    await first.waitForFunction(() => window.game.probe().prefs.GameMusic === 1 && window.game.persisted > 0 && !window.game.persisting);
    const second = await context.newPage();
    await second.goto(`${base}/?${new URLSearchParams({ autostart: '1' })}`);
    await second.waitForFunction(() => window.game && window.game.waitingForLock);
    assert.ok(await second.isVisible('#busy'), 'the second tab does not say the game is open elsewhere');
    await second.waitForTimeout(1000);
    // Its files may load meanwhile, but neither the game nor the saved game's storage is opened.
    assert.strictEqual(await second.evaluate(() => window.game.started || (typeof FS !== 'undefined' && FS.analyzePath('/save').exists)), false, 'the second tab started a game or opened the save');
    await first.close();
    await waitFrames(second, 10);
    assert.ok(!(await second.isVisible('#busy')));
    assert.strictEqual((await probe(second)).prefs.GameMusic, 1, 'the first tab\'s save was lost');
  } finally {
    await context.close();
  }
});

test('the page starts again with no network, from its service worker', async () => {
  const context = await phone(browser, upright);
  try {
    const page = await context.newPage();
    await page.goto(`${base}/?${new URLSearchParams({ game: 'tiles', autostart: '1' })}`);
    await waitFrames(page, 10);
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.ready;
      return r.active && r.active.state === 'activated';
    }, null, { timeout: 60000 });
    await context.setOffline(true);
    await page.reload();
    await waitFrames(page, 20);
    const state = await probe(page);
    assert.ok(['Splash', 'Title'].includes(state.scene), state.scene);
    assert.strictEqual(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
  } finally {
    await context.close();
  }
});

test('QUIT in the page ends on a card that starts the game again with a tap', async () => {
  const { context, page, errors } = await open(sideways, { game: 'dragon', autostart: '1' }, { frames: 30 });
  try {
    await page.keyboard.press('Escape');  // the menu's back: the quit card
    await page.waitForFunction(() => window.game.probe().ui.some((i) => i.path === 'Canvas/QuitPanel/QuitButton'));
    await waitFramesMore(page, 20);
    await tapUi(page, 'Canvas/QuitPanel/QuitButton');
    await page.waitForFunction(() => window.game.ended !== null, null, { timeout: 30000 });
    assert.deepStrictEqual(await page.evaluate(() => [window.game.ended, window.game.quit]), [0, true]);
    assert.ok(await page.isVisible('#thanks'), 'no card after QUIT');
    await Promise.all([page.waitForNavigation(), page.touchscreen.tap(400, 200)]);
    await waitFrames(page, 5);
    assert.ok(!(await page.isVisible('#thanks')));
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a new version replaces the cached one only once all of it is there', async (t) => {
  // A copy of the site whose service worker the test rewrites, as a new release would.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dragontiles-site-'));
  fs.cpSync(siteOf(build), dir, { recursive: true });
  const own = await serve(dir);
  const ownBase = `http://127.0.0.1:${own.address().port}`;
  const context = await phone(browser, sideways);
  t.after(async () => { await context.close(); own.close(); fs.rmSync(dir, { recursive: true, force: true }); });
  const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const release = (version, extra) => {
    for (const suffix of ['.br', '.gz']) fs.rmSync(path.join(dir, `sw.js${suffix}`), { force: true });
    fs.writeFileSync(path.join(dir, 'sw.js'), worker.replace(/const VERSION = '[^']*'/, `const VERSION = '${version}'`)
      .replace(/const FILES = \[/, `const FILES = [${extra.map((f) => JSON.stringify(f) + ', ').join('')}`));
  };
  const caches = (page) => page.evaluate(() => caches.keys());
  // Asks for the new worker and waits until it has either taken over or been thrown away.
  const update = (page) => page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    await r.update().catch(() => {});
    const worker = r.installing || r.waiting;
    if (worker) await new Promise((done) => {
      const settled = () => ['activated', 'redundant'].includes(worker.state);
      if (settled()) done(); else worker.addEventListener('statechange', () => settled() && done());
    });
    return worker ? worker.state : 'none';
  });

  const page = await context.newPage();
  await page.goto(`${ownBase}/?autostart=1`);
  await waitFrames(page, 5);
  await page.waitForFunction(async () => (await navigator.serviceWorker.ready).active.state === 'activated');
  const first = await caches(page);
  assert.strictEqual(first.length, 1);

  // A release one of whose files cannot be fetched: it never takes over, the old one still starts
  // the game with no network.
  release('broken', ['index.missing.js']);
  assert.strictEqual(await update(page), 'redundant');
  assert.deepStrictEqual(await caches(page), first);
  await context.setOffline(true);
  await page.reload();
  await waitFrames(page, 5);
  await context.setOffline(false);

  // A whole release: its cache, and only its cache, remains.
  release('next', []);
  assert.strictEqual(await update(page), 'activated');
  await page.waitForFunction(async () => (await caches.keys()).join() === 'dragontiles-next', null, { timeout: 60000 });
});

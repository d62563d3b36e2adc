// The README's pictures of the page on a phone, made again from the built site: headless Chromium
// emulating a 412x915 touch phone at 2.625 pixels per CSS pixel, the dragon game held sideways in
// its first level and the tile game upright on its title. Fixed frame times and seed: the same
// build gives the same pictures. Written at 1.5 pixels per CSS pixel, small enough for the README.
//   node tests/web/screenshots.js [WEB_BUILD] [FOLDER]      (build/web, docs/screenshots)
'use strict';
const fs = require('fs');
const path = require('path');
const { serve } = require('../../web/serve.js');
const { launchBrowser, phone, siteOf } = require('./browser.js');

const root = path.resolve(__dirname, '..', '..');
const shots = [
  // The level's HUD, on-screen controls and first tutorial card, after START on its ready card.
  { file: 'web-dragon-phone.png', shape: { width: 915, height: 412 }, scene: 'Scene1', frames: 120,
    query: { game: 'dragon', scene: 'Scene1' }, tap: /StartButton$/, after: 90 },
  { file: 'web-tiles-phone.png', shape: { width: 412, height: 915 }, scene: 'Title', frames: 300,
    query: { game: 'tiles' } },
];
const outputScale = 1.5;

async function shoot(browser, base, folder, { file, shape, scene, frames, query, tap, after = 0 }) {
  const context = await phone(browser, shape);
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${base}/?${new URLSearchParams({ ...query, autostart: '1', seed: '1', 'fixed-dt': '0.0166667' })}`);
    const reach = (n) => page.waitForFunction(({ scene, n }) => {
      const p = window.game && window.game.started && window.game.firstFrameMs !== null && window.game.probe();
      return p && p.scene === scene && p.frames >= n;
    }, { scene, n }, { timeout: 120000 });
    await reach(frames);
    if (tap) {
      const button = (await page.evaluate(() => window.game.probe().ui)).find((i) => i.kind === 'button' && tap.test(i.path));
      if (!button) throw new Error(`${file}: no button ${tap} in ${scene}`);
      await page.touchscreen.tap(button.x + button.width / 2, button.y + button.height / 2);
      await reach(frames + after);
    }
    if (errors.length) throw new Error(`${file}: the page failed: ${errors.join('; ')}`);
    const png = await page.screenshot();
    // Scaled down in the page, which has the image codecs.
    const scaled = await page.evaluate(async ({ b64, width, height }) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = new OffscreenCanvas(width, height);
      const g = c.getContext('2d');
      g.imageSmoothingQuality = 'high';
      g.drawImage(img, 0, 0, width, height);
      const blob = await c.convertToBlob({ type: 'image/png' });
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let s = '';
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(s);
    }, { b64: png.toString('base64'), width: Math.round(shape.width * outputScale), height: Math.round(shape.height * outputScale) });
    const out = path.join(folder, file);
    fs.writeFileSync(out, Buffer.from(scaled, 'base64'));
    console.log(`wrote ${path.relative(process.cwd(), out)} (${scene}, ${shape.width}x${shape.height})`);
  } finally {
    await context.close();
  }
}

async function main() {
  const build = path.resolve(process.argv[2] || path.join(root, 'build', 'web'));
  const folder = path.resolve(process.argv[3] || path.join(root, 'docs', 'screenshots'));
  const site = siteOf(build);
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    console.error(`no published page in ${site}: build it first (cmake --build --preset web --target game)`);
    process.exit(2);
  }
  fs.mkdirSync(folder, { recursive: true });
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launchBrowser();
  try {
    for (const shot of shots) await shoot(browser, base, folder, shot);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e.message || e);
  process.exit(1);
});

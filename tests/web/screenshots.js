// The README's pictures of the page on a phone, made again from the built site: headless Chromium
// emulating a touch phone at 2.625 pixels per CSS pixel, the dragon game held sideways (915x412)
// in its first level and the tile game upright (412x915) on its title. Each picture is the game's
// own screenshot at a set frame of a run with a fixed frame time and seed, so the same build gives
// the same pictures; written at 1.5 pixels per CSS pixel, small enough for the README.
//   node tests/web/screenshots.js [WEB_BUILD] [FOLDER]      (build/web, docs/screenshots)
'use strict';
const fs = require('fs');
const path = require('path');
const { serve } = require('../../web/serve.js');
const { launchBrowser, phone, siteOf } = require('./browser.js');

const root = path.resolve(__dirname, '..', '..');
const shots = [
  // The level's HUD, on-screen controls and first tutorial card, after START on its ready card.
  { file: 'web-dragon-phone.png', shape: { width: 915, height: 412 }, query: { game: 'dragon', scene: 'Scene1' },
    script: ['frame 120 click LevelUI/Canvas/PointPanel/StartButton'], at: 210 },
  { file: 'web-tiles-phone.png', shape: { width: 412, height: 915 }, query: { game: 'tiles' }, script: [], at: 300 },
];
const outputScale = 1.5;

async function shoot(browser, base, folder, { file, shape, query, script, at }) {
  const context = await phone(browser, shape);
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const lines = [...script, `frame ${at} screenshot /page/shot.png`].join('\n');
    await page.goto(`${base}/?${new URLSearchParams({
      ...query, script: lines, frames: String(at + 1), seed: '1', 'fixed-dt': '0.0166667',
    })}`);
    await page.waitForFunction(() => window.game && window.game.ended !== null, null, { timeout: 120000 });
    const { ended, log } = await page.evaluate(() => ({ ended: window.game.ended, log: window.game.log }));
    if (ended !== 0 || errors.length) throw new Error(`${file}: the run failed (${ended}): ${[...errors, ...log].join('\n')}`);
    // Scaled down in the page, which has the image codecs.
    const scaled = await page.evaluate(async ({ width, height }) => {
      const blob = new Blob([FS.readFile('/page/shot.png')], { type: 'image/png' });
      const img = await createImageBitmap(blob);
      const c = new OffscreenCanvas(width, height);
      const g = c.getContext('2d');
      g.imageSmoothingQuality = 'high';
      g.drawImage(img, 0, 0, width, height);
      const bytes = new Uint8Array(await (await c.convertToBlob({ type: 'image/png' })).arrayBuffer());
      let s = '';
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(s);
    }, { width: Math.round(shape.width * outputScale), height: Math.round(shape.height * outputScale) });
    const out = path.join(folder, file);
    fs.writeFileSync(out, Buffer.from(scaled, 'base64'));
    console.log(`wrote ${path.relative(process.cwd(), out)} (${query.game}, ${shape.width}x${shape.height}, frame ${at})`);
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

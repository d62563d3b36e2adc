// The page in headless Chromium: time to the first drawn frame (wasm compile included), the page's
// weight (raw and gzipped), and the steady frame time of the dragon menu as the game measures it.
//   node bench/web_page.js [build/web]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { serve } = require('../web/serve.js');
const { launch, openGame } = require('../tests/web/browser.js');

async function main() {
  const build = path.resolve(process.argv[2] || 'build/web');
  let raw = 0, gz = 0;
  for (const f of fs.readdirSync(build).filter((n) => /^index\.(html|js|wasm|data)$/.test(n))) {
    const body = fs.readFileSync(path.join(build, f));
    const packed = zlib.gzipSync(body, { level: 9 }).length;
    raw += body.length;
    gz += packed;
    console.log(`page weight: ${f} ${(body.length / 1e6).toFixed(2)} MB, gzipped ${(packed / 1e6).toFixed(2)} MB`);
  }
  console.log(`page weight: total ${(raw / 1e6).toFixed(2)} MB, gzipped ${(gz / 1e6).toFixed(2)} MB`);

  const server = await serve(build);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  try {
    const firsts = [];
    for (let i = 0; i < 5; i++) {
      const page = await browser.context.newPage();
      await openGame(page, base, { frames: '2' });
      firsts.push(await page.evaluate(() => window.game.firstFrameMs));
      await page.close();
    }
    firsts.sort((a, b) => a - b);
    console.log(`first frame: median ${firsts[2].toFixed(0)} ms after navigation start (of 5: ${firsts.map((f) => f.toFixed(0)).join(', ')})`);

    const page = await browser.context.newPage();
    const run = await openGame(page, base, { frames: '600', timings: '1' }, { timeoutMs: 120000 });
    for (const line of run.log.filter((l) => l.startsWith('timings: ') && /frames|draw calls/.test(l))) console.log(`steady menu ${line}`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });

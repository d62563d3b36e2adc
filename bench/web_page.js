// The page in headless Chromium over a slow phone's link (CDP: 10 Mbit/s down and up, 40 ms
// latency, the CPU 4x slower): the bytes on the wire and the time to the first drawn frame on a
// first visit and on a repeat visit (from the service worker), the site's weight, and the steady
// frame time of a dragon level and of a floor as the game measures it (its own share: the GL
// calls are queued to the browser's GPU process, where the software rasteriser draws).
//   node bench/web_page.js [build/web] [RUNS]      (5 runs of each visit: medians)
'use strict';
const fs = require('fs');
const path = require('path');
const { serve } = require('../web/serve.js');
const { launchBrowser, siteOf } = require('../tests/web/browser.js');

const link = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };
const cpuSlowdown = 4;

// A page with the phone's link and CPU, counting the bytes its requests take from the network.
async function throttledPage(context) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', link);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
  const fromWorker = new Set();
  const counted = { bytes: 0, requests: 0 };
  cdp.on('Network.responseReceived', (e) => { if (e.response.fromServiceWorker) fromWorker.add(e.requestId); });
  cdp.on('Network.loadingFinished', (e) => {
    if (fromWorker.has(e.requestId)) return;
    counted.bytes += e.encodedDataLength;
    counted.requests++;
  });
  return { page, counted };
}

async function visit(context, base, query) {
  const { page, counted } = await throttledPage(context);
  await page.goto(`${base}/?${new URLSearchParams(query)}`);
  await page.waitForFunction(() => window.game && window.game.firstFrameMs !== null, null, { timeout: 120000 });
  const { firstFrameMs, marks } = await page.evaluate(() => ({
    firstFrameMs: window.game.firstFrameMs,
    marks: Object.fromEntries(performance.getEntriesByType('mark').filter((m) => m.name.startsWith('page: '))
      .map((m) => [m.name.slice(6), m.startTime])),
  }));
  return { page, firstFrameMs, marks, bytes: counted.bytes, requests: counted.requests };
}

async function steady(context, base, what, query) {
  const { page } = await throttledPage(context);
  await page.goto(`${base}/?${new URLSearchParams({ ...query, timings: '1' })}`);
  await page.waitForFunction(() => window.game && window.game.ended !== null, null, { timeout: 300000 });
  const log = await page.evaluate(() => window.game.log);
  for (const line of log.filter((l) => l.startsWith('timings: ') && /frames|draw calls/.test(l))) console.log(`${what}: ${line}`);
  await page.close();
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const site = siteOf(path.resolve(process.argv[2] || 'build/web'));
  const runs = Number(process.argv[3] || 5);
  if (!Number.isInteger(runs) || runs < 1) {
    console.error('usage: node bench/web_page.js [WEB_BUILD] [RUNS]   (RUNS a whole number from 1)');
    process.exit(2);
  }
  let raw = 0, br = 0;
  for (const f of fs.readdirSync(site).filter((n) => /^index\.(html|[0-9a-f]+\.(js|wasm|data))$/.test(n))) {
    const body = fs.statSync(path.join(site, f)).size;
    const packed = fs.statSync(path.join(site, `${f}.br`)).size;
    raw += body;
    br += packed;
    console.log(`site: ${f} ${(body / 1e6).toFixed(2)} MB, brotli ${(packed / 1e6).toFixed(2)} MB`);
  }
  console.log(`site: the page's files ${(raw / 1e6).toFixed(2)} MB, brotli ${(br / 1e6).toFixed(2)} MB`);

  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launchBrowser();
  try {
    const firsts = [], repeats = [];
    for (let i = 0; i < runs; i++) {
      // A new profile: nothing cached, no service worker.
      const context = await browser.newContext({ viewport: { width: 915, height: 412 } });
      const first = await visit(context, base, { autostart: '1' });
      firsts.push(first);
      await first.page.waitForFunction(async () => {
        const r = await navigator.serviceWorker.ready;
        return r.active && r.active.state === 'activated';
      }, null, { timeout: 120000 });
      await first.page.close();
      const again = await visit(context, base, { autostart: '1' });
      repeats.push(again);
      await again.page.close();
      await context.close();
    }
    const report = (what, runs) => {
      const ms = median(runs.map((r) => r.firstFrameMs));
      const bytes = median(runs.map((r) => r.bytes));
      console.log(`${what}: first frame median ${ms.toFixed(0)} ms after navigation start (of ${runs.length}: ${runs.map((r) => r.firstFrameMs.toFixed(0)).join(', ')}); ` +
        `${(bytes / 1e6).toFixed(3)} MB from the network (median) in ${median(runs.map((r) => r.requests))} requests`);
    };
    // Where the time of a repeat visit goes: the page's marks, medians, from the navigation.
    const breakdown = (what, runs) => {
      let from = 0;
      const names = Object.keys(runs[0].marks).sort((a, b) => runs[0].marks[a] - runs[0].marks[b]);
      for (const name of names) {
        const at = median(runs.map((r) => r.marks[name]));
        console.log(`${what}: ${name.padEnd(24)} at ${at.toFixed(0).padStart(5)} ms (+${(at - from).toFixed(0)})`);
        from = at;
      }
    };
    report('first visit', firsts);
    report('repeat visit', repeats);
    breakdown('repeat visit', repeats);

    const context = await browser.newContext({ viewport: { width: 915, height: 412 } });
    await steady(context, base, 'dragon level (Scene1, 915x412, CPU 4x)', { scene: 'Scene1', frames: '300' });
    await context.close();
    const tall = await browser.newContext({ viewport: { width: 412, height: 915 } });
    await steady(tall, base, 'tile floors (Game3, 412x915, CPU 4x)', { game: 'tiles', scene: 'Game3', frames: '300' });
    await tall.close();
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });

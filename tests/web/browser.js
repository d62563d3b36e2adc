// Opens the built page in headless Chromium (Debian's, found on PATH or in CHROMIUM) through
// playwright-core, which scripts/web-deps installs beside the WebAssembly libraries.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const prefix = path.join(os.homedir(), '.cache', 'dragontiles-web');
const { chromium } = require(require.resolve('playwright-core', { paths: [path.join(prefix, 'node', 'node_modules')] }));

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH; set CHROMIUM to the browser to test with');
}

// WebGL2 without a GPU: ANGLE on SwiftShader. The background-networking switches keep Chromium
// from reaching for hosts this machine cannot see. Playwright adds --headless (and --no-sandbox
// where it must) itself.
const launchArgs = [
  '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=no-user-gesture-required',
];

// The published site of a web build folder (web/publish.js writes it).
const siteOf = (build) => path.join(build, 'site');

// A browser for pages of their own shapes (phones), each context with a fresh profile; closing
// the browser ends them all.
async function launchBrowser() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: launchArgs });
}

// A phone held upright (or sideways: width and height swapped): touch, a dense screen, mobile
// viewport rules.
function phone(browser, { width = 412, height = 915, scale = 2.625 } = {}) {
  return browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
}

async function launch() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'dragontiles-browser-'));
  // A persistent profile: the page's IndexedDB must outlive a reload, as in a player's browser.
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(), headless: true, args: launchArgs, viewport: { width: 1280, height: 720 },
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Loads the page with the given parameters and waits until the game has drawn `frames` frames'
// worth (its run ends there when `frames` is passed on to it).
async function openGame(page, base, query, { timeoutMs = 60000 } = {}) {
  await page.goto(`${base}/?${new URLSearchParams(query)}`);
  await page.waitForFunction(() => window.game && window.game.ended !== null, null, { timeout: timeoutMs });
  // The last write-back of the saved game finishes after the run has ended.
  await page.waitForFunction(() => !window.game.persisting, null, { timeout: timeoutMs });
  return page.evaluate(() => ({ ended: window.game.ended, log: window.game.log, persisted: window.game.persisted }));
}

module.exports = { launch, launchBrowser, phone, openGame, prefix, siteOf };

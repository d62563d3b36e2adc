// Turns the linked page (index.html, .js, .wasm, .data in the build folder) into the site that is
// served: the big files under names with their content hash (cached for good by browsers), the
// service worker that keeps them for offline play, the two games' manifests and icons, and every
// text or binary file also precompressed as .br (Debian's brotli) and .gz.
//   node web/publish.js BUILD_FOLDER SITE_FOLDER
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { icon } = require('./icons.js');

const games = {
  dragon: { name: 'Dragon', orientation: 'landscape', background: '#1b2a44' },
  tiles: { name: 'Tiles', orientation: 'portrait', background: '#183a34' },
};

function main() {
  const [build, site] = process.argv.slice(2);
  if (!build || !site) {
    console.error('usage: node web/publish.js BUILD_FOLDER SITE_FOLDER');
    process.exit(2);
  }
  try {
    execFileSync('brotli', ['--version'], { stdio: 'ignore' });
  } catch {
    console.error('web/publish.js: the brotli program is missing (scripts/deps installs it)');
    process.exit(1);
  }
  // A fresh folder each time, written beside the old one and swapped in at the end.
  const next = `${site}.new`;
  fs.rmSync(next, { recursive: true, force: true });
  fs.mkdirSync(next, { recursive: true });

  const files = {};
  for (const name of ['index.js', 'index.wasm', 'index.data']) {
    const body = fs.readFileSync(path.join(build, name));
    const hash = crypto.createHash('sha256').update(body).digest('hex').slice(0, 12);
    const hashed = name.replace('.', `.${hash}.`);
    fs.writeFileSync(path.join(next, hashed), body);
    files[name] = hashed;
  }
  for (const [g, look] of Object.entries(games)) {
    for (const size of [192, 512]) fs.writeFileSync(path.join(next, `icon-${g}-${size}.png`), icon(g, size));
    fs.writeFileSync(path.join(next, `${g}.webmanifest`), JSON.stringify({
      id: `./?game=${g}`,
      name: `${look.name} (Dragon & Tiles)`,
      short_name: look.name,
      start_url: `./?game=${g}`,
      scope: './',
      display: 'fullscreen',
      orientation: look.orientation,
      background_color: look.background,
      theme_color: look.background,
      icons: [192, 512].map((s) => ({ src: `icon-${g}-${s}.png`, sizes: `${s}x${s}`, type: 'image/png', purpose: 'any' })),
    }, null, 2));
  }
  fs.copyFileSync(path.join(next, 'icon-dragon-192.png'), path.join(next, 'icon-192.png'));

  const version = crypto.createHash('sha256').update(Object.values(files).join(' ')).digest('hex').slice(0, 12);
  // The big files are asked for with the page, not only once its script has run.
  const preload = [['index.js', 'script', ''], ['index.wasm', 'fetch', ' crossorigin'], ['index.data', 'fetch', ' crossorigin']]
    .map(([f, as, cors]) => `<link rel="preload" href="${files[f]}" as="${as}"${cors}>`).join('\n');
  const html = fs.readFileSync(path.join(build, 'index.html'), 'utf8').replace('<!-- page files -->',
    `${preload}\n<script>window.pageFiles = ${JSON.stringify(files)}; window.pageVersion = '${version}';</script>`);
  fs.writeFileSync(path.join(next, 'index.html'), html);
  const cached = ['./', ...Object.values(files), 'dragon.webmanifest', 'tiles.webmanifest', 'icon-192.png',
    ...Object.keys(games).flatMap((g) => [192, 512].map((s) => `icon-${g}-${s}.png`))];
  fs.writeFileSync(path.join(next, 'sw.js'), fs.readFileSync(path.join(__dirname, 'sw.js'), 'utf8')
    .replace('@VERSION@', version).replace('@FILES@', JSON.stringify(cached)));

  for (const name of fs.readdirSync(next)) {
    if (name.endsWith('.png')) continue;  // already compressed
    const file = path.join(next, name);
    execFileSync('brotli', ['-q', '11', '-f', '-o', `${file}.br`, file]);
    fs.writeFileSync(`${file}.gz`, zlib.gzipSync(fs.readFileSync(file), { level: 9 }));
  }
  fs.rmSync(site, { recursive: true, force: true });
  fs.renameSync(next, site);
}

main();

// Serves the published site (build/web/site, see web/publish.js) on 127.0.0.1 and prints its
// address. Used by `./play --web`, the browser tests and the page benchmark.
//   node web/serve.js FOLDER [PORT]      PORT 0 (the default) takes a free one
// A file with a content hash in its name never changes: browsers may keep it for a year. The page
// and its service worker are asked for again on every visit. Precompressed copies (.br, .gz) are
// sent to browsers that take them.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};
const hashed = /\.[0-9a-f]{12}\.[a-z]+$/;

function encodingFor(req, file) {
  const accepted = String(req.headers['accept-encoding'] || '');
  for (const [token, suffix] of [['br', '.br'], ['gzip', '.gz']])
    if (new RegExp(`\\b${token}\\b`).test(accepted) && fs.existsSync(file + suffix)) return { token, suffix };
  return null;
}

function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = path.join(root, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const encoding = encodingFor(req, file);
    fs.readFile(encoding ? file + encoding.suffix : file, (err, body) => {
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': hashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        'Vary': 'Accept-Encoding',
      };
      if (encoding) headers['Content-Encoding'] = encoding.token;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('usage: node web/serve.js FOLDER [PORT]  (FOLDER holds the published index.html: build/web/site)');
    process.exit(2);
  }
  serve(folder, Number(port || 0)).then((server) => {
    const { port: p } = server.address();
    console.log(`The game is at http://127.0.0.1:${p}/  (?game=tiles for the tile game; Ctrl+C stops)`);
  }, (err) => {
    console.error(`cannot serve on port ${port}: ${err.message}`);
    process.exit(1);
  });
}

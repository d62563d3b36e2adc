// Draws the two games' app icons as PNGs (no image tool needed): the dragon game's flame on a
// night sky, the tile game's stack of tiles. Used by web/publish.js at 192 and 512 pixels.
'use strict';
const zlib = require('zlib');

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
function png(size, rgba) {
  const rows = Buffer.alloc((size * 4 + 1) * size);
  for (let y = 0; y < size; y++) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// Colour at (u, v) in 0..1 (v down) for each game; shapes are signed-distance tests, smoothed
// over a pixel so that the small icon is not jagged.
const mix = (a, b, t) => a.map((x, i) => x + (b[i] - x) * t);
const looks = {
  dragon(u, v, px) {
    let c = mix([27, 42, 68], [60, 40, 90], v);
    // The flame: round below, tapering to a point above; yellow within.
    const flame = (cx, cy, r) => {
      const x = (u - cx) / r, y = (v - cy) / r;
      if (y > 1 || y < -1.9) return 1;
      const half = y >= 0 ? Math.sqrt(1 - y * y) : Math.pow(1 + y / 1.9, 0.9);
      return (Math.abs(x) - half) * r;
    };
    const edge = (d) => Math.min(1, Math.max(0, -d / (px * 1.5) + 0.5));
    c = mix(c, [255, 123, 28], edge(flame(0.5, 0.62, 0.24)));
    return mix(c, [255, 214, 90], edge(flame(0.5, 0.72, 0.12)));
  },
  tiles(u, v, px) {
    let c = mix([24, 58, 52], [18, 34, 40], v);
    const tiles = [[0.2, 0.56, [77, 166, 255]], [0.5, 0.56, [255, 123, 28]], [0.35, 0.28, [76, 195, 107]], [0.65, 0.28, [240, 200, 70]]];
    for (const [tx, ty, col] of tiles) {
      const dx = Math.abs(u - (tx + 0.13)) - 0.12, dy = Math.abs(v - (ty + 0.13)) - 0.12;
      const d = Math.hypot(Math.max(dx, 0), Math.max(dy, 0)) + Math.min(Math.max(dx, dy), 0) - 0.02;
      c = mix(c, col, Math.min(1, Math.max(0, -d / px + 0.5)));
    }
    return c;
  },
};

function icon(gameName, size) {
  const look = looks[gameName];
  const rgba = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const c = look((x + 0.5) / size, (y + 0.5) / size, 1 / size);
      const i = (y * size + x) * 4;
      rgba[i] = Math.round(c[0]);
      rgba[i + 1] = Math.round(c[1]);
      rgba[i + 2] = Math.round(c[2]);
      rgba[i + 3] = 255;
    }
  }
  return png(size, rgba);
}

module.exports = { icon };

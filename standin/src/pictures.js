// Posters made here rather than shipped: every id gets its own deterministic PNG (a gradient with a few
// soft shapes, no text), in one of several sizes, landscape 16:9 or portrait, so that the app's scaling,
// clipping and disk cache meet real variety. Avatars (ids starting with "avatar-") are square. Ids starting with
// "webp-" get the one WebP poster shipped beside this file (320 x 180, purple #7B1FA2), as image CDNs serve that
// format more than any other.
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

export const WEBP_PICTURE_PREFIX = 'webp-';
export const WEBP_POSTER = readFileSync(new URL('poster.webp', import.meta.url));

const LANDSCAPE = [
  [1280, 720],
  [960, 540],
  [640, 360],
];
const PORTRAIT = [
  [600, 900],
  [480, 720],
  [400, 600],
];
const AVATAR = [256, 256];

function seededRandom(id) {
  let state = createHash('sha256').update(id).digest().readUInt32LE(0);
  // mulberry32: small, fast and good enough for picking colours and shapes.
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function hsl(h, s, l) {
  const k = (n) => (n + h / 30) % 12;
  const a = s * Math.min(l, 1 - l);
  const f = (n) => l - a * Math.max(-1, Math.min(k(n) - 3, 9 - k(n), 1));
  return [f(0), f(8), f(4)].map((v) => Math.round(v * 255));
}

export function pictureSize(id) {
  if (id.startsWith('avatar-')) return AVATAR;
  if (id.startsWith(WEBP_PICTURE_PREFIX)) return [320, 180];
  const random = seededRandom(`size:${id}`);
  const table = random() < 0.6 ? LANDSCAPE : PORTRAIT;
  return table[Math.floor(random() * table.length)];
}

function drawPoster(id, width, height) {
  const random = seededRandom(id);
  const hue = random() * 360;
  const top = hsl(hue, 0.55, 0.22 + random() * 0.2);
  const bottom = hsl((hue + 40 + random() * 120) % 360, 0.6, 0.1 + random() * 0.25);
  const shapes = [];
  const shapeCount = 3 + Math.floor(random() * 4);
  for (let i = 0; i < shapeCount; ++i) {
    shapes.push({
      x: random() * width,
      y: random() * height,
      r: (0.08 + random() * 0.3) * Math.min(width, height),
      colour: hsl((hue + 180 + random() * 90) % 360, 0.7, 0.45 + random() * 0.3),
      alpha: 0.25 + random() * 0.5,
    });
  }
  const stripe = random() < 0.5 ? Math.floor(height * (0.55 + random() * 0.3)) : -1;

  const rowBytes = width * 3 + 1;
  const raw = Buffer.alloc(rowBytes * height);
  for (let y = 0; y < height; ++y) {
    raw[y * rowBytes] = 0; // filter: none
    for (let x = 0; x < width; ++x) {
      const t = (y / height) * 0.8 + (x / width) * 0.2;
      let r = top[0] + (bottom[0] - top[0]) * t;
      let g = top[1] + (bottom[1] - top[1]) * t;
      let b = top[2] + (bottom[2] - top[2]) * t;
      for (const s of shapes) {
        const dx = x - s.x;
        const dy = y - s.y;
        const d = Math.sqrt(dx * dx + dy * dy);
        if (d < s.r) {
          // A soft edge keeps the deflated size honest without turning every poster into noise.
          const a = s.alpha * Math.min(1, (s.r - d) / 6);
          r += (s.colour[0] - r) * a;
          g += (s.colour[1] - g) * a;
          b += (s.colour[2] - b) * a;
        }
      }
      if (stripe >= 0 && y >= stripe && y < stripe + Math.max(2, height / 60)) {
        r = r * 0.3 + 230 * 0.7;
        g = g * 0.3 + 220 * 0.7;
        b = b * 0.3 + 200 * 0.7;
      }
      const o = y * rowBytes + 1 + x * 3;
      raw[o] = r;
      raw[o + 1] = g;
      raw[o + 2] = b;
    }
  }
  return raw;
}

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const typeAndData = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typeAndData));
  return Buffer.concat([length, typeAndData, crc]);
}

export function encodePng(width, height, rgbRows) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // colour type: RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rgbRows)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Posters are costly to draw in plain JS, so the most recent ones are kept.
const CACHE_LIMIT = 256;
const cache = new Map();

export function posterPng(id) {
  let png = cache.get(id);
  if (png) return png;
  const [width, height] = pictureSize(id);
  png = encodePng(width, height, drawPoster(id, width, height));
  if (cache.size >= CACHE_LIMIT) cache.delete(cache.keys().next().value);
  cache.set(id, png);
  return png;
}

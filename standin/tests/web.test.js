import assert from 'node:assert/strict';
import { inflateSync } from 'node:zlib';
import { describe, test } from 'node:test';
import { sampleCatalogue } from '../src/catalogue.js';
import { decodeStartPayload } from '../src/pages.js';
import { request, useStandin } from './helpers.js';

const HOSTILE = `<script>alert("x")</script> & 'quoted'`;

describe('web pages', () => {
  const standin = useStandin();

  test('the download page shows what it received, escaped', async () => {
    const query = new URLSearchParams({ moviename: HOSTILE, streamtape_code: 'st<1>', doodstream_code: 'dd"2"' });
    const page = await request(standin, `/web/cdn/subdir1/?${query.toString().replaceAll('+', '%20')}`);
    assert.equal(page.status, 200);
    assert.match(page.headers['content-security-policy'], /default-src 'none'/);
    assert.doesNotMatch(page.text, /<script>/);
    assert.ok(page.text.includes('&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;quoted&#39;'));
    assert.ok(page.text.includes('st&lt;1&gt;'));
    assert.ok(page.text.includes('dd&quot;2&quot;'));
  });

  test('the download page recognises a sample movie whose name needs encoding', async () => {
    const name = 'Salt & Cinder';
    const page = await request(
      standin,
      `/web/cdn/subdir1/?moviename=${encodeURIComponent(name)}&streamtape_code=a&doodstream_code=b`,
    );
    assert.match(page.text, /This is <span class="value">Salt &amp; Cinder<\/span>, \d+ MB/);
  });

  test('query values are read as RFC 3986 has them, and broken encoding is refused', async () => {
    const page = await request(standin, '/web/cdn/subdir1/?moviename=C++%20%26%20D&streamtape_code=&doodstream_code=x');
    assert.ok(page.text.includes('<span class="value">C++ &amp; D</span>'));
    assert.equal((await request(standin, '/web/tessarine/docs?version=%E0%A4')).status, 400);
    assert.equal((await request(standin, '/web/tessarine/docs?version=%zz')).status, 400);
  });

  test('the update page names the version it was given', async () => {
    const page = await request(standin, `/web/tessarine/docs?version=${encodeURIComponent('v3.1.0 <b>')}`);
    assert.equal(page.status, 200);
    assert.ok(page.text.includes('<span class="value">v3.1.0 &lt;b&gt;</span>'));
  });

  test('the bot page decodes the start payload, which travels unencoded', async () => {
    // A title whose payload holds "+" and "/", which must not be read as a space or a path.
    const payloadOf = (title) => Buffer.from(`text=${title}`, 'utf8').toString('base64');
    const title = sampleCatalogue().movies.find((m) => /\+.*\/|\/.*\+/.test(payloadOf(m.telegram))).telegram;
    const page = await request(standin, `/bot/tessarine_bot?start=${payloadOf(title)}`);
    assert.equal(page.status, 200);
    assert.ok(page.text.includes(`<tr><th>text</th><td><span class="value">${title}</span></td></tr>`));
    for (const bad of ['', 'not base64!', 'dGV4dA', '_w==']) {
      assert.equal((await request(standin, `/bot/tessarine_bot?start=${encodeURIComponent(bad)}`)).status, 400, bad);
    }
    assert.equal((await request(standin, '/bot/tessarine_bot')).status, 400);
  });

  test('the start payload must be padded standard Base64 of UTF-8', () => {
    assert.equal(decodeStartPayload('dGV4dD1h'), 'text=a');
    assert.equal(decodeStartPayload('dGV4dD0='), 'text=');
    assert.equal(decodeStartPayload('dGV4dD0'), null, 'unpadded');
    assert.equal(decodeStartPayload('dGV4dD1-'), null, 'URL alphabet');
    assert.equal(decodeStartPayload(Buffer.from([0xff, 0xfe]).toString('base64')), null, 'not UTF-8');
  });

  test('unknown paths answer 404', async () => {
    for (const path of ['/web/nothing', '/catalogue/graphql/', '/cdn/m01-1', '/cdn/', '/token/']) {
      assert.equal((await request(standin, path)).status, 404, path);
    }
  });
});

// Reads a PNG far enough to know it is whole: signature, chunk CRCs, size, and pixel data that inflates.
function readPng(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  let offset = 8;
  const idat = [];
  let width;
  let height;
  for (;;) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('ascii', offset + 4, offset + 8);
    const data = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    offset += 12 + length;
    if (type === 'IEND') break;
  }
  assert.equal(offset, bytes.length);
  assert.equal(inflateSync(Buffer.concat(idat)).length, (width * 3 + 1) * height);
  return { width, height };
}

describe('image CDN', () => {
  const standin = useStandin({ slowChunkIntervalMs: 1 });

  test('pictures are PNGs that a disk cache may keep, the same bytes each time', async () => {
    const first = await request(standin, '/cdn/m01-1/');
    assert.equal(first.status, 200);
    assert.equal(first.headers['content-type'], 'image/png');
    assert.equal(first.headers['cache-control'], 'public, max-age=86400');
    assert.equal(Number(first.headers['content-length']), first.bytes.length);
    readPng(first.bytes);
    assert.deepEqual((await request(standin, '/cdn/m01-1/')).bytes, first.bytes);
    assert.notDeepEqual((await request(standin, '/cdn/m01-2/')).bytes, first.bytes);
    const renewed = await request(standin, '/cdn/m01-1/', { headers: { 'If-None-Match': first.headers.etag } });
    assert.equal(renewed.status, 304);
    assert.equal(renewed.bytes.length, 0);
    assert.equal(renewed.headers['content-length'], undefined);
    assert.equal(renewed.headers['cache-control'], 'public, max-age=86400');
  });

  test('the catalogue has landscape 16:9 and portrait posters of several sizes', async () => {
    const shapes = new Set();
    const ids = sampleCatalogue()
      .movies.flatMap((m) => m.img_data)
      .filter((id) => /^(slow-)?m\d+-\d+$/.test(id));
    for (const id of ids.slice(0, 16)) {
      const { width, height } = readPng((await request(standin, `/cdn/${id}/`)).bytes);
      shapes.add(`${width}x${height}`);
      assert.ok(width * 9 === height * 16 || width * 3 === height * 2, `${width}x${height}`);
    }
    assert.ok(
      [...shapes].some((s) => s.split('x')[0] > s.split('x')[1]),
      'some landscape',
    );
    assert.ok(
      [...shapes].some((s) => s.split('x')[0] < s.split('x')[1]),
      'some portrait',
    );
    assert.ok(shapes.size >= 3, [...shapes].join(' '));
  });

  test('an id is one path segment, percent-encoded', async () => {
    const answer = await request(standin, `/cdn/${encodeURIComponent('a b/c#d')}/`);
    assert.equal(answer.status, 200);
    readPng(answer.bytes);
  });

  test('slow pictures come in many chunks under a Content-Length', async () => {
    const answer = await request(standin, '/cdn/slow-m04-1/');
    assert.equal(answer.status, 200);
    assert.equal(Number(answer.headers['content-length']), answer.bytes.length);
    assert.ok(answer.chunks >= 8, `${answer.chunks} chunks`);
    readPng(answer.bytes);
  });

  test('missing-poster always answers 404 and cut-poster always breaks off mid-body', async () => {
    assert.equal((await request(standin, '/cdn/missing-poster/')).status, 404);
    await assert.rejects(request(standin, '/cdn/cut-poster/'), (error) => {
      assert.equal(error.res.statusCode, 200);
      assert.ok(error.received.length < Number(error.res.headers['content-length']));
      return true;
    });
  });
});

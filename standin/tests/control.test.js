import assert from 'node:assert/strict';
import { beforeEach, describe, test } from 'node:test';
import { DOCUMENTS, control, graphqlBody, postGraphql, postGraphqlRaw, request, useStandin } from './helpers.js';

describe('control: answers', () => {
  const standin = useStandin();
  beforeEach(() => control(standin, 'reset'));

  test('a version set through control is what the version query answers, null included', async () => {
    for (const version of ['v3.0.1', 'v3.0.0 ', null]) {
      const set = await control(standin, 'answers', { body: { version } });
      assert.equal(set.status, 200);
      const { json } = await postGraphql(standin, DOCUMENTS.version);
      assert.deepEqual(json.data, { __typename: 'Query', version });
    }
  });

  test('totalsize can be set to a number or null, and reset brings the defaults back', async () => {
    await control(standin, 'answers', { body: { totalsize: null } });
    assert.equal((await postGraphql(standin, DOCUMENTS.totalsize)).json.data.totalsize, null);
    await control(standin, 'answers', { body: { totalsize: 1234 } });
    assert.equal((await postGraphql(standin, DOCUMENTS.totalsize)).json.data.totalsize, 1234);
    await control(standin, 'reset');
    const { json } = await control(standin, 'answers', { method: 'GET' });
    assert.equal(json.version, 'v3.0.0');
    assert.ok(json.totalsize > 0);
  });

  test('answers of the wrong type are refused', async () => {
    for (const body of [{ version: 3 }, { totalsize: 'big' }, { totalsize: 1.5 }, [1]]) {
      const { status, json } = await control(standin, 'answers', { body });
      assert.equal(status, 400, JSON.stringify(body));
      assert.ok(json.error);
    }
  });
});

describe('control: failures', () => {
  const standin = useStandin();
  beforeEach(() => control(standin, 'reset'));

  const fail = (rule) => control(standin, 'failures', { body: rule });

  test('each mode answers the next operation the way it names', async () => {
    const cases = [
      [
        { mode: 'json' },
        500,
        'application/json; charset=utf-8',
        (text) => assert.deepEqual(JSON.parse(text), { errors: [{ message: 'Injected failure' }] }),
      ],
      [
        { mode: 'json', status: 200, body: { data: null } },
        200,
        'application/json; charset=utf-8',
        (text) => assert.equal(text, '{"data":null}'),
      ],
      [
        { mode: 'json', status: 302, body: {}, headers: { Location: '/elsewhere' } },
        302,
        'application/json; charset=utf-8',
        (text) => assert.equal(text, '{}'),
      ],
      [{ mode: 'html' }, 502, 'text/html; charset=utf-8', (text) => assert.match(text, /^<!DOCTYPE html>/)],
      [{ mode: 'empty' }, 200, 'application/json; charset=utf-8', (text) => assert.equal(text, '')],
    ];
    for (const [rule, status, type, checkBody] of cases) {
      await fail(rule);
      const answer = await postGraphqlRaw(standin, DOCUMENTS.version);
      assert.equal(answer.status, status, rule.mode);
      assert.equal(answer.headers['content-type'], type);
      checkBody(answer.text);
      if (rule.headers) assert.equal(answer.headers.location, '/elsewhere');
      // One use only: the operation after it is answered normally.
      assert.equal((await postGraphql(standin, DOCUMENTS.version)).json.data.version, 'v3.0.0');
    }
  });

  test('cut closes the connection before the status line, cut-body in the middle of the body', async () => {
    await fail({ mode: 'cut' });
    await assert.rejects(
      postGraphql(standin, DOCUMENTS.version),
      (error) => error.code === 'ECONNRESET' || /socket hang up/.test(error.message),
    );
    await fail({ mode: 'cut-body' });
    await assert.rejects(postGraphql(standin, DOCUMENTS.version), (error) => {
      assert.equal(error.code, 'CUT');
      assert.equal(error.res.statusCode, 200);
      assert.ok(error.received.length < Number(error.res.headers['content-length']));
      return true;
    });
  });

  test('stall holds the answer while later requests are answered', async () => {
    await fail({ mode: 'stall' });
    let settled = false;
    const stalled = postGraphql(standin, DOCUMENTS.version).then(
      () => {
        settled = true;
      },
      () => {
        settled = true;
      },
    );
    // Once the stand-in has logged the stalled request, a later one goes through while it waits.
    while ((await control(standin, 'requests', { method: 'GET' })).json.requests.length === 0);
    assert.equal((await postGraphql(standin, DOCUMENTS.version)).status, 200);
    assert.equal(settled, false);
    await control(standin, 'reset');
    void stalled; // settles when the stand-in closes its connections
  });

  test('count makes the next N operations fail, whatever their field', async () => {
    await fail({ mode: 'json', status: 503, count: 2 });
    assert.equal((await postGraphql(standin, DOCUMENTS.allMovieNames)).status, 503);
    assert.equal((await postGraphql(standin, DOCUMENTS.version)).status, 503);
    assert.equal((await postGraphql(standin, DOCUMENTS.version)).status, 200);
  });

  test('a field rule hits every operation of that root field until cleared', async () => {
    await fail({ mode: 'html', field: 'movie' });
    const movie = () => postGraphqlRaw(standin, DOCUMENTS.movie, { movieName: 'Salt & Cinder' });
    assert.equal((await movie()).status, 502);
    assert.equal((await movie()).status, 502);
    assert.equal((await postGraphql(standin, DOCUMENTS.allMovieNames)).status, 200);
    const listed = await control(standin, 'failures', { method: 'GET' });
    assert.deepEqual(listed.json.failures, [{ mode: 'html', field: 'movie', headers: {}, remaining: null }]);
    await control(standin, 'failures', { method: 'DELETE' });
    assert.equal((await movie()).status, 200);
  });

  test('a path rule hits other services too', async () => {
    await fail({ mode: 'json', path: '/token/createuuid', status: 503, body: { error: 'down' }, count: 1 });
    const first = await request(standin, '/token/createuuid');
    assert.equal(first.status, 503);
    assert.equal(first.text, '{"error":"down"}');
    assert.equal((await request(standin, '/token/createuuid')).status, 200);
  });

  test('malformed rules are refused and nothing is stored', async () => {
    for (const rule of [
      { mode: 'explode' },
      { mode: 'json', count: 0 },
      { mode: 'json', status: 99 },
      { mode: 'html', body: {} },
      { mode: 'json', field: 'movie', path: '/x' },
      { mode: 'json', path: 'token' },
      { mode: 'json', headers: { X: 1 } },
    ]) {
      assert.equal((await fail(rule)).status, 400, JSON.stringify(rule));
    }
    assert.deepEqual((await control(standin, 'failures', { method: 'GET' })).json.failures, []);
  });
});

describe('control: probe', () => {
  const standin = useStandin();

  test('the base address answers the set sequence, keeping its last entry', async () => {
    const set = await control(standin, 'probe', { body: { statuses: [503, 'cut', 404, 200] } });
    assert.deepEqual(set.json, { statuses: [503, 'cut', 404, 200] });
    assert.equal((await request(standin, '/catalogue/')).status, 503);
    await assert.rejects(request(standin, '/catalogue/'));
    assert.equal((await request(standin, '/catalogue/')).status, 404);
    assert.equal((await request(standin, '/catalogue/')).status, 200);
    assert.equal((await request(standin, '/catalogue/')).status, 200);
  });

  test('a bad sequence is refused', async () => {
    for (const body of [{ statuses: [] }, { statuses: [700] }, { statuses: ['boom'] }, {}]) {
      assert.equal((await control(standin, 'probe', { body })).status, 400, JSON.stringify(body));
    }
  });
});

describe('control: request log', () => {
  const standin = useStandin();

  test('records method, path, headers as sent and the body, and leaves control calls out', async () => {
    await control(standin, 'requests', { method: 'DELETE' });
    await postGraphql(standin, DOCUMENTS.movie, { movieName: 'Signal #47' });
    await request(standin, '/cdn/m01-1/');
    const { json } = await control(standin, 'requests', { method: 'GET' });
    assert.deepEqual(
      json.requests.map((r) => [r.method, r.path]),
      [
        ['POST', '/catalogue/graphql'],
        ['GET', '/cdn/m01-1/'],
      ],
    );
    const [graphql] = json.requests;
    assert.equal(graphql.body, graphqlBody(DOCUMENTS.movie, { movieName: 'Signal #47' }));
    assert.deepEqual(
      graphql.headers.filter(([name]) => ['Content-type', 'Accept'].includes(name)),
      [
        ['Content-type', 'application/json'],
        ['Accept', '*/*'],
      ],
    );
    const filtered = await control(standin, `requests?path=${encodeURIComponent('/cdn/')}`, { method: 'GET' });
    assert.deepEqual(
      filtered.json.requests.map((r) => r.path),
      ['/cdn/m01-1/'],
    );
    const since = await control(standin, `requests?since=${graphql.seq}`, { method: 'GET' });
    assert.deepEqual(
      since.json.requests.map((r) => r.path),
      ['/cdn/m01-1/'],
    );
    await control(standin, 'requests', { method: 'DELETE' });
    assert.deepEqual((await control(standin, 'requests', { method: 'GET' })).json.requests, []);
  });

  test('the console line of a request never shows a token', async () => {
    const lines = [];
    const { redactedTarget } = await import('../src/server.js');
    lines.push(redactedTarget('/google/oauth2/v1/userinfo?access_token=tst.secret&x=1'));
    lines.push(redactedTarget('/google/oauth2/v1/userinfo?x=1&ACCESS_TOKEN=tst.secret'));
    for (const line of lines) assert.doesNotMatch(line, /secret/);
    assert.equal(lines[0], '/google/oauth2/v1/userinfo?access_token=[redacted]&x=1');
  });

  test('unknown control endpoints and wrong methods are refused', async () => {
    assert.equal((await control(standin, 'nothing', { method: 'GET' })).status, 404);
    assert.equal((await control(standin, 'reset', { method: 'GET' })).status, 405);
    const hello = await control(standin, 'hello', { method: 'GET' });
    assert.deepEqual(hello.json, { service: 'tessarine-standin', origin: `https://localhost:${standin.port}` });
  });
});

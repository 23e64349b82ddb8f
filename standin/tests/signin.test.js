import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { control, request, requestJson, useStandin } from './helpers.js';

// What a browser does with the sign-in page: read the form, post it, follow the redirect.
async function useSigninPage(standin, id) {
  const page = await request(standin, `/web/Corvantis?uuid=${encodeURIComponent(id)}`);
  assert.equal(page.status, 200);
  const form =
    /<form method="post" action="([^"]+)">\s*<input type="hidden" name="uuid" value="([^"]+)">\s*<button type="submit">([^<]+)<\/button>/.exec(
      page.text,
    );
  assert.ok(form, 'the page has a sign-in form with one button');
  assert.equal(form[2], id);
  assert.equal(form[3], 'Sign in as Mira Castellane');
  const posted = await request(standin, `/web/${form[1]}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ uuid: form[2] }).toString(),
  });
  assert.equal(posted.status, 303);
  const after = await request(standin, `/web/${posted.headers.location}`);
  assert.equal(after.status, 200);
  assert.match(after.text, /is signed in/);
}

describe('sign-in: createuuid, the sign-in page, fetchtoken, userinfo', () => {
  const standin = useStandin();

  test('a token arrives only after the sign-in page was used, and it opens the profile', async () => {
    const created = await request(standin, '/token/createuuid');
    assert.equal(created.status, 200);
    assert.match(created.text, /^"[0-9a-f-]{36}"$/, 'the id comes in double quotes');
    const id = created.text.replaceAll('"', '');

    for (let i = 0; i < 3; ++i) {
      const pending = await request(standin, `/token/fetchtoken?uuid=${id}`);
      assert.equal(pending.status, 200);
      assert.equal(pending.text, 'null');
    }

    await useSigninPage(standin, id);

    const fetched = await request(standin, `/token/fetchtoken?uuid=${id}`);
    assert.equal(fetched.status, 200);
    assert.match(fetched.text, /^"tst\.[A-Za-z0-9_-]+"$/);
    const token = fetched.text.replaceAll('"', '');
    // The app polls twice per cycle: every later poll hands out the same token.
    assert.equal((await request(standin, `/token/fetchtoken?uuid=${id}`)).text, fetched.text);

    const byQuery = await requestJson(standin, `/google/oauth2/v1/userinfo?access_token=${encodeURIComponent(token)}`);
    assert.equal(byQuery.status, 200);
    assert.equal(byQuery.json.name, 'Mira Castellane');
    assert.equal(byQuery.json.email, 'mira.castellane@example.test');
    assert.equal(byQuery.json.picture, `https://localhost:${standin.port}/cdn/avatar-mira/`);

    const byHeader = await requestJson(standin, '/google/oauth2/v1/userinfo', {
      headers: { Authorization: `Bearer ${token}` },
    });
    assert.equal(byHeader.status, 200);
    assert.deepEqual(byHeader.json, byQuery.json);

    const avatar = await request(standin, new URL(byQuery.json.picture).pathname);
    assert.equal(avatar.status, 200);
    assert.equal(avatar.headers['content-type'], 'image/png');
  });

  test('userinfo answers 401 without a token it issued', async () => {
    for (const [path, headers] of [
      ['/google/oauth2/v1/userinfo', {}],
      ['/google/oauth2/v1/userinfo?access_token=error', {}],
      ['/google/oauth2/v1/userinfo?access_token=null', {}],
      ['/google/oauth2/v1/userinfo', { Authorization: 'Bearer tst.madeup' }],
      ['/google/oauth2/v1/userinfo', { Authorization: 'Basic bWlyYTpwdw==' }],
    ]) {
      const answer = await requestJson(standin, path, { headers });
      assert.equal(answer.status, 401, `${path} ${JSON.stringify(headers)}`);
      assert.equal(answer.json.error.status, 'UNAUTHENTICATED');
      assert.match(answer.headers['www-authenticate'], /^Bearer /);
    }
  });

  test('ids the service never handed out are refused everywhere', async () => {
    assert.equal((await request(standin, '/token/fetchtoken?uuid=error')).status, 404);
    assert.equal((await request(standin, '/token/fetchtoken')).status, 400);
    const page = await request(standin, '/web/Corvantis?uuid=%3Cb%3Eerror');
    assert.equal(page.status, 404);
    assert.match(page.text, /&lt;b&gt;error/);
    assert.doesNotMatch(page.text, /<form/);
    const posted = await request(standin, '/web/Corvantis', { method: 'POST', body: 'uuid=nope' });
    assert.equal(posted.status, 404);
    assert.equal((await control(standin, 'signin', { body: { uuid: 'nope' } })).status, 404);
  });

  test('control can complete a sign-in and register a token with a chosen profile', async () => {
    const id = (await request(standin, '/token/createuuid')).text.replaceAll('"', '');
    const { json } = await control(standin, 'signin', { body: { uuid: id } });
    assert.equal((await request(standin, `/token/fetchtoken?uuid=${id}`)).text, JSON.stringify(json.token));

    const registered = await control(standin, 'tokens', {
      body: { token: 'stored-token', profile: { picture: 'https://localhost/cdn/x/' } },
    });
    assert.equal(registered.status, 200);
    const profile = await requestJson(standin, '/google/oauth2/v1/userinfo?access_token=stored-token');
    assert.deepEqual(profile.json, { picture: 'https://localhost/cdn/x/' });

    assert.equal((await control(standin, 'tokens', { body: { token: '' } })).status, 400);
    assert.equal((await control(standin, 'tokens', { body: { profile: [] } })).status, 400);
  });
});

// The real tessarine binary signs in against the stand-in on TESSARINE_E2E_PORT: a press of "Login with Google" hands the
// sign-in page to the browser, the page signs the id in, the app keeps the protected token, and the next press
// greets the user. Input reaches the app as real X events under a private Xvfb display (the offscreen platform
// takes no input from outside); the browser is an `xdg-open` stub first in PATH that records what it is given.
// Run by ctest with TESSARINE_BINARY set.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startStandin } from '../../standin/src/server.js';
import { browse, startDesktopApp, until } from './desktop.mjs';

const PORT = Number(process.env.TESSARINE_E2E_PORT);

// The window is 480 x 860 with nothing moving it; the Pro tab is the last of four along the bottom, and the
// Google button is the first below the tab's 8 px inset and 200 px gap, under the app bar.
const PRO_TAB = { x: 420, y: 832 };
const GOOGLE_BUTTON = { x: 240, y: 284 };

describe('signing in with the real binary', () => {
  const binary = process.env.TESSARINE_BINARY;
  let standin;
  let desktop;

  const requestsTo = (path) => standin.state.requests.filter((r) => r.path.split('?')[0] === path);
  const lines = () => desktop.output.lines();
  const boxFile = () => join(desktop.home, 'Documents', 'mybox.hive');

  before(async () => {
    assert.ok(binary, 'TESSARINE_BINARY names the binary under test');
    standin = await startStandin({ port: PORT });
    desktop = await startDesktopApp(binary, 'tessarine-signin-');
    await until('the catalogue', () => lines().includes('fetched'));
    desktop.click(PRO_TAB);
  });

  after(async () => {
    desktop?.stop({ showOutput: passed < 3 });
    await standin?.close();
  });

  let token;
  let passed = 0; // the app's output is shown when a test did not get through

  test('the first press opens the sign-in page and keeps the token it is given, protected', async () => {
    desktop.click(GOOGLE_BUTTON);
    const [page] = await until(
      'the sign-in page in the browser',
      () => desktop.openedUrls().length > 0 && desktop.openedUrls(),
    );
    const address = new URL(page);
    assert.equal(`${address.origin}${address.pathname}`, `https://localhost:${PORT}/web/Corvantis`);
    const id = address.searchParams.get('uuid');
    assert.ok(standin.state.signins.has(id), `the page names an id the token service gave out: ${page}`);
    await until('the polling', () => requestsTo('/token/fetchtoken').length >= 3);

    assert.equal((await browse(`https://localhost:${PORT}/web/Corvantis`, { form: { uuid: id } })).status, 303);
    token = standin.state.signins.get(id);
    assert.ok(token);
    await until('the token in the box file', () => existsSync(boxFile()) && readFileSync(boxFile()).length > 0);
    const bytes = readFileSync(boxFile());
    assert.ok(bytes.includes('access_token'));
    assert.ok(!bytes.includes(token), 'the box file holds the token as text');
    assert.equal(lines()[lines().indexOf('running else ') + 1], 'running');
    assert.ok(!lines().includes('Access Token Found'));
    for (const poll of requestsTo('/token/fetchtoken')) assert.equal(poll.path, `/token/fetchtoken?uuid=${id}`);
    passed += 1;
  });

  test('the next press greets the user with the stored token', async () => {
    desktop.click(GOOGLE_BUTTON);
    await until('the greeting lines', () => lines().some((l) => l.startsWith('Email: ')));
    const shown = lines();
    const found = shown.indexOf('Access Token Found');
    assert.ok(found >= 0, shown.join('\n'));
    assert.deepEqual(shown.slice(found, found + 4), [
      'Access Token Found',
      'running',
      'Name: Mira Castellane',
      'Email: mira.castellane@example.test',
    ]);
    const [userinfo] = requestsTo('/google/oauth2/v1/userinfo');
    assert.equal(userinfo.path, '/google/oauth2/v1/userinfo');
    assert.equal(userinfo.headers.find(([n]) => n.toLowerCase() === 'authorization')?.[1], `Bearer ${token}`);
    // The snack bar's avatar asks for the profile's picture.
    await until('the avatar', () => requestsTo('/cdn/avatar-mira/').length > 0);
    if (process.env.TESSARINE_SIGNIN_SCREENSHOT) {
      desktop.screenshot(process.env.TESSARINE_SIGNIN_SCREENSHOT);
    }
    passed += 1;
  });

  test('no console line or diagnostic carries the token', () => {
    assert.ok(token);
    assert.ok(!desktop.output.stdout.includes(token));
    assert.ok(!desktop.output.stderr.includes(token));
    passed += 1;
  });
});

// The real tessarine binary signs in against the stand-in on TESSARINE_E2E_PORT: a press of "Login with Google" hands the
// sign-in page to the browser, the page signs the id in, the app keeps the protected token, and the next press
// greets the user. Input reaches the app as real X events under a private Xvfb display (the offscreen platform
// takes no input from outside); the browser is an `xdg-open` stub first in PATH that records what it is given.
// Run by ctest with TESSARINE_BINARY set.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import https from 'node:https';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { startStandin } from '../../standin/src/server.js';

const PORT = Number(process.env.TESSARINE_E2E_PORT);
const DEADLINE_MS = 60_000;
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const ca = readFileSync(join(root, 'standin', 'tls', 'ca.pem'));

// The window is 480 x 860 with nothing moving it; the Pro tab is the last of four along the bottom, and the
// Google button is the first below the tab's 8 px inset and 200 px gap, under the app bar.
const PRO_TAB = { x: 420, y: 832 };
const GOOGLE_BUTTON = { x: 240, y: 284 };

function until(what, condition, deadline = DEADLINE_MS) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const beat = setInterval(() => {
      const value = condition();
      if (value) {
        clearInterval(beat);
        resolve(value);
      } else if (Date.now() - started > deadline) {
        clearInterval(beat);
        reject(new Error(`timed out waiting for ${what}`));
      }
    }, 100);
  });
}

// A display of its own: Xvfb picks a free number and says which.
function startDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x900x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  return new Promise((resolve, reject) => {
    let number = '';
    xvfb.stdio[3].on('data', (chunk) => {
      number += chunk.toString();
      if (number.includes('\n')) resolve({ display: `:${number.trim()}`, stop: () => xvfb.kill('SIGTERM') });
    });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
  });
}

function signInOnThePage(id) {
  const body = `uuid=${encodeURIComponent(id)}`;
  return new Promise((resolve, reject) => {
    const request = https.request(
      {
        host: '127.0.0.1',
        port: PORT,
        path: '/web/Corvantis',
        method: 'POST',
        ca,
        servername: 'localhost',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded', 'Content-Length': Buffer.byteLength(body) },
      },
      (response) => {
        response.resume();
        response.on('end', () => resolve(response.statusCode));
      },
    );
    request.on('error', reject);
    request.end(body);
  });
}

describe('signing in with the real binary', () => {
  const binary = process.env.TESSARINE_BINARY;
  const home = mkdtempSync(join(tmpdir(), 'tessarine-signin-'));
  const opened = join(home, 'opened.txt');
  const run = { stdout: '', stderr: '', lines: () => run.stdout.split('\n').filter((l) => l !== '') };
  let standin;
  let screen;
  let app;
  let window;

  const xdotool = (...args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: screen.display } });
  const click = ({ x, y }) => xdotool('mousemove', '--window', window, String(x), String(y), 'click', '1');
  const openedUrls = () => (existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter((l) => l) : []);
  const requestsTo = (path) => standin.state.requests.filter((r) => r.path.split('?')[0] === path);
  const boxFile = join(home, 'Documents', 'mybox.hive');

  before(async () => {
    assert.ok(binary, 'TESSARINE_BINARY names the binary under test');
    standin = await startStandin({ port: PORT });
    screen = await startDisplay();
    const stubs = join(home, 'bin');
    mkdirSync(stubs);
    writeFileSync(join(stubs, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
    chmodSync(join(stubs, 'xdg-open'), 0o755);
    app = spawn(binary, [], {
      env: {
        ...process.env,
        DISPLAY: screen.display,
        QT_QPA_PLATFORM: 'xcb',
        PATH: `${stubs}:${process.env.PATH}`,
        HOME: home,
        XDG_CACHE_HOME: join(home, 'cache'),
        XDG_CONFIG_HOME: join(home, 'config'),
        XDG_DATA_HOME: join(home, 'data'),
        XDG_CURRENT_DESKTOP: '',
      },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    app.stdout.setEncoding('utf8').on('data', (text) => (run.stdout += text));
    app.stderr.setEncoding('utf8').on('data', (text) => (run.stderr += text));
    await until('the catalogue', () => run.lines().includes('fetched'));
    window = xdotool('search', '--sync', '--onlyvisible', '--class', '^tessarine(_e2e)?$').toString().trim().split('\n').pop();
    click(PRO_TAB);
  });

  after(async () => {
    app?.kill('SIGTERM');
    screen?.stop();
    await standin?.close();
    rmSync(home, { recursive: true, force: true });
    if (passed < 3) process.stderr.write(`--- stdout ---\n${run.stdout}\n--- stderr ---\n${run.stderr}\n`);
  });

  let token;
  let passed = 0; // the app's output is shown when a test did not get through

  test('the first press opens the sign-in page and keeps the token it is given, protected', async () => {
    click(GOOGLE_BUTTON);
    const [page] = await until('the sign-in page in the browser', () => openedUrls().length > 0 && openedUrls());
    const address = new URL(page);
    assert.equal(`${address.origin}${address.pathname}`, `https://localhost:${PORT}/web/Corvantis`);
    const id = address.searchParams.get('uuid');
    assert.ok(standin.state.signins.has(id), `the page names an id the token service gave out: ${page}`);
    await until('the polling', () => requestsTo('/token/fetchtoken').length >= 3);

    assert.equal(await signInOnThePage(id), 303);
    token = standin.state.signins.get(id);
    assert.ok(token);
    await until('the token in the box file', () => existsSync(boxFile) && readFileSync(boxFile).length > 0);
    const bytes = readFileSync(boxFile);
    assert.ok(bytes.includes('access_token'));
    assert.ok(!bytes.includes(token), 'the box file holds the token as text');
    assert.equal(run.lines()[run.lines().indexOf('running else ') + 1], 'running');
    assert.ok(!run.lines().includes('Access Token Found'));
    for (const poll of requestsTo('/token/fetchtoken')) assert.equal(poll.path, `/token/fetchtoken?uuid=${id}`);
    passed += 1;
  });

  test('the next press greets the user with the stored token', async () => {
    click(GOOGLE_BUTTON);
    await until('the greeting lines', () => run.lines().some((l) => l.startsWith('Email: ')));
    const lines = run.lines();
    const found = lines.indexOf('Access Token Found');
    assert.ok(found >= 0, lines.join('\n'));
    assert.deepEqual(lines.slice(found, found + 4), [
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
      execFileSync('import', ['-window', window, process.env.TESSARINE_SIGNIN_SCREENSHOT], {
        env: { ...process.env, DISPLAY: screen.display },
      });
    }
    passed += 1;
  });

  test('no console line or diagnostic carries the token', () => {
    assert.ok(token);
    assert.ok(!run.stdout.includes(token));
    assert.ok(!run.stderr.includes(token));
    passed += 1;
  });
});

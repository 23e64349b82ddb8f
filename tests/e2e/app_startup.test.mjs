// The real tessarine program, built with settings that point at a stand-in on TESSARINE_E2E_PORT, against
// that stand-in: what the console shows at start-up, and what the catalogue service receives.
// Run by ctest with TESSARINE_BINARY and TESSARINE_E2E_PORT set; the binary runs on the offscreen platform.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startStandin } from '../../standin/src/server.js';
import { privateSession } from './desktop.mjs';

const PORT = Number(process.env.TESSARINE_E2E_PORT);
const DEADLINE_MS = 90_000;

const VERSION_BODY =
  '{"operationName":null,"variables":{},"query":"query MovieSearch {\\n  __typename\\n  version\\n}"}';
const TOTALSIZE_BODY =
  '{"operationName":null,"variables":{},"query":"query ExampleQuery {\\n  __typename\\n  totalsize\\n  version\\n}"}';

async function startStandinOnItsPort() {
  try {
    return await startStandin({ port: PORT });
  } catch (error) {
    if (error.code !== 'EADDRINUSE') throw error;
    throw new Error(
      `port ${PORT} is taken: a stand-in or another program already listens there (another end-to-end run?). ` +
        "This test needs the port, since its binary's build settings point at it; stop that program and run again.",
    );
  }
}

// Runs the app until `done` holds (checked on every console line and every request) or the deadline.
function runApp(binary, standin, done) {
  const home = mkdtempSync(join(tmpdir(), 'tessarine-e2e-'));
  const app = spawn(binary, [], {
    env: {
      ...process.env,
      QT_QPA_PLATFORM: 'offscreen',
      HOME: home,
      XDG_CACHE_HOME: join(home, 'cache'),
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_DATA_HOME: join(home, 'data'),
      ...privateSession(home),
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const run = {
    stdout: '',
    stderr: '',
    lines: () => run.stdout.split('\n').filter((l) => l !== ''),
  };
  return new Promise((resolve, reject) => {
    let finished = false;
    const finish = (error) => {
      if (finished) return;
      finished = true;
      clearInterval(poll);
      clearTimeout(deadline);
      app.kill('SIGTERM');
      rmSync(home, { recursive: true, force: true });
      if (error) reject(Object.assign(error, { run }));
      else resolve(run);
    };
    const check = () => {
      if (done(run, standin.state.requests)) finish();
    };
    app.stdout.setEncoding('utf8');
    app.stderr.setEncoding('utf8');
    app.stdout.on('data', (text) => {
      run.stdout += text;
      check();
    });
    app.stderr.on('data', (text) => {
      run.stderr += text;
    });
    app.on('error', (error) => finish(error));
    app.on('exit', (code, signal) => {
      if (!finished) finish(new Error(`tessarine exited early (code ${code}, signal ${signal})`));
    });
    // Requests arrive without a console line, so they are looked at on a short beat as well.
    const poll = setInterval(check, 100);
    const deadline = setTimeout(
      () => finish(new Error(`no complete start-up within ${DEADLINE_MS / 1000} s`)),
      DEADLINE_MS,
    );
  });
}

function header(request, name) {
  return request.headers.filter(([n]) => n.toLowerCase() === name.toLowerCase()).map(([, v]) => v);
}

describe('tessarine start-up against the stand-in', () => {
  const binary = process.env.TESSARINE_BINARY;
  let standin;
  let run;
  let requests;

  before(async () => {
    assert.ok(binary, 'TESSARINE_BINARY names the binary under test');
    standin = await startStandinOnItsPort();
    const graphqlBodies = (list) => list.filter((r) => r.path === '/catalogue/graphql').map((r) => r.body);
    try {
      run = await runApp(
        binary,
        standin,
        (r, list) =>
          r.lines().includes('Version: v3.0.0') &&
          r.lines().includes('fetched') &&
          graphqlBodies(list).includes(TOTALSIZE_BODY),
      );
    } catch (error) {
      process.stderr.write(
        `--- tessarine stdout ---\n${error.run?.stdout}\n--- tessarine stderr ---\n${error.run?.stderr}\n`,
      );
      throw error;
    }
    requests = standin.state.requests;
  });
  after(() => standin?.close());

  test('the console shows the version, then the probe\'s "fetched"', () => {
    const lines = run.lines();
    assert.ok(lines.indexOf('Version: v3.0.0') < lines.indexOf('fetched'), lines.join('\n'));
    assert.ok(!lines.includes('error') && !lines.includes('running'), lines.join('\n'));
  });

  test("the version request arrives first, byte for byte, with exactly the program's headers", () => {
    const version = requests.find((r) => r.path === '/catalogue/graphql');
    assert.equal(version.method, 'POST');
    assert.equal(version.body, VERSION_BODY);
    assert.deepEqual(header(version, 'Content-Type'), ['application/json']);
    assert.deepEqual(header(version, 'Accept'), ['*/*']);
    assert.deepEqual(header(version, 'Authorization'), []);
    assert.deepEqual(header(version, 'Content-Length'), [String(Buffer.byteLength(VERSION_BODY))]);
  });

  test('the probe asks the catalogue base address with GET', () => {
    const probe = requests.find((r) => r.path === '/catalogue/');
    assert.ok(probe, 'a probe request arrived');
    assert.equal(probe.method, 'GET');
    assert.equal(probe.body, '');
  });

  test("the System tab's totalsize query arrives through the same endpoint", () => {
    const totalsize = requests.filter((r) => r.path === '/catalogue/graphql' && r.body === TOTALSIZE_BODY);
    assert.equal(totalsize.length, 1);
    assert.equal(totalsize[0].method, 'POST');
    assert.deepEqual(header(totalsize[0], 'Content-Type'), ['application/json']);
  });
});

// The real tessarine binary launched again in a user session where it already runs: the second launch hands itself
// to the running copy, which brings its window forward, and ends; one window shows, the first, and it still works.
// Both ways of finding the running copy: a session bus (the test's own), and a local server where there is no bus,
// a server file left by a copy that was killed, and two launches at once among them.
// Run by ctest with TESSARINE_BINARY and TESSARINE_E2E_PORT set.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startStandin } from '../../standin/src/server.js';
import { MOVIES_TAB, endWithin, startDesktopSession, until } from './desktop.mjs';

const PORT = Number(process.env.TESSARINE_E2E_PORT);
const APP_ID = 'org.tessarine.Tessarine';
const OBJECT_PATH = '/org/tessarine/Tessarine';
// A second launch has nothing to load: it ends within seconds even on a busy machine.
const HANDED_OVER_MS = 15_000;

const binary = process.env.TESSARINE_BINARY;
let standin;

before(async () => {
  assert.ok(binary, 'TESSARINE_BINARY names the binary under test');
  standin = await startStandin({ port: PORT });
});
after(() => standin?.close());

const namesAsked = () => standin.state.requests.filter((r) => r.body.includes('allMovieNames')).length;

function windowGeometry(session, window) {
  return session.xdotool('getwindowgeometry', window).toString().replace(/^Window .*\n/, '');
}

// The focus given to the root window, away from the program's, as when the user works in another program.
function focusElsewhere(session) {
  const root = /Window id: (0x[0-9a-f]+)/.exec(execFileSync('xwininfo', ['-root'], { env: session.env }).toString())[1];
  session.xdotool('windowfocus', String(Number(root)));
}

const focusedWindow = (session) => session.xdotool('getwindowfocus').toString().trim();

// The one window the session shows, once the program has drawn it.
async function theOneWindow(session) {
  const [window] = await until('the window', () => session.shownWindows().length === 1 && session.shownWindows());
  return window;
}

// A launch in a session where the program already shows `window`: the launch ends at once and successfully, and the
// window shown is still that one alone, in front, with the focus, where and as large as it was.
async function launchAgainInto(session, window, launcher = {}) {
  const geometry = windowGeometry(session, window);
  focusElsewhere(session);
  assert.notEqual(focusedWindow(session), window, 'the focus left the window');
  const second = session.launch(binary, launcher);
  const ended = await endWithin(second.ended, HANDED_OVER_MS);
  assert.deepEqual(ended, { code: 0, signal: null }, `the second launch ended: ${second.output.stderr}`);
  await until('the focus back on the window', () => focusedWindow(session) === window, HANDED_OVER_MS);
  assert.deepEqual(session.shownWindows(), [window]);
  assert.equal(windowGeometry(session, window), geometry);
  assert.equal(second.output.stdout, '', 'the second launch started nothing of its own');
}

// The first copy still takes clicks: its Movies tab asks the catalogue for the names. The tab bar shows once the
// version check has passed, and a click before then meets none, so the click is repeated until it is answered.
async function stillWorks(session, window) {
  const asked = namesAsked();
  await until("the Movies tab's names", () => {
    session.xdotool('mousemove', '--window', window, String(MOVIES_TAB.x), String(MOVIES_TAB.y), 'click', '1');
    return namesAsked() > asked;
  });
}

describe('a second launch of the real binary', () => {
  test('on a session bus goes to the copy the bus started for the desktop entry', async () => {
    const session = await startDesktopSession('tessarine-once-bus-', { bus: true });
    let passed = false;
    try {
      // How a launcher starts an entry that says DBusActivatable: it calls the application's Activate and the bus
      // starts the service the package installs.
      writeFileSync(
        join(session.sessionBus.services, `${APP_ID}.service`),
        `[D-BUS Service]\nName=${APP_ID}\nExec=${binary}\n`,
      );
      const gdbus = (...args) => execFileSync('gdbus', ['call', '--session', ...args], { env: session.env }).toString();
      gdbus('--timeout', '120', '--dest', APP_ID, '--object-path', OBJECT_PATH,
        '--method', 'org.freedesktop.Application.Activate', '{}');
      const window = await theOneWindow(session);
      const owner = /uint32 (\d+)/.exec(
        gdbus('--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
          '--method', 'org.freedesktop.DBus.GetConnectionUnixProcessID', APP_ID),
      )[1];
      session.onStop(() => {
        try {
          process.kill(Number(owner), 'SIGTERM');
        } catch {
          // it has ended already
        }
      });

      await launchAgainInto(session, window);
      await stillWorks(session, window);
      passed = true;
    } finally {
      session.stop({ showOutput: !passed });
    }
  });

  test('without a session bus goes to the running copy, and takes over from one that was killed', async () => {
    const session = await startDesktopSession('tessarine-once-local-');
    let passed = false;
    try {
      const first = session.launch(binary);
      const window = await theOneWindow(session);
      await launchAgainInto(session, window);
      await stillWorks(session, window);

      // Killed, the first copy leaves its server's file behind, which nothing answers on.
      first.process.kill('SIGKILL');
      await first.ended;
      assert.ok(existsSync(join(session.env.XDG_RUNTIME_DIR, APP_ID)), 'the killed copy left its server file');
      // Two launches at once then: one becomes the running copy, the other hands itself to it.
      const launches = [session.launch(binary), session.launch(binary)];
      const handedOver = await Promise.race(launches.map((launch) => launch.ended.then(() => launch)));
      assert.deepEqual(await handedOver.ended, { code: 0, signal: null }, handedOver.output.stderr);
      const running = launches.find((launch) => launch !== handedOver);
      const newWindow = await theOneWindow(session);
      assert.equal(running.process.exitCode, null, 'the other launch runs on');
      // Started with a launcher's startup notification, which the running copy ends for it: a message to the root
      // window, which the events of the root window show.
      const rootEvents = spawn('xev', ['-root', '-event', 'property'], { env: session.env });
      session.onStop(() => rootEvents.kill('SIGTERM'));
      let seen = '';
      rootEvents.stdout.setEncoding('utf8').on('data', (text) => (seen += text));
      await launchAgainInto(session, newWindow, { DESKTOP_STARTUP_ID: 'launcher-1-e2e-tessarine-0_TIME0' });
      await until("the startup notification's end", () => seen.includes('(_NET_STARTUP_INFO_BEGIN)'));
      passed = true;
    } finally {
      session.stop({ showOutput: !passed });
    }
  });
});

// What the end-to-end tests that drive the real binary with input share: a private Xvfb display, the program
// on it with a browser stub first in PATH, X events through xdotool, and a browser's GET or form POST to the
// stand-in. The offscreen platform takes no input from outside, hence a display of its own.
import assert from 'node:assert/strict';
import { execFile, execFileSync, spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import https from 'node:https';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { startStandin } from '../../standin/src/server.js';

export const DEADLINE_MS = 60_000;
// In the program's 480 x 860 window the Movies tab is the second of four in the bar along the bottom.
export const MOVIES_TAB = { x: 180, y: 832 };
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const ca = readFileSync(join(root, 'standin', 'tls', 'ca.pem'));

// `beat` is how often `condition` is asked: a condition that reads the window's pixels holds this process, and the
// stand-in in it, for a while each time, so such a wait asks less often.
export function until(what, condition, deadline = DEADLINE_MS, beat = 100) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const timer = setInterval(() => {
      const value = condition();
      if (value) {
        clearInterval(timer);
        resolve(value);
      } else if (Date.now() - started > deadline) {
        clearInterval(timer);
        reject(new Error(`timed out waiting for ${what}`));
      }
    }, beat);
  });
}

// What `ended` (a run's end) comes to if it comes within `deadline`, or 'still running'.
export function endWithin(ended, deadline) {
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(resolve, deadline, 'still running');
  });
  return Promise.race([ended, late]).finally(() => clearTimeout(timer));
}

// A display of its own: Xvfb picks a free number and says which.
export function startDisplay(screenSize = '1024x900') {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${screenSize}x24`, '-nolisten', 'tcp'], {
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

// The environment of a user session of the test's own: a runtime folder of its own and no session bus. The program
// runs once per user session, so each test keeps its copies apart from every other test's and from the user's own.
export function privateSession(home) {
  const runtime = join(home, 'runtime');
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  return { XDG_RUNTIME_DIR: runtime, DBUS_SESSION_BUS_ADDRESS: undefined };
}

// A session bus of the test's own, whose address `env` then carries, serving the D-Bus services in `services`. The
// bus starts an activated service with its own environment, so it is started with the session's.
export function startSessionBus(env, home, services = join(home, 'dbus-services')) {
  mkdirSync(services, { recursive: true });
  const config = join(home, 'session-bus.conf');
  writeFileSync(
    config,
    `<busconfig>
  <type>session</type>
  <listen>unix:path=${join(home, 'bus')}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>${services}</servicedir>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
`,
  );
  const daemon = spawn('dbus-daemon', ['--config-file', config, '--nofork', '--print-address=1'], {
    env,
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let address = '';
    // What the services it starts write comes after the address, and is theirs.
    const readAddress = (text) => {
      address += text;
      if (!address.includes('\n')) return;
      daemon.stdout.off('data', readAddress).resume();
      env.DBUS_SESSION_BUS_ADDRESS = address.split('\n')[0];
      resolve({ services, stop: () => daemon.kill('SIGTERM') });
    };
    daemon.stdout.setEncoding('utf8').on('data', readAddress);
    daemon.on('error', reject);
    daemon.on('exit', (code) => reject(new Error(`dbus-daemon exited with ${code}`)));
  });
}

// One run of the program: its output as it comes, and its end.
function launch(binary, env) {
  const app = spawn(binary, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const output = { stdout: '', stderr: '', lines: () => output.stdout.split('\n').filter((l) => l !== '') };
  app.stdout.setEncoding('utf8').on('data', (text) => (output.stdout += text));
  app.stderr.setEncoding('utf8').on('data', (text) => (output.stderr += text));
  const ended = new Promise((resolve) => app.on('exit', (code, signal) => resolve({ code, signal })));
  return { process: app, output, ended };
}

// A display of its own, in a home of its own, whose browser is an `xdg-open` stub that writes each address it is
// given as one line; `launch()` starts the program there, as often as a test wants. `bus: true` gives the session a
// bus of its own; `env` adds to the program's environment; `screenSize` is the display's, for windows larger than the
// default; `files` are written into the home first, by their paths inside it. `stop()` ends what the session started.
export async function startDesktopSession(
  homePrefix,
  { backend, bus, env: extraEnv = {}, screenSize, files = {} } = {},
) {
  const home = mkdtempSync(join(tmpdir(), homePrefix));
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(home, path)), { recursive: true });
    writeFileSync(join(home, path), text);
  }
  const opened = join(home, 'opened.txt');
  const stubs = join(home, 'bin');
  mkdirSync(stubs);
  writeFileSync(join(stubs, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(join(stubs, 'xdg-open'), 0o755);

  const screen = await startDisplay(screenSize);
  const display = { DISPLAY: screen.display };
  const env = {
    ...process.env,
    ...display,
    QT_QPA_PLATFORM: 'xcb',
    PATH: `${stubs}:${process.env.PATH}`,
    HOME: home,
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CURRENT_DESKTOP: '',
    ...privateSession(home),
    ...(backend ? { QT_QUICK_BACKEND: backend } : {}),
    ...extraEnv,
  };
  const sessionBus = bus ? await startSessionBus(env, home) : undefined;
  const runs = [];
  const cleanUps = [];
  const xdotool = (...args) => execFileSync('xdotool', args, { env: { ...process.env, ...display } });
  return {
    home,
    env,
    sessionBus,
    xdotool,
    // `launcher` is what a launcher adds to the environment (a startup id, an activation token).
    launch(binary, launcher = {}) {
      const run = launch(binary, { ...env, ...launcher });
      runs.push(run);
      return run;
    },
    // The program's windows shown on the display.
    shownWindows: () => {
      try {
        return xdotool('search', '--onlyvisible', '--class', '^tessarine(_e2e)?$').toString().trim().split('\n');
      } catch {
        return []; // xdotool fails when it finds none
      }
    },
    openedUrls: () =>
      existsSync(opened)
        ? readFileSync(opened, 'utf8')
            .split('\n')
            .filter((l) => l)
        : [],
    // What else the session is to end when it stops.
    onStop: (cleanUp) => cleanUps.push(cleanUp),
    stop({ showOutput = false } = {}) {
      for (const run of runs) run.process.kill('SIGTERM');
      for (const cleanUp of cleanUps) cleanUp();
      sessionBus?.stop();
      screen.stop();
      rmSync(home, { recursive: true, force: true });
      if (showOutput)
        for (const [index, run] of runs.entries())
          process.stderr.write(
            `--- run ${index}: stdout ---\n${run.output.stdout}\n--- stderr ---\n${run.output.stderr}\n`,
          );
    },
  };
}

// The program on a display of its own (see startDesktopSession), with what a test does in its window.
export async function startDesktopApp(binary, homePrefix, options = {}) {
  const session = await startDesktopSession(homePrefix, options);
  const { output, process: app } = session.launch(binary);
  const { xdotool, env } = session;
  let window;
  // The window of this test's own binary, looked for once it is needed, when the program has drawn it.
  const appWindow = () => {
    window ??= xdotool('search', '--sync', '--onlyvisible', '--class', '^tessarine(_e2e)?$')
      .toString()
      .trim()
      .split('\n')
      .pop();
    return window;
  };

  const moveTo = ({ x, y }) => ['mousemove', '--window', appWindow(), String(x), String(y)];

  return {
    home: session.home,
    output,
    pid: app.pid,
    // Coordinates are in the window's own logical pixels (the display scales nothing).
    click: ({ x, y }) => xdotool('mousemove', '--window', appWindow(), String(x), String(y), 'click', '1'),
    // Held as long as a finger would for a long press; `holdMs` longer than the platform's press-and-hold time.
    // Resolves once released; the stand-in, which runs in this process, goes on answering meanwhile.
    longPress: (spot, holdMs = 1200) =>
      new Promise((resolve, reject) =>
        execFile(
          'xdotool',
          [...moveTo(spot), 'mousedown', '1', 'sleep', String(holdMs / 1000), 'mouseup', '1'],
          { env },
          (error) => (error ? reject(error) : resolve()),
        ),
      ),
    // Wheel notches at a spot: positive `notches` scroll down.
    wheel: (spot, notches) =>
      xdotool(...moveTo(spot), 'click', '--repeat', String(Math.abs(notches)), notches > 0 ? '5' : '4'),
    drag: (from, to) => xdotool(...moveTo(from), 'mousedown', '1', ...moveTo(to), 'mouseup', '1'),
    resize: ({ width, height }) => xdotool('windowsize', '--sync', appWindow(), String(width), String(height)),
    // The window's size as the program took it (it keeps to its minimum size and the display's).
    size: () => {
      const geometry = xdotool('getwindowgeometry', '--shell', appWindow()).toString();
      return { width: Number(/WIDTH=(\d+)/.exec(geometry)[1]), height: Number(/HEIGHT=(\d+)/.exec(geometry)[1]) };
    },
    moveMouse: ({ x, y }) => xdotool('mousemove', '--window', appWindow(), String(x), String(y)),
    openedUrls: session.openedUrls,
    screenshot: (file) => execFileSync('import', ['-window', appWindow(), file], { env }),
    // The keyboard's input goes to the program's window, as a window manager gives it to the window in front.
    focus: () => xdotool('windowfocus', '--sync', appWindow()),
    key: (name) => xdotool('key', name),
    // The colours drawn in a rectangle of the window, row by row, as "#RRGGBB".
    pixels: ({ x, y, width, height }) =>
      execFileSync(
        'import',
        ['-window', appWindow(), '-crop', `${width}x${height}+${x}+${y}`, '-depth', '8', 'txt:-'],
        {
          env,
          maxBuffer: 64 * 1024 * 1024,
        },
      )
        .toString()
        .match(/#[0-9A-F]{6}\b/gi)
        .map((colour) => colour.toUpperCase()),
    // The colour drawn at one spot of the window, as "#RRGGBB".
    pixel: ({ x, y }) =>
      execFileSync('import', ['-window', appWindow(), '-crop', `1x1+${x}+${y}`, '-depth', '8', 'txt:-'], { env })
        .toString()
        .match(/#[0-9A-F]{6}\b/i)[0]
        .toUpperCase(),
    stop: (options) => session.stop(options),
  };
}

// One test of the binary that ctest names in TESSARINE_BINARY, beside a stand-in of its own on TESSARINE_E2E_PORT:
// `run({ standin, start })` may change the stand-in's state, then starts the program with
// `start(homePrefix, options)` (as startDesktopApp). Both end with the test, the program's output shown if it failed.
export function desktopTest(suite, name, run) {
  describe(suite, () => {
    let standin;
    let desktop;
    let passed = false;

    after(async () => {
      desktop?.stop({ showOutput: !passed });
      await standin?.close();
    });

    test(name, async () => {
      const binary = process.env.TESSARINE_BINARY;
      assert.ok(binary, 'TESSARINE_BINARY names the binary under test');
      standin = await startStandin({ port: Number(process.env.TESSARINE_E2E_PORT) });
      const start = async (homePrefix, options) => (desktop = await startDesktopApp(binary, homePrefix, options));
      await run({ standin, start });
      passed = true;
    });
  });
}

// What a browser does with an address of the stand-in: a GET, or a POST of `form` as a form's fields.
// It connects to 127.0.0.1 under the address's own host name, which the stand-in's certificate names.
export function browse(address, { form } = {}) {
  const url = new URL(address);
  const body = form ? new URLSearchParams(form).toString() : undefined;
  const headers = form
    ? { 'Content-Type': 'application/x-www-form-urlencoded', 'Content-Length': Buffer.byteLength(body) }
    : {};
  return new Promise((resolve, reject) => {
    const request = https.request(
      {
        host: '127.0.0.1',
        port: url.port,
        path: `${url.pathname}${url.search}`,
        method: form ? 'POST' : 'GET',
        ca,
        servername: url.hostname,
        headers,
      },
      (response) => {
        let text = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => (text += chunk));
        response.on('end', () => resolve({ status: response.statusCode, text }));
      },
    );
    request.on('error', reject);
    request.end(body);
  });
}

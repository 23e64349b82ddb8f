// What the end-to-end tests that drive the real binary with input share: a private Xvfb display, the program
// on it with a browser stub first in PATH, X events through xdotool, and a browser's GET or form POST to the
// stand-in. The offscreen platform takes no input from outside, hence a display of its own.
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import https from 'node:https';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const DEADLINE_MS = 60_000;
// In the program's 480 x 860 window the Movies tab is the second of four in the bar along the bottom.
export const MOVIES_TAB = { x: 180, y: 832 };
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const ca = readFileSync(join(root, 'standin', 'tls', 'ca.pem'));

export function until(what, condition, deadline = DEADLINE_MS) {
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
export function startDisplay() {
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

// The program on a display of its own, in a home of its own, whose browser is an `xdg-open` stub that writes
// each address it is given as one line. `stop()` shows the program's output when `showOutput` is set. `env` adds to
// the program's environment; `files` are written into the home first, by their paths inside it.
export async function startDesktopApp(binary, homePrefix, { backend, env: extraEnv = {}, files = {} } = {}) {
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

  const screen = await startDisplay();
  const env = { ...process.env, DISPLAY: screen.display };
  const app = spawn(binary, [], {
    env: {
      ...env,
      QT_QPA_PLATFORM: 'xcb',
      PATH: `${stubs}:${process.env.PATH}`,
      HOME: home,
      XDG_CACHE_HOME: join(home, 'cache'),
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CURRENT_DESKTOP: '',
      ...(backend ? { QT_QUICK_BACKEND: backend } : {}),
      ...extraEnv,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const output = { stdout: '', stderr: '', lines: () => output.stdout.split('\n').filter((l) => l !== '') };
  app.stdout.setEncoding('utf8').on('data', (text) => (output.stdout += text));
  app.stderr.setEncoding('utf8').on('data', (text) => (output.stderr += text));

  const xdotool = (...args) => execFileSync('xdotool', args, { env });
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

  return {
    home,
    output,
    pid: app.pid,
    // Coordinates are in the window's own logical pixels (the display scales nothing).
    click: ({ x, y }) => xdotool('mousemove', '--window', appWindow(), String(x), String(y), 'click', '1'),
    moveMouse: ({ x, y }) => xdotool('mousemove', '--window', appWindow(), String(x), String(y)),
    openedUrls: () =>
      existsSync(opened)
        ? readFileSync(opened, 'utf8')
            .split('\n')
            .filter((l) => l)
        : [],
    screenshot: (file) => execFileSync('import', ['-window', appWindow(), file], { env }),
    // The keyboard's input goes to the program's window, as a window manager gives it to the window in front.
    focus: () => xdotool('windowfocus', '--sync', appWindow()),
    key: (name) => xdotool('key', name),
    // The colours drawn in a rectangle of the window, row by row, as "#RRGGBB".
    pixels: ({ x, y, width, height }) =>
      execFileSync('import', ['-window', appWindow(), '-crop', `${width}x${height}+${x}+${y}`, '-depth', '8', 'txt:-'], {
        env,
        maxBuffer: 64 * 1024 * 1024,
      })
        .toString()
        .match(/#[0-9A-F]{6}\b/gi)
        .map((colour) => colour.toUpperCase()),
    // The colour drawn at one spot of the window, as "#RRGGBB".
    pixel: ({ x, y }) =>
      execFileSync('import', ['-window', appWindow(), '-crop', `1x1+${x}+${y}`, '-depth', '8', 'txt:-'], { env })
        .toString()
        .match(/#[0-9A-F]{6}\b/i)[0]
        .toUpperCase(),
    stop({ showOutput = false } = {}) {
      app.kill('SIGTERM');
      screen.stop();
      rmSync(home, { recursive: true, force: true });
      if (showOutput) process.stderr.write(`--- stdout ---\n${output.stdout}\n--- stderr ---\n${output.stderr}\n`);
    },
  };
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

// The real tessarine binary in a Wayland session: weston (its X11 back end, on a private Xvfb display, which gives it
// a seat with a pointer and a keyboard) as the compositor, and the program left to choose its platform as on a Wayland
// desktop, where the X display stands for XWayland. It runs natively, under the application id its desktop entry is
// named by, shows the catalogue and takes clicks; clicks reach it through weston's window on the X display.
// Run by ctest with TESSARINE_BINARY and TESSARINE_E2E_PORT set.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { startStandin } from '../../standin/src/server.js';
import { MOVIES_TAB, endWithin, privateSession, startDisplay, until } from './desktop.mjs';

const PORT = Number(process.env.TESSARINE_E2E_PORT);
const APP_ID = 'org.tessarine.Tessarine';
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
// The Series tab is the third of the four in the bar along the bottom of the 480 x 860 window.
const SERIES_TAB = { x: 300, y: MOVIES_TAB.y };

// weston on `display`, its output as large as the program's window, the program shown in it full size at its top
// left (the kiosk shell), so that a spot of weston's window is the same spot of the program's.
async function startWeston(env, socket) {
  const weston = spawn(
    'weston',
    ['--backend=x11-backend.so', '--use-pixman', '--shell=kiosk-shell.so', '--no-config', '--idle-time=0',
      `--socket=${socket}`, '--width=480', '--height=860'],
    { env, stdio: ['ignore', 'ignore', 'pipe'] },
  );
  let log = '';
  weston.stderr.setEncoding('utf8').on('data', (text) => (log += text));
  const exited = new Promise((resolve) => weston.on('exit', (code) => resolve(code)));
  const socketFile = join(env.XDG_RUNTIME_DIR, socket);
  await Promise.race([
    until('weston', () => existsSync(socketFile) && /window id (\d+)/.test(log)),
    exited.then((code) => Promise.reject(new Error(`weston exited with ${code}: ${log}`))),
  ]);
  return { window: /window id (\d+)/.exec(log)[1], stop: () => weston.kill('SIGTERM') };
}

test('the real binary runs natively on Wayland, under its application id, in its last state, and walks the catalogue', async () => {
  const binary = process.env.TESSARINE_BINARY;
  assert.ok(binary, 'TESSARINE_BINARY names the binary under test');
  const standin = await startStandin({ port: PORT });
  const home = mkdtempSync(join(tmpdir(), 'tessarine-wayland-'));
  const screen = await startDisplay();
  const env = { ...process.env, DISPLAY: screen.display, HOME: home, ...privateSession(home) };
  // The last run left the window maximised: a Wayland window asks the compositor for that state.
  mkdirSync(join(home, 'config', 'tessarine'), { recursive: true });
  writeFileSync(
    join(home, 'config', 'tessarine', 'window.conf'),
    '[window]\ngeometry=@Rect(40 30 420 800)\nmaximized=true\n',
  );
  let weston;
  let app;
  // The protocol trace names the window's application id and says when it asks to be maximised; of the rest, only
  // the program's own lines are kept.
  const output = { appIds: [], maximised: false, stderr: '' };
  let passed = false;
  try {
    weston = await startWeston(env, 'wayland-tessarine');
    const session = {
      ...env,
      QT_QPA_PLATFORM: undefined,
      XDG_SESSION_TYPE: 'wayland',
      XDG_CURRENT_DESKTOP: '',
      WAYLAND_DISPLAY: 'wayland-tessarine',
      WAYLAND_DEBUG: 'client',
      XDG_CACHE_HOME: join(home, 'cache'),
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_DATA_HOME: join(home, 'data'),
    };
    app = spawn(binary, [], { env: session, stdio: ['ignore', 'ignore', 'pipe'] });
    let partial = '';
    app.stderr.setEncoding('utf8').on('data', (text) => {
      const lines = (partial + text).split('\n');
      partial = lines.pop();
      for (const line of lines) {
        const appId = /xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)/.exec(line);
        if (appId) output.appIds.push(appId[1]);
        else if (/xdg_toplevel@\d+\.set_maximized\(\)/.test(line)) output.maximised = true;
        else if (!line.startsWith('[')) output.stderr += `${line}\n`;
      }
    });

    const requests = (text) => standin.state.requests.filter((r) => r.body.includes(text) || r.path.startsWith(text));
    await until('the version check', () => requests('version').length > 0);
    await until('the window', () => output.appIds.length > 0);
    assert.deepEqual(output.appIds, [APP_ID]);
    await until('the maximised state', () => output.maximised);
    // The desktop finds the window's entry, and so its icon, by the application id.
    const entry = readFileSync(join(root, 'packaging', `${APP_ID}.desktop`), 'utf8');
    assert.match(entry, new RegExp(`^Icon=${APP_ID.replaceAll('.', '\\.')}$`, 'm'));

    const click = ({ x, y }) =>
      execFileSync('xdotool', ['mousemove', '--window', weston.window, String(x), String(y), 'click', '1'], { env });
    // The catalogue's first screen shows once the version check has passed; a click before then meets no tab bar.
    await until('the Movies tab to answer a click', () => {
      click(MOVIES_TAB);
      return requests('allMovieNames').length > 0;
    });
    const firstPoster = `/cdn/${standin.state.catalogue.movies[0].img_data[0]}/`;
    await until("the first card's poster", () => requests(firstPoster).length > 0);
    click(SERIES_TAB);
    await until('the Series tab', () => requests('allSeriesNames').length > 0);

    // Launched again, it hands itself to the running copy and ends, having made no window of its own.
    const second = spawn(binary, [], { env: session, stdio: ['ignore', 'ignore', 'pipe'] });
    let secondTrace = '';
    second.stderr.setEncoding('utf8').on('data', (text) => (secondTrace += text));
    const ended = await endWithin(new Promise((resolve) => second.on('exit', resolve)), 15_000);
    second.kill('SIGTERM');
    assert.equal(ended, 0, secondTrace.slice(-4000));
    assert.doesNotMatch(secondTrace, /get_toplevel/);
    assert.equal(app.exitCode, null, 'the program runs on');
    passed = true;
  } finally {
    app?.kill('SIGTERM');
    weston?.stop();
    screen.stop();
    await standin.close();
    rmSync(home, { recursive: true, force: true });
    if (!passed) process.stderr.write(`--- the program's stderr ---\n${output.stderr}\n`);
  }
});

// The Debian package as a user gets it: built by CPack from this build folder, unpacked with `dpkg -x` into a
// scratch root far from the build tree, checked for what the desktop needs, and its program started from there
// against the stand-in until the version gate passes.
// The package under test carries the end-to-end build of the program (the same main and libraries, settings
// pointing at TESSARINE_E2E_PORT) in place of the default one, which points at 8443: a port this test could find
// taken, while the end-to-end port is ctest's to give out. Everything else in it is the package as shipped.
// Run by ctest with CPACK, TESSARINE_BUILD_DIR and TESSARINE_E2E_PORT set.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { WEBP_PICTURE_PREFIX } from '../../standin/src/pictures.js';
import { startStandin } from '../../standin/src/server.js';
import { MOVIES_TAB, privateSession, startDesktopApp, until } from './desktop.mjs';

const APP_ID = 'org.tessarine.Tessarine';
const DEADLINE_MS = 90_000;
const build = process.env.TESSARINE_BUILD_DIR;
const port = Number(process.env.TESSARINE_E2E_PORT);

function filesUnder(folder) {
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(folder, join(entry.path, entry.name)));
}

function run(command, args) {
  return execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

// Starts the unpacked program in a home of its own and resolves with its output once `done(stdout)` holds.
function runUntil(binary, home, done) {
  const app = spawn(binary, [], {
    cwd: home,
    env: {
      ...process.env,
      QT_QPA_PLATFORM: 'offscreen',
      QML_IMPORT_TRACE: '1',
      QT_DEBUG_PLUGINS: '1',
      HOME: home,
      XDG_CACHE_HOME: join(home, 'cache'),
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_DATA_HOME: join(home, 'data'),
      ...privateSession(home),
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const output = { stdout: '', stderr: '' };
  app.stdout.setEncoding('utf8');
  app.stderr.setEncoding('utf8');
  app.stderr.on('data', (text) => (output.stderr += text));
  return new Promise((resolve, reject) => {
    const finish = (error) => {
      clearTimeout(deadline);
      app.removeAllListeners('exit');
      app.kill('SIGTERM');
      if (error) reject(Object.assign(error, { output }));
      else resolve(output);
    };
    app.stdout.on('data', (text) => {
      output.stdout += text;
      if (done(output.stdout)) finish();
    });
    app.on('error', finish);
    app.on('exit', (code, signal) => finish(new Error(`the packaged program exited (code ${code}, signal ${signal})`)));
    const deadline = setTimeout(() => finish(new Error('the version gate never passed')), DEADLINE_MS);
  });
}

describe('the Debian package', () => {
  let scratch;
  let deb;
  let root;
  let output;

  before(async () => {
    assert.ok(build && port, 'TESSARINE_BUILD_DIR and TESSARINE_E2E_PORT name the build and its stand-in port');
    scratch = mkdtempSync(join(tmpdir(), 'tessarine-package-'));
    run(process.env.CPACK ?? 'cpack', [
      '-G', 'DEB',
      '--config', join(build, 'CPackConfig.cmake'),
      '-B', join(scratch, 'out'),
      '-D', 'CPACK_DEB_COMPONENT_INSTALL=ON',
      '-D', 'CPACK_COMPONENTS_GROUPING=ALL_COMPONENTS_IN_ONE',
      '-D', 'CPACK_COMPONENTS_ALL=data;e2e_program',
    ]);
    const debs = readdirSync(join(scratch, 'out')).filter((name) => name.endsWith('.deb'));
    assert.equal(debs.length, 1, `one package made: ${debs}`);
    deb = join(scratch, 'out', debs[0]);
    root = join(scratch, 'root');
    run('dpkg', ['-x', deb, root]);
  });
  after(() => scratch && rmSync(scratch, { recursive: true, force: true }));

  test('holds the program, its desktop entry, metainfo and icons under /usr', () => {
    const files = filesUnder(root);
    const expected = [
      'usr/bin/tessarine',
      `usr/share/applications/${APP_ID}.desktop`,
      `usr/share/metainfo/${APP_ID}.metainfo.xml`,
      `usr/share/dbus-1/services/${APP_ID}.service`,
      `usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg`,
      ...[16, 24, 32, 48, 64, 128, 256, 512].map((size) => `usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png`),
    ];
    for (const file of expected) assert.ok(files.includes(file), `${file} in ${files.join('\n')}`);
    assert.ok(files.every((file) => file.startsWith('usr/')), files.join('\n'));
  });

  test("holds every asset of the build tree, the fonts' and icons' licences among them", () => {
    const built = filesUnder(join(build, 'app', 'assets'));
    const packaged = filesUnder(join(root, 'usr', 'share', 'tessarine', 'assets'));
    assert.deepEqual(packaged.sort(), built.sort());
    assert.ok(built.includes('icons/LICENSE') && built.filter((f) => /^fonts\/[^/]+\/LICENSE$/.test(f)).length === 4);
  });

  // A launcher activates the entry over D-Bus, and the bus starts the installed program for it under the same name.
  test('its desktop entry is D-Bus activatable, by the service the session bus starts the program with', () => {
    const entry = readFileSync(join(root, `usr/share/applications/${APP_ID}.desktop`), 'utf8');
    assert.match(entry, /^DBusActivatable=true$/m);
    const service = readFileSync(join(root, `usr/share/dbus-1/services/${APP_ID}.service`), 'utf8');
    assert.equal(service, `[D-BUS Service]\nName=${APP_ID}\nExec=/usr/bin/tessarine\n`);
  });

  test('its desktop entry and metainfo pass the freedesktop and AppStream validators', () => {
    run('desktop-file-validate', [join(root, `usr/share/applications/${APP_ID}.desktop`)]);
    run('appstreamcli', ['validate', '--no-net', '--strict', join(root, `usr/share/metainfo/${APP_ID}.metainfo.xml`)]);
  });

  test('the unpacked program passes the version gate, with every QML module and plugin it loads named in Depends', async () => {
    const standin = await startStandin({ port });
    const home = join(scratch, 'home');
    mkdirSync(home);
    try {
      output = await runUntil(join(root, 'usr/bin/tessarine'), home, (stdout) =>
        stdout.split('\n').includes('fetched'),
      );
    } catch (error) {
      process.stderr.write(`--- stdout ---\n${error.output?.stdout}\n--- stderr ---\n${error.output?.stderr}\n`);
      throw error;
    } finally {
      standin.close();
    }
    const lines = output.stdout.split('\n');
    assert.ok(lines.includes('Version: v3.0.0'), output.stdout);
    // Pictures and fonts found in the unpacked root: nothing the program asked for was missing.
    assert.doesNotMatch(output.stderr, /Cannot open|cannot load font|No such file/, output.stderr);

    // What Qt loaded from the system at run time: QML modules (their qmldir files) and plugins (platform, image
    // formats, icon engines, TLS, QML plugins). Each file's Debian package must be one the package depends on.
    const loaded = new Set([
      ...[...output.stderr.matchAll(/\/usr\/lib\/[^"\s]*\/qt6\/qml\/[^"\s]*\/qmldir/g)].map((m) => m[0]),
      ...[...output.stderr.matchAll(/"(\/usr\/lib\/[^"]*\/qt6\/[^"]*\.so)" loaded library/g)].map((m) => m[1]),
    ]);
    assert.ok(
      [...loaded].some((file) => file.endsWith('/qmldir')) && [...loaded].some((file) => file.includes('imageformats')),
      `the traces name the modules and plugins loaded:\n${output.stderr}`,
    );
    const depends = run('dpkg-deb', ['-f', deb, 'Depends'])
      .split(',')
      .map((item) => item.trim());
    for (const file of loaded) {
      const owner = run('dpkg', ['-S', file]).split(':')[0];
      assert.ok(
        depends.some((item) => item.split('|').some((choice) => choice.trim().split(' ')[0] === owner)),
        `${file} comes from ${owner}, which Depends does not name: ${depends.join(', ')}`,
      );
    }
    assert.ok(depends.some((item) => item.startsWith('libqt6quick6')), `shared libraries found: ${depends}`);
  });

  // The picture readers beyond Qt's own come with the package's dependencies: the first card's poster, a WebP
  // of one purple (320 x 180, centred under the 56 px app bar and a 20 px gap), shows on the Movies tab.
  test('the unpacked program shows a WebP poster from the image CDN', async () => {
    const standin = await startStandin({ port });
    standin.state.catalogue.movies[0].img_data = [`${WEBP_PICTURE_PREFIX}poster`];
    const desktop = await startDesktopApp(join(root, 'usr/bin/tessarine'), 'tessarine-package-webp-');
    let shown = false;
    try {
      await until('the catalogue', () => desktop.output.lines().includes('fetched'));
      desktop.click(MOVIES_TAB);
      await until('the WebP poster', () => desktop.pixel({ x: 240, y: 56 + 20 + 90 }) === '#7B1FA2');
      shown = true;
    } finally {
      desktop.stop({ showOutput: !shown });
      await standin.close();
    }
  });
});

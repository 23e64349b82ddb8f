// The real tessarine binary as a screen reader meets it, on the default renderer and on the software renderer: a
// D-Bus session of the test's own with the accessibility bus up, and a reader that walks the program's tree, calls
// its controls' actions and hears its focus events (tests/e2e/accessibility.mjs). Every kind of button is pressed
// through its action alone, and what follows is checked where it shows: the request the stand-in receives, the
// address handed to the browser stub, the new screen. The keyboard moves the focus only where a reader's user
// would Tab.
// Run by ctest with TESSARINE_BINARY set.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { startStandin } from '../../standin/src/server.js';
import { startAccessibilityBus, startReader } from './accessibility.mjs';
import { startDesktopApp, until } from './desktop.mjs';

const PORT = Number(process.env.TESSARINE_E2E_PORT);
const ORIGIN = `https://localhost:${PORT}`;
// The size a phone-like window has, remembered as the program remembers its own.
const WINDOW_CONF = { 'config/tessarine/window.conf': '[window]\ngeometry=@Rect(0 0 480 800)\n' };

// `until` with a condition that answers later.
function eventually(what, condition) {
  return new Promise((resolve, reject) => {
    let pending = false;
    let last;
    until(what, () => {
      if (!pending) {
        pending = true;
        Promise.resolve(condition())
          .then((value) => (last = value))
          .catch(reject)
          .finally(() => (pending = false));
      }
      return last;
    }).then(resolve, reject);
  });
}

// One run of the program with its reader, for one backend.
async function startRun(backend, standin, prefix) {
  const bus = await startAccessibilityBus();
  const desktop = await startDesktopApp(process.env.TESSARINE_BINARY, prefix, {
    backend: backend === 'software' ? 'software' : undefined,
    env: { ...bus.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON: '1' },
    files: WINDOW_CONF,
  });
  const reader = await startReader(desktop.pid, bus.env);
  const heard = [];
  const run = {
    desktop,
    async nodes() {
      const answer = await reader.request({ op: 'tree' });
      return answer.nodes ?? [];
    },
    // The nodes a reader reaches on screen now.
    async showing() {
      return (await run.nodes()).filter((node) => node.states.includes('showing'));
    },
    // Waits for a showing node of `role` named `name` that satisfies `also`.
    async node(role, name, also = () => true) {
      let found;
      await eventually(`a showing ${role} named "${name}"`, async () => {
        found = (await run.showing()).find((n) => n.role === role && n.name === name && also(n));
        return found;
      });
      return found;
    },
    async act(role, name, action = 'Press') {
      await run.node(role, name);
      const answer = await reader.request({ op: 'act', role, name, action });
      assert.deepEqual(answer, { done: true }, `${action} on the ${role} "${name}"`);
    },
    // Every focus event heard so far, as "role: name".
    async focusEvents() {
      const { events } = await reader.request({ op: 'events' });
      heard.push(...events.filter((e) => e.type === 'focus:').map((e) => `${e.role}: ${e.name}`));
      return heard;
    },
    async hears(role, name) {
      await eventually(`the focus heard on the ${role} "${name}"`, async () =>
        (await run.focusEvents()).includes(`${role}: ${name}`),
      );
    },
    async forget() {
      await run.focusEvents();
      heard.length = 0;
    },
    key(name) {
      desktop.focus();
      desktop.key(name);
    },
    stop(showOutput) {
      reader.stop();
      desktop.stop({ showOutput });
      bus.stop();
    },
  };
  return run;
}

const ofRequests = (standin, path) => standin.state.requests.filter((r) => r.path.split('?')[0] === path);
const graphqlFields = (standin) => ofRequests(standin, '/catalogue/graphql').map((r) => JSON.parse(r.body).query);

for (const backend of ['default', 'software']) {
  describe(`a screen reader on the accessibility bus, ${backend} renderer`, () => {
    let standin;
    let run;
    let passed = false;

    before(async () => {
      standin = await startStandin({ port: PORT });
    });

    // Each test starts from a stand-in of its own making, and leaves the program it started to the next one to stop.
    beforeEach(() => {
      run?.stop(!passed);
      run = undefined;
      passed = false;
      standin.state.reset();
    });

    after(async () => {
      run?.stop(!passed);
      await standin?.close();
    });

    test('the window is titled and its spinner busy while the version check is held, and Update Now opens the update page', async () => {
      standin.state.addFailure({ field: 'version', mode: 'stall', count: 1 });
      run = await startRun(backend, standin, 'tessarine-a11y-held-');
      await until('the version asked for', () => ofRequests(standin, '/catalogue/graphql').length > 0);
      await run.node('frame', 'Tessarine');
      await run.node('progress bar', 'Loading', (node) => node.states.includes('busy'));
      run.stop(false);

      standin.state.setAnswers({ version: 'v2.9.0' });
      run = await startRun(backend, standin, 'tessarine-a11y-outdated-');
      await run.node('page tab', 'App Outdated');
      await run.act('push button', 'Update Now');
      await until('the update page in the browser', () =>
        run.desktop.openedUrls().includes(`${ORIGIN}/web/tessarine/docs?version=v2.9.0`),
      );
      passed = true;
    });

    test('every kind of control acts through its action, and the focus is heard where it goes', async () => {
      const movie = standin.state.catalogue.movies[0];
      const series = standin.state.catalogue.series[0];
      assert.ok(series.moviename_ref.children.length > 3, 'the first series has more than one batch of episodes');
      run = await startRun(backend, standin, 'tessarine-a11y-');
      const tab = (name) => run.node('page tab', name);

      // The tabs: each opens through its action; the current one is selected, never checked.
      assert.ok((await tab('System')).states.includes('selected'));
      for (const name of ['System', 'Movies', 'Series', 'Pro']) {
        const node = await tab(name);
        assert.ok(node.actions.includes('Press'), `the ${name} tab offers Press`);
        assert.ok(!node.states.includes('checked'), `the ${name} tab is not announced as checked`);
      }
      assert.ok((await run.node('page tab', 'Tessarine')).name, 'the page beneath the screen is named');
      await run.act('page tab', 'Movies');
      await tab('Movies').then((node) => assert.ok(node.states.includes('selected')));
      assert.ok(!(await tab('System')).states.includes('selected'));

      // The details overlay: opened by the card's action, named by the movie's title, its buttons pressed.
      await run.act('push button', movie.movie_name);
      await run.node('dialog', movie.movie_name);
      // Beneath the modal overlay nothing of the screen is left on the bus, until the overlay closes.
      const ofTheScreen = (node) =>
        node.role === 'page tab' || (node.role === 'push button' && node.name === movie.movie_name);
      await eventually('the screen beneath the overlay hidden', async () => !(await run.nodes()).some(ofTheScreen));
      await run.act('push button', 'Telegram');
      await until('the bot link in the browser', () =>
        run.desktop.openedUrls().some((url) => url.startsWith(`${ORIGIN}/bot/tessarine_bot?start=`)),
      );
      await run.act('push button', 'Get Movie');
      const download = await until('the download page in the browser', () =>
        run.desktop.openedUrls().find((url) => url.startsWith(`${ORIGIN}/web/cdn/subdir1/`)),
      );
      assert.equal(new URL(download).searchParams.get('moviename'), movie.movie_name);

      // The carousel and the full-screen view say where the focus went.
      await run.forget();
      run.key('Tab');
      await run.hears('image', `Picture 1 of ${movie.img_data.length}`);
      run.key('Return');
      await run.node('dialog', `Poster of ${movie.movie_name}`);
      await run.hears('image', `Poster of ${movie.movie_name}`);
      // The picture's focus was heard before the full-screen view opened: only its coming back counts.
      await run.forget();
      run.key('Escape');
      await run.hears('image', `Picture 1 of ${movie.img_data.length}`);

      // Report, reached by Tab and pressed through its action, keeps the focus as it becomes "Reported".
      for (const name of ['Get Movie', 'Telegram', 'Report']) {
        run.key('Tab');
        await run.hears('push button', name);
      }
      await run.forget();
      await run.act('push button', 'Report');
      await until('the report mutation', () => graphqlFields(standin).some((q) => q.includes('report')));
      await run.node('push button', 'Reported', (node) => node.states.includes('focused'));
      assert.deepEqual(await run.focusEvents(), [], 'the focus stayed where it was');
      run.key('Escape');
      await eventually('the overlay closed', async () =>
        (await run.showing()).every((node) => node.role !== 'dialog'),
      );
      await run.node('push button', movie.movie_name);

      // The Series tab: a title opens its episodes; Load More hands the focus to the first new episode.
      await run.act('page tab', 'Series');
      const title = await run.node('push button', series.series_name);
      assert.deepEqual(
        ['expandable', 'collapsed', 'expanded'].map((state) => title.states.includes(state)),
        [true, true, false],
        'a closed series title is told as collapsed',
      );
      await run.act('push button', series.series_name);
      await run.node('push button', series.series_name, (node) => node.states.includes('expanded'));
      await run.act('push button', 'Load More', 'SetFocus');
      await run.hears('push button', 'Load More');
      await run.act('push button', 'Load More');
      await until('the fourth episode asked for', () =>
        ofRequests(standin, '/catalogue/graphql').some((r) =>
          r.body.includes(JSON.stringify(series.moviename_ref.children[3])),
        ),
      );
      await run.hears('push button', series.moviename_ref.children[3]);

      // The Pro tab: each of the four buttons starts a sign-in at the token service.
      await run.act('page tab', 'Pro');
      for (const [i, label] of ['Login with Google', 'Login with Telegram', 'Login with Github', 'Login with AWS'].entries()) {
        await run.act('push button', label);
        await until(`the sign-in of ${label}`, () => ofRequests(standin, '/token/createuuid').length > i);
      }

      // Search: the field has the focus at once, and a suggestion is chosen through its action.
      await run.forget();
      await run.act('push button', 'Search');
      await run.hears('text', 'Search');
      run.key('m');
      await run.node('list item', 'movie 3');
      await run.act('list item', 'movie 3');
      await eventually('the suggestions closed', async () =>
        (await run.showing()).every((node) => node.name !== 'movie 3'),
      );
      passed = true;
    });
  });
}

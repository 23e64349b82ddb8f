// The real tessarine binary from a cold start, driven by the keyboard alone in a real X window, on the default
// renderer and on the software renderer: Tab walks the search button, the four tabs, the first card and the
// overlay's buttons, each showing its focus where it is, and Return does what a click does. Nothing is clicked
// and nothing is focused by the test but the window itself, as a window manager does.
// Run by ctest with TESSARINE_BINARY set.
import assert from 'node:assert/strict';
import { desktopTest, until } from './desktop.mjs';

const PORT = Number(process.env.TESSARINE_E2E_PORT);
const ORIGIN = `https://localhost:${PORT}`;

// Where the stops are in the 480 x 860 window (app/shell: a 56 px app bar whose only action sits at its right
// end, four equal tabs along the bottom; app/card: the first card under the app bar, its overlay's action row
// below a 180 px gap, the carousel and the texts).
const SEARCH_BUTTON = { x: 416, y: 0, width: 64, height: 56 };
const tabArea = (index) => ({ x: 120 * index, y: 780, width: 120, height: 80 });
const FIRST_CARD = { x: 0, y: 56, width: 480, height: 120 };
const ACTION_ROW = { x: 0, y: 180 + 270 + 20, width: 480, height: 200 };

// How many of the pixels of an area differ between two looks at it.
const changedPixels = (before, now) => now.filter((colour, i) => colour !== before[i]).length;

// Waits until an area looks the same twice in a row, a beat apart: a fade has ended.
async function settled(desktop, area, what) {
  let last = [];
  await until(what, () => {
    const now = desktop.pixels(area);
    const same = changedPixels(last, now) === 0 && now.length === last.length;
    last = now;
    return same;
  });
}

async function walkOnto(desktop, area, what) {
  const before = desktop.pixels(area);
  desktop.key('Tab');
  // The focus shows as an outline or Material's shade: dozens of pixels of the stop's own area change.
  await until(`the focus shown on ${what}`, () => changedPixels(before, desktop.pixels(area)) > 40);
}

for (const backend of ['default', 'software']) {
  desktopTest(
    `the keyboard from a cold start, ${backend} renderer`,
    'Tab reaches every stop in order and Return acts on it',
    async ({ standin, start }) => {
      // A second picture, which only the overlay's carousel asks for.
      const first = standin.state.catalogue.movies[0];
      first.img_data = [first.img_data[0], 'keyboard-second'];
      const desktop = await start('tessarine-keys-', {
        backend: backend === 'software' ? 'software' : undefined,
      });
      const lines = () => desktop.output.lines();
      const requests = (path) => standin.state.requests.filter((r) => r.path.split('?')[0] === path);
      await until('the catalogue', () => lines().includes('fetched'));
      await until('the System tab with its data', () =>
        requests('/catalogue/graphql').some((r) => JSON.parse(r.body).query.includes('totalsize')),
      );
      desktop.focus();

      await walkOnto(desktop, SEARCH_BUTTON, 'the search button');
      await walkOnto(desktop, tabArea(0), 'the System tab');
      await walkOnto(desktop, tabArea(1), 'the Movies tab');
      const before = requests('/catalogue/graphql').length;
      desktop.key('Return');
      await until('the Movies tab asking for its names', () =>
        requests('/catalogue/graphql')
          .slice(before)
          .some((r) => JSON.parse(r.body).query.includes('allMovieNames')),
      );
      await until('the first card', () => requests(`/cdn/${first.img_data[0]}/`).length > 0);
      await walkOnto(desktop, tabArea(2), 'the Series tab');
      await walkOnto(desktop, tabArea(3), 'the Pro tab');
      await walkOnto(desktop, FIRST_CARD, 'the first card');

      desktop.key('Return');
      await until(
        "the overlay's carousel asking for the second picture",
        () => requests('/cdn/keyboard-second/').length > 0,
      );
      await settled(desktop, ACTION_ROW, 'the overlay faded in');
      desktop.key('Tab'); // the carousel, which turns by itself
      await walkOnto(desktop, ACTION_ROW, 'Get Movie');
      desktop.key('Return');
      const [address] = await until('the download page in the browser', () => {
        const opened = desktop.openedUrls().filter((url) => url.startsWith(`${ORIGIN}/web/cdn/subdir1/`));
        return opened.length > 0 && opened;
      });
      assert.equal(new URL(address).searchParams.get('moviename'), first.movie_name);
    },
  );
}

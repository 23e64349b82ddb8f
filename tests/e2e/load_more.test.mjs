// "Load More" clicked on the real tessarine binary in a real X window, on the default renderer and on the software
// renderer: the episodes revealed after the pause appear below, and what the window showed above the button stays
// where it was.
// Run by ctest with TESSARINE_BINARY set.
import assert from 'node:assert/strict';
import { desktopTest, until } from './desktop.mjs';

// In the 480 x 860 window: the Series tab is the third of four along the bottom, the first series' title the first
// line under the 56 px app bar, and the tab bar begins 72 px above the window's bottom.
const SERIES_TAB = { x: 300, y: 832 };
const FIRST_TITLE = { x: 240, y: 56 + 10 };
const LIST = { top: 56, bottom: 860 - 72 };
// Material's dark raised button, in a column just inside "Load More"'s left edge, left of its label.
const BUTTON_COLOUR = '#323232';
const BUTTON_COLUMN = 200;

// The top and bottom of the first run of at least `least` pixels of `colour` in `column`, within the list.
function runOf(column, colour, least) {
  let start = -1;
  for (let y = 0; y < column.length; ++y) {
    if (column[y] === colour) {
      if (start < 0) start = y;
      if (y - start + 1 >= least && column[y + 1] !== colour) return { top: LIST.top + start, bottom: LIST.top + y };
    } else {
      start = -1;
    }
  }
  return null;
}

for (const backend of ['default', 'software']) {
  desktopTest(
    `Load More in a person's hands, ${backend} renderer`,
    'the view stays where it was while the card grows below it',
    async ({ standin, start }) => {
      const desktop = await start('tessarine-loadmore-', {
        backend: backend === 'software' ? 'software' : undefined,
      });
      // The first series' episodes, each with one picture that comes at once (some of the sample's come slowly, to show
      // progress, and would grow the cards above the button while the test looks).
      // Nine of them, so that "Load More" is there again after the reveal, as it is for most series.
      const [series] = standin.state.catalogue.series;
      const { children } = series.moviename_ref;
      const model = standin.state.catalogue.episodes.find((e) => e.movie_name === children[0]);
      for (let number = children.length + 1; number <= 9; ++number) {
        const name = `${series.series_name} S01E${String(number).padStart(2, '0')}`;
        children.push(name);
        standin.state.catalogue.episodes.push({ ...model, movie_name: name, telegram: name });
      }
      const episodes = children.map((name) => standin.state.catalogue.episodes.find((e) => e.movie_name === name));
      episodes.forEach((episode, i) => (episode.img_data = [`load-more-${i + 1}`]));
      const postersAsked = (count) =>
        episodes.slice(0, count).every((e) => standin.state.requests.some((r) => r.path === `/cdn/${e.img_data[0]}/`));
      await until('the catalogue', () => desktop.output.lines().includes('fetched'));
      desktop.click(SERIES_TAB);
      await until('the series titles', () =>
        standin.state.requests.some((r) => r.path === '/catalogue/graphql' && r.body.includes('seriesName')),
      );
      await until(
        'the first title drawn',
        () => desktop.pixels({ x: 100, y: FIRST_TITLE.y - 8, width: 280, height: 16 }).includes('#FFFFFF'),
        undefined,
        500,
      );
      desktop.click(FIRST_TITLE);
      await until('three episodes and their pictures', () => postersAsked(3));

      const column = () => desktop.pixels({ x: BUTTON_COLUMN, y: LIST.top, width: 1, height: LIST.bottom - LIST.top });
      // A wheel turn flicks the list on for a moment: the button is looked for once the column rests.
      const restingColumn = async () => {
        let last = [];
        return until(
          'the list at rest',
          () => {
            const now = column();
            const same = now.join() === last.join();
            last = now;
            return same && now;
          },
          undefined,
          250,
        );
      };
      let button = null;
      for (let turn = 0; turn < 40 && !(button = runOf(await restingColumn(), BUTTON_COLOUR, 20)); ++turn)
        desktop.wheel({ x: 240, y: 400 }, 2);
      assert.ok(button, 'Load More came into view');
      // Everything the window shows above the button, once it has come to rest: the same for a second on end, so that
      // no picture is still on its way (a spinner turns) and no list is still flicking.
      const above = { x: 0, y: LIST.top, width: 480, height: button.top - 10 - LIST.top };
      const atRest = async (what) => {
        let last = [];
        let since = Date.now();
        return until(
          what,
          () => {
            const now = desktop.pixels(above);
            if (now.join() !== last.join()) since = Date.now();
            last = now;
            return Date.now() - since >= 1000 && now;
          },
          undefined,
          250,
        );
      };
      const before = await atRest('the view at rest');

      desktop.click({ x: BUTTON_COLUMN, y: Math.round((button.top + button.bottom) / 2) });
      await until('three more episodes and their pictures after the pause', () => postersAsked(6));
      const after = await atRest('the view at rest again');
      // A view that moves changes tens of thousands of these pixels; a few may be drawn again a shade apart (the edge
      // of a label, a hover's fade).
      const moved = after.filter((colour, i) => colour !== before[i]).length;
      assert.ok(moved < 100, `${moved} pixels above the button changed: the view moved`);
    },
  );
}

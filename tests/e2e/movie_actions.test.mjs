// The real tessarine binary runs a movie's three actions against the stand-in on TESSARINE_E2E_PORT: presses of
// "Get Movie", "Telegram" and "Report" in the first card's details overlay, as real X events under a private
// Xvfb display, hand the download page and the bot link to the browser (an `xdg-open` stub first in PATH), and
// the pages those addresses lead to receive the movie's values whole; Report reaches the catalogue as a
// `report` mutation. The waits are the program's own timers, so the test polls for their results.
// Run by ctest with TESSARINE_BINARY set.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { pictureSize } from '../../standin/src/pictures.js';
import { startStandin } from '../../standin/src/server.js';
import { MOVIES_TAB, browse, startDesktopApp, until } from './desktop.mjs';

const PORT = Number(process.env.TESSARINE_E2E_PORT);
const ORIGIN = `https://localhost:${PORT}`;

// The first movie of the list, with values that a careless encoder would cut or bend: spaces, "&", "#", "+",
// "%", "=", "?", "/", quotes and letters outside ASCII; the Telegram text's payload holds "+", "/" and "==".
const FIRST_MOVIE = {
  movie_name: 'Salt & Cinder #2: 100% "Über" a+b=c?/é',
  streamtape_code: 'st+1 %2B&x=y',
  doodstream_code: 'dd#1/ü=',
  telegram: 'Café Lumivère & Ζέφυρος #1',
};

// Geometry of the 480 x 860 window, from the layout of app/shell, app/card and app/common (the Movies tab's place
// comes with the desktop's helpers). The first card sits under the 56 px app bar: a 20 px gap,
// then its picture, centred, first as a 48 px loading indicator and then the picture itself, whose top
// middle is therefore a spot that opens the overlay whether the picture has come yet or not.
const WINDOW_WIDTH = 480;
const FIRST_CARD_PICTURE = { x: WINDOW_WIDTH / 2, y: 56 + 20 + 24 };
// The overlay covers the window: a 180 px gap, the carousel (9/16 of the width), a 20 px gap, the title's
// Merriweather 18 line (24 px), a 10 px gap, the size line's Merriweather 16 line (20 px), a 60 px gap, then the
// row of three buttons, as tall as the tallest: 12 px padding around Telegram's Pacifico 14 line (25 px).
const ACTION_ROW_MIDDLE = 180 + (WINDOW_WIDTH * 9) / 16 + 20 + 24 + 10 + 20 + 60 + (12 + 25 + 12) / 2;
// The buttons are their labels' advances at size 14 ("Get Movie" and "Report" in Merriweather, "Telegram" in
// Pacifico) with 20 px padding each side, spread with the same free space before, between and after them.
const [GET_MOVIE_BUTTON, TELEGRAM_BUTTON, REPORT_BUTTON] = (() => {
  const widths = [68, 54, 48].map((label) => label + 2 * 20);
  const gap = (WINDOW_WIDTH - widths.reduce((sum, width) => sum + width)) / 4;
  let left = gap;
  return widths.map((width) => {
    const button = { left, x: Math.round(left + width / 2), y: Math.round(ACTION_ROW_MIDDLE) };
    left += width + gap;
    return button;
  });
})();
// A spot inside a button, in its padding, where its own colour shows rather than its label's.
const paddingOf = (button) => ({ x: Math.round(button.left + 8), y: button.y });
const TEAL = '#009688';
const MATERIAL_GREY_500 = '#9E9E9E';

const GET_MOVIE_DELAY_MS = 8_000;
const TELEGRAM_DELAY_MS = 1_000;

// The value cells of the stand-in's pages, as text.
function shownValues(html) {
  const entities = { '&amp;': '&', '&lt;': '<', '&gt;': '>', '&quot;': '"', '&#39;': "'" };
  return [...html.matchAll(/<tr><th>([^<]+)<\/th><td><span class="value">([^<]*)<\/span><\/td><\/tr>/g)].map(
    ([, key, value]) => [key, value.replace(/&(amp|lt|gt|quot|#39);/g, (entity) => entities[entity])],
  );
}

describe('the movie actions of the real binary', () => {
  const binary = process.env.TESSARINE_BINARY;
  let standin;
  let desktop;
  let passed = 0; // the app's output is shown when a test did not get through

  const lines = () => desktop.output.lines();
  const requestsTo = (path) => standin.state.requests.filter((r) => r.path.split('?')[0] === path);
  const openedUnder = (prefix) => desktop.openedUrls().filter((url) => url.startsWith(prefix));

  before(async () => {
    assert.ok(binary, 'TESSARINE_BINARY names the binary under test');
    standin = await startStandin({ port: PORT });
    const first = standin.state.catalogue.movies[0];
    Object.assign(first, FIRST_MOVIE);
    // The card's picture must fit the window's width for its top middle to be where the geometry says.
    const [pictureWidth] = pictureSize(first.img_data[0]);
    assert.ok(pictureWidth <= WINDOW_WIDTH && pictureWidth >= 48, `picture ${first.img_data[0]}`);

    desktop = await startDesktopApp(binary, 'tessarine-actions-');
    await until('the catalogue', () => lines().includes('fetched'));
    desktop.click(MOVIES_TAB);
    // The card asks for its picture once it is built, and only then can it be tapped.
    await until('the first card', () => requestsTo(`/cdn/${first.img_data[0]}/`).length > 0);
    desktop.click(FIRST_CARD_PICTURE);
    // The overlay fades in, and takes presses once it is up: Get Movie's own teal shows where the layout says.
    await until('the overlay with its Get Movie button', () => desktop.pixel(paddingOf(GET_MOVIE_BUTTON)) === TEAL);
  });

  after(async () => {
    desktop?.stop({ showOutput: passed < 3 });
    await standin?.close();
  });

  test('Get Movie opens the download page 8 s after the press, with the three values whole', async () => {
    const pressed = Date.now();
    desktop.click(GET_MOVIE_BUTTON);
    const [address] = await until('the download page in the browser', () => {
      const opened = openedUnder(`${ORIGIN}/web/`);
      return opened.length > 0 && opened;
    });
    assert.ok(Date.now() - pressed >= GET_MOVIE_DELAY_MS, 'the page opened before the 8 s wait was over');

    const url = new URL(address);
    assert.equal(`${url.origin}${url.pathname}`, `${ORIGIN}/web/cdn/subdir1/`);
    const expected = [
      ['moviename', FIRST_MOVIE.movie_name],
      ['streamtape_code', FIRST_MOVIE.streamtape_code],
      ['doodstream_code', FIRST_MOVIE.doodstream_code],
    ];
    assert.deepEqual([...url.searchParams], expected, address);

    const page = await browse(address);
    assert.equal(page.status, 200);
    assert.deepEqual(shownValues(page.text), expected);
    assert.ok(page.text.includes('This is <span class="value">'), 'the page recognises the movie by its name');
    passed += 1;
  });

  test('Telegram writes the bot link and opens it 1 s after the press; the bot reads the text whole', async () => {
    const pressed = Date.now();
    desktop.click(TELEGRAM_BUTTON);
    const payload = Buffer.from(`text=${FIRST_MOVIE.telegram}`, 'utf8').toString('base64');
    const link = `${ORIGIN}/bot/tessarine_bot?start=${payload}`;
    const [opened] = await until('the bot link in the browser', () => {
      const links = openedUnder(`${ORIGIN}/bot/`);
      return links.length > 0 && links;
    });
    assert.ok(Date.now() - pressed >= TELEGRAM_DELAY_MS, 'the link opened before the 1 s wait was over');
    assert.equal(opened, link);
    assert.ok(lines().includes(link), 'the console shows the link');

    const page = await browse(opened);
    assert.equal(page.status, 200);
    assert.deepEqual(shownValues(page.text), [
      ['start', payload],
      ['decoded', `text=${FIRST_MOVIE.telegram}`],
      ['text', FIRST_MOVIE.telegram],
    ]);
    passed += 1;
  });

  test('Report sends one report mutation, and the button it leaves behind sends nothing', async () => {
    desktop.click(REPORT_BUTTON);
    await until('the report status line', () => lines().some((l) => l.startsWith('Reported Status: ')));
    assert.deepEqual(standin.state.reports, [FIRST_MOVIE.movie_name]);
    const [mutation] = requestsTo('/catalogue/graphql')
      .map((r) => JSON.parse(r.body))
      .filter((body) => body.query.startsWith('mutation'));
    assert.match(mutation.query, /^mutation ReportMovie\(\$movieName: String!\) \{/);
    assert.ok(mutation.query.includes('report(movie_name: $movieName)'), mutation.query);
    assert.deepEqual(mutation.variables, { movieName: FIRST_MOVIE.movie_name });
    // The overlay that is open turns its button into the grey "Reported" at once (seen with the pointer
    // elsewhere, as a hovered button wears a shade).
    desktop.moveMouse(FIRST_CARD_PICTURE);
    await until('the grey Reported button', () => desktop.pixel(paddingOf(REPORT_BUTTON)) === MATERIAL_GREY_500);

    // A second press on the now grey "Reported", then a Telegram press: X events arrive in order, so once
    // the second bot link is out, the press before it has been handled.
    desktop.click(REPORT_BUTTON);
    desktop.click(TELEGRAM_BUTTON);
    await until('the second bot link', () => openedUnder(`${ORIGIN}/bot/`).length === 2);
    assert.deepEqual(standin.state.reports, [FIRST_MOVIE.movie_name]);
    assert.deepEqual(
      lines().filter((l) => l.startsWith('Reported Status: ') || l.startsWith('Failed to report: ')),
      ['Reported Status: 1'],
    );
    passed += 1;
  });
});

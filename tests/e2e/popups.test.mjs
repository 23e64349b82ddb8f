// The popups of a card in a person's hands, on the real tessarine binary in a real X window, on the default renderer
// and on the software renderer: a click on the open overlay reaches nothing beneath it, one long press opens one
// full-screen picture, the barrier and the overlay's page are dark, and one Escape closes the topmost popup. What
// opens and closes is read off the program's popup log lines, what the window shows off its pixels.
// Run by ctest with TESSARINE_BINARY set.
import assert from 'node:assert/strict';
import { MOVIES_TAB, desktopTest, until } from './desktop.mjs';
import { popupLog } from './popuplog.mjs';

// In the 480 x 860 window: the first card's picture fills the width under the 56 px app bar and its 20 px gap;
// the overlay's carousel lies 180 px down, over that picture; its page reaches the window's bottom left corner.
const FIRST_CARD_PICTURE = { x: 240, y: 56 + 20 + 24 };
const CAROUSEL_MIDDLE = { x: 240, y: 180 + 135 };
const PAGE_CORNER = { x: 4, y: 856 };
// Beside a full-screen poster (the stand-in's are 400 px wide, centred) only the barrier lies over the overlay.
const BESIDE_THE_PICTURE = { x: 10, y: 430 };

// Every channel of "#RRGGBB" at most `limit`.
const darkerThan = (colour, limit) => [1, 3, 5].every((at) => parseInt(colour.slice(at, at + 2), 16) <= limit);

for (const backend of ['default', 'software']) {
  desktopTest(
    `the popups of a card, ${backend} renderer`,
    'modal, dark, one per press, and one Escape closes the topmost',
    async ({ standin, start }) => {
      const desktop = await start('tessarine-popups-', {
        backend: backend === 'software' ? 'software' : undefined,
        env: { QT_LOGGING_RULES: 'tessarine.app.popups.debug=true' },
      });
      const popups = popupLog(desktop.output);
      await until('the catalogue', () => desktop.output.lines().includes('fetched'));
      desktop.focus();
      desktop.click(MOVIES_TAB);
      const first = standin.state.catalogue.movies[0];
      await until('the first card', () => standin.state.requests.some((r) => r.path === `/cdn/${first.img_data[0]}/`));

      await until('the first picture drawn', () => !darkerThan(desktop.pixel(FIRST_CARD_PICTURE), 0x10));
      const cardLooks = desktop.pixel(FIRST_CARD_PICTURE);
      desktop.click(FIRST_CARD_PICTURE);
      await until('the overlay', () => popups.open().overlay === 1);
      // Clicks and a drag on the carousel, where the card's picture lies beneath, open nothing more.
      desktop.click(CAROUSEL_MIDDLE);
      desktop.drag(CAROUSEL_MIDDLE, { x: 100, y: CAROUSEL_MIDDLE.y });
      desktop.click({ x: 240, y: 800 });
      await until('the overlay faded in', () => darkerThan(desktop.pixel(PAGE_CORNER), 0x20));
      assert.deepEqual(popups.open(), { overlay: 1, fullScreen: 0 });
      assert.equal(popups.askedAgain(), 0, 'no press reached the card beneath');

      await desktop.longPress(CAROUSEL_MIDDLE);
      await until('the full-screen picture', () => popups.open().fullScreen === 1);
      await until('a dark barrier beside the picture', () => darkerThan(desktop.pixel(BESIDE_THE_PICTURE), 0x30));
      assert.deepEqual(popups.open(), { overlay: 1, fullScreen: 1 });

      desktop.key('Escape');
      await until('the full-screen picture closed', () => popups.open().fullScreen === 0);
      assert.equal(popups.open().overlay, 1, 'the overlay stays under it');
      desktop.key('Escape');
      await until('the overlay closed', () => popups.open().overlay === 0);
      await until('the card shown as before', () => desktop.pixel(FIRST_CARD_PICTURE) === cardLooks);
    },
  );
}

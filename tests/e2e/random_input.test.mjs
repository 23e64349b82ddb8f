// The real tessarine binary (the sanitizers' build) under a bounded run of seeded random input in a real X window,
// against the stand-in with failures injected as it goes: clicks, long presses, wheel turns, drags, keys and window
// sizes from 360 x 640 to 1920 x 1080. After every step it checks what a person could count on: at most one details
// overlay and one full-screen picture open, resident memory under a bound, and the program alive; every few steps,
// that one Escape closes just the topmost popup and that, with the popups closed, a tab answers a click within 5 s.
// At the end, no sanitizer report. A failure names its seed and step; TESSARINE_RANDOM_SEEDS="7 8" replays others.
// Run by ctest with TESSARINE_BINARY set.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { desktopTest, until } from './desktop.mjs';
import { popupLog } from './popuplog.mjs';

const SEEDS = (process.env.TESSARINE_RANDOM_SEEDS ?? '1 2 3').split(/\s+/).filter(Boolean).map(Number);
const STEPS = 60;
const CHECK_EVERY = 12;
// Resident memory of the sanitized program: 540 to 760 MiB at its peak in these runs (measured); popups stacked
// without end passed 2.5 GiB.
const RSS_BOUND_KIB = 1536 * 1024;
const SIZES = [
  [360, 640],
  [480, 860],
  [800, 480],
  [1280, 800],
  [1920, 1080],
];
const KEYS = ['Tab', 'shift+Tab', 'Return', 'space', 'Escape', 'Left', 'Right', 'Up', 'Down'];
const FAILURES = [
  { mode: 'stall', count: 1 },
  { mode: 'html', count: 1 },
  { mode: 'cut-body', count: 1 },
  { mode: 'json', status: 500, count: 1 },
  { mode: 'empty', count: 1 },
];

// A small seeded generator (mulberry32): the same seed gives the same run.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return { next, below: (n) => Math.floor(next() * n), pick: (list) => list[Math.floor(next() * list.length)] };
}

const residentKiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);

for (const [run, seed] of SEEDS.entries()) {
  const backend = run % 2 === 0 ? 'default' : 'software';
  desktopTest(
    `random input, seed ${seed}, ${backend} renderer`,
    'the invariants hold throughout',
    async ({ standin, start }) => {
      const random = generator(seed);
      const desktop = await start('tessarine-random-', {
        backend: backend === 'software' ? 'software' : undefined,
        env: { QT_LOGGING_RULES: 'tessarine.app.popups.debug=true\ntessarine.app.screen.debug=true' },
        screenSize: '1920x1080',
      });
      const popups = popupLog(desktop.output);
      // The main screen's own log of tab clicks: one line for each click on a tab.
      const tabsTapped = () =>
        desktop.output.stderr.split('\n').filter((line) => /^tessarine\.app\.screen: tab \d tapped$/.test(line)).length;
      await until('the catalogue', () => desktop.output.lines().includes('fetched'));
      desktop.focus();
      let size = [480, 860];
      const done = [];
      const spot = () => ({ x: random.below(size[0]), y: random.below(size[1]) });
      const tabSpot = (index) => ({ x: Math.round((size[0] * (index + 0.5)) / 4), y: size[1] - 28 });

      const actions = [
        ['click', () => desktop.click(spot())],
        ['click', () => desktop.click(spot())],
        ['tab', () => desktop.click(tabSpot(random.below(4)))],
        ['long press', () => desktop.longPress(spot())],
        ['wheel', () => desktop.wheel(spot(), (random.below(5) + 1) * (random.below(2) ? 1 : -1))],
        ['drag', () => desktop.drag(spot(), spot())],
        ['key', () => desktop.key(random.pick(KEYS))],
        ['key', () => desktop.key(random.pick(KEYS))],
        [
          'resize',
          () => {
            size = random.pick(SIZES);
            desktop.resize({ width: size[0], height: size[1] });
            const taken = desktop.size();
            size = [taken.width, taken.height];
            desktop.focus();
          },
        ],
        ['failure', () => standin.state.addFailure(random.pick(FAILURES))],
      ];

      let peak = 0;
      const checkInvariants = () => {
        const open = popups.open();
        assert.ok(open.overlay >= 0 && open.overlay <= 1, `${open.overlay} details overlays open`);
        assert.ok(open.fullScreen >= 0 && open.fullScreen <= 1, `${open.fullScreen} full-screen pictures open`);
        const rss = residentKiB(desktop.pid);
        assert.ok(rss < RSS_BOUND_KIB, `resident memory ${rss} KiB`);
        peak = Math.max(peak, rss);
      };

      const escapeClosesTheTopmost = async () => {
        const before = popups.open();
        if (before.overlay + before.fullScreen === 0) return;
        desktop.key('Escape');
        const expected = before.fullScreen ? { ...before, fullScreen: 0 } : { ...before, overlay: 0 };
        await until(
          'one Escape closing the topmost popup',
          () => popups.open().overlay === expected.overlay && popups.open().fullScreen === expected.fullScreen,
          3000,
        );
      };

      const aTabAnswers = async () => {
        for (let attempt = 0; attempt < 4 && popups.open().overlay + popups.open().fullScreen > 0; ++attempt)
          await escapeClosesTheTopmost();
        // Out of the search view too, which a tab click leaves alone.
        for (let i = 0; i < 2; ++i) desktop.key('Escape');
        const tapped = tabsTapped();
        desktop.click(tabSpot(2));
        desktop.click(tabSpot(1));
        await until('the tabs answering two clicks', () => tabsTapped() >= tapped + 2, 5000);
      };

      try {
        for (let step = 0; step < STEPS; ++step) {
          const [name, act] = random.pick(actions);
          done.push(`${step}: ${name}`);
          await act();
          await new Promise((resolve) => setTimeout(resolve, 50 + random.below(250)));
          checkInvariants();
          if (step % CHECK_EVERY === CHECK_EVERY - 1) {
            done.push(`${step}: Escape and tab checks`);
            await escapeClosesTheTopmost();
            await aTabAnswers();
            checkInvariants();
          }
        }
      } catch (error) {
        error.message = `seed ${seed}, after ${done.slice(-8).join(', ')}: ${error.message}`;
        throw error;
      }
      const reports = desktop.output.stderr.match(/ERROR: AddressSanitizer|runtime error:/g);
      assert.equal(reports, null, `seed ${seed}: a sanitizer report`);
      process.stdout.write(`seed ${seed}: peak resident memory ${Math.round(peak / 1024)} MiB\n`);
    },
  );
}

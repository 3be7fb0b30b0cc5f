// The key bar on a touch screen: a whole game played with the thumb alone, the bar's place under
// the terminal, no bar on a desktop, and the prompt kept in view above the on-screen keyboard.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  BOOLEAN_PAGE_QUESTION, CONTINUE, FAREWELL, MENU_QUESTION, PLAY_AGAIN, QUESTION, RULES_QUESTION,
  SETTINGS, VIEWPORT, WebGame, animationFrames, assertAccessible, beforeCursor, browserAndSite,
  cannot, dump,
  followTheStar, lastText, rowsWith, until,
} from './harness.mjs';

const shared = browserAndSite();

/** A phone-sized screen whose pointer is a finger, and taps on it. */
const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
  deviceScaleFactor: 2 };

async function tap(game, key) {
  await game.tap(`#keys button[data-key="${key}"]`);
}

async function tapAll(game, keys) {
  for (const key of keys) {
    await tap(game, key);
  }
}

/** Where the page's parts are, in CSS pixels, and the terminal's size. */
async function layout(game) {
  return game.evaluate(() => {
    const place = (element) => {
      const { top, bottom, height } = element.getBoundingClientRect();
      return { top, bottom, height };
    };
    const terminal = zvezdolov.terminal;
    const rows = document.querySelectorAll('.xterm-rows > div');
    return {
      coarse: matchMedia('(pointer: coarse)').matches,
      box: place(document.getElementById('terminal')),
      bar: place(document.getElementById('keys')),
      barShown: getComputedStyle(document.getElementById('keys')).display !== 'none',
      buttons: [...document.querySelectorAll('#keys button')].map(place),
      screen: place(terminal.element.querySelector('.xterm-screen')),
      firstRow: place(rows[0]),
      cursorRow: place(rows[terminal.buffer.active.cursorY]),
      columns: terminal.cols,
      rows: terminal.rows,
    };
  });
}

test('a whole game by taps alone: the rules, a change in the menu, a round won, and "н"',
  { skip: cannot('touch') }, async () => {
    const context = await shared.browser.newContext(PHONE);
    const game = await WebGame.withSettings(context, shared.site.base, SETTINGS);
    await game.shows(RULES_QUESTION);

    // The bar under the terminal, with buttons a finger can hit, and the terminal fitted to the
    // height above it before the game read its size.
    const place = await layout(game);
    assert.ok(place.coarse && place.barShown, JSON.stringify(place));
    assert.equal(place.buttons.length, 10);
    assert.ok(place.buttons.every((button) => button.height >= 44), JSON.stringify(place.buttons));
    assert.ok(place.box.bottom <= place.bar.top, JSON.stringify(place));
    const rowHeight = place.screen.height / place.rows;
    assert.ok(place.bar.top - place.screen.bottom < rowHeight + 8,
      `room for another row above the bar: ${JSON.stringify(place)}`);
    assert.ok(place.columns >= 39, `${place.columns} columns`);
    await assertAccessible(game, 'the phone layout with its key bar');

    // Backspace takes back the whole Cyrillic letter: "1" alone then opens the menu.
    await tap(game, 'н');
    await game.waitForScreen((screen) => beforeCursor(screen).endsWith(`${RULES_QUESTION}н`),
      2000, 'no echo of the tap');
    await tap(game, 'Backspace');
    await game.waitForScreen((screen) => beforeCursor(screen).endsWith(RULES_QUESTION), 2000,
      'Backspace did not take the letter back');
    await tapAll(game, ['1', 'Enter']);

    // Colours off, and the way back to the rules tapped while the game still shows that the
    // change is saved: it waits for the menu's question, as keys typed ahead do.
    await game.shows(MENU_QUESTION);
    await tapAll(game, ['4', 'Enter']);
    await game.shows(BOOLEAN_PAGE_QUESTION);
    const framesFrom = await game.startFrames();
    await tapAll(game, ['2', 'Enter', '0', 'Enter']);
    await game.shows(RULES_QUESTION);
    const saved = (await game.framesSince(framesFrom)).flat();
    assert.ok(saved.some((row) => row.startsWith('Изменения сохранены!0')),
      `the taps did not land in the pause after the save:\n${saved.join('\n')}`);
    assert.equal(JSON.parse(await game.storedSettings()).color, false);

    // A round, won by following the cups.
    await tap(game, 'Д');
    await game.waitForScreen((screen) => beforeCursor(screen).endsWith(`${RULES_QUESTION}Д`),
      2000, 'no echo of the tap');
    await game.startFrames();
    await tap(game, 'Enter');
    await game.shows(QUESTION, 30000);
    const round = followTheStar(animationFrames(await game.framesSince()));
    await tapAll(game, [String(round.cup), 'Enter']);
    const verdict = await game.shows(CONTINUE);
    assert.equal(rowsWith(verdict, 'Вы выиграли!)) Счёт 1:0'), 1,
      `the cups on screen led to the wrong one:\n${dump(verdict)}`);

    await tapAll(game, ['н', 'Enter']);
    const end = await game.ended();
    assert.deepEqual(end.rows.filter((row) => row.trim()).slice(-2), [FAREWELL, PLAY_AGAIN],
      dump(end));
    // And Enter on the bar starts the next run.
    await tap(game, 'Enter');
    await game.shows(RULES_QUESTION);
    assert.equal((await game.state()).runs, 2);
    assert.deepEqual(game.errors, []);
    await context.close();
  });

test('a desktop with a mouse shows no key bar, and the terminal reaches the footer', async () => {
  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  const game = await WebGame.withSettings(context, shared.site.base, SETTINGS);
  await game.shows(RULES_QUESTION);
  const place = await layout(game);
  assert.ok(!place.coarse && !place.barShown, JSON.stringify(place));
  const footer = await game.evaluate(
    () => document.querySelector('footer').getBoundingClientRect().top);
  assert.equal(place.box.bottom, footer);
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('the prompt stays above the on-screen keyboard, and the game\'s size does not change',
  async () => {
    const context = await shared.browser.newContext(PHONE);
    // No engine here has an on-screen keyboard. Like a phone's, this stand-in shrinks only the
    // visible part of the page (the visual viewport), by its own height, and says so with the
    // same event.
    await context.addInitScript(() => {
      const real = window.visualViewport;
      const shown = new EventTarget();
      let keyboard = 0;
      for (const name of ['width', 'offsetLeft', 'offsetTop', 'pageLeft', 'pageTop', 'scale']) {
        Object.defineProperty(shown, name, { get: () => real[name] });
      }
      Object.defineProperty(shown, 'height', { get: () => real.height - keyboard });
      Object.defineProperty(window, 'visualViewport', { value: shown });
      window.zvezdolovKeyboard = (height) => {
        keyboard = height;
        shown.dispatchEvent(new Event('resize'));
      };
    });
    const game = await WebGame.withSettings(context, shared.site.base, SETTINGS);
    await game.shows(RULES_QUESTION);
    const before = await layout(game);
    const keyboard = 480;
    const visibleBottom = 844 - keyboard;
    assert.ok(before.cursorRow.bottom > visibleBottom,
      `the prompt is above the keyboard anyway: ${JSON.stringify(before)}`);

    const inView = async (prompt) => {
      await game.shows(prompt);
      return until(async () => {
        const place = await layout(game);
        return place.cursorRow.top >= 0 && place.cursorRow.bottom <= visibleBottom && place;
      }, 2000, async () =>
        `"${prompt}" is under the keyboard: ${JSON.stringify(await layout(game))}`);
    };
    await game.evaluate((height) => window.zvezdolovKeyboard(height), keyboard);
    let place = await inView(RULES_QUESTION);
    assert.deepEqual([place.columns, place.rows], [before.columns, before.rows]);
    // Typed on that keyboard: the next question comes up in view too.
    await game.type('1\r');
    place = await inView(MENU_QUESTION);
    assert.deepEqual([place.columns, place.rows], [before.columns, before.rows]);

    // The keyboard goes: the terminal is back in its place.
    await game.evaluate(() => window.zvezdolovKeyboard(0));
    await until(async () => (await layout(game)).firstRow.top === before.firstRow.top, 2000,
      async () => `the terminal stayed moved: ${JSON.stringify(await layout(game))}`);
    assert.equal(lastText(await game.screen()).trim(), MENU_QUESTION.trim());
    assert.deepEqual(game.errors, []);
    await context.close();
  });

// Keys in the browser behave as a terminal's line discipline makes them behave on Linux.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  CONTINUE, GOODBYE, PLAY_AGAIN, QUESTION, RETRY, RULES_QUESTION, SETTINGS, VIEWPORT, LinuxGame,
  WebGame, beforeCursor, browserAndSite, dump, lastText, rowsWith, symbolCells, until,
} from './harness.mjs';

const SIZE = { columns: 80, rows: 24 };
/** How soon a way out must end the game. */
const QUICKLY = 1500;

const shared = browserAndSite();

async function openGame() {
  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  const game = await WebGame.withSettings(context, shared.site.base, SETTINGS, '', SIZE);
  return { context, game };
}

/** Whether the screen shows the cups on the move: cups, no star, not all three at rest. */
function cupsMoving(screen) {
  return screen.rows.some((row) => symbolCells(row) && !row.includes('*') &&
    !row.includes('U     U     U'));
}

async function untilCupsMove(game) {
  return until(async () => cupsMoving(await game.screen()), 20000,
    async () => `the cups never moved:\n${dump(await game.screen())}`);
}

/** The screen without the page's own line after the game. */
function gameRows(screen) {
  const rows = [...screen.rows];
  const at = rows.findIndex((row) => row === PLAY_AGAIN);
  assert.ok(at > 0, `no "${PLAY_AGAIN}":\n${dump(screen)}`);
  rows.splice(at - 1, 2);  // the line end the page starts with, and its line
  return rows.join('\n').trimEnd();
}

describe('ways out of the game', () => {
  // Each is taken on Linux in a terminal and in the browser; the screens must match.
  const waysOut = [
    {
      name: 'Ctrl+C at the rules',
      linux: async (game) => {
        await game.shows(RULES_QUESTION);
        await game.type('\x03');
      },
      web: async (game) => {
        await game.shows(RULES_QUESTION);
        await game.press('Control+C');
      },
    },
    {
      name: 'Ctrl+D on an empty line at the rules',
      linux: async (game) => {
        await game.shows(RULES_QUESTION);
        await game.type('\x04');
      },
      web: async (game) => {
        await game.shows(RULES_QUESTION);
        await game.press('Control+D');
      },
    },
    {
      name: 'Ctrl+C in the pause after the answer',
      linux: async (game) => {
        await game.answer(RULES_QUESTION, '');
        await until(async () => rowsWith(await game.screen(), 'Тогда начинаем)'), 5000,
          () => 'no start');
        await game.type('\x03');
      },
      web: async (game) => {
        await game.answer(RULES_QUESTION, '');
        await game.waitForScreen((screen) => rowsWith(screen, 'Тогда начинаем)'), 5000,
          'no start');
        await game.press('Control+C');
      },
    },
  ];

  for (const way of waysOut) {
    test(way.name, async () => {
      const linux = new LinuxGame(SIZE);
      let expected;
      try {
        await way.linux(linux);
        assert.equal(await linux.exited, 0);
        expected = (await linux.screen()).rows.join('\n').trimEnd();
      } finally {
        await linux.close();
      }

      const { context, game } = await openGame();
      const stored = await game.storedSettings();
      await way.web(game);
      const left = Date.now();
      const end = await game.ended(QUICKLY);
      assert.ok(Date.now() - left < QUICKLY);
      assert.equal(gameRows(end), expected);
      assert.equal(lastText(end), PLAY_AGAIN);
      assert.equal(await game.storedSettings(), stored);
      assert.deepEqual(game.errors, []);
      await context.close();
    });
  }

  test('Ctrl+C while the cups move', async () => {
    const { context, game } = await openGame();
    await game.answer(RULES_QUESTION, '');
    await untilCupsMove(game);
    await game.press('Control+C');
    const left = Date.now();
    const end = await game.ended(QUICKLY);
    assert.ok(Date.now() - left < QUICKLY);
    const rows = end.rows.filter((row) => row.trim());
    assert.deepEqual(rows.slice(-2), [GOODBYE, PLAY_AGAIN], dump(end));
    assert.equal(rowsWith(end, QUESTION.trimEnd()), 0, dump(end));
    assert.deepEqual(game.errors, []);
    await context.close();
  });
});

describe('editing a line', () => {
  test('Backspace takes whole letters and emoji, Ctrl+U the whole line', async () => {
    const { context, game } = await openGame();
    await game.shows(RULES_QUESTION);
    await game.type('нет');
    await game.waitForScreen((screen) => beforeCursor(screen).endsWith(`${RULES_QUESTION}нет`),
      2000, 'no echo');
    for (let i = 0; i < 3; ++i) {
      await game.press('Backspace');
    }
    await game.type('д⭐');
    await game.press('Backspace');
    await game.press('Backspace');
    await game.type('xyz');
    await game.press('Control+U');
    const cleared = await game.waitForScreen(
      (screen) => beforeCursor(screen).endsWith(RULES_QUESTION), 2000, 'the line was not cleared');
    const row = cleared.rows[cleared.cursor.row];
    assert.equal(row.trimEnd(), RULES_QUESTION.trimEnd(), 'nothing typed is left on the screen');
    // The line is empty, and an empty answer starts the game.
    await game.type('\r');
    await game.waitForScreen((screen) => rowsWith(screen, 'Тогда начинаем)'), 5000,
      'an empty answer did not start the game');
    assert.deepEqual(game.errors, []);
    await context.close();
  });

  test('what is typed while the cups move answers the question', async () => {
    const { context, game } = await openGame();
    await game.answer(RULES_QUESTION, '');
    await untilCupsMove(game);
    await game.type('2\r');
    // Its echo shows at once, as a terminal's does.
    await game.waitForScreen((screen) => rowsWith(screen, '2'), 1000, 'no echo of the answer');
    const verdict = await game.shows(CONTINUE, 30000);
    assert.equal(rowsWith(verdict, 'Счёт 1:0') + rowsWith(verdict, 'Счёт 0:1'), 1,
      dump(verdict));
    assert.equal(rowsWith(verdict, RETRY.trimEnd()), 0, dump(verdict));
    assert.deepEqual(game.errors, []);
    await context.close();
  });

  test('a paste of two lines gives two answers', async () => {
    const { context, game } = await openGame();
    await game.answer(RULES_QUESTION, '');
    await game.shows(QUESTION, 30000);
    await game.paste('5\n2\n');
    const verdict = await game.shows(CONTINUE);
    // Both lines are echoed as they are pasted, as a terminal does; the second answers the
    // question asked again.
    const at = verdict.rows.indexOf(QUESTION + '5');
    assert.ok(at >= 0, dump(verdict));
    assert.deepEqual(verdict.rows.slice(at + 1, at + 3).map((row) => row.trimEnd()),
      ['2', RETRY.trimEnd()], dump(verdict));
    assert.equal(rowsWith(verdict, 'Счёт 1:0') + rowsWith(verdict, 'Счёт 0:1'), 1,
      dump(verdict));
    assert.deepEqual(game.errors, []);
    await context.close();
  });
});

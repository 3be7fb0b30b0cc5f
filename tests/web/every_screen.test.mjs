// Every screen of the game, played through once in the browser: the banner, the rules, the
// settings menu and each of its pages, a round won and a round lost, going on and leaving. The
// game waits for keys and time by unwinding its stack (Asyncify), and only the functions on the
// list that the build names are made able to do so: a wait reached through a function left off
// that list stops the game with "unreachable". Each screen is a different stack at its waits,
// so every one of them is visited here, and the page must report no error on the way.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  BOOLEAN_PAGE_QUESTION, CONTINUE, DIFFICULTY_PAGE_QUESTION, FAREWELL, MENU_QUESTION,
  PLAY_AGAIN, QUESTION, RULES_QUESTION, SETTINGS, VIEWPORT, WebGame, animationFrames,
  browserAndSite, dump, followTheStar, lastText, rowsWith,
} from './harness.mjs';

const shared = browserAndSite();

/** The settings pages, as the menu numbers them, and the question each asks. */
const PAGES = [1, 2, 3, 4, 5];
const pageQuestion = (number) => (number === 2 ? DIFFICULTY_PAGE_QUESTION : BOOLEAN_PAGE_QUESTION);

/** Plays one round from its start to the question; answers the star's cup or another one. */
async function playRound(game, win) {
  const framesFrom = await game.startFrames();
  await game.shows(QUESTION, 30000);
  const frames = animationFrames(await game.framesSince(framesFrom));
  // The keys' echo is drawn on the screen before, where a round before this one left its cups at
  // rest: this round's frames begin with its star.
  const round = followTheStar(frames.slice(frames.findIndex((frame) => frame.includes('*'))));
  const answer = win ? round.cup : (round.cup % 3) + 1;
  await game.type(`${answer}\r`);
  return game.shows(CONTINUE);
}

test('every screen plays through without a fault', async () => {
  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  // No flags: the banner plays before the rules.
  const game = await WebGame.withSettings(context, shared.site.base, SETTINGS, '',
    { columns: 80, rows: 24 });
  await game.shows(RULES_QUESTION, 30000);

  await game.type('s\r');
  for (const number of PAGES) {
    await game.answer(MENU_QUESTION, String(number));
    await game.shows(pageQuestion(number));
    // A change on one page, so that a save and its pause come in too; the others are left.
    await game.type(number === 2 ? '3\r' : '0\r');
  }
  await game.answer(MENU_QUESTION, '0');
  await game.shows(RULES_QUESTION);

  await game.type('\r');
  const won = await playRound(game, true);
  assert.equal(rowsWith(won, 'Вы выиграли!)) Счёт 1:0'), 1, dump(won));
  await game.type('Д\r');
  const lost = await playRound(game, false);
  assert.equal(rowsWith(lost, 'Вы проиграли( Счёт 1:1'), 1, dump(lost));
  await game.type('н\r');

  const end = await game.ended();
  assert.equal(end.rows.filter((row) => row.trim()).at(-2), FAREWELL, dump(end));
  assert.equal(lastText(end), PLAY_AGAIN);
  assert.deepEqual(game.errors, []);
  await context.close();
});

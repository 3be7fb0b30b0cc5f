// The game in a browser shows the same screens as the Linux build in a terminal: one scenario
// through the rules, the settings menu and a won round, compared cell by cell at each step.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { test } from 'node:test';
import { takeScreenshots } from '../../tools/lib/screenshot.mjs';
import {
  BOOLEAN_PAGE_QUESTION, CONTINUE, DIFFICULTY_PAGE_QUESTION, FAREWELL, MENU_QUESTION, OUTPUT,
  PLAY_AGAIN, QUESTION, RULES_QUESTION, SETTINGS, VIEWPORT, ENGINE, LinuxGame, WebGame,
  animationFrames, assertAccessible, browserAndSite, differing, dump, followTheStar, lastText,
  rowsWith,
} from './harness.mjs';

const shared = browserAndSite();

/** What both games are asked to do; each keeps its screen at every checkpoint, where `check`
 * may look at more. */
async function playScenario(game, check = async () => {}) {
  const checkpoints = [];
  const keep = async (name) => {
    checkpoints.push({ name, screen: await game.screen() });
    await check(name);
  };
  await game.shows(RULES_QUESTION);
  await keep('rules');
  await game.type('s\r');
  await game.shows(MENU_QUESTION);
  await keep('settings menu');
  await game.type('4\r');
  await game.shows(BOOLEAN_PAGE_QUESTION);
  await keep('colour page');
  await game.type('0\r');
  await game.answer(MENU_QUESTION, '2');
  await game.shows(DIFFICULTY_PAGE_QUESTION);
  await keep('difficulty page');
  await game.type('3\r');
  // Past "Изменения сохранены!" and its pause.
  await game.shows(MENU_QUESTION);
  await keep('menu after the change');
  await game.answer(MENU_QUESTION, '0');
  await game.shows(RULES_QUESTION);
  const framesFrom = await game.startFrames();
  await game.type('\r');
  await game.shows(QUESTION, 30000);
  await keep('question');
  const round = followTheStar(animationFrames(await game.framesSince(framesFrom)));
  assert.ok(round.exchanges >= 4 && round.exchanges <= 7, `${round.exchanges} exchanges`);
  await game.type(`${round.cup}\r`);
  await game.shows(CONTINUE);
  await keep('verdict');
  assert.equal(rowsWith(checkpoints.at(-1).screen, 'Вы выиграли!)) Счёт 1:0'), 1,
    `the cups on screen led to the wrong one:\n${dump(checkpoints.at(-1).screen)}`);
  await game.type('н\r');
  return { checkpoints, answer: round.cup };
}

test('the browser shows the same screens as the Linux build', async () => {
  const linux = new LinuxGame({ columns: 80, rows: 24 });
  let onLinux;
  try {
    onLinux = await playScenario(linux);
    assert.equal(await linux.exited, 0);
    assert.equal(lastText(await linux.screen()), FAREWELL);
  } finally {
    await linux.close();
  }

  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  const web = await WebGame.withSettings(context, shared.site.base, SETTINGS, '',
    { columns: 80, rows: 24 });
  // axe-core on the screens a player spends time on; the menu's red among them.
  const inBrowser = await playScenario(web, async (name) => {
    if (['rules', 'settings menu', 'question'].includes(name)) {
      await assertAccessible(web, `the ${name} screen`);
    }
  });
  const end = await web.ended();
  assert.equal(end.rows.filter((row) => row.trim()).at(-2), FAREWELL, dump(end));
  assert.equal(lastText(end), PLAY_AGAIN);
  assert.deepEqual(web.errors, []);
  await context.close();

  assert.equal(inBrowser.checkpoints.length, onLinux.checkpoints.length);
  const problems = [];
  onLinux.checkpoints.forEach(({ name, screen: linuxScreen }, at) => {
    const webScreen = inBrowser.checkpoints[at].screen;
    if (name === 'verdict') {
      // Both rounds are won, each with the cup its own star ended under: the digit echoed after
      // the question is the one cell that may differ.
      for (const [screen, answer] of [[linuxScreen, onLinux.answer],
        [webScreen, inBrowser.answer]]) {
        const row = screen.rows.findIndex((text) => text.startsWith(QUESTION.trimEnd()));
        assert.equal(screen.rows[row], QUESTION + answer);
        screen.rows[row] = `${QUESTION}#`;
      }
    }
    const differences = differing(linuxScreen, webScreen);
    if (differences) {
      problems.push(`${name}:\n${differences}\non Linux:\n${dump(linuxScreen)}\nin the ` +
        `browser:\n${dump(webScreen)}`);
    }
  });
  assert.equal(problems.join('\n\n'), '');
});

test('the pictures of the page in play, as the screenshot target takes them', async () => {
  // It stops at any error the page reports on the way. Each engine's pictures are kept apart;
  // Chromium's are the docs'.
  const taken = await takeScreenshots(shared.browser, shared.site.base, join(OUTPUT, ENGINE));
  const sizes = taken.map((path) => {
    const png = readFileSync(path);
    assert.equal(png.subarray(1, 4).toString(), 'PNG', path);
    return `${basename(path)} ${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
  });
  assert.deepEqual(sizes, ['web-page.png 760x520', 'web-phone.png 390x844']);
});

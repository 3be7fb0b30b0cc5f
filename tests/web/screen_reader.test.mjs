// The screen reader mode: off until asked for, switched from the footer by keyboard, remembered
// by the browser beside the settings; the screen's text in the accessibility tree; one live region that names the
// star's first cup, each exchange by its two cups as the frames show them, the question and the
// result, at the pace of the frames and never a frame itself.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  CONTINUE, ENGINE, QUESTION, RULES_QUESTION, SETTINGS, VIEWPORT, WebGame,
  animationFrames, assertAccessible, browserAndSite, followTheStar, until,
} from './harness.mjs';

const shared = browserAndSite();

const SPOKEN_QUESTION = 'В каком стакане звёздочка? (1, 2, 3)';
const SPOKEN_CONTINUE = 'Вы хотите продолжить? (Д/н)';
/** A frame's row read out would hold a run of the cups' or the star's cells. */
const FRAME = /[U*] {2,}[U*]|[U*]{2}/;

/** What holds the keyboard's focus: the terminal, the switch, a link, or something else. */
function focused(game) {
  return game.evaluate(() => {
    const element = document.activeElement;
    if (element?.classList.contains('xterm-helper-textarea')) {
      return 'terminal';
    }
    return element?.id === 'reader' ? 'switch' : element?.tagName.toLowerCase() ?? 'nothing';
  });
}

/** Presses `key` until the focus is on `where`, at most `times` times; how many it took. */
async function tabTo(game, key, where, times = 6) {
  for (let pressed = 1; pressed <= times; ++pressed) {
    await game.press(key);
    if (await focused(game) === where) {
      return pressed;
    }
  }
  throw new Error(`${key} did not reach the ${where}: the focus is on ${await focused(game)}`);
}

/** From now on the page keeps each announcement as it reaches the live region, with its time. */
function listen(game) {
  return game.evaluate(() => {
    window.heard = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) {
          window.heard.push([performance.now(), node.textContent]);
        }
      }
    }).observe(document.getElementById('said'), { childList: true });
  });
}

/** Chromium's accessibility tree of the page, through its DevTools protocol: the names of its
 * nodes; the page's log (the live region of the announcements) with its text; and the nodes that
 * a screen reader would read out as they change (live, and not "off") outside that log. */
async function accessibilityTree(game) {
  const session = await game.page.context().newCDPSession(game.page);
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const shown = nodes.filter((node) => !node.ignored);
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const live = (node) => node.properties?.find((p) => p.name === 'live')?.value.value;
  const subtree = (node) => [node, ...(node.childIds ?? []).map((id) => byId.get(id))
    .filter(Boolean).flatMap(subtree)];
  const logs = shown.filter((node) => node.role?.value === 'log');
  const inLog = new Set(logs.flatMap(subtree).map((node) => node.nodeId));
  return {
    names: shown.map((node) => node.name?.value ?? ''),
    logs: logs.map((node) => ({ live: live(node), text: subtree(node)
      .map((part) => part.name?.value ?? '').join(' ') })),
    elsewhere: shown.filter((node) => ['polite', 'assertive'].includes(live(node)) &&
      !inLog.has(node.nodeId)).map((node) => `${node.role?.value} "${node.name?.value ?? ''}"`),
  };
}

test('a player turns the screen reader mode on from the footer and follows a round by ear',
  async () => {
    const context = await shared.browser.newContext({ viewport: VIEWPORT });
    try {
      const game = await WebGame.withSettings(context, shared.site.base, SETTINGS);
      await game.shows(RULES_QUESTION);
      assert.equal(await focused(game), 'terminal', 'the terminal has no focus at the start');
      // Off until the player asks: the terminal's rows are not in the tree.
      assert.deepEqual(await game.evaluate(() => [zvezdolov.terminal.options.screenReaderMode,
        document.querySelector('.xterm-accessibility-tree'),
        localStorage.getItem('zvezdolov/screen-reader')]), [false, null, null]);

      // Tab leaves the terminal for the footer's controls, the switch among them, and Shift+Tab
      // comes back; Enter on the switch turns the mode on.
      await tabTo(game, 'Tab', 'switch');
      assert.equal(await game.evaluate(() => document.getElementById('reader')
        .getAttribute('aria-pressed')), 'false');
      await game.press('Enter');
      assert.deepEqual(await game.evaluate(() => [
        document.getElementById('reader').getAttribute('aria-pressed'),
        zvezdolov.terminal.options.screenReaderMode,
        document.querySelector('.xterm-accessibility-tree') !== null]), ['true', true, true]);
      await tabTo(game, 'Shift+Tab', 'terminal');

      await listen(game);
      const framesFrom = await game.startFrames();
      await game.type('\r');
      const asked = await game.shows(QUESTION, 30000);
      const round = followTheStar(animationFrames(await game.framesSince(framesFrom)));

      if (ENGINE === 'chromium') {
        // xterm.js brings its rows into the tree at most once a second.
        let tree;
        await until(async () => {
          tree = await accessibilityTree(game);
          return tree.names.some((name) => name.includes(QUESTION.trim()));
        }, 3000, () => `the question is not in the accessibility tree:\n${tree.names.join('\n')}`);
        // One live region speaks, the page's: xterm.js's own, which reads out every character
        // that comes, the frames' too, is silent.
        assert.equal(tree.logs.length, 1, JSON.stringify(tree.logs));
        assert.equal(tree.logs[0].live, 'polite');
        assert.match(tree.logs[0].text, /Меняются \d и \d/);
        assert.doesNotMatch(tree.logs[0].text, FRAME);
        assert.deepEqual(tree.elsewhere, []);
      }
      await assertAccessible(game, 'the screen reader mode, at the question');

      await game.type(`${round.cup}\r`);
      await game.shows(CONTINUE);
      const heard = await game.evaluate(() => window.heard);
      const texts = heard.map(([, text]) => text);
      assert.deepEqual(texts, [
        `Звёздочка в стакане ${round.start}`,
        ...round.pairs.map(([a, b]) => `Меняются ${a} и ${b}`),
        SPOKEN_QUESTION,
        'Вы выиграли! Счёт: выиграно 1, проиграно 0',
        SPOKEN_CONTINUE,
      ], `the frames on screen:\n${asked.rows.join('\n')}`);
      assert.ok(texts.every((text) => !FRAME.test(text)), texts.join('\n'));
      // At the frames' pace: an exchange takes 7 frames of 0.2 s at "easy", so each is heard
      // well after the one before, and the question only once the cups have stopped.
      const times = heard.map(([time]) => time);
      for (let at = 2; at <= round.pairs.length + 1; ++at) {
        assert.ok(times[at] - times[at - 1] > 1000,
          `announcement ${at} came ${times[at] - times[at - 1]} ms after the one before`);
      }

      // Remembered by the browser, beside the settings and not in their file.
      assert.equal(await game.evaluate(() => localStorage.getItem('zvezdolov/screen-reader')),
        'on');
      assert.equal(await game.storedSettings(), SETTINGS);
      await game.reload();
      await game.shows(RULES_QUESTION);
      assert.deepEqual(await game.evaluate(() => [
        document.getElementById('reader').getAttribute('aria-pressed'),
        zvezdolov.terminal.options.screenReaderMode]), ['true', true]);

      // Off again: nothing more is said though the game speaks on, the terminal's rows leave the
      // tree, and the choice is forgotten.
      await tabTo(game, 'Tab', 'switch');
      await game.press('Enter');
      await listen(game);
      await tabTo(game, 'Shift+Tab', 'terminal');
      const spoken = await game.evaluate(() => zvezdolov.said.length);
      await game.type('\r');
      await game.shows(QUESTION, 30000);
      assert.deepEqual(await game.evaluate(() => [window.heard,
        document.querySelector('.xterm-accessibility-tree'),
        localStorage.getItem('zvezdolov/screen-reader'),
        zvezdolov.terminal.options.screenReaderMode]), [[], null, null, false]);
      assert.ok((await game.evaluate(() => zvezdolov.said.length)) >= spoken + 5);
      assert.equal(await game.storedSettings(), SETTINGS);
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

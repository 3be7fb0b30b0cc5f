// The screen reader mode: named by the terminal's first focus, off until asked for, switched
// from the footer by keyboard, remembered by the browser beside the settings; the screen's text
// in the accessibility tree; one live region that says everything the game says, on every screen
// (the rules, the menus, the round: the star's first cup, each exchange by its two cups as the
// frames show them, the question and the result, at the pace of the frames and never a frame
// itself) and the page's own texts, with nothing dropped at the fastest level; an addon that
// gives the terminal back as it was.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  CONTINUE, DIFFICULTY_PAGE_QUESTION, ENGINE, MENU_QUESTION, PLAY_AGAIN, QUESTION,
  RULES_QUESTION, SETTINGS, VIEWPORT, WebGame, animationFrames, assertAccessible, browserAndSite,
  dump, followTheStar, until,
} from './harness.mjs';
import { KEEP } from '../../web/screen_reader.js';

const shared = browserAndSite();

const SPOKEN_QUESTION = 'В каком стакане звёздочка? (1, 2, 3)';
const SPOKEN_CONTINUE = 'Вы хотите продолжить? (Д/н)';
/** The mode's item in the page's storage, and its value when on. */
const KEPT = 'zvezdolov/screen-reader';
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

/** From now on the page keeps each announcement as it reaches the live region, with its time:
 * each line of each change. */
function listen(game) {
  return game.evaluate(() => {
    window.heard = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) {
          for (const line of node.querySelectorAll('span')) {
            window.heard.push([performance.now(), line.textContent]);
          }
        }
      }
    }).observe(document.getElementById('announced'), { childList: true });
  });
}

/** The texts in the page's live region, oldest first. */
function region(game) {
  return game.evaluate(() => [...document.querySelectorAll('#announced span')]
    .map((line) => line.textContent));
}

/** Waits until the live region's last text is `last`, and gives all its texts. */
async function regionUpTo(game, last, timeout = 5000) {
  let texts = [];
  await until(async () => {
    texts = await region(game);
    return texts.at(-1) === last;
  }, timeout, () => `the live region does not end with "${last}":\n${texts.join('\n')}`);
  return texts;
}

/** Fails unless each of `wanted` is part of some text in `texts`. */
function assertAnnounced(texts, wanted, where) {
  const missing = wanted.filter((part) => !texts.some((text) => text.includes(part)));
  assert.deepEqual(missing, [], `not said on ${where}:\n${texts.join('\n')}`);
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
  // The document is focused too: the element with the focus is the one that is not a page.
  const focused = shown.find((node) => node.role?.value !== 'RootWebArea' &&
    node.properties?.some((p) => p.name === 'focused' && p.value.value));
  return {
    names: shown.map((node) => node.name?.value ?? ''),
    focusedName: focused?.name?.value ?? null,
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
      // What a screen reader says first names the mode and the keys that turn it on, and they
      // do: the switch is one Tab away.
      const named = () => game.evaluate(() =>
        document.activeElement.getAttribute('aria-label'));
      const firstName = await named();
      assert.match(firstName, /на слух/);
      assert.match(firstName, /Tab, затем Enter/);
      if (ENGINE === 'chromium') {
        assert.equal((await accessibilityTree(game)).focusedName, firstName);
      }
      // Off until the player asks: the terminal's rows are not in the tree.
      assert.deepEqual(await game.evaluate(() => [zvezdolov.terminal.options.screenReaderMode,
        document.querySelector('.xterm-accessibility-tree'),
        localStorage.getItem('zvezdolov/screen-reader')]), [false, null, null]);

      // Tab leaves the terminal for the footer's controls, the switch among them, and Shift+Tab
      // comes back; Enter on the switch turns the mode on.
      assert.equal(await tabTo(game, 'Tab', 'switch'), 1, 'the switch is not one Tab away');
      assert.equal(await game.evaluate(() => document.getElementById('reader')
        .getAttribute('aria-pressed')), 'false');
      await game.press('Enter');
      assert.deepEqual(await game.evaluate(() => [
        document.getElementById('reader').getAttribute('aria-pressed'),
        zvezdolov.terminal.options.screenReaderMode,
        document.querySelector('.xterm-accessibility-tree') !== null]), ['true', true, true]);
      await tabTo(game, 'Shift+Tab', 'terminal');
      assert.match(await named(), /игра на слух\. Выключить/);

      await listen(game);
      const framesFrom = await game.startFrames();
      await game.type('\r');
      const asked = await game.shows(QUESTION, 30000);
      const round = followTheStar(animationFrames(await game.framesSince(framesFrom)));

      if (ENGINE === 'chromium') {
        // xterm.js brings its rows up to date at most once a second, every row of every frame:
        // they are kept from screen readers, which they would flood.
        const question = QUESTION.trim();
        await until(() => game.evaluate((text) => [...document
          .querySelectorAll('.xterm-accessibility-tree > *')]
          .some((row) => row.textContent.includes(text)), question), 3000,
        () => 'no row of the question');
        const tree = await accessibilityTree(game);
        assert.ok(!tree.names.some((name) => name.includes(question)), tree.names.join('\n'));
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
      await regionUpTo(game, SPOKEN_CONTINUE);
      // From the star on: what comes before it ("Тогда начинаем)") is the rules' screen's.
      const all = await game.evaluate(() => window.heard);
      const heard = all.slice(all.findIndex(([, text]) => text.startsWith('Звёздочка в стакане')));
      const texts = heard.map(([, text]) => text);
      assert.deepEqual(texts, [
        `Звёздочка в стакане ${round.start}`,
        ...round.pairs.map(([a, b]) => `Меняются ${a} и ${b}`),
        SPOKEN_QUESTION,
        'Вы выиграли! Счёт: выиграно 1, проиграно 0',
        SPOKEN_CONTINUE,
      ], `the frames on screen:\n${asked.rows.join('\n')}`);
      assert.ok(texts.every((text) => !FRAME.test(text)), texts.join('\n'));
      // What the game says in one go is one addition to the region, whatever its lines: a
      // screen reader that is busy may keep only the last of several.
      assert.deepEqual(await game.evaluate(() => [...document.getElementById('announced')
        .lastElementChild.children].map((part) => [part.tagName, part.textContent])), [
        ['SPAN', 'Вы выиграли! Счёт: выиграно 1, проиграно 0'], ['BR', ''],
        ['SPAN', SPOKEN_CONTINUE], ['BR', '']]);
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
      // The game goes on speaking, and the page hears it, only where a test asks.
      assert.equal(await game.evaluate(() => zvezdolov.announced === null), true);
      await game.evaluate(() => zvezdolov.keepAnnounced());
      await game.type('\r');
      await game.shows(QUESTION, 30000);
      await game.evaluate(() => zvezdolov.stopAnnounced());
      assert.deepEqual(await game.evaluate(() => [window.heard,
        document.querySelector('.xterm-accessibility-tree'),
        localStorage.getItem('zvezdolov/screen-reader'),
        zvezdolov.terminal.options.screenReaderMode]), [[], null, null, false]);
      const spoken = await game.evaluate(() => zvezdolov.announced.map(([, text]) => text));
      assert.ok(spoken.length >= 5 && spoken.at(-1) === SPOKEN_QUESTION, spoken.join('\n'));
      await game.type('1\r');
      await game.shows(CONTINUE);
      assert.equal(await game.evaluate(() => zvezdolov.announced.length), spoken.length);
      assert.equal(await game.storedSettings(), SETTINGS);
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

/** The game in the mode from its first moment, with what it says kept from then on too. */
async function inTheMode(context, settings = SETTINGS) {
  return WebGame.withSettings(context, shared.site.base, settings, '', null,
    { items: { [KEPT]: 'on' }, hooks: { announced: true } });
}

/** The last round said in `texts`, followed as a player who only listens follows it: from the
 * star's first cup through each exchange to the question; the cup the star ends under. */
function followByEar(texts) {
  const round = texts.slice(texts.findLastIndex((text) => text.startsWith('Звёздочка в стакане')));
  const start = /^Звёздочка в стакане ([123])$/.exec(round[0]);
  assert.ok(start, round.join('\n'));
  let cup = Number(start[1]);
  const pairs = round.slice(1, -1).map((text) => {
    const exchange = /^Меняются ([123]) и ([123])$/.exec(text);
    assert.ok(exchange, `not an exchange: "${text}" in\n${round.join('\n')}`);
    return exchange.slice(1).map(Number);
  });
  for (const [a, b] of pairs) {
    cup = cup === a ? b : cup === b ? a : cup;
  }
  assert.equal(round.at(-1), SPOKEN_QUESTION);
  return { cup, exchanges: pairs.length };
}

test('in the mode, the rules, the menus and rounds at the fastest level are said whole, and ' +
  'a player who only listens wins them', async () => {
  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  try {
    const game = await inTheMode(context);
    await game.shows(RULES_QUESTION, 30000);
    const rules = await regionUpTo(game, 'Начнём играть?) (Д/н)');
    assert.equal(rules[0], 'ЗВЕЗДОЛОВ');
    assertAnnounced(rules, ['Правила игры очень просты:',
      'После этого звёздочка прячется под стакан, и стаканы меняются местами',
      'Для входа в настройки введите', 'ПРОЧИТАЙТЕ В ФАЙЛЕ "readme.txt"'], 'the rules');

    // The difficulty set to "ОЧЕНЬ СЛОЖНО" by ear, in the settings menu.
    await game.type('1\r');
    await game.shows(MENU_QUESTION);
    const menu = await regionUpTo(game, 'Введите номер варианта (0-5)');
    assertAnnounced(menu.slice(rules.length), ['Настройки', '1) Анимации в разных меню: ВЫКЛЮЧЕНО',
      '2) Сложность и скорость игры: Просто', '3) Замена Emoji на простые символы: ВКЛЮЧЕНО',
      '0) Выйти из настроек', 'НЕКОТОРОЫЕ ИЗМЕНЕНИЯ ВСТУПЯТ ТОЛЬКО ПОСЛЕ ПЕРЕЗАПУСКА!!'],
    'the settings menu');
    await game.type('2\r');
    await game.shows(DIFFICULTY_PAGE_QUESTION);
    const page = await regionUpTo(game, 'Введите номер комманды (0-5)');
    assertAnnounced(page.slice(menu.length), ['Текущая сложность: Просто', '1) ОЧЕНЬ СЛОЖНО',
      '2) Сложно', '3) Нормально', '4) Просто', '5) ОЧЕНЬ ПРОСТО', '0) Назад'],
    'the difficulty page');
    await game.type('1\r');
    await game.shows(MENU_QUESTION);
    const changed = await regionUpTo(game, 'Введите номер варианта (0-5)');
    assertAnnounced(changed.slice(page.length), ['Изменения сохранены!',
      '2) Сложность и скорость игры: ОЧЕНЬ СЛОЖНО'], 'the menu after the change');
    await game.type('0\r');
    await game.shows(RULES_QUESTION);
    await game.type('д\r');

    // Each exchange takes 7 frames of 25 ms: they come faster than a reader speaks them, and
    // the region keeps them all for it.
    const rounds = 3;
    for (let round = 1; round <= rounds; ++round) {
      await game.shows(QUESTION, 30000);
      const { cup, exchanges } = followByEar(await regionUpTo(game, SPOKEN_QUESTION));
      assert.ok(exchanges >= 4 && exchanges <= 7, `${exchanges} exchanges`);
      await game.type(`${cup}\r`);
      await game.shows(CONTINUE);
      const after = await regionUpTo(game, SPOKEN_CONTINUE);
      assert.equal(after.at(-2), `Вы выиграли! Счёт: выиграно ${round}, проиграно 0`,
        after.slice(-3).join('\n'));
      // Cyrillic letters: the drivers type some of them as text alone, with no key pressed, as
      // dictation does, which the mode must pass on to the game too.
      await game.type(round < rounds ? 'д\r' : 'н\r');
    }
    const end = await game.ended(10000);
    // The letter reached the game once: echoed once, and taken as "no".
    assert.ok(end.rows.some((row) => row.trimEnd().endsWith(`${CONTINUE}н`)), dump(end));
    // The page's own text at the end comes last, and nothing said since the page began is
    // missing from the region, or out of its order.
    const all = await regionUpTo(game, PLAY_AGAIN);
    assert.deepEqual(all, await game.evaluate(() => zvezdolov.announced.map(([, text]) => text)));
    assert.ok(all.every((text) => !FRAME.test(text)), all.join('\n'));
    await assertAccessible(game, 'the screen reader mode, after the end');
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});

test('the region keeps its last lines, and the mode\'s dispose gives xterm.js its mode and ' +
  'its live region back', async () => {
  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  try {
    const game = await inTheMode(context);
    await game.shows(RULES_QUESTION, 30000);
    // Said in one go, more lines than the region keeps: one change, of which the oldest lines
    // go, and no paragraph stays empty.
    const many = Array.from({ length: KEEP + 5 }, (_, at) => `Строка ${at}`);
    await game.evaluate((lines) => lines.forEach((line) => zvezdolov.reader.announce(line)), many);
    await regionUpTo(game, many.at(-1));
    assert.deepEqual(await game.evaluate(() => {
      const region = document.getElementById('announced');
      return [region.querySelectorAll('p:empty').length, region.querySelectorAll('br').length,
        region.lastElementChild.querySelectorAll('span').length,
        [...region.querySelectorAll('span')].every((line) =>
          line.nextElementSibling?.tagName === 'BR')];
    }), [0, KEEP, KEEP, true]);
    assert.deepEqual(await region(game), many.slice(-KEEP));
    await game.evaluate(() => zvezdolov.reader.announce('Проверка'));
    await regionUpTo(game, 'Проверка');
    const seen = await game.evaluate(() => {
      const { terminal, reader } = zvezdolov;
      const theirs = terminal.element.querySelector('.xterm-accessibility .live-region');
      const rows = () => terminal.element.querySelector('.xterm-accessibility-tree');
      const look = () => [terminal.options.screenReaderMode, theirs.isConnected, theirs.hidden,
        theirs.getAttribute('aria-live'), terminal.textarea.getAttribute('aria-label'),
        document.getElementById('announced').childElementCount > 0,
        rows()?.getAttribute('aria-hidden') ?? 'no rows'];
      const before = look();
      reader.dispose();
      const after = look();
      // Nothing the addon did stays: a press of the switch or an announcement does nothing,
      // and the mode turned on again is xterm.js's own, its live region speaking.
      document.getElementById('reader').click();
      reader.announce('Звёздочка в стакане 1');
      terminal.options.screenReaderMode = true;
      const region = terminal.element.querySelector('.xterm-accessibility .live-region');
      return { before, after, again: [region.hidden, region.getAttribute('aria-live'),
        rows().getAttribute('aria-hidden'), localStorage.getItem('zvezdolov/screen-reader')] };
    });
    assert.deepEqual(seen.before.slice(0, 4), [true, true, true, 'off']);
    assert.match(seen.before[4], /игра на слух/);
    assert.deepEqual(seen.before.slice(5), [true, 'true']);
    // Off, xterm.js takes its rows and region away; the region had its voice back first.
    assert.deepEqual(seen.after, [false, false, false, 'assertive', 'Terminal input', false,
      'no rows']);
    // xterm.js's own mode, turned on again, shows its rows to screen readers.
    assert.deepEqual(seen.again, [false, 'assertive', null, 'on']);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await game.evaluate(() => document.getElementById('announced').childElementCount), 0);
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});

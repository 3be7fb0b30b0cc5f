// The settings in the browser: kept in its storage across reloads and restarts, whole at every
// moment, mended from the page when broken, and not needed where storage is refused.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  DATA, DIFFICULTY_PAGE_QUESTION, LinuxGame, MENU_QUESTION, NOT_KEPT, RESTORE, RULES_QUESTION,
  SETTINGS, VIEWPORT, WebGame, browserAndSite, cannot, dump, lastText, launchProfile, rowsWith,
  until,
} from './harness.mjs';

const SIZE = { columns: 80, rows: 24 };
const SHIPPED = readFileSync(join(DATA, 'settings.json'), 'latin1');

// Tests of one browser's life open their own; the rest share one, each in a context of its own.
const shared = browserAndSite();

/** Opens the settings menu from the rules and picks "easy" on the difficulty page. */
async function chooseEasy(game) {
  await game.answer(RULES_QUESTION, 's');
  await game.answer(MENU_QUESTION, '2');
  await game.answer(DIFFICULTY_PAGE_QUESTION, '4');
}

async function menuShowsDifficulty(game, label) {
  await game.answer(RULES_QUESTION, 's');
  const menu = await game.shows(MENU_QUESTION);
  assert.equal(rowsWith(menu, `2) Сложность и скорость игры: ${label}`), 1, dump(menu));
}

/** What the Linux game writes when "easy" is chosen in the shipped settings, read once. */
let linuxEasy = null;
async function writtenOnLinux() {
  if (!linuxEasy) {
    const linux = new LinuxGame({ settings: SHIPPED, args: ['-f'], ...SIZE });
    try {
      await chooseEasy(linux);
      await linux.shows(MENU_QUESTION);
      linuxEasy = readFileSync(join(linux.folder, 'settings.json'), 'latin1');
    } finally {
      await linux.close();
    }
    assert.notEqual(linuxEasy, SHIPPED);
  }
  return linuxEasy;
}

/** A browser with a profile of its own for `use`, gone afterwards. */
async function withProfile(use) {
  const profile = mkdtempSync(join(tmpdir(), 'zvezdolov-profile-'));
  try {
    await use(profile);
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

test('a change is stored in the desktop game\'s format and survives a reload', async () => {
  const expected = await writtenOnLinux();
  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  const game = await WebGame.open(context, shared.site.base, '?-f', SIZE);
  await game.shows(RULES_QUESTION);
  assert.equal(await game.storedSettings(), SHIPPED, 'the first visit keeps the shipped file');
  await chooseEasy(game);
  await game.shows(MENU_QUESTION);
  assert.equal(await game.storedSettings(), expected);

  await game.reload();
  await menuShowsDifficulty(game, 'Просто');
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('a change survives a restart of the browser', { skip: cannot('restart') }, async () => {
  const expected = await writtenOnLinux();
  await withProfile(async (profile) => {
    let browser = await launchProfile(profile);
    let game = await WebGame.open(browser, shared.site.base, '?-f', SIZE);
    await chooseEasy(game);
    await game.shows(MENU_QUESTION);
    assert.deepEqual(game.errors, []);
    await browser.close();

    browser = await launchProfile(profile);
    game = await WebGame.open(browser, shared.site.base, '?-f', SIZE);
    await menuShowsDifficulty(game, 'Просто');
    assert.equal(await game.storedSettings(), expected);
    assert.deepEqual(game.errors, []);
    await browser.close();
  });
});

describe('leaving right after the key that saves leaves a whole file, old or new', () => {
  const ways = {
    // In the same task as the key, before the page can draw again.
    'a reload': async (game) => {
      await game.evaluate(() => {
        window.zvezdolovLeft = true;
        zvezdolov.terminal.input('5\r');
        location.reload();
      }).catch(() => {});  // the page may be gone before it answers
      await until(() => game.evaluate(() => !window.zvezdolovLeft && 'zvezdolov' in window)
        .catch(() => false), 10000, () => 'the page did not come back');
      return game;
    },
    // A page cannot close its own tab unless a script opened it: the browser closes it, as a
    // player does, as soon as the key is in.
    'a tab closed': async (game, context) => {
      await game.evaluate(() => zvezdolov.terminal.input('5\r'));
      await game.close();
      return WebGame.open(context, shared.site.base, '', SIZE);
    },
  };
  for (const [way, leave] of Object.entries(ways)) {
    test(way, async () => {
      const context = await shared.browser.newContext({ viewport: VIEWPORT });
      const before = JSON.parse(SETTINGS).difficult;
      for (let time = 0; time < 2; ++time) {
        const game = await WebGame.withSettings(context, shared.site.base, SETTINGS, '', SIZE);
        await game.answer(RULES_QUESTION, 's');
        await game.answer(MENU_QUESTION, '2');
        await game.shows(DIFFICULTY_PAGE_QUESTION);
        const next = await leave(game, context);
        const stored = await next.storedSettings();
        assert.ok([before, 'super-easy'].includes(JSON.parse(stored).difficult), stored);
        await next.shows(RULES_QUESTION);
        assert.deepEqual(next.errors, []);
        await next.close();
      }
      await context.close();
    });
  }
});

test('a broken stored file stops the game with the desktop message, and the page restores it',
  async () => {
    const broken = '{"animation": tru';
    // Wide enough for the message with its long path on one row.
    const linux = new LinuxGame({ settings: broken, columns: 300 });
    let message;
    try {
      assert.equal(await linux.exited, 1);
      message = lastText(await linux.screen());
    } finally {
      await linux.close();
    }
    assert.match(message, /^Не удалось загрузить настройки из файла/);

    const context = await shared.browser.newContext({ viewport: VIEWPORT });
    const game = await WebGame.withSettings(context, shared.site.base, broken, '',
      { columns: 120, rows: 24 });
    const screen = await game.ended();
    assert.equal((await game.state()).state, 'broken settings');
    const rows = screen.rows.filter((row) => row.trim());
    assert.deepEqual(rows, [message.replace(linux.folder, '/zvezdolov'), RESTORE], dump(screen));
    assert.equal(await game.storedSettings(), broken, 'nothing is mended unasked');

    await game.type('\r');
    await game.shows(RULES_QUESTION, 60000);
    assert.equal(await game.storedSettings(), SHIPPED);
    assert.equal((await game.state()).runs, 2);
    assert.deepEqual(game.errors, []);
    await context.close();
  });

test('where the browser refuses storage, the game plays and says once it keeps nothing',
  async () => {
    await withProfile(async (profile) => {
      const browser = await launchProfile(profile, { refuseStorage: true });
      try {
        const game = await WebGame.open(browser, shared.site.base, '?-f', SIZE);
        const refused = await game.evaluate(() => {
          try {
            return localStorage === null;
          } catch {
            return true;
          }
        });
        assert.ok(refused, 'the browser still gives this page storage');
        // The page's script says so once the page is drawn, which may come after its load.
        const notice = () => game.evaluate(() => document.getElementById('notice').innerText);
        await until(async () => (await notice()) === NOT_KEPT, 5000,
          async () => `the notice says "${await notice()}", not "${NOT_KEPT}"`);
        await chooseEasy(game);
        await game.shows(MENU_QUESTION);
        await game.answer(MENU_QUESTION, '0');
        await game.answer(RULES_QUESTION, 'н');
        await game.ended();
        // The next run in the same page still has the change; it lives in the page's memory.
        await game.type('\r');
        await menuShowsDifficulty(game, 'Просто');
        // Said once on the page, in the terminal or beside it, however many runs there have been.
        const text = await game.evaluate(() => document.body.innerText);
        assert.equal(text.split(NOT_KEPT).length - 1, 1, text);
        assert.deepEqual(game.errors, []);
      } finally {
        await browser.close();
      }
    });
  });

// The settings in the browser: kept in its storage across reloads and restarts, whole at every
// moment, mended from the page when broken, and not needed where storage is refused.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  DATA, DIFFICULTY_PAGE_QUESTION, LinuxGame, MENU_QUESTION, NOT_KEPT, RESTORE, RULES_QUESTION,
  SETTINGS, WebGame, dump, lastText, launchBrowser, launchProfile, rowsWith, serveSite, until,
} from './harness.mjs';

const SIZE = { columns: 80, rows: 24 };
const SHIPPED = readFileSync(join(DATA, 'settings.json'), 'latin1');

let site;
before(async () => {
  site = await serveSite();
});
after(() => site?.cleanup());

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

test('a change survives a reload and a restart of the browser, in the desktop game\'s format',
  async () => {
    // What the Linux game writes for the same change, from the same file.
    const linux = new LinuxGame({ settings: SHIPPED, args: ['-f'], ...SIZE });
    let expected;
    try {
      await chooseEasy(linux);
      await linux.shows(MENU_QUESTION);
      expected = readFileSync(join(linux.folder, 'settings.json'), 'latin1');
    } finally {
      await linux.close();
    }
    assert.notEqual(expected, SHIPPED);

    const profile = mkdtempSync(join(tmpdir(), 'zvezdolov-profile-'));
    try {
      let browser = await launchProfile(profile);
      let game = await WebGame.open(browser, site.base, '?-f', SIZE);
      await game.shows(RULES_QUESTION);
      assert.equal(await game.storedSettings(), SHIPPED, 'the first visit keeps the shipped file');
      await chooseEasy(game);
      await game.shows(MENU_QUESTION);
      assert.equal(await game.storedSettings(), expected);

      await game.page.reload();
      await menuShowsDifficulty(game, 'Просто');
      assert.deepEqual(game.errors, []);
      await browser.close();

      browser = await launchProfile(profile);
      game = await WebGame.open(browser, site.base, '?-f', SIZE);
      await menuShowsDifficulty(game, 'Просто');
      assert.equal(await game.storedSettings(), expected);
      assert.deepEqual(game.errors, []);
      await browser.close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  });

test('a reload or a closed tab right at a save leaves a whole file, old or new', async () => {
  const browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: 900, height: 560 } });
  const before = JSON.parse(SETTINGS).difficult;
  for (const leave of ['reload', 'close', 'reload', 'close']) {
    const game = await WebGame.withSettings(context, site.base, SETTINGS, '', SIZE);
    await game.answer(RULES_QUESTION, 's');
    await game.answer(MENU_QUESTION, '2');
    await game.shows(DIFFICULTY_PAGE_QUESTION);
    // The key that saves, and the page gone in the same task, before it can draw again.
    const gone = leave === 'reload' ? game.page.waitForEvent('load') : game.page.waitForEvent('close');
    await game.page.evaluate((how) => {
      zvezdolov.terminal.input('5\r');
      if (how === 'reload') {
        location.reload();
      } else {
        window.close();
      }
    }, leave).catch(() => {});  // the page may be gone before it answers
    if (leave === 'close') {
      await game.page.close();
    }
    await gone;
    const next = leave === 'reload' ? game : await WebGame.open(context, site.base, '', SIZE);
    const stored = await next.storedSettings();
    assert.ok([before, 'super-easy'].includes(JSON.parse(stored).difficult), stored);
    await next.shows(RULES_QUESTION);
    assert.deepEqual(next.errors, []);
    await next.page.close();
  }
  await browser.close();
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

    const browser = await launchBrowser();
    const context = await browser.newContext({ viewport: { width: 900, height: 560 } });
    const game = await WebGame.withSettings(context, site.base, broken, '', { columns: 120, rows: 24 });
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
    await browser.close();
  });

test('where the browser refuses storage, the game plays and says once it keeps nothing',
  async () => {
    const profile = mkdtempSync(join(tmpdir(), 'zvezdolov-profile-'));
    let browser;
    try {
      // Cookies and site data blocked for every site, as a player can set it.
      browser = await launchProfile(profile,
        { profile: { default_content_setting_values: { cookies: 2 } } });
      const game = await WebGame.open(browser, site.base, '?-f', SIZE);
      const refused = await game.page.evaluate(() => {
        try {
          return localStorage === null;
        } catch {
          return true;
        }
      });
      assert.ok(refused, 'the browser still gives this page storage');
      assert.equal(await game.page.locator('#notice').innerText(), NOT_KEPT);
      await chooseEasy(game);
      await game.shows(MENU_QUESTION);
      await game.answer(MENU_QUESTION, '0');
      await game.answer(RULES_QUESTION, 'н');
      await game.ended();
      // The next run in the same page still has the change; it lives in the page's memory.
      await game.type('\r');
      await menuShowsDifficulty(game, 'Просто');
      // Said once on the page, in the terminal or beside it, however many runs there have been.
      const text = await game.page.evaluate(() => document.body.innerText);
      assert.equal(text.split(NOT_KEPT).length - 1, 1, text);
      assert.deepEqual(game.errors, []);
    } finally {
      await browser?.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });

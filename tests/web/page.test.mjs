// The page around the game: its size on narrow screens and phones, the flags in its address,
// a fresh run after each end, nothing fetched from elsewhere, and the terminal drawn within the
// page's Content-Security-Policy.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  FAREWELL, PLAY_AGAIN, RULES_QUESTION, SETTINGS, TOO_NARROW, VIEWPORT, WebGame, browserAndSite,
  dump, lastText, rowsWith,
} from './harness.mjs';

const shared = browserAndSite();

async function open(query, contextOptions = {}) {
  const context = await shared.browser.newContext({ viewport: VIEWPORT, ...contextOptions });
  const game = await WebGame.withSettings(context, shared.site.base, SETTINGS, query);
  return { context, game };
}

describe('narrow screens', () => {
  test('a window too narrow for 39 columns at the usual font is fitted to 39', async () => {
    const { context, game } = await open('', { viewport: { width: 300, height: 500 } });
    const screen = await game.shows(RULES_QUESTION);
    assert.ok(screen.columns >= 39 && screen.columns < 45, `${screen.columns} columns`);
    assert.equal(rowsWith(screen, 'Ширина консоли'), 0, dump(screen));
    assert.deepEqual(game.errors, []);
    await context.close();
  });

  test('a window too narrow even for the smallest font gets the width message', async () => {
    const { context, game } = await open('', { viewport: { width: 120, height: 500 } });
    const screen = await game.ended();
    assert.ok(screen.columns < 39, `${screen.columns} columns`);
    const text = screen.rows.join('');
    assert.ok(text.replaceAll(' ', '').includes(TOO_NARROW.replaceAll(' ', '')), dump(screen));
    assert.deepEqual(game.errors, []);
    await context.close();
  });

  test('on a phone a tap brings up the keyboard on the terminal, fitted to 39 columns',
    async () => {
      const { context, game } = await open('', { viewport: { width: 320, height: 640 },
        isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
      const screen = await game.shows(RULES_QUESTION);
      assert.ok(screen.columns >= 39, `${screen.columns} columns`);
      await game.evaluate(() => document.activeElement.blur());
      await game.tap('#terminal');
      const focused = await game.evaluate(
        () => document.activeElement?.classList.contains('xterm-helper-textarea'));
      assert.ok(focused, 'the tap left the terminal without focus');
      assert.deepEqual(game.errors, []);
      await context.close();
    });
});

describe('flags in the address', () => {
  const cases = [
    { query: '?--version', first: 'zvezdolov 1.0.0' },
    { query: '?--help', first: 'Использование: zvezdolov [ФЛАГИ]' },
  ];
  for (const { query, first } of cases) {
    test(`${query} answers on the page`, async () => {
      const { context, game } = await open(query);
      const screen = await game.ended();
      assert.equal(screen.rows[0], first, dump(screen));
      assert.equal(lastText(screen), PLAY_AGAIN);
      assert.deepEqual(game.errors, []);
      await context.close();
    });
  }

  test('flags may be grouped, given apart or encoded', async () => {
    for (const query of ['?-sf', '?-s&-f', '?%2Ds&--fast']) {
      // The shipped settings: emoji and animations, which the flags turn off for the run.
      const context = await shared.browser.newContext({ viewport: VIEWPORT });
      const game = await WebGame.open(context, shared.site.base, query);
      const screen = await game.shows(RULES_QUESTION, 3000);
      assert.equal(rowsWith(screen, 'Показваются 2 стакана (U) и звёздочка (*)'), 1,
        `${query}:\n${dump(screen)}`);
      assert.deepEqual(game.errors, []);
      await context.close();
    }
  });
});

test('each end offers a fresh run, which starts as the program would', async () => {
  const { context, game } = await open('');
  await game.answer(RULES_QUESTION, 'н');
  const end = await game.ended();
  assert.deepEqual(end.rows.filter((row) => row.trim()).slice(-2), [FAREWELL, PLAY_AGAIN],
    dump(end));
  // Keys other than Enter do nothing once the game has ended.
  await game.type('abc');
  assert.equal((await game.state()).runs, 1);
  await game.type('\r');
  const screen = await game.shows(RULES_QUESTION);
  assert.equal((await game.state()).runs, 2);
  assert.equal(rowsWith(screen, PLAY_AGAIN), 0, 'a fresh run starts on a clear screen');
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('the page fetches nothing from anywhere but its own folder', async () => {
  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  const game = await WebGame.open(context, shared.site.base, '?-f');
  await game.shows(RULES_QUESTION);
  const own = requests.filter((url) => url.startsWith(shared.site.base));
  assert.ok(own.some((url) => new URL(url).pathname.endsWith('/zvezdolov.wasm')),
    requests.join('\n'));
  assert.deepEqual(requests.filter((url) => !url.startsWith(shared.site.base) &&
    !url.startsWith('data:')), []);
  assert.equal(await game.evaluate(() => document.querySelectorAll('a[href="readme.txt"]').length),
    1);
  assert.equal((await fetch(`${shared.site.base}readme.txt`)).status, 200);
  assert.equal(await game.evaluate(() => document.title), 'ЗВЕЗДОЛОВ');
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('the terminal draws within the page\'s policy on styles, which refuses style attributes',
  async () => {
    const context = await shared.browser.newContext({ viewport: VIEWPORT });
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.zvezdolovViolations = [];
      document.addEventListener('securitypolicyviolation', (event) =>
        window.zvezdolovViolations.push(`${event.effectiveDirective}: ${event.blockedURI}`));
    });
    const game = new WebGame(page);
    await page.goto(`${shared.site.base}?-f`);
    await game.shows(RULES_QUESTION);
    const drawn = await game.evaluate(() => {
      const rows = document.querySelector('.xterm-rows');
      // xterm.js's palette and fonts are in the <style> elements it writes.
      const probe = document.createElement('span');
      probe.className = 'xterm-fg-1';
      rows.append(probe);
      const red = getComputedStyle(probe).color;
      probe.remove();
      return { red, font: getComputedStyle(rows).fontFamily,
        violations: [...window.zvezdolovViolations] };
    });
    assert.deepEqual(drawn, { red: 'rgb(232, 24, 24)', font: drawn.font, violations: [] });
    assert.match(drawn.font, /DejaVu Sans Mono/);
    assert.deepEqual(game.errors, []);
    // A style attribute is refused, and reported.
    const attribute = await game.evaluate(async () => {
      const box = document.getElementById('notice');
      box.setAttribute('style', 'outline-color: rgb(1, 2, 3)');
      await new Promise((resolve) => setTimeout(resolve, 100));
      return { applied: getComputedStyle(box).outlineColor === 'rgb(1, 2, 3)',
        violations: window.zvezdolovViolations.map((text) => text.split(':')[0]) };
    });
    assert.deepEqual(attribute, { applied: false, violations: ['style-src-attr'] });
    await context.close();
  });

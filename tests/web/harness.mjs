// What the browser tests share: the built site served on 127.0.0.1, a browser of the engine that
// ZVEZDOLOV_BROWSER names (chromium, firefox or webkit; ctest --preset web runs the tests once in
// each), the game's screen read from xterm.js's buffer, and the Linux build's game in a pseudo-terminal
// read through xterm.js too (its headless build), so that both screens come from the same
// terminal model. tests/web/CMakeLists.txt sets the environment that names what was built.
//
// The tests see every engine through one interface, the part of playwright's objects they need;
// Chromium's driver hands out playwright's own, the others' (browsers/) imitate them:
//   browser  newContext({ viewport, hasTouch, isMobile, deviceScaleFactor, serviceWorkers }),
//            close()
//   context  newPage(), addInitScript(fn, argument), on('request', (request) => request.url()),
//            close()
//   page     addInitScript(fn, argument), goto(url), reload(), evaluate(fn or expression,
//            argument), keyboard.type(text), keyboard.press('Enter' or 'Control+C'), tap(selector),
//            screenshot({ path }), title(), close(),
//            on('console', (message) => message.type(), message.text()), on('pageerror')
// A test reaches the page through WebGame's methods; `game.page`, the engine's own page, is for
// a test that runs in Chromium alone.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { serve } from '../../tools/lib/serve.mjs';
import { npmModule, npmPath, setting } from './browsers/environment.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];
/** The engine these tests drive. */
export const ENGINE = process.env.ZVEZDOLOV_BROWSER || 'chromium';
if (!ENGINES.includes(ENGINE)) {
  throw new Error(`ZVEZDOLOV_BROWSER is "${ENGINE}"; it names one of ${ENGINES.join(', ')}`);
}
const engine = await import(`./browsers/${ENGINE}.mjs`);

export const SITE = setting('ZVEZDOLOV_SITE');
export const LINUX_GAME = setting('ZVEZDOLOV_LINUX_GAME');
export const DATA = setting('ZVEZDOLOV_DATA');
export const OUTPUT = setting('ZVEZDOLOV_OUTPUT');
const { Terminal: HeadlessTerminal } = npmModule('@xterm/headless');
const { Unicode11Addon } = npmModule('@xterm/addon-unicode11');

/** Why this engine cannot run a test that needs `what` (`restart`: a restart of the browser that
 * keeps its storage; `touch`: a touch screen as the pointer; `serviceWorkers`: a context whose
 * pages get no service worker), or false when it can: a test's `skip` option. */
export function cannot(what) {
  return engine.LIMITS[what] ? `${ENGINE}: ${engine.LIMITS[what]}` : false;
}

/** The `skip` option of a test that only Chromium's driver can run, saying `why` elsewhere. */
export function onlyInChromium(why) {
  return ENGINE === 'chromium' ? false : `${ENGINE}: ${why}`;
}

// The game's texts.
export const RULES_QUESTION = 'Начнём играть?) (Д/н): ';
export const QUESTION = 'В каком стакане звёздочка? (1, 2, 3): ';
export const RETRY = 'Вы ввели данные неверно! Повторите попытку (1, 2, 3): ';
export const CONTINUE = 'Вы хотите продолжить? (Д/н): ';
export const MENU_QUESTION = 'Введите номер варианта (0-5): ';
export const BOOLEAN_PAGE_QUESTION = 'Введите номер комманды (0-2): ';
export const DIFFICULTY_PAGE_QUESTION = 'Введите номер комманды (0-5): ';
export const GOODBYE = 'До встречи)';
export const FAREWELL = 'Ну, тогда до встречи)';
export const TOO_NARROW =
  'Ширина консоли уж слишком мала, сделайте её пошире (или поставьте флаг -S или ' +
  '--no-check-size для снятия проверки на размер консоли)';
// The page's own.
export const PLAY_AGAIN = 'Чтобы сыграть ещё раз, нажмите Enter.';
export const RESTORE = 'Чтобы вернуть настройки по умолчанию и начать заново, нажмите Enter.';
export const NOT_KEPT = 'Браузер не даёт этой странице хранилища: настройки не сохранятся.';
export const STORAGE_KEY = 'zvezdolov/settings.json';

/** Texts at once, and the cups at "easy": slow enough for every frame to reach the screen on
 * its own. The simple symbols, which every font has. */
export const SETTINGS =
  '{"animation": false, "difficult": "easy", "simple_symbols": true, "color": true, ' +
  '"check_size": false, "symbols": {"default": {"cup": "\\ud83e\\udd64", "star": ' +
  '"\\u2b50"}, "simple": {"cup": "U", "star": "*"}}}';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls `check` until it gives something truthy; throws with `describe()` after `timeout`. */
export async function until(check, timeout, describe) {
  const end = Date.now() + timeout;
  for (;;) {
    const result = await check();
    if (result) {
      return result;
    }
    if (Date.now() > end) {
      throw new Error(`gave up after ${timeout} ms: ${await describe()}`);
    }
    await sleep(25);
  }
}

// ---------------------------------------------------------------------------------------------
// Screens

/** The visible screen of an xterm.js terminal: each row's text, each cell's colours and
 * attributes, and the cursor. Runs in the page as well as here, so it uses nothing around it. */
export function readScreen(terminal) {
  const buffer = terminal.buffer.active;
  const cell = buffer.getNullCell();
  const colour = (isDefault, isPalette, value) =>
    isDefault ? '' : isPalette ? `p${value}` : `#${value.toString(16)}`;
  const rows = [];
  const styles = [];
  for (let y = 0; y < terminal.rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    rows.push(line ? line.translateToString(true) : '');
    const cells = [];
    for (let x = 0; x < terminal.cols; ++x) {
      line?.getCell(x, cell);
      const attributes = [
        colour(cell.isFgDefault(), cell.isFgPalette(), cell.getFgColor()),
        colour(cell.isBgDefault(), cell.isBgPalette(), cell.getBgColor()),
        cell.isBold() ? 'b' : '',
        cell.isDim() ? 'd' : '',
        cell.isItalic() ? 'i' : '',
        cell.isUnderline() ? 'u' : '',
        cell.isInverse() ? 'r' : '',
        cell.isInvisible() ? 'h' : '',
      ];
      cells.push(attributes.join(','));
    }
    styles.push(cells.join(' '));
  }
  return {
    rows,
    styles,
    cursor: { row: buffer.cursorY, column: buffer.cursorX },
    columns: terminal.cols,
  };
}

/** The screen's text up to the cursor, rows joined by line ends. */
export function beforeCursor(screen) {
  const { row, column } = screen.cursor;
  return [...screen.rows.slice(0, row), [...(screen.rows[row] ?? '')].slice(0, column).join('')]
    .join('\n');
}

export function dump(screen) {
  if (!screen) {
    return '(no terminal yet)';
  }
  return screen.rows.map((row, at) => `${String(at + 1).padStart(2)}|${row}`).join('\n');
}

export function rowsWith(screen, text) {
  return screen.rows.filter((row) => row.includes(text)).length;
}

export function lastText(screen) {
  return [...screen.rows].reverse().find((row) => row.trim() !== '');
}

/** Where two screens differ in text, in colours of the first `rowsColoured` rows, or in the
 * cursor; empty when nowhere. */
export function differing(expected, seen, rowsColoured = expected.rows.length) {
  const found = [];
  for (let row = 0; row < Math.max(expected.rows.length, seen.rows.length); ++row) {
    if (expected.rows[row] !== seen.rows[row]) {
      found.push(`row ${row + 1}, text:\n  Linux   [${expected.rows[row]}]\n  browser ` +
        `[${seen.rows[row]}]`);
    } else if (row < rowsColoured && expected.styles[row] !== seen.styles[row]) {
      found.push(`row ${row + 1}, colours:\n  Linux   ${expected.styles[row]}\n  browser ` +
        `${seen.styles[row]}`);
    }
  }
  if (expected.cursor.row !== seen.cursor.row || expected.cursor.column !== seen.cursor.column) {
    found.push(`the cursor: Linux ${JSON.stringify(expected.cursor)}, browser ` +
      `${JSON.stringify(seen.cursor)}`);
  }
  return found.join('\n');
}

// ---------------------------------------------------------------------------------------------
// Accessibility

/** The engines that axe-core checks pages in; WebKitGTK's tests keep to the game. */
const AXE_ENGINES = ['chromium', 'firefox'];
let axeSource = null;

/** The violations of serious or critical impact that axe-core finds on the page as it is now,
 * each with the elements it names; empty when none. In WebKitGTK, null: axe is not run there. */
export async function seriousViolations(game) {
  if (!AXE_ENGINES.includes(ENGINE)) {
    return null;
  }
  axeSource ??= readFileSync(npmPath('axe-core/axe.min.js'), 'utf8');
  // Put into the page by the driver, which the page's Content-Security-Policy does not bind.
  if (!(await game.evaluate('typeof axe !== "undefined"'))) {
    await game.evaluate(axeSource);
  }
  const violations = await game.evaluate(async () => {
    const { violations: found } = await axe.run(document, { resultTypes: ['violations'] });
    return found.map(({ id, impact, help, nodes }) => ({ id, impact, help,
      nodes: nodes.map((node) => `${node.target.join(' ')}: ${node.failureSummary}`) }));
  });
  return violations.filter(({ impact }) => impact === 'serious' || impact === 'critical');
}

/** Fails when axe-core finds a serious or critical violation on the page, showing `where`. */
export async function assertAccessible(game, where) {
  const found = await seriousViolations(game);
  if (found?.length) {
    throw new Error(`axe-core on ${where}:\n${found.map(({ id, impact, help, nodes }) =>
      `${impact} ${id}: ${help}\n  ${nodes.join('\n  ')}`).join('\n')}`);
  }
}

// ---------------------------------------------------------------------------------------------
// Following the star

/** The cells of an animation row that hold a cup or the star; null for any other row. */
export function symbolCells(row) {
  const cells = [];
  for (const [at, character] of [...row].entries()) {
    if (character === 'U' || character === '*') {
      cells.push(at);
    } else if (character !== ' ') {
      return null;
    }
  }
  return cells.length ? cells : null;
}

/** The round's animation row, each time it changes, from the rows of every screen seen. */
export function animationFrames(screens) {
  const frames = [];
  for (const rows of screens) {
    const row = rows.find((text) => symbolCells(text));
    if (row !== undefined && frames.at(-1) !== row) {
      frames.push(row);
    }
  }
  return frames;
}

/** Which cup (1 to 3) the star ends under (`cup`), read from the frames: first the star in place
 * of a cup (`start`), then the cups at rest; each exchange is a run of moving frames that ends
 * with the cups at rest again, and is told by the one cup that stays at rest while the other two
 * move (`pairs`: the two cups of each, lower first). Throws when the frames cannot be read so. */
export function followTheStar(frames) {
  const fail = (why) => {
    throw new Error(`${why}:\n${frames.map((frame) => `[${frame}]`).join('\n')}`);
  };
  if (frames.length < 2) {
    fail('fewer than two frames');
  }
  const rest = symbolCells(frames[1]);
  if (rest.length !== 3 || rest[1] !== rest[0] + 6 || rest[2] !== rest[0] + 12 ||
      frames[1].includes('*')) {
    fail('the second frame is not the three cups at rest');
  }
  if (symbolCells(frames[0]).join() !== rest.join() || frames[0].split('*').length !== 2) {
    fail('the first frame is not the star in place of one cup');
  }
  const left = rest[0];
  let star = ([...frames[0]].indexOf('*') - left) / 6;
  const start = star + 1;
  const exchanged = [[1, 2], [0, 2], [0, 1]];  // for the cup that stays
  const pairs = [];  // the two cups of each exchange, numbered as the question numbers them
  let staying = new Set();
  for (const frame of frames.slice(2)) {
    const cells = symbolCells(frame);
    if (cells.join() === rest.join()) {
      if (staying.size !== 1) {
        fail(`exchange ${pairs.length + 1} has ${staying.size} cups staying at rest`);
      }
      const [a, b] = exchanged[[...staying][0]];
      star = star === a ? b : star === b ? a : star;
      pairs.push([a + 1, b + 1]);
      staying = new Set();
      continue;
    }
    if (frame.includes('*')) {
      fail('the star shows again');
    }
    const atRest = [0, 1, 2].filter((cup) => cells.includes(left + 6 * cup));
    if (atRest.length === 1) {
      staying.add(atRest[0]);
    }
  }
  if (staying.size || frames.at(-1) !== frames[1]) {
    fail('the last exchange does not end with the cups at rest');
  }
  return { cup: star + 1, exchanges: pairs.length, start, pairs };
}

// ---------------------------------------------------------------------------------------------
// The game in the browser

/** The window the tests open unless they say otherwise. */
export const VIEWPORT = { width: 900, height: 560 };

export async function launchBrowser(options = {}) {
  return engine.launch(options);
}

/** A browser with a profile of its own on disk, which a later launch can open again (where the
 * engine keeps storage across launches: see `cannot('restart')`). `refuseStorage` sets the
 * browser to give no site any storage, as a player can. It is the context to open pages in;
 * closing it closes the browser. */
export async function launchProfile(profile, { refuseStorage = false } = {}) {
  return engine.launchProfile(profile, { viewport: VIEWPORT, refuseStorage });
}

/** The site (or `folder`, another copy of it) on 127.0.0.1 under a sub-path, as a static server
 * anywhere might serve it; `options` are serve's (tools/lib/serve.mjs). */
export async function serveSite(folder = SITE, options = {}) {
  const parent = mkdtempSync(join(tmpdir(), 'zvezdolov-site-'));
  mkdirSync(join(parent, 'games'));
  symlinkSync(folder, join(parent, 'games', 'zvezdolov'));
  const server = await serve(parent, 0, options);
  server.base = `http://127.0.0.1:${server.address().port}/games/zvezdolov/`;
  server.cleanup = () => {
    server.close();
    rmSync(parent, { recursive: true, force: true });
  };
  return server;
}

/** The floor the page is measured against, from its own server: a page that holds nothing but
 * xterm.js and writes the game's name. `options` are the server's (serve.mjs). */
export async function serveFloor(options = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'zvezdolov-floor-'));
  const xterm = join(folder, 'xterm');
  mkdirSync(xterm);
  const packages = setting('ZVEZDOLOV_NODE_MODULES');
  symlinkSync(join(packages, '@xterm/xterm/lib/xterm.mjs'), join(xterm, 'xterm.mjs'));
  symlinkSync(join(packages, '@xterm/xterm/css/xterm.css'), join(xterm, 'xterm.css'));
  writeFileSync(join(folder, 'index.html'), `<!doctype html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="xterm/xterm.css"><script type="module">
import { Terminal } from './xterm/xterm.mjs';
window.scriptAt = performance.now();
const terminal = new Terminal();
terminal.open(document.getElementById('terminal'));
terminal.write('ЗВЕЗДОЛОВ', () => { window.written = performance.now(); });
</script></head><body><div id="terminal"></div></body></html>`);
  const server = await serve(folder, 0, options);
  server.url = `http://127.0.0.1:${server.address().port}/`;
  server.cleanup = () => {
    server.close();
    rmSync(folder, { recursive: true, force: true });
  };
  return server;
}

/** A browser and the site, for the tests of one file: ready before the first, gone after the last.
 * Their fields are set once the tests run. */
export function browserAndSite() {
  const shared = { browser: null, site: null };
  before(async () => {
    shared.browser = await launchBrowser();
    shared.site = await serveSite();
  });
  after(async () => {
    await shared.browser?.close();
    shared.site?.cleanup();
  });
  return shared;
}

/** A page of the game in `context`, watched for errors from its first moment. */
export class WebGame {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warning') {
        this.errors.push(`console ${message.type()}: ${message.text()}`);
      }
    });
    page.on('pageerror', (error) => this.errors.push(`page error: ${error.message}`));
  }

  /** With `size` ({columns, rows}) the terminal has that size rather than the window's; `hooks`
   * are the rest of what the page is asked for before it starts (web/hooks.js). */
  static async open(context, base, query = '', size = null, hooks = {}) {
    const game = new WebGame(await context.newPage());
    if (size || Object.keys(hooks).length) {
      await game.page.addInitScript((asked) => {
        window.zvezdolovHooks = asked;
      }, { ...hooks, ...(size ? { size } : {}) });
    }
    await game.page.goto(base + query);
    return game;
  }

  /** Puts settings into the page's storage before the game first reads them, and the other
   * `items` of the page's storage ({ key: text }) beside them. */
  static async withSettings(context, base, settings, query = '', size = null,
    { items = {}, hooks = {} } = {}) {
    const page = await context.newPage();
    await page.goto(`${base}readme.txt`);
    await page.evaluate((stored) => {
      for (const [key, text] of Object.entries(stored)) {
        localStorage.setItem(key, text);
      }
    }, { ...items, [STORAGE_KEY]: settings });
    await page.close();
    return WebGame.open(context, base, query, size, hooks);
  }

  /** Runs `script` in the page: a function given `argument`, or an expression. */
  async evaluate(script, argument) {
    return this.page.evaluate(script, argument);
  }

  /** The screen, or null while the page has not made its terminal yet: it does so once the
   * browser has painted the page's first screen, which may be after the page has loaded. */
  async screen() {
    return this.evaluate(
      `window.zvezdolov?.terminal ? (${readScreen})(zvezdolov.terminal) : null`);
  }

  async state() {
    return this.evaluate(() => ({ state: window.zvezdolov?.state ?? 'loading',
      waiting: window.zvezdolov?.waiting ?? false, runs: window.zvezdolov?.runs ?? 0 }));
  }

  async storedSettings() {
    return this.evaluate((key) => localStorage.getItem(key), STORAGE_KEY);
  }

  /** Waits until the game reads a line after `prompt`. */
  async shows(prompt, timeout = 10000) {
    return until(async () => {
      const [screen, state] = await Promise.all([this.screen(), this.state()]);
      return state.waiting && screen && beforeCursor(screen).endsWith(prompt) && screen;
    }, timeout, async () => `no "${prompt}" before the cursor:\n${dump(await this.screen())}\n` +
      `${JSON.stringify(await this.state())}\n${this.errors.join('\n')}`);
  }

  /** Waits until the run has ended and the page offers the next. */
  async ended(timeout = 5000) {
    const going = ['loading', 'starting', 'playing'];
    await until(async () => !going.includes((await this.state()).state), timeout,
      async () => `the game did not end:\n${dump(await this.screen())}`);
    return this.screen();
  }

  async waitForScreen(check, timeout, what) {
    return until(async () => {
      const screen = await this.screen();
      return screen && check(screen) && screen;
    }, timeout, async () => `${what}:\n${dump(await this.screen())}`);
  }

  /** Types text as a player does, key by key; "\r" is Enter. */
  async type(text) {
    for (const part of text.split(/(\r)/)) {
      if (part === '\r') {
        await this.page.keyboard.press('Enter');
      } else if (part) {
        await this.page.keyboard.type(part);
      }
    }
  }

  /** A key or a chord, named as playwright names them: "Backspace", "Control+C". */
  async press(key) {
    await this.page.keyboard.press(key);
  }

  async answer(prompt, text) {
    await this.shows(prompt);
    await this.type(`${text}\r`);
  }

  /** Pastes text into the terminal as the clipboard would. */
  async paste(text) {
    await this.evaluate((pasted) => {
      const data = new DataTransfer();
      data.setData('text/plain', pasted);
      const target = document.querySelector('.xterm-helper-textarea');
      // Firefox gives a made-up event the data of its own dataType and data members, not of
      // clipboardData; the others ignore those members.
      target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data,
        dataType: 'text/plain', data: pasted, bubbles: true, cancelable: true }));
    }, text);
  }

  /** A finger's tap on the element that `selector` finds. */
  async tap(selector) {
    await this.page.tap(selector);
  }

  async reload() {
    await this.page.reload();
  }

  /** A picture of the page's viewport, as a PNG file. */
  async screenshot(path) {
    await this.page.screenshot({ path });
  }

  async close() {
    await this.page.close();
  }

  /** From now on the page keeps the screen's rows after each write it parses. */
  async startFrames() {
    await this.evaluate(() => zvezdolov.watchScreens());
    return 0;
  }

  /** The rows of the screen after each write since `startFrames`. */
  async framesSince() {
    return this.evaluate(() => zvezdolov.screens);
  }
}

// ---------------------------------------------------------------------------------------------
// The game on Linux

/** The Linux build's game in a pseudo-terminal (util-linux's script), its output read by a
 * headless xterm.js of the same size and Unicode widths as the page's. */
export class LinuxGame {
  constructor({ settings = SETTINGS, args = [], columns = 80, rows = 24 } = {}) {
    this.folder = mkdtempSync(join(tmpdir(), 'zvezdolov-linux-'));
    writeFileSync(join(this.folder, 'settings.json'), settings);
    this.terminal = new HeadlessTerminal({ cols: columns, rows, allowProposedApi: true,
      scrollback: 1000 });
    this.terminal.loadAddon(new Unicode11Addon());
    this.terminal.unicode.activeVersion = '11';
    this.screens = [];
    this.errors = '';
    const quoted = [LINUX_GAME, ...args].map((word) => `'${word.replaceAll("'", "'\\''")}'`);
    const env = { ...process.env, ZVEZDOLOV_DATA_DIR: this.folder, TERM: 'xterm-256color',
      SHELL: '/bin/sh' };
    delete env.NO_COLOR;
    this.child = spawn('script',
      ['-qfec', `stty rows ${rows} cols ${columns} && exec ${quoted.join(' ')}`, '/dev/null'],
      { env, stdio: ['pipe', 'pipe', 'pipe'] });
    this.exited = new Promise((resolve) => this.child.on('exit', (code) => resolve(code)));
    this.parsed = Promise.resolve();
    this.child.stdout.on('data', (chunk) => {
      this.parsed = new Promise((resolve) => this.terminal.write(chunk, () => {
        this.screens.push(readScreen(this.terminal).rows);
        resolve();
      }));
    });
    this.child.stderr.on('data', (chunk) => {
      this.errors += chunk;
    });
  }

  async screen() {
    await this.parsed;
    return readScreen(this.terminal);
  }

  /** A mark for `framesSince`. */
  async startFrames() {
    await this.parsed;
    return this.screens.length;
  }

  /** The rows of the screen after each piece of output since `mark`. */
  async framesSince(mark) {
    await this.parsed;
    return this.screens.slice(mark);
  }

  async shows(prompt, timeout = 10000) {
    return until(async () => {
      const screen = await this.screen();
      return beforeCursor(screen).endsWith(prompt) && screen;
    }, timeout, async () => `no "${prompt}" before the cursor on Linux:\n` +
      `${dump(await this.screen())}\n${this.errors}`);
  }

  /** Keys as a terminal's keyboard sends them: Enter is "\r". */
  async type(keys) {
    // A terminal reads what is typed while it waits; a moment lets the game reach its read, so
    // that the echo lands where a player's would.
    await sleep(100);
    this.child.stdin.write(keys);
  }

  async answer(prompt, text) {
    await this.shows(prompt);
    await this.type(`${text}\r`);
  }

  async close() {
    this.child.kill();
    await this.exited;
    rmSync(this.folder, { recursive: true, force: true });
  }
}

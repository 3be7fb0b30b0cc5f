// The page around the game: a terminal that fills the window, the game's runs one after another
// (each a fresh instance of the WebAssembly module, as starting the program again would be), and
// the settings kept in the browser.
import { Terminal } from './xterm/xterm.mjs';
import { FitAddon } from './xterm/addon-fit.mjs';
import { Unicode11Addon } from './xterm/addon-unicode11.mjs';
import createZvezdolov from './zvezdolov.js';
import { argumentsFromAddress } from './address.js';
import { FileStorage } from './storage.js';

/** The narrowest screen the game plays on without its width message. */
const MIN_COLUMNS = 39;
const FONT_SIZE = 16;
/** Below this the letters cannot be read: a narrower window gets the width message instead. */
const MIN_FONT_SIZE = 7;
/** Where the game looks for its files in the module's memory. */
const GAME_DIR = '/zvezdolov';
const SETTINGS = 'settings.json';

const PLAY_AGAIN = '\r\nЧтобы сыграть ещё раз, нажмите Enter.';
const RESTORE =
  '\r\nЧтобы вернуть настройки по умолчанию и начать заново, нажмите Enter.';
const NOT_KEPT = 'Браузер не даёт этой странице хранилища: настройки не сохранятся.';

async function bytesOf(fetched) {
  const response = await fetched;
  if (!response.ok) {
    throw new Error(`${response.url}: ${response.status} ${response.statusText}`);
  }
  return new Uint8Array(await response.arrayBuffer());
}

// Both on their way since the page began (index.html); the game is compiled once, and each run
// instantiates it afresh.
const shippedSettings = bytesOf(window.zvezdolovStart.settings);
const compiledGame = window.zvezdolovStart.game;
// Their failures are reported where they are awaited, not when nobody has asked yet.
shippedSettings.catch(() => {});
compiledGame.catch(() => {});

/** Wakes the game's wait through a message rather than straight from the timer: the browser
 * stretches timers set from inside timers, which would put every frame of an animation late. */
const wakeups = new MessageChannel();
let waiter = null;
let waitNumber = 0;
wakeups.port1.onmessage = (event) => {
  if (event.data === waitNumber) {
    waiter?.();
  }
};

/** What the game's console calls on the page (Module.page). */
const console_ = {
  write(bytes) {
    trace(bytes);
    terminal.write(bytes);
  },
  columns: () => terminal.cols,
  rows: () => terminal.rows,
  wait(milliseconds, reading) {
    return new Promise((resolve) => {
      const number = ++waitNumber;
      let timer = 0;
      waiter = () => {
        clearTimeout(timer);
        waiter = null;
        page.waiting = false;
        resolve();
      };
      page.waiting = reading;
      if (milliseconds >= 0) {
        timer = setTimeout(() => wakeups.port2.postMessage(number), Math.ceil(milliseconds));
      }
    });
  },
  wake() {
    waiter?.();
  },
  store(path, bytes) {
    return storage.write(path.slice(path.lastIndexOf('/') + 1), bytes);
  },
};

/** The instance of the next run; the first one gets ready while the terminal is made. */
let nextRun = instantiate();

const terminal = new Terminal({
  convertEol: true,  // "\n" returns the cursor too, as a terminal's output processing does
  cursorBlink: false,  // a blinking cursor would keep the page busy at every prompt
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
  fontSize: FONT_SIZE,
  scrollback: 1000,
  allowProposedApi: true,  // the Unicode 11 widths
  theme: { background: '#000000', foreground: '#d0d0d0' },
});
const fitter = new FitAddon();
terminal.loadAddon(fitter);
terminal.loadAddon(new Unicode11Addon());
// Emoji two cells wide, as the game and the terminals it runs in count them.
terminal.unicode.activeVersion = '11';

/** What the tests and the benchmark read: the terminal, and what the game does. */
const page = {
  terminal,
  runs: 0,
  state: 'loading',  // then 'starting', 'playing', and 'ended', 'broken settings' or 'failed'
  waiting: false,  // the game waits for a line
};
window.zvezdolov = page;

/** Each write of the game with its time, when a test has asked for it before the page loaded. */
function trace(bytes) {
  window.zvezdolovTrace?.push([performance.now(), bytes]);
}

function fitToWindow() {
  // A test that compares screens asks for the size of the terminal it compares with.
  const fixed = window.zvezdolovSize;
  if (fixed) {
    terminal.resize(fixed.columns, fixed.rows);
    return;
  }
  let size = FONT_SIZE;
  terminal.options.fontSize = size;
  let proposed = fitter.proposeDimensions();
  while (proposed && proposed.cols < MIN_COLUMNS && size > MIN_FONT_SIZE) {
    terminal.options.fontSize = --size;
    proposed = fitter.proposeDimensions();
  }
  fitter.fit();
}

const host = document.getElementById('terminal');
terminal.open(host);
fitToWindow();
let refit = 0;
window.addEventListener('resize', () => {
  clearTimeout(refit);
  refit = setTimeout(fitToWindow, 100);
});
// A tap brings up a phone's keyboard only when it focuses the terminal itself.
host.addEventListener('click', () => terminal.focus());
terminal.focus();

const storage = new FileStorage(window);
if (!storage.kept) {
  const notice = document.getElementById('notice');
  notice.textContent = NOT_KEPT;
  notice.hidden = false;
}

let game = null;  // the run in progress
let pendingKeys = '';  // typed before the run could take them
let afterEnd = null;  // what Enter does once a run has ended

function sendKeys(text) {
  const bytes = new TextEncoder().encode(text);
  const at = game._malloc(bytes.length);
  game.HEAPU8.set(bytes, at);
  game._zvezdolov_keys(at, bytes.length);
  game._free(at);
}

terminal.onData((text) => {
  if (game) {
    sendKeys(text);
  } else if (afterEnd) {
    if (text.includes('\r')) {
      const next = afterEnd;
      afterEnd = null;
      next();
    }
  } else {
    pendingKeys += text;
  }
});

/** argv in the module's memory: the program's name, then the flags from the address. */
function argv(module, args) {
  const array = module._malloc(4 * (args.length + 1));
  args.forEach((arg, index) => {
    const size = module.lengthBytesUTF8(arg) + 1;
    const at = module._malloc(size);
    module.stringToUTF8(arg, at, size);
    module.HEAP32[(array >> 2) + index] = at;
  });
  module.HEAP32[(array >> 2) + args.length] = 0;
  return array;
}

/** A fresh instance of the game, its runtime started and main not yet called. */
function instantiate() {
  return new Promise((resolve, reject) => {
    createZvezdolov({
      page: console_,
      instantiateWasm(imports, receive) {
        compiledGame
          .then((compiled) => WebAssembly.instantiate(compiled, imports))
          .then((instance) => receive(instance), reject);
        return {};
      },
    }).then(resolve, reject);
  });
}

async function play() {
  page.state = 'starting';
  const module = await nextRun;
  // The next run's instance gets ready while this one plays, so that it starts at once.
  nextRun = instantiate();
  let settings = storage.read(SETTINGS);
  if (settings === null) {
    // The first visit: the shipped settings become the player's.
    settings = await shippedSettings;
    storage.write(SETTINGS, settings);
  }
  module.FS.mkdir(GAME_DIR);
  module.FS.writeFile(`${GAME_DIR}/${SETTINGS}`, settings);

  const args = ['zvezdolov', ...argumentsFromAddress(location.search)];
  game = module;
  page.runs += 1;
  page.state = 'playing';
  const running = module.ccall('main', 'number', ['number', 'number'],
    [args.length, argv(module, args)], { async: true });
  if (pendingKeys) {
    const keys = pendingKeys;
    pendingKeys = '';
    sendKeys(keys);
  }
  const status = await running;
  game = null;
  page.waiting = false;
  if (status === 0) {
    afterEnd = start;
    terminal.write(PLAY_AGAIN, () => {
      page.state = 'ended';
    });
  } else {
    // Only settings that cannot be loaded stop the game at start; a player here has no other
    // way to mend them.
    afterEnd = () => {
      storage.remove(SETTINGS);
      start();
    };
    terminal.write(RESTORE, () => {
      page.state = 'broken settings';
    });
  }
}

function start() {
  play().catch((error) => {
    game = null;
    page.state = 'failed';
    terminal.write(`\r\nИгра остановилась: ${error.message ?? error}\r\n`);
    throw error;
  });
}

start();

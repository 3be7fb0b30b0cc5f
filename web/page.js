// The page around the game: puts together the terminal (terminal.js), the game's runs (runs.js,
// through the boundary in game.js), the settings kept in the browser (storage.js), the flags
// from the address (address.js), the key bar for touch screens (keybar.js), the screen reader
// mode (screen_reader.js), the copy of the site kept for playing offline (offline.js), and what
// the tests and the benchmark read (hooks.js), which this module alone hands to the others.
import { argumentsFromAddress } from './address.js';
import { FirstScreen } from './first_screen.js';
import { instantiate } from './game.js';
import { fixedSize, readout, step, traceAnnounced, traceWake, traceWrite } from './hooks.js';
import { KeyBar } from './keybar.js';
import { keepOffline } from './offline.js';
import { Runs } from './runs.js';
import { ScreenReader } from './screen_reader.js';
import { FileStorage } from './storage.js';
import { makeTerminal } from './terminal.js';

const NOT_KEPT = 'Браузер не даёт этой странице хранилища: настройки не сохранятся.';

async function bytesOf(fetched) {
  const response = await fetched;
  if (!response.ok) {
    throw new Error(`${response.url}: ${response.status} ${response.statusText}`);
  }
  return new Uint8Array(await response.arrayBuffer());
}

/** Settles once the browser has nothing more pressing to do, or after a second at most. */
function idle() {
  return new Promise((resolve) => {
    if (window.requestIdleCallback) {
      requestIdleCallback(() => resolve(), { timeout: 1000 });
    } else {
      setTimeout(resolve, 200);
    }
  });
}

/** Runs `then` in a task of its own once the browser has painted, or after 100 ms at most. */
function afterFirstPaint(then) {
  let done = false;
  const run = () => {
    if (!done) {
      done = true;
      then();
    }
  };
  // A frame's callbacks run just before it is painted; a task set from one runs after.
  requestAnimationFrame(() => setTimeout(run, 0));
  setTimeout(run, 100);
}

async function main() {
  step('script');
  // Both on their way since the page began (start.js); the game is compiled once, and each run
  // instantiates it afresh.
  const compiled = window.zvezdolovStart.game;
  const shipped = bytesOf(window.zvezdolovStart.settings);
  // Their failures are reported where they are awaited, not when nobody has asked yet.
  compiled.then(() => step('compiled'), () => {});
  shipped.catch(() => {});
  // The first run's instance, made as soon as the game is compiled and this start is over.
  const first = instantiate(compiled);
  first.then(() => step('instance'), () => {});

  // The notice first, so that the terminal is fitted to the room it leaves.
  const storage = new FileStorage(window);
  if (!storage.kept) {
    const notice = document.getElementById('notice');
    notice.textContent = NOT_KEPT;
    notice.hidden = false;
  }

  const terminal = await makeTerminal(document.getElementById('terminal'), fixedSize);
  readout.terminal = terminal;
  step('terminal');
  terminal.loadAddon(new FirstScreen(document.getElementById('first-screen')));
  const reader = new ScreenReader({ toggle: document.getElementById('reader'),
    region: document.getElementById('announced'), storage });
  terminal.loadAddon(reader);
  readout.reader = reader;

  const runs = new Runs({ terminal, storage, reader, readout, compiled, first, shipped,
    args: argumentsFromAddress(location.search),
    trace: { write: traceWrite, wake: traceWake, announced: traceAnnounced, step } });
  terminal.onData((text) => runs.typed(text));
  terminal.loadAddon(new KeyBar(document.getElementById('keys')));
  runs.start();
  // Once the game and the settings have come from the network, whether or not they could be used,
  // and the game has drawn its first frame: the worker's copy of the site would otherwise take
  // the network and the processor from the start. A browser that keeps no data for the site
  // keeps no copy of it either; Firefox would report the refused worker as an error on the page.
  if (storage.kept) {
    const drawn = new Promise((resolve) => {
      const once = terminal.onWriteParsed(() => {
        once.dispose();
        resolve();
      });
    });
    keepOffline(Promise.allSettled([first, shipped, drawn]).then(idle), step);
  }
}

// The page's work waits until the browser has painted the first screen of its HTML: started
// before that paint, as a browser may when the script comes at once, it held the first paint
// back by as long as it takes to make the terminal, which a phone's slower processor makes
// long. A hidden page, which paints nothing, starts after a moment all the same.
afterFirstPaint(main);

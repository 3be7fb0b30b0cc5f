// What the browser tests and the benchmark see of the page, and the little they may ask of it:
// this module alone, so that the page has one seam for them and no other globals. page.js alone
// imports it, and hands each other module what that needs of it (web/bundle.mjs fails otherwise).
//
// Asked for before the page's scripts run, by an init script that sets
//   window.zvezdolovHooks = { size: { columns, rows }, trace: true, announced: true }
//     size    the terminal has this size rather than its box's: a test that compares screens
//             with the Linux game asks for the size of the terminal it compares with
//     trace   the game's writes are kept, each with its time (readout.trace)
//     announced  what is handed to the screen reader is kept from the start (readout.announced)
//
// Read from window.zvezdolov (the readout below) once the page has started:
//   terminal   the xterm.js terminal
//   reader     the screen reader mode, an addon of the terminal (screen_reader.js)
//   runs       how many runs have started
//   state      'loading', then 'starting', 'playing', and 'ended', 'broken settings' or 'failed'
//   waiting    whether the game waits for a line
//   trace      with `trace` asked for: [time since the navigation, bytes] of each write
//   wakes      with `trace` asked for: [due, fired, delivered] of each timed wait: when its time
//              was up, when the browser ran its timer, and when the message that wakes the game
//              came (GamePage.wait)
//   announced  between keepAnnounced() (or the start, with `announced` asked for) and
//              stopAnnounced(): each text handed to the screen reader, [time, text], whether or
//              not its mode is on; null until asked for. Kept only while a test asks, not for the
//              page's whole life
//   keepAnnounced()  starts `announced` afresh
//   stopAnnounced()  stops adding to `announced`, which stays to be read
//   steps      when the page reached each step of its start, in ms since the navigation:
//              script (the page's script runs), terminal (made), compiled (the game),
//              instance (the first run's), run (main called), worker asked for (the service
//              worker registered); the first write is trace's first
//   screens    after watchScreens(): the rows of the screen after each write xterm.js parses
//   watchScreens()  starts keeping `screens`

const asked = globalThis.zvezdolovHooks ?? {};

/** The terminal's size a test asked for, or null. */
export const fixedSize = asked.size ?? null;

let keepingAnnounced = Boolean(asked.announced);

export const readout = {
  terminal: null,
  reader: null,
  runs: 0,
  state: 'loading',
  waiting: false,
  trace: asked.trace ? [] : null,
  wakes: asked.trace ? [] : null,
  announced: asked.announced ? [] : null,
  steps: {},
  screens: null,
  keepAnnounced() {
    readout.announced = [];
    keepingAnnounced = true;
  },
  stopAnnounced() {
    keepingAnnounced = false;
  },
  watchScreens() {
    readout.screens = [];
    const { terminal } = readout;
    terminal.onWriteParsed(() => {
      const buffer = terminal.buffer.active;
      const rows = [];
      for (let y = 0; y < terminal.rows; ++y) {
        rows.push(buffer.getLine(buffer.viewportY + y)?.translateToString(true) ?? '');
      }
      readout.screens.push(rows);
    });
  },
};
globalThis.zvezdolov = readout;

/** A write of the game, kept when a trace was asked for. */
export function traceWrite(bytes) {
  readout.trace?.push([performance.now(), bytes]);
}

/** A timed wait has woken: when it was due, when its timer ran, and when it was delivered. */
export function traceWake(due, fired, delivered) {
  readout.wakes?.push([due, fired, delivered]);
}

/** The page has reached a step of its start. */
export function step(name) {
  readout.steps[name] ??= performance.now();
}

/** A text for the screen reader. */
export function traceAnnounced(text) {
  if (keepingAnnounced) {
    readout.announced.push([performance.now(), text]);
  }
}

// The boundary between the page and the game, the same C++ as on every system, compiled to
// WebAssembly (zvezdolov.js and zvezdolov.wasm). Everything that crosses it, both ways:
//
// What the game calls on the page: the object given as Module.page (GamePage below), through
// source_code/lib/platform/web/page.cpp:
//   write(bytes)                   show UTF-8 bytes, with the terminal's escapes, at once
//   columns(), rows()              the terminal's size, read once at the start of a run
//   wait(milliseconds, forALine)   a promise that settles when the time is up, or at once on
//                                  wake(); a negative time has no limit. The game's stack unwinds
//                                  while it is pending (Asyncify), so keys can come in.
//   wake()                         keys have come in: settle the pending wait
//   store(path, bytes)             keep a file's new contents; false when the browser refused
//   announce(text)                 an announcement for a player who cannot see the screen:
//                                  a text of the game's as it stands (the rules' lines, the
//                                  menus, where the star is, which cups change places, the
//                                  question, the result); the screen reader mode reads it out
//   crypto.getRandomValues         the game's randomness, called directly
//
// What the page calls in the game, exported by source_code/CMakeLists.txt and nowhere else (the
// C++ side is source_code/lib/platform/web/page.hpp and page.cpp, and nothing else):
//   main(argc, argv)               one run; called through ccall with async, since it waits
//   zvezdolov_keys(bytes, size)    keys or a paste, UTF-8, as a keyboard sends them to a terminal
//   zvezdolov_file(name, bytes, size)  a file of the game's folder (GAME_DIR in page.hpp),
//                                  kept in its memory: the settings go in before main
//   malloc(size), free(at)         memory for argv, keys and files
//   HEAPU8, HEAP32                 the memory, to copy keys, argv and files in
//   stringToUTF8, lengthBytesUTF8  for argv
import createZvezdolov from './zvezdolov.js';

/** A fresh instance of the game from the compiled module, its runtime started and main not yet
 * called: each run has one, as each start of the program has a fresh process. */
export function instantiate(compiled) {
  return new Promise((resolve, reject) => {
    createZvezdolov({
      instantiateWasm(imports, receive) {
        compiled
          .then((module) => WebAssembly.instantiate(module, imports))
          .then((instance) => receive(instance), reject);
        return {};
      },
    }).then((module) => resolve(new Game(module)), reject);
  });
}

/** One instance of the game. */
export class Game {
  constructor(module) {
    this.module = module;
  }

  /** Puts a file (`bytes`, a Uint8Array) in the game's folder, before the run. */
  addFile(name, bytes) {
    const { module } = this;
    const path = this.copy(new TextEncoder().encode(`${name}\0`));
    const content = this.copy(bytes);
    module._zvezdolov_file(path, content, bytes.length);
    module._free(content);
    module._free(path);
  }

  /** Runs main with `args` (the program's name first) against `page`; resolves to the exit
   * status once the game has ended. */
  run(page, args) {
    this.module.page = page;
    return this.module.ccall('main', 'number', ['number', 'number'],
      [args.length, this.argv(args)], { async: true });
  }

  /** Hands keys to the game's line discipline, at any moment of the run. */
  keys(text) {
    const { module } = this;
    const bytes = new TextEncoder().encode(text);
    const at = this.copy(bytes);
    module._zvezdolov_keys(at, bytes.length);
    module._free(at);
  }

  /** A copy of `bytes` in the module's memory, for the caller to free. */
  copy(bytes) {
    const { module } = this;
    const at = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, at);
    return at;
  }

  /** argv in the module's memory, ended by a null pointer. */
  argv(args) {
    const { module } = this;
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
}

/** How long a wait must be to be split, and how much earlier than its time its first part ends
 * (GamePage.wait). */
const LONG_WAIT = 150;
const EARLY_BY = 100;

/** The page as the game sees it (Module.page): a terminal to write to, time to wait, storage
 * for its files, and a screen reader to speak through. */
export class GamePage {
  /** `onWaiting(forALine)` hears when the game starts and stops waiting for a line; `reader`
   * takes the announcements (ScreenReader); `trace` hears of each write, wake and announcement
   * (write(bytes), wake(due, fired, delivered), said(text)). */
  constructor({ terminal, storage, reader, onWaiting, trace }) {
    this.terminal = terminal;
    this.storage = storage;
    this.reader = reader;
    this.onWaiting = onWaiting;
    this.trace = trace;
    this.waiter = null;
    this.waitNumber = 0;
    // A pause wakes through a message rather than straight from its timer: the browser
    // stretches timers set from inside timers, which would put every frame of an animation late.
    this.wakeups = new MessageChannel();
    this.wakeups.port1.onmessage = (event) => {
      const [number, due, fired] = event.data;
      if (number === this.waitNumber) {
        this.trace.wake(due, fired, performance.now());
        this.waiter?.();
      }
    };
  }

  write(bytes) {
    this.trace.write(bytes);
    this.terminal.write(bytes);
  }

  announce(text) {
    this.trace.announced(text);
    this.reader.announce(text);
  }

  columns() {
    return this.terminal.cols;
  }

  rows() {
    return this.terminal.rows;
  }

  wait(milliseconds, forALine) {
    return new Promise((resolve) => {
      const number = ++this.waitNumber;
      let timer = 0;
      this.waiter = () => {
        clearTimeout(timer);
        this.waiter = null;
        this.onWaiting(false);
        resolve();
      };
      this.onWaiting(forALine);
      if (milliseconds >= 0) {
        const due = performance.now() + milliseconds;
        // A long wait wakes the game a little early, and the game waits out the rest with a
        // short timer: Firefox ran the timers of the longest pauses (the star's 1.5 s, the cups'
        // 0.5 s) up to 70 ms late, where it keeps a short one to the millisecond.
        const early = milliseconds > LONG_WAIT ? milliseconds - EARLY_BY : milliseconds;
        timer = setTimeout(() => this.wakeups.port2.postMessage([number, due, performance.now()]),
          Math.ceil(early));
      }
    });
  }

  wake() {
    this.waiter?.();
  }

  store(path, bytes) {
    return this.storage.write(path.slice(path.lastIndexOf('/') + 1), bytes);
  }
}

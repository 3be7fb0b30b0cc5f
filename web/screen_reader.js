// The mode for a player who follows the game with a screen reader, switched by a button in the
// footer and remembered by the browser (beside the settings, never in the game's settings file).
// Shaped as an xterm.js addon. While it is on:
// - everything the game says (announce(): the title, the rules line by line, the menus and their
//   prompts, each round's cups and exchanges, the result, the farewells) and the page's own texts
//   at the end of a run go to one live region of the page, in order, as they come. The region
//   has no name: Orca says a live region's name before each change it reads;
// - what comes in one go is one change: one paragraph, a line a span, each ended by a line
//   break. A screen reader that gets several additions to one region while it is busy may keep
//   only the last (Orca does), and Firefox adds no element of its own for a bare block;
// - xterm.js keeps the screen's rows in the page (its screenReaderMode), but hidden from
//   assistive technology: they are brought up to date at most once a second, every row of every
//   frame, and a screen reader's queue floods with those changes and drops the region's. The
//   region keeps what was said, to read back;
// - xterm.js's own live region is silenced: it reads typed-out texts letter by letter and every
//   frame of the cups, gives up after twenty lines, and would say everything a second time;
// - text that comes into the terminal with no key pressed (dictation, a screen reader's own
//   typing, an on-screen keyboard that sends no keys: an `insertText` input alone) still reaches
//   the game: xterm.js leaves such input in its text area in this mode, for the reader to echo,
//   and takes it no further.
//
// Wherever it is, the terminal's name (what a screen reader says when the page loads with the
// focus in it) names the mode and how to switch it: the switch is the first control after the
// terminal, so Tab and then Enter. It is short and has no punctuation that a screen reader reads
// out by name (colons, brackets, quotes), since it is said before the player can do anything.
// No key of its own: every printable key is an answer to the game, Ctrl's chords are the
// terminal's, and Alt's and Insert's belong to screen readers and browsers.

import { UndoList } from './undo_list.js';

const KEPT = 'screen-reader';
const ON = new TextEncoder().encode('on');

/** Lines kept in the region, for a listener who reads it back: the longest round at any
 * level is 11 (the star's cup, seven exchanges, the question, the result, whether to go on), a
 * screen of rules or of a menu about 15; this keeps several of each, and the page's memory small
 * over an evening of play. */
export const KEEP = 200;

/** The least time between two changes of the region, in ms. A screen reader hears each change
 * as one event and speaks what it added; a change that follows another within a few tens of ms
 * may be merged with it or cut it short, depending on the reader and the browser. So what the
 * game says while a change waits goes in with it, in order, as one change: at "ОЧЕНЬ СЛОЖНО" an
 * exchange takes 175 ms, and two of them may share a change. Held back longer, the listener would
 * fall behind the cups and the difficulty would no longer be heard; nothing ever waits longer
 * than this gap, and the question comes last, so the answer is never asked before the round is
 * heard. The screen readers themselves queue polite changes (they are spoken once the one in
 * progress ends), which no page can pace better without knowing how fast each speaks. */
export const GAP = 200;

/** What the terminal is called, for a screen reader, with the mode off and on. */
export const TERMINAL_NAME = {
  off: 'ЗВЕЗДОЛОВ. Для игры на слух нажмите Tab, затем Enter.',
  on: 'ЗВЕЗДОЛОВ, игра на слух. Выключить, Tab, затем Enter.',
};

/** xterm.js's own live region and the element of its rows, each null while its mode is off.
 * Its API offers no way to reach them: these class names are xterm.js's inner DOM, which a new
 * version may change; the tests of the mode find out if it does, since the region then speaks
 * beside the page's, and the rows stay in the accessibility tree. */
function theirAccessibility(terminal) {
  const find = (selector) => terminal.element?.querySelector(selector) ?? null;
  return {
    liveRegion: find('.xterm-accessibility .live-region'),
    rows: find('.xterm-accessibility-tree'),
  };
}

export class ScreenReader {
  /**
   * @param toggle   the footer's button (aria-pressed shows the state)
   * @param region   the live region the announcements go to
   * @param storage  where the choice is kept (FileStorage)
   */
  constructor({ toggle, region, storage }) {
    this.toggle = toggle;
    this.region = region;
    this.storage = storage;
    this.terminal = null;
    this.on = false;
    this.pending = [];  // said, waiting for the next change of the region
    this.timer = null;
    this.lastChange = -Infinity;
    this.undo = new UndoList();
    this.undoMode = new UndoList();  // what the mode changes in xterm.js while it is on
    this.keyHeld = false;
  }

  activate(terminal) {
    const { undo, toggle } = this;
    this.terminal = terminal;
    undo.add(() => {
      this.on = false;
      this.terminal = null;
    });
    undo.listen(toggle, 'click', () => this.switchTo(!this.on));
    undo.keepAttribute(toggle, 'aria-pressed');
    const input = terminal.textarea;
    if (input) {
      undo.keepAttribute(input, 'aria-label');
      undo.listen(input, 'keydown', () => {
        this.keyHeld = true;
      }, true);
      undo.listen(input, 'keyup', () => {
        this.keyHeld = false;
      }, true);
      undo.listen(input, 'input', (event) => {
        // With a key held, xterm.js has taken the text from the key's own events.
        if (this.on && event.inputType === 'insertText' && event.data && !event.isComposing &&
            !this.keyHeld) {
          terminal.input(event.data, true);
        }
      });
    }
    undo.add(this.undoMode);
    undo.add(() => {
      this.silence();
      this.region.replaceChildren();
    });
    const kept = this.storage.read(KEPT);
    this.switchTo(kept !== null && kept.length === ON.length && kept.every((b, i) => b === ON[i]),
      false);
  }

  /** Leaves the terminal and the page as they were: xterm.js's mode off, its live region speaking
   * again and its input's name its own; the page's region empty, the switch as it was and no
   * longer listened to. */
  dispose() {
    this.undo.dispose();
  }

  /** Turns the mode on or off, and keeps the choice when `keep`. */
  switchTo(on, keep = true) {
    this.on = on;
    this.toggle.setAttribute('aria-pressed', String(on));
    this.terminal.textarea?.setAttribute('aria-label', TERMINAL_NAME[on ? 'on' : 'off']);
    if (on) {
      this.takeOverTheirs();
    } else {
      this.undoMode.dispose();
      this.silence();
      this.region.replaceChildren();
    }
    if (keep) {
      if (on) {
        this.storage.write(KEPT, ON);
      } else {
        this.storage.remove(KEPT);
      }
    }
  }

  /** One announcement, read out only while the mode is on. */
  announce(text) {
    if (!this.on) {
      return;
    }
    this.pending.push(text);
    if (this.timer === null) {
      // Never in the task that said it: what the game says in one go is one change.
      const wait = Math.max(0, this.lastChange + GAP - performance.now());
      this.timer = setTimeout(() => this.change(), wait);
    }
  }

  /** Puts what waits into the region, as one change. */
  change() {
    this.timer = null;
    this.lastChange = performance.now();
    const change = document.createElement('p');
    for (const text of this.pending) {
      const line = document.createElement('span');
      line.textContent = text;
      change.append(line, document.createElement('br'));
    }
    this.region.append(change);
    this.pending = [];
    const lines = this.region.querySelectorAll('span');
    for (let extra = lines.length - KEEP, at = 0; at < extra; ++at) {
      const parent = lines[at].parentElement;
      lines[at].nextElementSibling.remove();
      lines[at].remove();
      if (parent.childElementCount === 0) {
        parent.remove();
      }
    }
  }

  /** Drops what has not been said yet. */
  silence() {
    clearTimeout(this.timer);
    this.timer = null;
    this.pending = [];
  }

  /** xterm.js's mode on, for its rows, and its live region silenced, until the mode is off. */
  takeOverTheirs() {
    const { undoMode, terminal } = this;
    if (!undoMode.empty) {
      return;
    }
    undoMode.keep(terminal.options, 'screenReaderMode');
    terminal.options.screenReaderMode = true;
    const { liveRegion, rows } = theirAccessibility(terminal);
    if (liveRegion) {
      undoMode.keepAttribute(liveRegion, 'aria-live');
      undoMode.keep(liveRegion, 'hidden');
      liveRegion.setAttribute('aria-live', 'off');
      liveRegion.hidden = true;
    }
    if (rows) {
      undoMode.keepAttribute(rows, 'aria-hidden');
      rows.setAttribute('aria-hidden', 'true');
    }
  }
}

// The mode for a player who follows the game with a screen reader, switched by a button in the
// footer and remembered by the browser (beside the settings, never in the game's settings file).
// Shaped as an xterm.js addon. While it is on:
// - xterm.js keeps the screen's rows in the accessibility tree (its screenReaderMode), so the
//   rules, the menu, the question and the result can be read;
// - the game's announcements (where the star is, which cups change places, the question, the
//   result and the score: say()) go to one live region of the page, each as it comes, so they
//   keep the pace of the frames;
// - xterm.js's own live region is silenced: it reads typed-out texts letter by letter and every
//   frame of the cups, and gives up after twenty lines.

const KEPT = 'screen-reader';
const ON = new TextEncoder().encode('on');
/** Announcements kept in the region: enough for a listener who is behind, no more. */
const KEEP = 8;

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
    this.pressed = () => this.switchTo(!this.on);
  }

  activate(terminal) {
    this.terminal = terminal;
    this.toggle.addEventListener('click', this.pressed);
    const kept = this.storage.read(KEPT);
    this.switchTo(kept !== null && kept.length === ON.length && kept.every((b, i) => b === ON[i]),
      false);
  }

  dispose() {
    this.toggle.removeEventListener('click', this.pressed);
  }

  /** Turns the mode on or off, and keeps the choice when `keep`. */
  switchTo(on, keep = true) {
    this.on = on;
    this.toggle.setAttribute('aria-pressed', String(on));
    this.terminal.options.screenReaderMode = on;
    if (on) {
      const theirs = this.terminal.element.querySelector('.xterm-accessibility .live-region');
      if (theirs) {
        theirs.setAttribute('aria-live', 'off');
        theirs.hidden = true;
      }
    } else {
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
  say(text) {
    if (!this.on) {
      return;
    }
    const line = document.createElement('p');
    line.textContent = text;
    this.region.append(line);
    while (this.region.childElementCount > KEEP) {
      this.region.firstElementChild.remove();
    }
  }
}

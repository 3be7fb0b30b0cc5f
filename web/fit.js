// Fits the terminal to its box, now and whenever the box changes size, with a font small enough
// for the game's width on a narrow screen. Shaped as an xterm.js addon: terminal.loadAddon(new
// FitToBox(box)) once the terminal is open.
import { FitAddon } from './xterm/addon-fit.mjs';
import { fixedSize } from './hooks.js';

/** The narrowest screen the game plays on without its width message. */
const MIN_COLUMNS = 39;
export const FONT_SIZE = 16;
/** Below this the letters cannot be read: a narrower window gets the width message instead. */
const MIN_FONT_SIZE = 7;

export class FitToBox {
  constructor(box) {
    this.box = box;
    this.fitter = new FitAddon();
    this.observer = null;
    this.refit = 0;
  }

  activate(terminal) {
    this.terminal = terminal;
    terminal.loadAddon(this.fitter);
    this.fit();
    // The box changes with the window, and with the key bar when the kind of pointer changes.
    // The game has read its size by then; the next run reads the new one.
    const { box } = this;
    let fitted = [box.clientWidth, box.clientHeight];
    this.observer = new ResizeObserver(() => {
      const size = [box.clientWidth, box.clientHeight];
      if (size[0] === fitted[0] && size[1] === fitted[1]) {
        return;
      }
      fitted = size;
      clearTimeout(this.refit);
      this.refit = setTimeout(() => this.fit(), 100);
    });
    this.observer.observe(box);
  }

  dispose() {
    this.observer?.disconnect();
    clearTimeout(this.refit);
  }

  fit() {
    const { terminal, fitter } = this;
    if (fixedSize) {
      terminal.resize(fixedSize.columns, fixedSize.rows);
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
}

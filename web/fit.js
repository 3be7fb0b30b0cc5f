// Fits the terminal to its box, now and whenever the box changes size, with a font small enough
// for the game's width on a narrow screen. Shaped as an xterm.js addon: terminal.loadAddon(new
// FitToBox(box)) once the terminal is open.
import { FitAddon } from './xterm/addon-fit.mjs';
import { UndoList } from './undo_list.js';

/** The narrowest screen the game plays on without its width message. */
const MIN_COLUMNS = 39;
export const FONT_SIZE = 16;
/** Below this the letters cannot be read: a narrower window gets the width message instead. */
const MIN_FONT_SIZE = 7;

export class FitToBox {
  /** `fixedSize` ({ columns, rows }), when given, is the terminal's size whatever its box's. */
  constructor(box, fixedSize = null) {
    this.box = box;
    this.fixedSize = fixedSize;
    this.fitter = new FitAddon();
    this.undo = new UndoList();
  }

  activate(terminal) {
    const { undo } = this;
    this.terminal = terminal;
    terminal.loadAddon(this.fitter);
    undo.add(this.fitter);
    this.fit();
    // The box changes with the window, and with the key bar when the kind of pointer changes.
    // The game has read its size by then; the next run reads the new one.
    const { box } = this;
    let fitted = [box.clientWidth, box.clientHeight];
    let refit = 0;
    const observer = new ResizeObserver(() => {
      const size = [box.clientWidth, box.clientHeight];
      if (size[0] === fitted[0] && size[1] === fitted[1]) {
        return;
      }
      fitted = size;
      clearTimeout(refit);
      refit = setTimeout(() => this.fit(), 100);
    });
    observer.observe(box);
    undo.add(() => observer.disconnect());
    undo.add(() => clearTimeout(refit));
  }

  /** The box no longer followed; the terminal keeps the size it has. */
  dispose() {
    this.undo.dispose();
  }

  fit() {
    const { terminal, fitter, fixedSize } = this;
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

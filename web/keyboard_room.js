// Keeps the cursor's row, where the game asks its question, above a phone's on-screen keyboard.
// The keyboard covers the bottom of the page and shrinks only the visible part of it (the visual
// viewport: the page asks for this in its viewport tag), so the terminal keeps the size the game
// has read; its rows are moved up instead, as far as the cursor's row needs, and back down when
// the keyboard goes. Shaped as an xterm.js addon, loaded once the terminal is open.
import { UndoList } from './undo_list.js';

export class PromptAboveKeyboard {
  constructor(visible = window.visualViewport) {
    this.visible = visible;
    this.undo = new UndoList();
  }

  activate(terminal) {
    const { visible } = this;
    if (!visible) {
      return;
    }
    const { element } = terminal;
    const { undo } = this;
    undo.keep(element.style, 'transform');
    let keyboard = false;  // the visible part is shorter than the page, and not for a zoom
    let shift = 0;
    let planned = 0;  // the frame asked for
    const place = () => {
      planned = 0;
      let wanted = 0;
      if (keyboard) {
        const buffer = terminal.buffer.active;
        const row = buffer.baseY - buffer.viewportY + buffer.cursorY;
        const screen = element.querySelector('.xterm-screen').getBoundingClientRect();
        const rowHeight = screen.height / terminal.rows;
        const bottom = screen.top + shift + (row + 1) * rowHeight;
        wanted = Math.max(0, Math.ceil(bottom - (visible.offsetTop + visible.height)));
      }
      if (wanted !== shift) {
        shift = wanted;
        element.style.transform = shift ? `translateY(${-shift}px)` : '';
      }
    };
    // Once a frame at most, and never while no keyboard is up: measuring the page makes the
    // browser lay it out, which every frame of the cups would otherwise pay for.
    const plan = () => {
      if ((keyboard || shift) && !planned) {
        planned = requestAnimationFrame(place);
      }
    };
    const viewportChanged = () => {
      // A player who zooms in moves the view as they like.
      keyboard = visible.scale <= 1 && visible.height < window.innerHeight - 1;
      plan();
    };
    undo.listen(visible, 'resize', viewportChanged);
    undo.listen(visible, 'scroll', viewportChanged);
    undo.add(terminal.onCursorMove(plan));
    undo.add(terminal.onScroll(plan));
    undo.add(() => cancelAnimationFrame(planned));
  }

  /** The terminal back in its place, and the keyboard no longer followed. */
  dispose() {
    this.undo.dispose();
  }
}

// The key bar under the terminal on a touch screen (page.css shows it for a coarse pointer):
// the answers the game asks for, a thumb's tap each, without the on-screen keyboard. A tap is
// typed into the terminal as its key would be, so it takes the same way to the game: echo,
// type-ahead while the cups move, Backspace by letter. Shaped as an xterm.js addon.
import { UndoList } from './undo_list.js';

/** What each named key sends, as a keyboard's does in the terminal; the others send their name. */
const SENT = { Backspace: '\x7f', Enter: '\r' };

/** The focus stays where it was: a keyboard that is up stays up, and one that is down stays
 * down. */
function keepFocus(event) {
  event.preventDefault();
}

export class KeyBar {
  /** `bar` holds a button for each key, named by its data-key. */
  constructor(bar) {
    this.bar = bar;
    this.undo = new UndoList();
  }

  activate(terminal) {
    for (const button of this.bar.querySelectorAll('button[data-key]')) {
      const keys = SENT[button.dataset.key] ?? button.dataset.key;
      this.undo.listen(button, 'mousedown', keepFocus);
      this.undo.listen(button, 'click', () => terminal.input(keys, true));
    }
  }

  /** The buttons no longer type. */
  dispose() {
    this.undo.dispose();
  }
}

// The page's first screen, in its HTML: the star and the game's name, painted with the page
// itself, before any script has come. It stays over the terminal until the game's first write
// has been drawn there, and then goes. Shaped as an xterm.js addon.
import { UndoList } from './undo_list.js';

export class FirstScreen {
  constructor(element) {
    this.element = element;
    this.undo = new UndoList();
  }

  activate(terminal) {
    this.undo.add(terminal.onWriteParsed(() => this.dispose()));
  }

  /** The first screen gone, and the terminal's writes no longer watched. */
  dispose() {
    this.undo.dispose();
    this.element?.remove();
    this.element = null;
  }
}

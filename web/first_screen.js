// The page's first screen, in its HTML: the star and the game's name, painted with the page
// itself, before any script has come. It stays over the terminal until the game's first write
// has been drawn there, and then goes. Shaped as an xterm.js addon.
export class FirstScreen {
  constructor(element) {
    this.element = element;
    this.listener = null;
  }

  activate(terminal) {
    this.listener = terminal.onWriteParsed(() => this.dispose());
  }

  dispose() {
    this.listener?.dispose();
    this.listener = null;
    this.element?.remove();
    this.element = null;
  }
}

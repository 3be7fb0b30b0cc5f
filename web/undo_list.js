// What an addon has done to the terminal and the page, kept as it does it: its dispose undoes the
// whole list, the latest first, so that nothing it did outlives it. xterm.js's own addons keep
// their disposables so; an event of the terminal's (terminal.onScroll and the like) gives one.
export class UndoList {
  constructor() {
    this.undos = [];
  }

  /** Whether nothing waits to be undone. */
  get empty() {
    return this.undos.length === 0;
  }

  /** Keeps a disposable, or a function that undoes. */
  add(undo) {
    this.undos.push(typeof undo === 'function' ? { dispose: undo } : undo);
  }

  /** Listens to `target` until undone. */
  listen(target, type, listener, options) {
    target.addEventListener(type, listener, options);
    this.add(() => target.removeEventListener(type, listener, options));
  }

  /** Gives `element`'s attribute its value back when undone, or takes it away if it had none. */
  keepAttribute(element, name) {
    const before = element.getAttribute(name);
    this.add(() => {
      if (before === null) {
        element.removeAttribute(name);
      } else {
        element.setAttribute(name, before);
      }
    });
  }

  /** Gives `object`'s property (a style, an option) its value back when undone. */
  keep(object, name) {
    const before = object[name];
    this.add(() => {
      object[name] = before;
    });
  }

  /** Undoes everything kept, the latest first; the list is then empty, and may fill again. */
  dispose() {
    for (const undo of this.undos.splice(0).reverse()) {
      undo.dispose();
    }
  }
}

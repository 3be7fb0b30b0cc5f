// Where the game's files outlive the page: the browser's local storage, one item a file. An item
// is written in one step, so a reload or a closed tab in the middle of a save leaves the old file
// or the new one, never a mix. Where the browser refuses storage (blocked for the site, or a
// private window that allows none), the files live in the page's memory until it closes.

const PREFIX = 'zvezdolov/';

/** Bytes as a string of the same length, one character a byte, so that any file survives. */
function toText(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return text;
}

function toBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let at = 0; at < text.length; ++at) {
    bytes[at] = text.charCodeAt(at) & 0xff;
  }
  return bytes;
}

export class FileStorage {
  constructor(window = globalThis) {
    this.memory = new Map();
    this.storage = null;
    try {
      const storage = window.localStorage;
      const probe = PREFIX + 'probe';
      storage.setItem(probe, probe);
      storage.removeItem(probe);
      this.storage = storage;
    } catch {
      // Refused: the memory serves instead.
    }
  }

  /** Whether what is written outlives the page. */
  get kept() {
    return this.storage !== null;
  }

  /** The file's bytes, or null when there is none. */
  read(name) {
    if (!this.storage) {
      return this.memory.has(name) ? this.memory.get(name).slice() : null;
    }
    const text = this.storage.getItem(PREFIX + name);
    return text === null ? null : toBytes(text);
  }

  /** Replaces the file whole; false when the browser would not take it (its quota is full). */
  write(name, bytes) {
    if (!this.storage) {
      this.memory.set(name, bytes.slice());
      return true;
    }
    try {
      this.storage.setItem(PREFIX + name, toText(bytes));
      return true;
    } catch {
      return false;
    }
  }

  remove(name) {
    this.memory.delete(name);
    this.storage?.removeItem(PREFIX + name);
  }
}

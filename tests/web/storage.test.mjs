// Where the page keeps the game's files (web/storage.js): the browser's local storage, one item a
// file, byte for byte; the page's memory where the browser refuses storage.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { FileStorage } from '../../web/storage.js';

/** A local storage of the browser's shape, over a Map; `refuse` makes it throw as a browser
 * does: on any use ('blocked') or only on a write ('full'). */
function browser(refuse = null) {
  const items = new Map();
  const localStorage = {
    items,
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem(key, value) {
      if (refuse === 'full') {
        throw new DOMException('quota', 'QuotaExceededError');
      }
      items.set(key, String(value));
    },
    removeItem: (key) => items.delete(key),
  };
  if (refuse === 'blocked') {
    return { get localStorage() { throw new DOMException('denied', 'SecurityError'); } };
  }
  return { localStorage };
}

const utf8 = (text) => new TextEncoder().encode(text);
const FILES = [
  ['empty', new Uint8Array()],
  ['ASCII JSON', utf8('{"animation": false, "color": true}\n')],
  ['Cyrillic and emoji in UTF-8', utf8('{"difficult": "ОЧЕНЬ ПРОСТО", "cup": "🥤", "star": "⭐"}')],
  ['every byte value, invalid UTF-8 too', Uint8Array.from({ length: 256 }, (_, at) => at)],
  ['larger than one step of the conversion', Uint8Array.from({ length: 0x8000 * 2 + 7 },
    (_, at) => (at * 131) % 256)],
];

test('a file comes back byte for byte, from the browser\'s storage and from memory', () => {
  for (const refuse of [null, 'blocked']) {
    const window = browser(refuse);
    const storage = new FileStorage(window);
    assert.equal(storage.kept, refuse === null);
    for (const [what, bytes] of FILES) {
      assert.equal(storage.write('settings.json', bytes), true, what);
      // A fresh page over the same browser finds what the last one stored.
      const reader = refuse === null ? new FileStorage(window) : storage;
      assert.deepEqual(reader.read('settings.json'), bytes, `${what}, ${refuse ?? 'kept'}`);
    }
  }
});

test('the browser keeps one item a file, one character a byte, under the game\'s prefix', () => {
  const window = browser();
  const storage = new FileStorage(window);
  const bytes = utf8('Ёж');  // D0 81 D0 B6
  storage.write('settings.json', bytes);
  storage.write('screen-reader', utf8('on'));
  assert.deepEqual([...window.localStorage.items.keys()],
    ['zvezdolov/settings.json', 'zvezdolov/screen-reader']);
  assert.equal(window.localStorage.items.get('zvezdolov/settings.json'), '\xd0\x81\xd0\xb6');
  // The probe that tells whether the browser gives storage leaves nothing behind.
  assert.equal(window.localStorage.items.has('zvezdolov/probe'), false);
});

test('a missing or removed file reads as null; a full storage refuses a write', () => {
  const window = browser();
  const storage = new FileStorage(window);
  assert.equal(storage.read('settings.json'), null);
  storage.write('settings.json', utf8('{}'));
  storage.remove('settings.json');
  assert.equal(storage.read('settings.json'), null);
  assert.equal(window.localStorage.items.size, 0);

  // A storage that takes no more: the probe fails too, so the page keeps the files in memory.
  const full = new FileStorage(browser('full'));
  assert.equal(full.kept, false);
  assert.equal(full.write('settings.json', utf8('{}')), true);

  // One that took the probe and then runs out: the write says so, and the old file stays.
  const filling = browser();
  const storage2 = new FileStorage(filling);
  storage2.write('settings.json', utf8('old'));
  filling.localStorage.setItem = () => {
    throw new DOMException('quota', 'QuotaExceededError');
  };
  assert.equal(storage2.write('settings.json', utf8('new')), false);
  assert.deepEqual(storage2.read('settings.json'), utf8('old'));
});

test('what is read is a copy: changing it changes no stored file', () => {
  for (const window of [browser(), browser('blocked')]) {
    const storage = new FileStorage(window);
    const bytes = utf8('{}');
    storage.write('settings.json', bytes);
    bytes[0] = 0;
    storage.read('settings.json')[1] = 0;
    assert.deepEqual(storage.read('settings.json'), utf8('{}'));
  }
});

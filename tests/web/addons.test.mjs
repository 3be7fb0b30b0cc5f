// The page's addons each on a bare xterm.js terminal, from the sources in web/: each does its
// work, and its dispose leaves the terminal and the page as they were before it was loaded, with
// no listener, observer or subscription to the terminal's events left, and the same DOM, styles
// and options.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { serve } from '../../tools/lib/serve.mjs';
import { setting } from './browsers/environment.mjs';
import { VIEWPORT, WebGame, launchBrowser } from './harness.mjs';

const WEB = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web');

/** The page: the addons' modules, a terminal with the cursor low on its screen, the parts of the
 * game's page that the addons work on, and a count of what is listened to, observed and
 * subscribed to, which it reads as `snapshot()` together with the DOM and the terminal's
 * options. */
const PAGE = `<!doctype html><html><head><meta charset="utf-8">
<link rel="icon" href="data:,"><link rel="stylesheet" href="xterm/xterm.css"></head><body>
<main id="terminal" style="width: 800px; height: 500px"></main>
<div id="announced" role="log" aria-live="polite"></div>
<nav id="keys"><button type="button" data-key="1">1</button>
<button type="button" data-key="Enter">Ввод</button></nav>
<button type="button" id="reader" aria-pressed="false">экранный диктор</button>
<script type="module">
import { Terminal } from './xterm/xterm.mjs';
import { FirstScreen } from './first_screen.js';
import { FitToBox } from './fit.js';
import { KeyBar } from './keybar.js';
import { PromptAboveKeyboard } from './keyboard_room.js';
import { ScreenReader } from './screen_reader.js';
import { FileStorage } from './storage.js';

const listeners = new Map();  // "target type" -> the target and its listeners
const targets = new WeakMap();  // each target's name, told apart by a number
const describe = (target) => {
  if (!targets.has(target)) {
    const name = target.id || target.dataset?.key || target.className || target.constructor.name;
    targets.set(target, \`\${name} #\${++named}\`);
  }
  return targets.get(target);
};
let named = 0;
const keyOf = (target, type, options) => \`\${describe(target)} \${type}\` +
  ((typeof options === 'boolean' ? options : options?.capture) ? ' capture' : '');
const { addEventListener, removeEventListener } = EventTarget.prototype;
EventTarget.prototype.addEventListener = function (type, listener, options) {
  if (!options?.once) {
    const key = keyOf(this, type, options);
    listeners.set(key, listeners.get(key) ?? { target: this, set: new Set() });
    listeners.get(key).set.add(listener);
  }
  return addEventListener.call(this, type, listener, options);
};
EventTarget.prototype.removeEventListener = function (type, listener, options) {
  listeners.get(keyOf(this, type, options))?.set.delete(listener);
  return removeEventListener.call(this, type, listener, options);
};
const observed = new Map();  // observer -> its elements
const { observe, unobserve, disconnect } = ResizeObserver.prototype;
Object.assign(ResizeObserver.prototype, {
  observe(element, options) {
    observed.set(this, (observed.get(this) ?? new Set()).add(element));
    return observe.call(this, element, options);
  },
  unobserve(element) {
    observed.get(this)?.delete(element);
    return unobserve.call(this, element);
  },
  disconnect() {
    observed.delete(this);
    return disconnect.call(this);
  },
});

const terminal = new Terminal({ cursorBlink: false, fontSize: 16 });  // fit.js's size
terminal.open(document.getElementById('terminal'));
const subscribed = new Map();  // the terminal's event -> its live subscriptions
for (const [name, { get }] of Object.entries(
  Object.getOwnPropertyDescriptors(Object.getPrototypeOf(terminal)))) {
  if (/^on[A-Z]/.test(name) && get) {
    subscribed.set(name, new Set());
    Object.defineProperty(terminal, name, { get: () => (listener, owner) => {
      const subscription = get.call(terminal)(listener, owner);
      const counted = { dispose() {
        subscribed.get(name).delete(counted);
        subscription.dispose();
      } };
      subscribed.get(name).add(counted);
      return counted;
    } });
  }
}
// xterm.js sizes its scroll bar at its first resize: that is done here, not by the fit.
terminal.resize(81, 24);
terminal.resize(80, 24);
terminal.write('\\r\\n'.repeat(20) + 'Начнём играть?) (Д/н): ', () => {
  // Once xterm.js has drawn it.
  setTimeout(() => {
    window.ready = true;
  }, 500);
});

/** Each element of the body with its attributes (its style among them) and its own text, but
 * for the text of the style sheets that xterm.js writes. */
const elements = () => [...document.body.querySelectorAll('*')].map((element) => {
  // An empty style is none, as CSSOM leaves it once the last property is taken away.
  const attributes = [...element.attributes].filter(({ name, value }) => name !== 'style' || value)
    .map(({ name, value }) => \`\${name}="\${value}"\`);
  const text = element.localName === 'style' ? '' : [...element.childNodes]
    .filter((node) => node.nodeType === Node.TEXT_NODE).map((node) => node.data).join('');
  return \`<\${element.localName} \${attributes.join(' ')}>\${text.trim()}\`;
});

window.snapshot = () => [
  // An element that has left the page takes its listeners with it.
  ...[...listeners].filter(([, { target, set }]) => set.size && target.isConnected !== false)
    .map(([key, { set }]) => \`listens: \${key} \${set.size}\`),
  ...[...observed.values()].flatMap((watched) => [...watched])
    .map((element) => \`observes: \${describe(element)}\`),
  ...[...subscribed].filter(([, set]) => set.size)
    .map(([name, set]) => \`subscribes: \${name} \${set.size}\`),
  ...['screenReaderMode', 'fontSize'].map((name) => \`option: \${name} \${terminal.options[name]}\`),
  \`size: \${terminal.cols}x\${terminal.rows}\`,
  ...elements(),
];
window.page = { terminal, FirstScreen, FitToBox, KeyBar, PromptAboveKeyboard, ScreenReader,
  FileStorage };
</script></body></html>`;

/** Each addon, loaded and put to work in the page (`use`, which leaves it as window.addon and
 * gives what it did), and what it must have done there (`did`). */
const ADDONS = [
  {
    addon: 'the screen reader mode',
    use: async () => {
      const { terminal, ScreenReader, FileStorage } = window.page;
      const addon = new ScreenReader({ toggle: document.getElementById('reader'),
        region: document.getElementById('announced'), storage: new FileStorage(window) });
      window.addon = addon;
      terminal.loadAddon(addon);
      document.getElementById('reader').click();
      addon.announce('Звёздочка в стакане 1');
      await new Promise((resolve) => setTimeout(resolve, 300));
      addon.announce('Меняются 1 и 2');  // still waiting when the addon goes
      localStorage.clear();
      return { announced: document.getElementById('announced').textContent,
        theirs: terminal.element.querySelector('.xterm-accessibility .live-region')
          ?.getAttribute('aria-live'),
        label: terminal.textarea.getAttribute('aria-label') };
    },
    did: (done) => {
      assert.equal(done.announced, 'Звёздочка в стакане 1');
      assert.equal(done.theirs, 'off');
      assert.notEqual(done.label, 'Terminal input');
    },
  },
  {
    addon: 'the prompt kept above the on-screen keyboard',
    use: async () => {
      const { terminal, PromptAboveKeyboard } = window.page;
      // An on-screen keyboard over all but the top 100 pixels.
      const visible = Object.assign(new EventTarget(), { scale: 1, offsetTop: 0, height: 100 });
      const addon = new PromptAboveKeyboard(visible);
      window.addon = addon;
      terminal.loadAddon(addon);
      visible.dispatchEvent(new Event('resize'));
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return { transform: terminal.element.style.transform };
    },
    did: (done) => assert.match(done.transform, /^translateY\(-\d+px\)$/),
  },
  {
    addon: 'the key bar',
    use: async () => {
      const { terminal, KeyBar } = window.page;
      const addon = new KeyBar(document.getElementById('keys'));
      window.addon = addon;
      terminal.loadAddon(addon);
      const typed = [];
      const typing = terminal.onData((text) => typed.push(text));
      for (const button of document.querySelectorAll('#keys button')) {
        button.click();
      }
      typing.dispose();
      return { typed };
    },
    did: (done) => assert.deepEqual(done.typed, ['1', '\r']),
  },
  {
    addon: 'the fit to the box',
    use: async () => {
      const { terminal, FitToBox } = window.page;
      const addon = new FitToBox(document.getElementById('terminal'));
      window.addon = addon;
      terminal.loadAddon(addon);
      const fitted = [terminal.cols, terminal.rows];
      // Back to the size it had, which the snapshots compare: dispose leaves the size it fitted.
      terminal.resize(80, 24);
      return { fitted };
    },
    did: (done) => assert.notDeepEqual(done.fitted, [80, 24]),
  },
  {
    addon: 'the first screen',
    use: async () => {
      const { terminal, FirstScreen } = window.page;
      const element = document.createElement('div');
      document.getElementById('terminal').append(element);
      const addon = new FirstScreen(element);
      window.addon = addon;
      terminal.loadAddon(addon);
      return { shown: element.isConnected };
    },
    did: (done) => assert.equal(done.shown, true),
  },
];

/** The lines of one snapshot missing from the other, each way; empty when they are the same. */
function changes(before, after) {
  const missing = (from, to) => {
    const left = [...to];
    return from.filter((line) => {
      const at = left.indexOf(line);
      return at < 0 || !left.splice(at, 1);
    });
  };
  return [...missing(before, after).map((line) => `gone: ${line}`),
    ...missing(after, before).map((line) => `come: ${line}`)].join('\n');
}

let browser;
let site;
before(async () => {
  browser = await launchBrowser();
  const folder = mkdtempSync(join(tmpdir(), 'zvezdolov-addons-'));
  for (const file of readdirSync(WEB).filter((name) => name.endsWith('.js'))) {
    symlinkSync(join(WEB, file), join(folder, file));
  }
  mkdirSync(join(folder, 'xterm'));
  const packages = setting('ZVEZDOLOV_NODE_MODULES');
  for (const file of ['xterm/lib/xterm.mjs', 'xterm/css/xterm.css', 'addon-fit/lib/addon-fit.mjs']) {
    symlinkSync(join(packages, '@xterm', file), join(folder, 'xterm', file.split('/').at(-1)));
  }
  writeFileSync(join(folder, 'index.html'), PAGE);
  site = await serve(folder, 0);
  site.url = `http://127.0.0.1:${site.address().port}/`;
  site.folder = folder;
});
after(async () => {
  await browser?.close();
  site?.close();
  site?.closeAllConnections();
  rmSync(site?.folder ?? '', { recursive: true, force: true });
});

for (const { addon, use, did } of ADDONS) {
  test(`${addon}: its dispose leaves the terminal and the page as they were`, async () => {
    const context = await browser.newContext({ viewport: VIEWPORT });
    try {
      const page = await WebGame.open(context, site.url);
      await page.evaluate(() => new Promise((resolve) => {
        const ready = () => (window.ready ? resolve() : setTimeout(ready, 10));
        ready();
      }));
      const before = await page.evaluate(() => window.snapshot());
      did(await page.evaluate(use));
      assert.notEqual(changes(before, await page.evaluate(() => window.snapshot())), '',
        'the addon changed nothing that the snapshot sees');
      await page.evaluate(() => window.addon.dispose());
      // Anything it had set to happen later has had its time.
      await new Promise((resolve) => setTimeout(resolve, 400));
      assert.equal(changes(before, await page.evaluate(() => window.snapshot())), '');
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
}

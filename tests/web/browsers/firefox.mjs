// Debian's Firefox ESR, headless, driven by puppeteer-core over WebDriver BiDi (playwright cannot
// drive a Firefox of another build than its own), behind the interface of playwright's objects
// that ../harness.mjs describes.
import { npmModule, setting } from './environment.mjs';

const puppeteer = npmModule('puppeteer-core');

const PREFERENCES = {
  // The game's pauses must keep their beat in a tab nobody looks at.
  'dom.min_background_timeout_value': 4,
  'dom.timeout.enable_budget_timer_throttling': false,
};
/** Cookies and site data blocked for every site, as a player can set it. */
const NO_STORAGE = { 'network.cookie.cookieBehavior': 2 };
/** A touch screen as the only pointer: the page's "pointer: coarse" rules apply, taps arrive as
 * touches. Firefox's BiDi has no per-page touch emulation, and these are the whole browser's. */
const TOUCH_SCREEN = {
  'ui.primaryPointerCapabilities': 1,  // coarse, no hover
  'ui.allPointerCapabilities': 1,
  'dom.w3c_touch_events.enabled': 1,
  'dom.maxtouchpoints.testing.value': 5,
};

/** No service worker for any page, as playwright's `serviceWorkers: 'block'` gives a context. */
const NO_WORKERS = { 'dom.serviceWorkers.enabled': false };

/** Every test runs here. */
export const LIMITS = {};

function options(preferences) {
  return { browser: 'firefox', executablePath: setting('ZVEZDOLOV_FIREFOX'), headless: true,
    extraPrefsFirefox: { ...PREFERENCES, ...preferences } };
}

/** A browser whose contexts are user contexts, each with storage of its own, as playwright's
 * are. A context with a touch screen, or with service workers blocked, is one of another browser,
 * started when first asked for. */
export async function launch() {
  const browsers = { mouse: await puppeteer.launch(options({})), touch: null, noWorkers: null };
  const preferences = { touch: TOUCH_SCREEN, noWorkers: NO_WORKERS };
  return {
    async newContext(contextOptions = {}) {
      let kind = contextOptions.hasTouch ? 'touch' : 'mouse';
      if (contextOptions.serviceWorkers === 'block') {
        if (kind === 'touch') {
          throw new Error('no Firefox here with a touch screen and no service workers');
        }
        kind = 'noWorkers';
      }
      browsers[kind] ??= puppeteer.launch(options(preferences[kind]));
      const browser = await browsers[kind];
      return new Context(await browser.createBrowserContext(), contextOptions);
    },
    async close() {
      const started = await Promise.allSettled(Object.values(browsers).filter(Boolean));
      await Promise.all(started.filter(({ status }) => status === 'fulfilled')
        .map(({ value }) => value.close()));
    },
  };
}

export async function launchProfile(profile, { viewport, refuseStorage = false }) {
  const browser = await puppeteer.launch({
    ...options(refuseStorage ? NO_STORAGE : {}), userDataDir: profile });
  // Only the default context keeps its storage in the profile.
  return new Context(browser.defaultBrowserContext(), { viewport }, () => browser.close());
}

/** A context's options are playwright's; isMobile, a phone's rules for the viewport, has no
 * equivalent over BiDi and is left out (the page's layout does not depend on it). hasTouch is
 * the browser's (see launch). */
class Context {
  constructor(native, { viewport = { width: 1280, height: 720 }, deviceScaleFactor = 1 },
    close = () => native.close()) {
    this.native = native;
    this.viewport = { ...viewport, deviceScaleFactor };
    this.requestListeners = [];
    this.scripts = [];
    this.close = close;
  }

  /** For every page opened from now on, before its own scripts. */
  addInitScript(script, argument) {
    this.scripts.push([script, argument]);
  }

  on(event, listener) {
    if (event !== 'request') {
      throw new Error(`no "${event}" events from a Firefox context here`);
    }
    this.requestListeners.push(listener);
  }

  async newPage() {
    const page = await this.native.newPage();
    await page.setViewport(this.viewport);
    for (const [script, argument] of this.scripts) {
      await page.evaluateOnNewDocument(script, argument);
    }
    page.on('request', (request) => {
      for (const listener of this.requestListeners) {
        listener({ url: () => request.url() });
      }
    });
    return new Page(page);
  }
}

/** A letter chord as puppeteer names the key: "Control+C" presses KeyC with Control held. */
function keyName(key) {
  return /^[A-Za-z]$/.test(key) ? `Key${key.toUpperCase()}` : key;
}

class Page {
  constructor(native) {
    this.native = native;
    this.keyboard = {
      type: (text) => native.keyboard.type(text),
      press: async (chord) => {
        const keys = chord.split('+');
        const key = keyName(keys.pop());
        for (const modifier of keys) {
          await native.keyboard.down(modifier);
        }
        await native.keyboard.press(key);
        for (const modifier of keys.reverse()) {
          await native.keyboard.up(modifier);
        }
      },
    };
  }

  on(event, listener) {
    if (event === 'console') {
      // Puppeteer says "warn" where playwright says "warning".
      this.native.on('console', (message) => listener({
        type: () => (message.type() === 'warn' ? 'warning' : message.type()),
        text: () => message.text(),
      }));
    } else {
      this.native.on(event, listener);
    }
  }

  addInitScript(script, argument) {
    return this.native.evaluateOnNewDocument(script, argument);
  }

  goto(url) {
    return this.native.goto(url);
  }

  reload() {
    return this.native.reload();
  }

  evaluate(script, argument) {
    return typeof script === 'string' ? this.native.evaluate(script) :
      this.native.evaluate(script, argument);
  }

  tap(selector) {
    return this.native.tap(selector);
  }

  screenshot({ path }) {
    return this.native.screenshot({ path });
  }

  title() {
    return this.native.title();
  }

  close() {
    return this.native.isClosed() ? undefined : this.native.close();
  }
}

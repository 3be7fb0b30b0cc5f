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

/** Every test runs here. */
export const LIMITS = {};

function options(preferences) {
  return { browser: 'firefox', executablePath: setting('ZVEZDOLOV_FIREFOX'), headless: true,
    extraPrefsFirefox: { ...PREFERENCES, ...preferences } };
}

export async function launch() {
  const browser = await puppeteer.launch(options({}));
  return {
    // Each context is a user context of its own, with storage of its own, as playwright's are.
    newContext: async (contextOptions = {}) =>
      new Context(await browser.createBrowserContext(), contextOptions),
    close: () => browser.close(),
  };
}

export async function launchProfile(profile, { viewport, refuseStorage = false }) {
  const browser = await puppeteer.launch({
    ...options(refuseStorage ? NO_STORAGE : {}), userDataDir: profile });
  // Only the default context keeps its storage in the profile.
  return new Context(browser.defaultBrowserContext(), { viewport }, () => browser.close());
}

/** A context's options are playwright's; isMobile, a phone's rules for the viewport, has no
 * equivalent over BiDi and is left out (the page's layout does not depend on it). */
class Context {
  constructor(native, { viewport = { width: 1280, height: 720 }, hasTouch = false,
    deviceScaleFactor = 1 }, close = () => native.close()) {
    this.native = native;
    this.viewport = { ...viewport, hasTouch, deviceScaleFactor };
    this.requestListeners = [];
    this.close = close;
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

// WebKitGTK's MiniBrowser, driven by WebKitWebDriver over W3C WebDriver classic through
// selenium-webdriver, behind the interface of playwright's objects that ../harness.mjs
// describes. MiniBrowser has no headless mode: it draws on an Xvfb display of its own. A context
// is a WebDriver session, with storage of its own as playwright's contexts have; a page is one of
// its windows. What WebDriver classic cannot do for a page, a proxy does (session-proxy.mjs).
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { npmModule, setting } from './environment.mjs';
import { SessionProxy } from './session-proxy.mjs';
import { startXvfb } from './xvfb.mjs';

const { Builder, Key } = npmModule('selenium-webdriver');
const { Pointer } = npmModule('selenium-webdriver/lib/input');

/** Why a test cannot run here. */
export const LIMITS = {
  serviceWorkers: 'MiniBrowser takes no setting over WebDriver that blocks service workers in ' +
    'one session (playwright\'s serviceWorkers: \'block\')',
  restart: 'MiniBrowser keeps no site data under WebDriver: each session starts with empty ' +
    'storage that ends with it, so no restart can find what the last one stored',
  touch: 'WebKitGTK takes a touch screen (the page\'s "pointer: coarse") only from the ' +
    'display\'s input devices, and neither it nor Xvfb can emulate one, so the page sees a mouse',
};

const KEYS = { Enter: Key.ENTER, Backspace: Key.BACK_SPACE, Control: Key.CONTROL,
  Shift: Key.SHIFT, Alt: Key.ALT, Escape: Key.ESCAPE, Tab: Key.TAB };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

/** WebKitWebDriver, which holds one session at a time, on a display. */
async function startDriver(display) {
  const port = await freePort();
  const child = spawn(setting('ZVEZDOLOV_WEBKIT_DRIVER'), [`--port=${port}`],
    { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const stop = async () => {
    child.kill();
    await exited;
  };
  const server = `http://127.0.0.1:${port}`;
  for (let tries = 0; ; ++tries) {
    try {
      if ((await fetch(`${server}/status`)).ok) {
        return { server, stop };
      }
    } catch (error) {
      if (tries > 200 || child.exitCode !== null) {
        await stop();
        throw new Error(`WebKitWebDriver did not answer: ${error.message}`);
      }
    }
    await sleep(50);
  }
}

/** A display of its own; each context a WebDriver session, with a driver of its own. */
export async function launch() {
  const xvfb = await startXvfb();
  const contexts = new Set();
  return {
    async newContext(options = {}) {
      const context = await Context.start(xvfb.display, options);
      contexts.add(context);
      return context;
    },
    async close() {
      await Promise.all([...contexts].map(
        (context) => Context.prototype.close.call(context).catch(() => {})));
      await xvfb.stop();
    },
  };
}

/** A browser of its own with one context; its storage cannot outlive it (LIMITS.restart). */
export async function launchProfile(profile, { viewport, refuseStorage = false }) {
  const browser = await launch();
  const context = await browser.newContext({ viewport, refuseStorage });
  const closeSession = context.close.bind(context);
  context.close = async () => {
    await closeSession();
    await browser.close();
  };
  return context;
}

class Context {
  static async start(display, { viewport = { width: 1280, height: 720 }, refuseStorage = false }) {
    const context = new Context(viewport);
    const address = await context.proxy.listen();
    context.webDriver = await startDriver(display);
    const { server } = context.webDriver;
    const args = ['--automation'];
    if (refuseStorage) {
      // Local storage switched off in the browser's settings: the page finds none.
      args.push('--enable-html5-local-storage=false');
    }
    try {
      context.driver = await new Builder().usingServer(server).withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: setting('ZVEZDOLOV_MINIBROWSER'), args },
        proxy: { proxyType: 'manual', httpProxy: address, sslProxy: address },
      }).build();
      context.spare = await context.driver.getWindowHandle();
      await context.fitWindow();
    } catch (error) {
      await context.webDriver.stop();
      context.proxy.close();
      throw error;
    }
    return context;
  }

  constructor(viewport) {
    this.viewport = viewport;
    this.pages = new Set();
    this.current = null;  // the page whose window the driver is in
    this.spare = null;  // a window no page holds
    this.framed = false;  // whether pages are frames, the window being wider than the viewport
    this.requestListeners = [];
    this.scripts = [];  // for every page
    this.closing = null;
    this.proxy = new SessionProxy(
      () => [...this.scripts, ...[...this.pages].flatMap((page) => page.scripts)]);
    this.proxy.on('request', (url) => {
      for (const listener of this.requestListeners) {
        listener({ url: () => url });
      }
    });
    // The console cannot tell which window spoke; every page of the context hears it.
    this.proxy.on('console', (message) => {
      for (const page of this.pages) {
        page.heard(message);
      }
    });
  }

  /** Sizes the current window so that its viewport is the one asked for, or, where the window
   * cannot be that narrow, holds a frame of that size. */
  async fitWindow() {
    const { width, height } = this.viewport;
    const window = this.driver.manage().window();
    const inner = () => this.driver.executeScript('return [innerWidth, innerHeight]');
    // The window's frame around the viewport is measured, not assumed; a new window can take a
    // moment to take the size it is given, so a size counts once it has held.
    let outer = { width, height };
    let last = null;
    for (let tries = 0; tries < 100; ++tries) {
      await window.setRect(outer);
      const seen = await inner();
      const framed = seen[0] > width;
      if ((framed || seen[0] === width) && seen[1] === height) {
        if (last?.join() === seen.join()) {
          this.framed = framed;
          return;
        }
        last = seen;
      } else {
        last = null;
        outer = { width, height: outer.height + height - seen[1] };
      }
      await sleep(50);
    }
    throw new Error(`MiniBrowser's viewport did not become ${width}×${height}`);
  }

  on(event, listener) {
    if (event !== 'request') {
      throw new Error(`no "${event}" events from a WebKit context here`);
    }
    this.requestListeners.push(listener);
  }

  addInitScript(script, argument) {
    this.scripts.push(`(${script})(${JSON.stringify(argument)});`);
  }

  async newPage() {
    let handle = this.spare;
    this.spare = null;
    this.current = null;
    if (!handle) {
      await this.driver.switchTo().newWindow('window');
      handle = await this.driver.getWindowHandle();
      await this.fitWindow();
    }
    const page = new Page(this, handle);
    this.pages.add(page);
    await this.select(page);
    return page;
  }

  /** Points the driver at `page`'s window, and into its frame when it has one. */
  async select(page) {
    if (this.current === page) {
      return;
    }
    await this.driver.switchTo().window(page.handle);
    if (page.inFrame) {
      await this.driver.switchTo().frame(0);
    }
    this.current = page;
  }

  close() {
    this.closing ??= (async () => {
      try {
        await this.driver.quit();
      } finally {
        await this.webDriver.stop();
        this.proxy.close();
      }
    })();
    return this.closing;
  }
}

class Page {
  constructor(context, handle) {
    this.context = context;
    this.driver = context.driver;
    this.handle = handle;
    this.scripts = [];
    this.url = null;
    this.inFrame = false;
    this.listeners = { console: [], pageerror: [] };
    this.closed = false;
    this.keyboard = {
      type: async (text) => {
        await this.context.select(this);
        await this.driver.actions().sendKeys(text).perform();
      },
      // A chord goes through WebDriver's actions, which let go of the modifiers at its end.
      press: async (chord) => {
        const keys = chord.split('+').map((key) => {
          if (KEYS[key] || [...key].length === 1) {
            return KEYS[key] ?? key.toLowerCase();
          }
          throw new Error(`no key "${key}" here`);
        });
        const key = keys.pop();
        let actions = this.driver.actions();
        for (const modifier of keys) {
          actions = actions.keyDown(modifier);
        }
        actions = actions.keyDown(key).keyUp(key);
        for (const modifier of keys.reverse()) {
          actions = actions.keyUp(modifier);
        }
        await this.context.select(this);
        await actions.perform();
      },
    };
  }

  on(event, listener) {
    if (!this.listeners[event]) {
      throw new Error(`no "${event}" events from a WebKit page here`);
    }
    this.listeners[event].push(listener);
  }

  heard({ type, text }) {
    if (type === 'pageerror') {
      this.listeners.pageerror.forEach((listener) => listener({ message: text }));
    } else {
      const message = { type: () => type, text: () => text };
      this.listeners.console.forEach((listener) => listener(message));
    }
  }

  addInitScript(script, argument) {
    this.scripts.push(`(${script})(${JSON.stringify(argument)});`);
  }

  async goto(url) {
    const { width, height } = this.context.viewport;
    this.url = url;
    await this.#navigate(() => this.driver.get(
      this.context.framed ? SessionProxy.frameAddress(url, width, height) : url));
  }

  async reload() {
    await this.#navigate(() => this.driver.navigate().refresh());
  }

  /** Navigates the window by `go` and waits for the page to have loaded, in its frame when it
   * has one: WebKitWebDriver can answer a navigation before the new page has even begun. */
  async #navigate(go) {
    await this.context.select(this);
    await this.driver.switchTo().defaultContent();
    this.inFrame = false;
    await this.driver.executeScript('window.zvezdolovLeaving = true');
    await go();
    await this.#until('return !window.zvezdolovLeaving && document.readyState === "complete"');
    if (this.context.framed) {
      await this.driver.switchTo().frame(0);
      this.inFrame = true;
      await this.#until('return location.href === arguments[0] && ' +
        'document.readyState === "complete"', this.url);
    }
  }

  async #until(script, argument) {
    for (let tries = 0; tries < 400; ++tries) {
      // A script can fail while one page gives way to the next.
      if (await this.driver.executeScript(script, argument).catch(() => false)) {
        return;
      }
      await sleep(25);
    }
    throw new Error(`${this.url} did not load`);
  }

  /** Runs `script` (a function given `argument`, or an expression) in the page; a promise it
   * gives is awaited there. */
  async evaluate(script, argument) {
    await this.context.select(this);
    const source = typeof script === 'string' ? `() => (${script})` : String(script);
    const result = await this.driver.executeAsyncScript(`
      const argument = arguments[0];
      const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${source})(argument)).then((value) => done({ value }),
        (error) => done({ error: \`\${error}\n\${(error && error.stack) || ''}\` }));`, argument);
    if (result?.error) {
      throw new Error(`in the page: ${result.error}`);
    }
    return result?.value ?? undefined;
  }

  /** A touch on the element's middle; WebKitGTK delivers it to the page as a mouse press, as it
   * has no touch screen to emulate. */
  async tap(selector) {
    await this.context.select(this);
    const element = await this.driver.findElement({ css: selector });
    const finger = new Pointer('finger', Pointer.Type.TOUCH);
    await this.driver.actions().insert(finger, finger.move({ origin: element }), finger.press(),
      finger.release()).perform();
  }

  async screenshot({ path }) {
    await this.context.select(this);
    let picture;
    if (this.inFrame) {
      await this.driver.switchTo().defaultContent();
      picture = await (await this.driver.findElement({ css: 'iframe' })).takeScreenshot();
      await this.driver.switchTo().frame(0);
    } else {
      picture = await this.driver.takeScreenshot();
    }
    writeFileSync(path, picture, 'base64');
  }

  title() {
    return this.evaluate('document.title');
  }

  async close() {
    if (this.closed) {
      return;
    }
    this.closed = true;
    const context = this.context;
    context.pages.delete(this);
    if (context.pages.size === 0 && !context.spare) {
      // A session ends with its last window: a blank one stays for the next page.
      context.current = null;
      await this.driver.switchTo().newWindow('window');
      context.spare = await this.driver.getWindowHandle();
      await context.fitWindow();
    }
    context.current = null;
    await this.driver.switchTo().window(this.handle);
    await this.driver.close();
    // The driver opens the next window from one that is still there.
    await this.driver.switchTo().window(context.spare ?? [...context.pages][0].handle);
  }
}

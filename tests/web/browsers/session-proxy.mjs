// The proxy a WebDriver session's browser sends every request through, for what WebDriver
// classic cannot do for a page:
// - it records each address the page asks for, and refuses all but this machine's own (of an
//   https address, WebKitGTK lets it see only that there is one);
// - it puts scripts into each HTML page before the page's own (playwright's init scripts), with
//   one that reports the page's console errors and warnings and its uncaught errors back here:
//   as one script from its own address on the page's site, which the page's Content-Security-
//   Policy allows where it would refuse a script written into the page. Only a document gets
//   them: the page's own fetches (its service worker's copy of the site, checked by digest) get
//   the server's bytes, and a page that the service worker answers a navigation with gets them
//   from the worker, into which the proxy puts that step;
// - it serves a page that holds the game in a frame of a given size, for a viewport narrower
//   than the browser's window can be.
// Its own addresses are under /zvezdolov-webdriver/ on whichever site the page is on, so that
// the page and the frame around it share an origin.
import { EventEmitter } from 'node:events';
import { createServer, request as forward } from 'node:http';

const OWN = '/zvezdolov-webdriver/';
const LOOPBACK = new Set(['127.0.0.1', 'localhost', '[::1]']);

/** Runs in every page before its own scripts. */
function reportConsole(address) {
  const report = (type, text) => navigator.sendBeacon(address, JSON.stringify({ type, text }));
  for (const [method, type] of [['error', 'error'], ['warn', 'warning']]) {
    const original = console[method];
    console[method] = function (...parts) {
      report(type, parts.map(String).join(' '));
      return original.apply(this, parts);
    };
  }
  addEventListener('error', (event) => report('pageerror', event.message));
  addEventListener('unhandledrejection',
    (event) => report('pageerror', String(event.reason?.message ?? event.reason)));
}

/** `page` with the element that loads the init scripts (`tag`) first in its head, once. Runs
 * in a service worker as well as here, so it uses nothing around it. */
function withScripts(page, tag) {
  if (page.includes(tag)) {
    return page;
  }
  const head = page.match(/<head[^>]*>/i);
  const at = head ? head.index + head[0].length : 0;
  return page.slice(0, at) + tag + page.slice(at);
}

/** Runs in a page's service worker before its own script: each page it answers a navigation
 * with gets the init scripts, as one from the network does. A redirected answer, which the
 * browser refuses for a navigation, is handed on as it is, for the browser to refuse. */
function scriptsIntoWorkerPages(tag, insert) {
  const respondWith = FetchEvent.prototype.respondWith;
  FetchEvent.prototype.respondWith = function (answer) {
    if (this.request.mode !== 'navigate') {
      return respondWith.call(this, answer);
    }
    return respondWith.call(this, Promise.resolve(answer).then(async (response) => {
      if (response.redirected ||
          !response.headers.get('content-type')?.startsWith('text/html')) {
        return response;
      }
      const { status, statusText, headers } = response;
      return new Response(insert(await response.text(), tag), { status, statusText, headers });
    }));
  };
}

const SCRIPTS = `<script src="${OWN}init.js"></script>`;

const attribute = (text) => text.replaceAll('&', '&amp;').replaceAll('"', '&quot;');

function framePage(search) {
  const { src, width, height } = Object.fromEntries(new URLSearchParams(search));
  return '<!doctype html><meta charset="utf-8"><style>html, body { margin: 0; background: ' +
    '#000 } iframe { border: 0; display: block }</style>' +
    `<iframe src="${attribute(src)}" width="${Number(width)}" height="${Number(height)}">` +
    '</iframe>';
}

async function body(stream) {
  const chunks = [];
  for await (const chunk of stream) {
    chunks.push(chunk);
  }
  return Buffer.concat(chunks);
}

export class SessionProxy extends EventEmitter {
  /** `scripts()` gives the init scripts, as source text, to put into the next page. */
  constructor(scripts) {
    super();
    this.scripts = scripts;
    this.server = createServer((request, response) => {
      this.#handle(request, response).catch((error) => {
        response.writeHead(500).end(String(error));
      });
    });
    this.server.on('connect', (request, socket) => {
      this.emit('request', `https://${request.url}/`);
      socket.end('HTTP/1.1 502 Bad Gateway\r\n\r\n');
    });
    // WebKitGTK speaks TLS to the proxy it is given for https, and names the site it wants only
    // inside: a TLS handshake here is a request for some https address, which is refused.
    this.server.on('clientError', (error, socket) => {
      if (error.rawPacket?.[0] === 0x16) {
        this.emit('request', 'https://(a site named only inside TLS)/');
      }
      socket.destroy();
    });
  }

  async listen() {
    await new Promise((resolve) => this.server.listen(0, '127.0.0.1', resolve));
    return `127.0.0.1:${this.server.address().port}`;
  }

  close() {
    this.server.closeAllConnections();
    this.server.close();
  }

  /** The address of a page that shows `url` in a frame of `width` by `height` CSS pixels. */
  static frameAddress(url, width, height) {
    const { origin } = new URL(url);
    return `${origin}${OWN}frame.html?${new URLSearchParams({ src: url, width, height })}`;
  }

  async #handle(request, response) {
    const url = new URL(request.url);
    if (url.pathname === `${OWN}console`) {
      this.emit('console', JSON.parse(await body(request)));
      response.writeHead(204).end();
      return;
    }
    if (url.pathname === `${OWN}init.js`) {
      const scripts = [`(${reportConsole})(${JSON.stringify(`${OWN}console`)});`,
        ...this.scripts()].map((script) => `try { ${script} } catch (error) { ` +
        'console.error(error); }').join('\n');
      response.writeHead(200, { 'Content-Type': 'text/javascript; charset=utf-8',
        'Cache-Control': 'no-store' }).end(scripts);
      return;
    }
    if (url.pathname === `${OWN}frame.html`) {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' })
        .end(framePage(url.search));
      return;
    }
    this.emit('request', url.href);
    if (!LOOPBACK.has(url.hostname)) {
      response.writeHead(502).end();
      return;
    }
    const asked = { ...request.headers };
    delete asked['accept-encoding'];  // the pages are rewritten as text
    const answer = await new Promise((resolve, reject) => {
      const onward = forward(url, { method: request.method, headers: asked }, resolve);
      onward.on('error', reject);
      request.pipe(onward);
    });
    let rewrite = null;
    if (request.headers['service-worker'] === 'script' && answer.statusCode === 200) {
      rewrite = (script) => `(${scriptsIntoWorkerPages})(${JSON.stringify(SCRIPTS)}, ` +
        `${withScripts});\n${script}`;
    } else if (/\btext\/html\b/.test(request.headers.accept) &&
        String(answer.headers['content-type']).startsWith('text/html')) {
      rewrite = (page) => withScripts(page, SCRIPTS);
    }
    if (!rewrite) {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
      return;
    }
    const rewritten = Buffer.from(rewrite(String(await body(answer))));
    const headers = { ...answer.headers, 'content-length': rewritten.length };
    delete headers['transfer-encoding'];
    response.writeHead(answer.statusCode, headers);
    response.end(rewritten);
  }
}

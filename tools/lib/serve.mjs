// Serves a folder on 127.0.0.1, as any static web server would: files only, with their types,
// and, when asked, compressed as a host compresses them.
//   node serve.mjs FOLDER [PORT]      PORT 0 picks a free one; the address is printed
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { promisify } from 'node:util';
import { gzip } from 'node:zlib';
import { startedAsProgram } from './program.mjs';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};
/** What a host compresses: everything but the PNGs, which are compressed already. */
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.json', '.txt', '.svg',
  '.webmanifest']);

/** Starts serving `folder`, gzip-compressed where the browser accepts it if `compress`; resolves
 * to the server once it listens. `cacheControl(path, search)` gives each file's Cache-Control
 * header, as a host sets it; by default every file is checked with the server each time. With
 * `redirectIndex`, a folder's index.html is a redirect to the folder, as some hosts answer it.
 * `onRequest(path, search)` is awaited as each request comes, before its file is read: a test
 * changes the folder there, as a deploy landing at that moment would. */
export function serve(folder, port = 0, {
  compress = false, cacheControl = () => 'no-cache', redirectIndex = false, onRequest = null,
} = {}) {
  const root = normalize(folder + sep);
  const packed = new Map();
  const server = createServer(async (request, response) => {
    let path;
    let search;
    try {
      const url = new URL(request.url, 'http://localhost');
      path = decodeURIComponent(url.pathname);
      search = url.search;
    } catch {
      response.writeHead(400).end();  // "%" not followed by UTF-8 in hex
      return;
    }
    await onRequest?.(path, search);
    if (redirectIndex && path.endsWith('/index.html')) {
      const location = request.url.replace(/index\.html(?=\?|$)/, '');
      response.writeHead(301, { Location: location, 'Cache-Control': 'no-cache' }).end();
      return;
    }
    if (path.endsWith('/')) {
      path += 'index.html';
    }
    const file = normalize(join(root, path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const headers = {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': cacheControl(path, search),
    };
    if (compress) {
      headers.Vary = 'Accept-Encoding';
      if (COMPRESSED.has(extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'])) {
        if (!packed.has(file)) {
          packed.set(file, await promisify(gzip)(body, { level: 9 }));
        }
        body = packed.get(file);
        headers['Content-Encoding'] = 'gzip';
      }
    }
    response.writeHead(200, headers).end(body);
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (startedAsProgram(import.meta.url)) {
  const server = await serve(process.argv[2], Number(process.argv[3] ?? 8080));
  console.log(`http://127.0.0.1:${server.address().port}/`);
}

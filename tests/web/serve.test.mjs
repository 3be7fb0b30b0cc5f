// The static server of the web build's `serve` target and of the browser tests (tools/lib/serve.mjs): run as
// a program, from any clone's path, answering every request without falling over; compressing as
// a host does for Lighthouse.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { gunzipSync } from 'node:zlib';
import { serve } from '../../tools/lib/serve.mjs';

const LIB = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'lib');
const SERVE = join(LIB, 'serve.mjs');

let scratch;
let folder;
before(() => {
  scratch = mkdtempSync(join(tmpdir(), 'zvezdolov-serve-'));
  folder = join(scratch, 'site');
  mkdirSync(join(folder, 'sub'), { recursive: true });
  writeFileSync(join(folder, 'index.html'), 'the index');
  writeFileSync(join(folder, 'sub', 'a b.txt'), 'with a space');
  writeFileSync(join(scratch, 'secret.txt'), 'beside the site');
});
after(() => rmSync(scratch, { recursive: true, force: true }));

/** Starts `node script FOLDER 0`; resolves to its address once it prints it, and rejects when it
 * exits first. */
function start(script) {
  const child = spawn(process.execPath, [script, folder, '0'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const address = new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const found = output.match(/^http:\S+\n/);
      if (found) {
        resolve(found[0].trim());
      }
    });
    child.stderr.on('data', (chunk) => {
      output += chunk;
    });
    child.on('exit', (code) => reject(new Error(`exited with ${code} and no address: ${output}`)));
  });
  return { child, address };
}

async function stop(child) {
  if (child.exitCode === null) {
    const exited = new Promise((resolve) => child.on('exit', resolve));
    child.kill();
    await exited;
  }
}

test('it serves when started from a path with a space and a Cyrillic letter', async () => {
  const odd = join(scratch, 'клон с пробелом', 'tools', 'lib');
  mkdirSync(odd, { recursive: true });
  for (const file of ['serve.mjs', 'program.mjs']) {
    copyFileSync(join(LIB, file), join(odd, file));
  }
  const { child, address } = start(join(odd, 'serve.mjs'));
  try {
    const base = await address;
    const response = await fetch(base);
    assert.equal(response.status, 200);
    assert.equal(await response.text(), 'the index');
  } finally {
    await stop(child);
  }
});

test('each request gets an answer, a malformed one too, and nothing outside the folder',
  async () => {
    const { child, address } = start(SERVE);
    try {
      const base = await address;
      // In this order: the server must still answer after the malformed request.
      const cases = [
        { path: '/', status: 200, body: 'the index' },
        { path: '/sub/a%20b.txt', status: 200, body: 'with a space' },
        { path: '/%E0', status: 400 },
        { path: '/sub/%', status: 400 },
        { path: '/..%2Fsecret.txt', status: 403 },
        { path: '/missing.txt', status: 404 },
        { path: '/sub/a%20b.txt', status: 200, body: 'with a space' },
      ];
      for (const { path, status, body } of cases) {
        const response = await fetch(base.replace(/\/$/, '') + path)
          .catch((error) => assert.fail(`${path}: ${error.cause?.message ?? error.message}`));
        assert.equal(response.status, status, path);
        if (body !== undefined) {
          assert.equal(await response.text(), body, path);
        }
      }
      assert.equal(child.exitCode, null, 'the server has stopped');
    } finally {
      await stop(child);
    }
  });

/** GETs `path` from `server` with the raw body, as it came, and its headers. */
function get(server, path, headers) {
  return new Promise((resolve, reject) => {
    request({ host: '127.0.0.1', port: server.address().port, path, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
}

test('compressed as a host would: text for a browser that takes gzip, never a PNG', async () => {
  writeFileSync(join(folder, 'icon.png'), 'already packed');
  const server = await serve(folder, 0, { compress: true });
  try {
    const cases = [
      { path: '/', accepts: 'gzip, deflate', gzipped: true, body: 'the index' },
      { path: '/', accepts: undefined, gzipped: false, body: 'the index' },
      { path: '/', accepts: 'br', gzipped: false, body: 'the index' },
      { path: '/icon.png', accepts: 'gzip', gzipped: false, body: 'already packed' },
    ];
    for (const { path, accepts, gzipped, body } of cases) {
      const found = await get(server, path, accepts ? { 'Accept-Encoding': accepts } : {});
      const name = `${path} for ${accepts}`;
      assert.equal(found.headers['content-encoding'], gzipped ? 'gzip' : undefined, name);
      assert.equal(found.headers.vary, 'Accept-Encoding', name);
      assert.equal((gzipped ? gunzipSync(found.body) : found.body).toString(), body, name);
    }
  } finally {
    server.close();
  }
});

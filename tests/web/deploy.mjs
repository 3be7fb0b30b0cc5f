// Versions of the site for the tests of its updates: a copy of the built site with a change made
// to it, given its version anew by the build's own step (web/service_worker.cmake), as a build
// of the changed sources would.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { SITE } from './harness.mjs';

const WEB = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web');

/** A copy of the built site in `folder`, with `change(folder)` made to it and its links and worker
 * written anew; gives the folder. */
export function deploy(folder, change) {
  cpSync(SITE, folder, { recursive: true, dereference: true });
  change(folder);
  const worker = readFileSync(join(SITE, 'service-worker.js'), 'utf8');
  const version = worker.match(/const VERSION = '([^-']+)-/)[1];
  const files = [...worker.match(/const FILES = \[([^\]]*)\]/)[1].matchAll(/'([^'?]+)[^']*'/g)]
    .map(([, file]) => file);
  const written = spawnSync('cmake', [`-DSITE=${folder}`, `-DVERSION=${version}`,
    `-DFILES=${files.join('|')}`, '-P', join(WEB, 'service_worker.cmake')], { encoding: 'utf8' });
  assert.equal(written.status, 0, written.stderr);
  return folder;
}

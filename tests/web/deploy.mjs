// What the tests of the site's updates and of its copy kept offline share: a browser and a
// scratch folder for the suite, versions of the site (a copy of the built site with a change made
// to it, given its version anew by the build's own step, web/service_worker.cmake, as a build of
// the changed sources would), one put in the place of another on the server, and the caches of a
// page's worker once it has settled.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { SITE, launchBrowser } from './harness.mjs';

const WEB = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web');

/** A browser and a scratch folder named after `name`, for the tests of one file: ready before the
 * first, gone after the last. Their fields are set once the tests run. */
export function browserAndScratch(name) {
  const shared = { browser: null, scratch: null };
  before(async () => {
    shared.browser = await launchBrowser();
    shared.scratch = mkdtempSync(join(tmpdir(), `zvezdolov-${name}-`));
  });
  after(async () => {
    await shared.browser?.close();
    if (shared.scratch) {
      rmSync(shared.scratch, { recursive: true, force: true });
    }
  });
  return shared;
}

/** The site in `folder` takes the place of the one served from `served`, as a deploy does. */
export function replaceServed(served, folder) {
  rmSync(served, { recursive: true });
  cpSync(folder, served, { recursive: true });
}

/** The names of the caches of the worker in charge of `game`'s page, oldest first, once it is
 * active with no version being fetched or held back; null before. */
export function settledCaches(game) {
  return game.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const settled = registration?.active?.state === 'activated' && !registration.waiting &&
      !registration.installing;
    return settled ? caches.keys() : null;
  });
}

/** What a failed wait on the worker of `game`'s page says: each of its registration's workers
 * with its state and version, whether the page is in one's charge, and the caches' names. */
export function workerState(game) {
  return game.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const worker = (which) => {
      const found = registration?.[which];
      return found && `${found.state} ${new URL(found.scriptURL).search || found.scriptURL}`;
    };
    return JSON.stringify({
      active: worker('active'), waiting: worker('waiting'), installing: worker('installing'),
      controlled: Boolean(navigator.serviceWorker.controller), caches: await caches.keys(),
    });
  });
}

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

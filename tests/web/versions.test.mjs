// Versions that cannot mix: two builds of the site, one after the other at one address, served
// with the cache headers that docs/web.md advises, the files named by their digest kept for a
// year. After the second replaces the first, whose files both the worker's cache and the
// browser's HTTP cache hold, every tab runs one whole version, with the worker and without; and
// a version whose page the server changes while the worker keeps it is not kept.
import assert from 'node:assert/strict';
import { appendFileSync, cpSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { test } from 'node:test';
import { RULES_QUESTION, VIEWPORT, WebGame, cannot, serveSite, until } from './harness.mjs';
import { browserAndScratch, deploy, replaceServed, settledCaches, workerState } from
  './deploy.mjs';

const shared = browserAndScratch('versions');

/** As docs/web.md tells a host: the page, its worker and its manifest checked each time, a file
 * named by its digest kept for a year, and anything else kept for ten minutes, as many hosts do
 * unless told otherwise (the page must not count on its being checked). */
function cacheControl(path, search) {
  if (['index.html', 'service-worker.js', 'manifest.webmanifest'].includes(basename(path))) {
    return 'no-cache';
  }
  return /^\?v=[0-9a-f]+$/.test(search) ? 'max-age=31536000, immutable' : 'max-age=600';
}

/** Marks each part of the page that a version is made of with `name`, as a change to the sources
 * would differ in each: the page, its two scripts, its style sheet, the game (a custom section of
 * the module) and the default settings (the difficulty). */
function mark(name, difficulty) {
  return (folder) => {
    const at = (file) => join(folder, file);
    writeFileSync(at('index.html'), readFileSync(at('index.html'), 'utf8')
      .replace('</head>', `<meta name="zvezdolov-version" content="${name}">\n</head>`));
    appendFileSync(at('start.js'), `window.zvezdolovStart.version = '${name}';\n`);
    appendFileSync(at('page.js'), `window.zvezdolovVersion = '${name}';\n`);
    appendFileSync(at('page.css'), `:root{--zvezdolov-version:"${name}"}\n`);
    const section = Buffer.concat([Buffer.from([17]), Buffer.from('zvezdolov-version'),
      Buffer.from(name)]);
    appendFileSync(at('zvezdolov.wasm'), Buffer.concat([Buffer.from([0, section.length]),
      section]));
    const settings = JSON.parse(readFileSync(at('settings.json'), 'utf8'));
    settings.difficult = difficulty;
    writeFileSync(at('settings.json'), `${JSON.stringify(settings, null, 2)}\n`);
  };
}
const DIFFICULTY = { easy: 'N', hard: 'N+1', normal: 'N+2' };

/** Before the page's scripts: keeps the default settings as the page fetches them. */
function watchSettings() {
  const fetchAlone = window.fetch;
  window.fetch = async (...args) => {
    const response = await fetchAlone(...args);
    if (new URL(response.url).pathname.endsWith('/settings.json')) {
      window.zvezdolovSettingsSeen = JSON.parse(await response.clone().text());
    }
    return response;
  };
}

/** Which version each part of the page in `game` is, once the game has started. */
async function versions(game, difficulty) {
  await game.shows(RULES_QUESTION, 20000);
  const parts = await game.evaluate(async () => {
    const [section] = WebAssembly.Module.customSections(await window.zvezdolovStart.game,
      'zvezdolov-version');
    return {
      page: document.querySelector('meta[name="zvezdolov-version"]')?.content,
      start: window.zvezdolovStart.version,
      script: window.zvezdolovVersion,
      style: getComputedStyle(document.documentElement).getPropertyValue('--zvezdolov-version')
        .trim().replaceAll('"', ''),
      game: section && new TextDecoder().decode(section),
      settings: window.zvezdolovSettingsSeen?.difficult,
    };
  });
  parts.settings = difficulty[parts.settings] ?? parts.settings;
  return parts;
}

/** Fails unless every part is of one version, `expected` when given; gives that version. */
function whole(parts, expected, where) {
  const found = new Set(Object.values(parts));
  assert.equal(found.size, 1, `${where}: parts of more than one version: ` +
    JSON.stringify(parts));
  const [version] = found;
  if (expected) {
    assert.equal(version, expected, `${where}: ${JSON.stringify(parts)}`);
  }
  return version;
}

/** The worker's version of the site in `folder`. */
function versionOf(folder) {
  return readFileSync(join(folder, 'service-worker.js'), 'utf8')
    .match(/const VERSION = '([^']+)'/)[1];
}

/** Waits until the worker of `game`'s page is neither fetching a version nor holding one back,
 * the newest cache being the one that `version` names when given. */
async function settled(game, version = null) {
  await until(async () => {
    const names = await settledCaches(game);
    return names && (version === null || names.at(-1).endsWith(` ${version}`));
  }, 20000, async () => `the worker has not settled${version ? ` on ${version}` : ''}: ` +
    await workerState(game));
}

test('each tab runs one whole version when the next replaces the one both caches hold, with ' +
  'the worker and without', { skip: cannot('serviceWorkers') }, async () => {
  const first = deploy(join(shared.scratch, 'n'), mark('N', 'easy'));
  const second = deploy(join(shared.scratch, 'n+1'), mark('N+1', 'hard'));
  const served = join(shared.scratch, 'served');
  cpSync(first, served, { recursive: true });
  const site = await serveSite(served, { cacheControl });
  const withWorker = await shared.browser.newContext({ viewport: VIEWPORT });
  // Firefox's is another browser, started meanwhile.
  const starting = shared.browser.newContext({ viewport: VIEWPORT, serviceWorkers: 'block' });
  let without = null;
  const games = [];
  const open = async (context) => {
    const game = await WebGame.open(context, site.base, '?-f');
    games.push(game);
    return game;
  };
  try {
    await withWorker.addInitScript(watchSettings);
    // Version N, in both caches.
    const kept = await open(withWorker);
    whole(await versions(kept, DIFFICULTY), 'N', 'N with the worker');
    const keptAs = await until(() => kept.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const names = await caches.keys();
      return registration?.active?.state === 'activated' && names.length === 1 && names[0];
    }), 20000, async () => `the worker has not kept version N: ${await workerState(kept)}`);
    without = await starting;
    await without.addInitScript(watchSettings);
    const plain = await open(without);
    whole(await versions(plain, DIFFICULTY), 'N', 'N without the worker');
    assert.equal(await plain.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
    const oldScript = await plain.evaluate(() =>
      document.querySelector('script[type="module"]').src);

    // Version N+1 takes its place on the server.
    replaceServed(served, second);

    // Without the worker: the page is checked with the server, and names only N+1's files.
    whole(await versions(await open(without), DIFFICULTY), 'N+1', 'N+1 without the worker');

    // With the worker: the next start is still N, kept whole; a tab opened beside it as soon as
    // that has loaded, while N+1 is fetched and takes over, is either version but one of them.
    const old = await open(withWorker);
    const beside = await open(withWorker);
    whole(await versions(old, DIFFICULTY), 'N', 'the start after N+1 came, with the worker');
    whole(await versions(beside, DIFFICULTY), null, 'a second tab during the update');
    await until(async () => {
      const names = await settledCaches(old);
      return names?.length === 2 && names[0] === keptAs;
    }, 20000, async () => `the worker has not kept version N+1 beside N: ${
      await workerState(old)}; the tab beside: ${await workerState(beside)}`);
    whole(await versions(await open(withWorker), DIFFICULTY), 'N+1',
      'the start after N+1 was kept');

    for (const game of games) {
      // Playwright's own word that it blocked the worker, in Chromium's tabs without one.
      assert.deepEqual(game.errors.filter((error) => !/blocked by Playwright/.test(error)), []);
    }

    // A page of N that asks now for one of N's files, past the browser's cache, gets N's copy,
    // which the worker keeps until the next version; one that no version kept has comes from
    // the server only if it has that digest.
    const ask = (address) => old.evaluate((url) => fetch(url, { cache: 'no-store' })
      .then((response) => response.text())
      .then((text) => text.match(/zvezdolovVersion = '([^']+)';\n$/)?.[1], () => 'refused'),
    address);
    assert.equal(await ask(oldScript), 'N');
    assert.equal(await ask(oldScript.replace(/\?v=\w+/, '?v=0123456789ab')), 'refused');
  } finally {
    await withWorker.close();
    without ??= await starting.catch(() => null);
    await without?.close();
    site.cleanup();
  }
});

test('a version whose page the server changes while the worker keeps it is not kept: the next ' +
  'start is the kept version whole, and the next version once it is whole', async () => {
  const first = deploy(join(shared.scratch, 'page-n'), mark('N', 'easy'));
  const second = deploy(join(shared.scratch, 'page-n+1'), mark('N+1', 'hard'));
  const third = deploy(join(shared.scratch, 'page-n+2'), mark('N+2', 'normal'));
  const served = join(shared.scratch, 'page-served');
  cpSync(first, served, { recursive: true });
  const replace = (folder) => replaceServed(served, folder);
  // Once N+1 is on the server and its worker has come, N+2's page lands just before the worker
  // asks for index.html, the rest of N+2 later.
  let deploying = 'N';
  const onRequest = (path) => {
    if (deploying === 'N+1' && path.endsWith('/service-worker.js')) {
      deploying = 'N+1 and its worker fetched';
    } else if (deploying === 'N+1 and its worker fetched' && path.endsWith('/index.html')) {
      cpSync(join(third, 'index.html'), join(served, 'index.html'));
      deploying = 'N+2\'s page';
    }
  };
  const site = await serveSite(served, { cacheControl, onRequest });
  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  try {
    await context.addInitScript(watchSettings);
    const game = await WebGame.open(context, site.base, '?-f');
    whole(await versions(game, DIFFICULTY), 'N', 'the first start');
    await settled(game, versionOf(first));

    replace(second);
    deploying = 'N+1';
    await game.reload();
    whole(await versions(game, DIFFICULTY), 'N', 'the start that fetches N+1');
    await until(() => deploying === 'N+2\'s page', 20000, () => `the deploy is at ${deploying}`);
    await settled(game);
    await game.reload();
    whole(await versions(game, DIFFICULTY), 'N', 'the start after N+1 met N+2\'s page');

    replace(third);
    await game.reload();
    whole(await versions(game, DIFFICULTY), 'N', 'the start that fetches N+2');
    await settled(game, versionOf(third));
    await game.reload();
    whole(await versions(game, DIFFICULTY), 'N+2', 'the start after N+2 was kept');
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
    site.cleanup();
  }
});

// The site kept in the browser by its service worker: a round with the server stopped, from a
// host that redirects index.html too, addresses with a query of their own, a new version
// reaching the player at the start after the one that fetched it with the settings kept, icons
// that fit a home screen, and the page installable on one.
import assert from 'node:assert/strict';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  CONTINUE, QUESTION, RULES_QUESTION, SETTINGS, SITE, VIEWPORT, WebGame, dump, launchProfile,
  onlyInChromium, rowsWith, serveSite, until,
} from './harness.mjs';
import { browserAndScratch, deploy, replaceServed, settledCaches } from './deploy.mjs';

const shared = browserAndScratch('offline');

/** Waits until the page's worker is in charge with the whole site kept, under another name than
 * `old` when given, and the cache of the version it replaced (if any) beside it; gives the
 * name. */
async function kept(game, old = null) {
  return until(async () => {
    const names = await settledCaches(game);
    const newest = names?.at(-1);
    return names && newest !== old && names.length <= 2 && newest;
  }, 20000, async () => `the site is not kept${old ? ` anew (${old})` : ''}: ` +
    await game.evaluate(async () => JSON.stringify(await caches.keys())));
}

function stop(site) {
  site.close();
  site.closeAllConnections();  // the browser's kept-alive ones too
}

// A host may answer index.html with a redirect to its folder, which a browser refuses to take
// from the worker as the page.
const HOSTS = [
  { host: 'a host', options: {} },
  { host: 'a host that redirects index.html to its folder', options: { redirectIndex: true } },
];
for (const { host, options } of HOSTS) {
  test(`after one visit the page plays a round with its server stopped, from ${host}`,
    async () => {
      const site = await serveSite(SITE, options);
      const context = await shared.browser.newContext({ viewport: VIEWPORT });
      try {
        assert.equal((await fetch(`${site.base}index.html`)).redirected,
          Boolean(options.redirectIndex));
        const game = await WebGame.withSettings(context, site.base, SETTINGS, '?-f');
        await game.shows(RULES_QUESTION);
        await kept(game);
        stop(site);
        assert.equal((await fetch(site.base).catch(() => null)), null, 'the server still answers');

        await game.reload();
        await game.answer(RULES_QUESTION, '');
        await game.shows(QUESTION, 30000);
        await game.type('1\r');
        const verdict = await game.shows(CONTINUE);
        assert.equal(rowsWith(verdict, 'Счёт 1:0') + rowsWith(verdict, 'Счёт 0:1'), 1,
          dump(verdict));
        assert.deepEqual(game.errors, []);
      } finally {
        await context.close();
        site.cleanup();
      }
    });
}

test('an address with a query of its own opens the page, online and offline, and a file that ' +
  'is not named by its digest is served whatever its query', async () => {
  const site = await serveSite();
  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  // A cache-buster, and a shared link's query, on the page and on its folder; "-f" keeps the
  // banner short.
  const addresses = ['index.html?v=1700000000&-f', '?v=abc&-f', '?-f&v=0123456789ab'];
  const files = { 'readme.txt?v=2': 'readme.txt',
    'manifest.webmanifest?v=0123456789ab': 'manifest.webmanifest' };
  const expected = Object.values(files).map((file) => readFileSync(join(SITE, file), 'utf8'));
  try {
    const first = await WebGame.withSettings(context, site.base, SETTINGS, '?-f');
    await first.shows(RULES_QUESTION);
    await kept(first);
    const check = async (where) => {
      for (const address of addresses) {
        const game = await WebGame.open(context, site.base, address);
        await game.shows(RULES_QUESTION, 20000).catch((error) => {
          throw new Error(`${where}, ${address}: ${error.message}`);
        });
        const found = await game.evaluate((asked) => Promise.all(asked.map((file) =>
          fetch(file).then((response) => response.text(), (error) => `refused: ${error}`))),
        Object.keys(files));
        assert.deepEqual(found, expected, `${where}, ${address}`);
        assert.deepEqual(game.errors, [], `${where}, ${address}`);
        await game.close();
      }
    };
    await check('online');
    stop(site);
    await check('offline');
  } finally {
    await context.close();
    site.cleanup();
  }
});

/** A copy of the built site with `change` made to it (deploy.mjs); gives the folder. */
function deployed(name, change) {
  return deploy(join(shared.scratch, name), change);
}

test('a new version reaches the player at the start after the one that fetched it, and the ' +
  'settings stay', async () => {
  // One address, whose folder is replaced by the next version.
  const served = join(shared.scratch, 'served');
  cpSync(deployed('old', () => {}), served, { recursive: true });
  const site = await serveSite(served);
  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  try {
    const game = await WebGame.withSettings(context, site.base, SETTINGS, '?-f');
    await game.shows(RULES_QUESTION);
    const old = await kept(game);
    assert.ok(await game.evaluate(() => navigator.serviceWorker.controller !== null),
      'the page is not in the worker\'s charge');

    // The new version differs in the page and in one of its scripts: a start must have both
    // from one version.
    const marker = '<meta name="zvezdolov-version" content="new">';
    const next = deployed('new', (folder) => {
      const index = join(folder, 'index.html');
      writeFileSync(index, readFileSync(index, 'utf8').replace('</head>', `${marker}\n</head>`));
      appendFileSync(join(folder, 'page.js'), "window.zvezdolovVersion = 'new';\n");
    });
    replaceServed(served, next);
    const version = () => game.evaluate(() => [
      document.querySelector('meta[name="zvezdolov-version"]') !== null,
      window.zvezdolovVersion === 'new']);

    // This start is still the old version, kept in the browser; it fetches the new one.
    await game.reload();
    await game.shows(RULES_QUESTION);
    assert.deepEqual(await version(), [false, false], 'the new version came before it was kept');
    const current = await kept(game, old);
    assert.match(current, /^zvezdolov .* 1\.0\.0-[0-9a-f]{16}$/);

    // The next start is the new version, with the settings as they were.
    await game.reload();
    await game.shows(RULES_QUESTION);
    assert.deepEqual(await version(), [true, true], 'the kept new version did not take over');
    assert.equal(await game.storedSettings(), SETTINGS);
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
    site.cleanup();
  }
});

/** Each icon of the manifest and the apple-touch-icon as the page draws it: its size, and for
 * the maskable one how many pixels are not the page's black outside the middle circle of 80 %,
 * which every mask keeps. Runs in the page. */
async function drawnIcons() {
  const manifest = await (await fetch('manifest.webmanifest')).json();
  const links = [...document.querySelectorAll('link[rel="apple-touch-icon"]')]
    .map((link) => ({ src: link.getAttribute('href'), sizes: '180x180', purpose: 'ios' }));
  const found = [];
  for (const icon of [...manifest.icons, ...links]) {
    const image = new Image();
    image.src = icon.src;
    await image.decode();
    const drawn = { src: icon.src, sizes: icon.sizes, purpose: icon.purpose,
      size: `${image.naturalWidth}x${image.naturalHeight}` };
    if (icon.purpose === 'maskable') {
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const draw = canvas.getContext('2d');
      draw.drawImage(image, 0, 0);
      const { data, width, height } = draw.getImageData(0, 0, canvas.width, canvas.height);
      drawn.outsideNotBlack = 0;
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          const at = 4 * (y * width + x);
          const out = Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) > 0.4 * width;
          if (out && (data[at] || data[at + 1] || data[at + 2] || data[at + 3] !== 255)) {
            ++drawn.outsideNotBlack;
          }
        }
      }
    }
    found.push(drawn);
  }
  return found;
}

test('the icons have the sizes the manifest says, and the maskable one is black outside the ' +
  'circle a mask keeps', async () => {
  const site = await serveSite();
  const context = await shared.browser.newContext({ viewport: VIEWPORT });
  try {
    const game = await WebGame.open(context, site.base, '?-f');
    await game.shows(RULES_QUESTION);
    const icons = await game.evaluate(drawnIcons);
    for (const icon of icons) {
      if (icon.sizes !== 'any') {
        assert.equal(icon.size, icon.sizes, icon.src);
      }
    }
    const maskable = icons.filter((icon) => 'outsideNotBlack' in icon);
    assert.deepEqual(maskable.map((icon) => icon.outsideNotBlack), [0]);
    assert.ok(icons.some((icon) => icon.sizes === '192x192'));
    assert.ok(icons.some((icon) => icon.sizes === '512x512'));
    assert.ok(icons.some((icon) => icon.purpose === 'ios'));
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
    site.cleanup();
  }
});

test('Chromium finds the page installable', {
  skip: onlyInChromium('the verdict on installability is Chromium\'s own, through its DevTools ' +
    'protocol (Page.getInstallabilityErrors)'),
}, async () => {
  const site = await serveSite();
  // A profile of its own: Chromium installs nothing from an incognito context.
  const profile = mkdtempSync(join(tmpdir(), 'zvezdolov-profile-'));
  let context;
  try {
    context = await launchProfile(profile);
    const game = await WebGame.open(context, site.base, '?-f');
    await game.shows(RULES_QUESTION);
    await kept(game);
    const session = await context.newCDPSession(game.page);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(game.errors, []);
  } finally {
    await context?.close();
    site.cleanup();
    rmSync(profile, { recursive: true, force: true });
  }
});

// Lighthouse's marks for the built site, in Debian's Chromium, once with its phone settings (a
// slow 4G network and a processor four times slower, simulated) and once with its desktop ones:
// performance at least 90 on the phone and 98 on the desktop, accessibility, best practices and
// SEO 100. The site is served compressed, as any web host serves it. Each run's scores and
// metrics, with the machine's load, and the element of the largest paint, are printed; the
// reports are written to ZVEZDOLOV_OUTPUT/lighthouse-FORM.json.
import assert from 'node:assert/strict';
import { writeFile, mkdir } from 'node:fs/promises';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { serve } from '../../tools/lib/serve.mjs';
import { npmPath, setting } from './browsers/environment.mjs';
import {
  OUTPUT, RULES_QUESTION, SITE, VIEWPORT, WebGame, launchBrowser, onlyInChromium,
} from './harness.mjs';

const TARGETS = {
  mobile: { performance: 90, accessibility: 100, 'best-practices': 100, seo: 100 },
  desktop: { performance: 98, accessibility: 100, 'best-practices': 100, seo: 100 },
};
/** Lighthouse's benchmark of a machine at or under which it warns that the machine is too slow
 * for its settings. */
const SLOW_HOST = 1000;
const METRICS = {
  'first-contentful-paint': 'first paint',
  'largest-contentful-paint': 'largest paint',
  'total-blocking-time': 'blocking time',
  'speed-index': 'speed index',
  'cumulative-layout-shift': 'layout shift',
  interactive: 'interactive',
};

let server;
let chrome;
let lighthouse;
let desktopConfig;
before(async () => {
  if (onlyInChromium('')) {
    return;
  }
  ({ default: lighthouse, desktopConfig } = await import(pathToFileURL(npmPath('lighthouse'))));
  const { launch } = await import(pathToFileURL(npmPath('chrome-launcher')));
  server = await serve(SITE, 0, { compress: true });
  chrome = await launch({ chromePath: setting('ZVEZDOLOV_CHROMIUM'),
    chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu'] });
});
after(async () => {
  await chrome?.kill();
  server?.close();
});

/** Lighthouse's run of the site in `form`'s settings: the scores (0 to 100), the metrics, the
 * largest paint's element, and what failed among the audits of the categories below 100. */
async function audit(form) {
  const url = `http://127.0.0.1:${server.address().port}/`;
  const flags = { port: chrome.port, output: 'json', logLevel: 'error' };
  const { lhr } = await lighthouse(url, flags, form === 'desktop' ? desktopConfig : undefined);
  if (lhr.runtimeError) {
    throw new Error(`Lighthouse: ${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
  }
  const scores = Object.fromEntries(Object.entries(lhr.categories)
    .map(([id, category]) => [id, Math.round(category.score * 100)]));
  const metrics = Object.fromEntries(Object.keys(METRICS)
    .map((id) => [id, lhr.audits[id].displayValue]));
  const failing = Object.values(lhr.categories).filter((category) => category.score < 1)
    .flatMap((category) => category.auditRefs.filter((ref) => ref.weight > 0 &&
      lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
      .map((ref) => `${category.id}: ${ref.id} ${lhr.audits[ref.id].score} ` +
        `${lhr.audits[ref.id].displayValue ?? ''}`));
  await mkdir(OUTPUT, { recursive: true });
  await writeFile(join(OUTPUT, `lighthouse-${form}.json`), JSON.stringify(lhr));
  return { scores, metrics, failing, benchmark: lhr.environment.benchmarkIndex };
}

for (const form of ['mobile', 'desktop']) {
  test(`Lighthouse, ${form}: ${Object.entries(TARGETS[form])
    .map(([id, score]) => `${id} ${score}`).join(', ')}`, {
    skip: onlyInChromium('Lighthouse runs in Chromium alone'),
  }, async () => {
    // Lighthouse times the page's tasks on this machine and scales them to its phone's slower
    // processor, so a machine busy with other work scores the same page lower. A performance
    // score missed while the machine was busy, by Lighthouse's own measure (its benchmark of the
    // machine at 1000 or less, where it warns that the host is too slow for its settings) or by
    // a load average above the machine's cores, is measured again, twice at most; every run is
    // shown, and the last decides. The other marks do not depend on the machine and are never
    // measured again.
    for (let run = 1; ; ++run) {
      const load = loadavg()[0];
      const found = await audit(form);
      console.log(`lighthouse ${form}, run ${run} at a load of ${load.toFixed(1)}, Lighthouse's ` +
        `benchmark of the machine ${Math.round(found.benchmark)}: ` +
        `${JSON.stringify(found.scores)}\n  ${Object.entries(found.metrics)
          .map(([id, value]) => `${METRICS[id]} ${value}`).join(', ')}`);
      const missed = Object.entries(TARGETS[form])
        .filter(([id, score]) => found.scores[id] < score)
        .map(([id, score]) => `${id} ${found.scores[id]} < ${score}`);
      const onlyPerformance = missed.length === 1 && missed[0].startsWith('performance ');
      const busy = found.benchmark <= SLOW_HOST || load > cpus().length;
      if (!missed.length || !onlyPerformance || !busy || run === 3) {
        assert.deepEqual(missed, [], `${missed.join(', ')} at a load of ${load.toFixed(1)}\n` +
          found.failing.join('\n'));
        return;
      }
    }
  });
}

// Lighthouse 12.2.3 cannot name the element of the largest paint in this Chromium (its trace
// reader fails on the newer trace), so the page's own PerformanceObserver does, on a processor
// four times slower as Lighthouse's phone has it.
test('the largest paint is the first screen, painted with the page', {
  skip: onlyInChromium('the processor slowed down through Chromium\'s DevTools protocol'),
}, async () => {
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({ viewport: { width: 412, height: 823 } });
    await context.addInitScript(() => {
      window.paints = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          // An image is named by its address, which outlives the element; an element that the
          // page has taken away by the time this runs is named no more.
          const { element } = entry;
          window.paints.push({ time: Math.round(entry.startTime), size: entry.size,
            url: entry.url.replace(/^.*\//, ''), id: entry.id, element: element ?
              `${element.tagName.toLowerCase()} in #${element.closest('[id]')?.id}` : '' });
        }
      }).observe({ type: 'largest-contentful-paint', buffered: true });
    });
    const page = await context.newPage();
    const session = await context.newCDPSession(page);
    await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const game = new WebGame(page);
    // Without the animations (-f) the banner and the rules come at once, in rows of the same
    // sizes as when they are typed out.
    await page.goto(`http://127.0.0.1:${server.address().port}/?-f`);
    await game.shows(RULES_QUESTION, 20000);
    const paints = await game.evaluate(() => window.paints);
    console.log(`largest paints: ${paints.map(({ time, size, url, id, element }) =>
      `${url || (id && `#${id}`) || element} ${size} px² at ${time} ms`).join('; ')}`);
    // The first screen's star, 160 px square, or its name where the page was drawn before the
    // star's image came: nothing the game draws later is larger.
    const last = paints.at(-1);
    assert.ok(last.url === 'zvezdolov.svg' || last.id === 'first-screen-name',
      JSON.stringify(paints));
  } finally {
    await browser.close();
  }
});

// Lighthouse's marks for the built site, in Debian's Chromium, once with its phone settings (a
// slow 4G network and a processor slowed down, simulated) and once with its desktop ones. The
// phone is calibrated to the same device on every host (lighthouse_phone.mjs): the slowdown comes
// from the benchmark index Lighthouse measures of this machine in the same run. Each form runs
// three times and the median performance score decides, as Lighthouse's own CI tooling does; a
// run is never measured again. Accessibility, best practices and SEO, which do not depend on the
// machine, must be 100 in every run. The site is served compressed, as any web host serves it.
// Each run is printed with the machine's load, the benchmark index, the slowdown, its scores and
// metrics; the reports are written to ZVEZDOLOV_OUTPUT/lighthouse-FORM-RUN.json. Asked for
// (ZVEZDOLOV_LIGHTHOUSE_REGRESSION=1), a copy of the site with a long task at its start must fail
// the phone's gate.
import assert from 'node:assert/strict';
import { cp, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { serve } from '../../tools/lib/serve.mjs';
import { npmPath, setting } from './browsers/environment.mjs';
import {
  OUTPUT, RULES_QUESTION, SITE, WebGame, launchBrowser, onlyInChromium,
} from './harness.mjs';
import { median, phoneSlowdown } from './lighthouse_phone.mjs';

/** Where the page should be on the calibrated phone, and is not yet (docs/performance.md). */
const PHONE_GOAL = 90;
/** The gates. The phone's performance gate sits 10 points under the median the page reached
 * on the calibrated phone in CI, 76 (runs of 75 to 78, docs/performance.md), so that it holds
 * from one machine to the next but not against a real regression; it rises as the page does.
 * (Under loads of 25 to 42, far above any CI run's, medians fell to 60 to 67.) */
const GATES = {
  mobile: { performance: 65, accessibility: 100, 'best-practices': 100, seo: 100 },
  desktop: { performance: 98, accessibility: 100, 'best-practices': 100, seo: 100 },
};
const RUNS = 3;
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

/** Lighthouse's report of `url` in `form`'s settings. The phone's gathering is saved, its
 * slowdown calibrated from the benchmark index measured in that gathering, and the report made
 * from the saved gathering with that slowdown. Under Lighthouse's simulated throttling the page
 * loads at the machine's own speed and the slowdown enters only the simulation that follows, so
 * the gathering is the same whatever the slowdown. (It is also handed to a shim of
 * requestIdleCallback, whose deadline the page does not read.) */
async function report(url, form) {
  const flags = { port: chrome.port, output: 'json', logLevel: 'error' };
  if (form === 'desktop') {
    return (await lighthouse(url, flags, desktopConfig)).lhr;
  }
  const saved = await mkdtemp(join(tmpdir(), 'zvezdolov-lighthouse-'));
  try {
    await lighthouse(url, { ...flags, gatherMode: saved });
    const file = join(saved, 'artifacts.json');
    const artifacts = JSON.parse(await readFile(file, 'utf8'));
    const slowdown = phoneSlowdown(artifacts.BenchmarkIndex);
    // Lighthouse refuses to audit a gathering with other settings than its own.
    artifacts.settings.throttling.cpuSlowdownMultiplier = slowdown;
    await writeFile(file, JSON.stringify(artifacts));
    const { lhr } = await lighthouse(url, { ...flags, auditMode: saved,
      throttling: { ...artifacts.settings.throttling } });
    return lhr;
  } finally {
    await rm(saved, { recursive: true, force: true });
  }
}

/** One run of Lighthouse on `site` (the served folder's address) in `form`'s settings, printed
 * and its report kept as ZVEZDOLOV_OUTPUT/lighthouse-NAME.json: the scores (0 to 100), and what
 * failed among the audits of the categories below 100. */
async function audit(url, form, name) {
  const load = loadavg()[0];
  const lhr = await report(url, form);
  if (lhr.runtimeError) {
    throw new Error(`Lighthouse: ${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
  }
  const scores = Object.fromEntries(Object.entries(lhr.categories)
    .map(([id, category]) => [id, Math.round(category.score * 100)]));
  const failing = Object.values(lhr.categories).filter((category) => category.score < 1)
    .flatMap((category) => category.auditRefs.filter((ref) => ref.weight > 0 &&
      lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
      .map((ref) => `${category.id}: ${ref.id} ${lhr.audits[ref.id].score} ` +
        `${lhr.audits[ref.id].displayValue ?? ''}`));
  await mkdir(OUTPUT, { recursive: true });
  await writeFile(join(OUTPUT, `lighthouse-${name}.json`), JSON.stringify(lhr));
  const slowdown = lhr.configSettings.throttling.cpuSlowdownMultiplier;
  console.log(`lighthouse ${name}: load ${load.toFixed(1)} (${loadavg()[0].toFixed(1)} at the ` +
    `end), benchmark index ${Math.round(lhr.environment.benchmarkIndex)}, CPU slowdown ` +
    `${slowdown.toFixed(2)}x: ${JSON.stringify(scores)}\n  ${Object.keys(METRICS)
      .map((id) => `${METRICS[id]} ${lhr.audits[id].displayValue}`).join(', ')}`);
  return { scores, failing };
}

for (const form of ['mobile', 'desktop']) {
  test(`Lighthouse, ${form}, the median of ${RUNS} runs: ${Object.entries(GATES[form])
    .map(([id, score]) => `${id} ${score}`).join(', ')}`, {
    skip: onlyInChromium('Lighthouse runs in Chromium alone'),
  }, async () => {
    const url = `http://127.0.0.1:${server.address().port}/`;
    const runs = [];
    for (let run = 1; run <= RUNS; ++run) {
      runs.push(await audit(url, form, `${form}-${run}`));
    }
    const performance = median(runs.map(({ scores }) => scores.performance));
    console.log(`lighthouse ${form}: performance ${performance}, the median of ` +
      `${runs.map(({ scores }) => scores.performance).join(', ')}` +
      (form === 'mobile' ? `; the goal is ${PHONE_GOAL}` : ''));
    const missed = Object.entries(GATES[form]).flatMap(([id, gate]) => (id === 'performance' ?
      [performance] : runs.map(({ scores }) => scores[id]))
      .filter((score) => score < gate).map((score) => `${id} ${score} < ${gate}`));
    assert.deepEqual(missed, [], `${missed.join(', ')}\n` +
      [...new Set(runs.flatMap(({ failing }) => failing))].join('\n'));
  });
}

/** A script for the start of the page that keeps the processor for a fixed amount of work:
 * Lighthouse's benchmark index counts tenths of copies of 100,000 numbers a second, so 10,000
 * copies are half a second of a host of index 2000 and three seconds of the calibrated phone,
 * wherever it runs. (A wait of 500 ms by the clock would cost the phone less the busier the
 * host, since the busy host's benchmark calls for a smaller slowdown.) */
const LONG_TASK = `{
  const a = [];
  const b = [];
  for (let i = 0; i < 100000; i++) a[i] = b[i] = i;
  for (let copy = 0; copy < 10000; copy++) {
    const from = copy % 2 === 0 ? a : b;
    const to = copy % 2 === 0 ? b : a;
    for (let i = 0; i < from.length; i++) to[i] = from[i];
  }
}
`;

test(`a task of 500 ms of a desktop (3 s of the phone) at the page's start fails the phone's ` +
  `gate of ${GATES.mobile.performance}`, {
  // Not yet a check CI can rely on: on a busy machine the benchmark and the task run at different
  // speeds, and the same task cost the phone 45 points in one run and almost nothing in another
  // (docs/performance.md). Run by hand with ZVEZDOLOV_LIGHTHOUSE_REGRESSION=1.
  skip: onlyInChromium('Lighthouse runs in Chromium alone') ||
    (!process.env.ZVEZDOLOV_LIGHTHOUSE_REGRESSION && 'ZVEZDOLOV_LIGHTHOUSE_REGRESSION is not set'),
}, async () => {
  // The built site with a script ahead of the page's own.
  const copy = await mkdtemp(join(tmpdir(), 'zvezdolov-long-task-'));
  let slowed;
  try {
    await cp(SITE, copy, { recursive: true });
    await writeFile(join(copy, 'long-task.js'), LONG_TASK);
    const page = join(copy, 'index.html');
    const html = await readFile(page, 'utf8');
    assert.ok(html.includes('<script'), 'the page has no script to put the task ahead of');
    await writeFile(page,
      html.replace('<script', '<script src="long-task.js"></script>\n  <script'));
    slowed = await serve(copy, 0, { compress: true });
    const { scores } = await audit(`http://127.0.0.1:${slowed.address().port}/`, 'mobile',
      'mobile-long-task');
    assert.ok(scores.performance < GATES.mobile.performance,
      `performance ${scores.performance} with the long task at the start`);
  } finally {
    slowed?.close();
    await rm(copy, { recursive: true, force: true });
  }
});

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
          // An image is named by its file, which outlives the element (without the digest that
          // keeps versions apart); an element that the page has taken away by the time this runs
          // is named no more.
          const { element } = entry;
          window.paints.push({ time: Math.round(entry.startTime), size: entry.size,
            url: entry.url.replace(/^.*\//, '').replace(/\?.*$/, ''), id: entry.id,
            element: element ?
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

// Lighthouse's marks for the built site, in Debian's Chromium, once with its phone settings (a
// slow 4G network and a processor slowed down, simulated) and once with its desktop ones. The
// phone is calibrated to the same device on every host (lighthouse_phone.mjs): the slowdown comes
// from the benchmark indexes Lighthouse measures of this machine in the same runs. Each form runs
// three times and the median performance score decides, as Lighthouse's own CI tooling does; a
// run is never measured again. Accessibility, best practices and SEO, which do not depend on the
// machine, must be 100 in every run. The site is served compressed, as any web host serves it.
// Each run is printed with the machine's load, the benchmark index, the slowdown, its scores and
// metrics; the reports are written to ZVEZDOLOV_OUTPUT/lighthouse-NAME-RUN.json.
//
// The phone's performance is judged against xterm.js alone on the same phone: on one machine
// the same page scored 90 with a slowdown of 4 and 72 with one of 8.5, and the benchmark index
// that sets the slowdown moved from 1,338 to 2,619 within two minutes of an idle machine, so no
// fixed score held from run to run and still failed a real regression. A page of xterm.js alone
// (the floor), the site, and a copy of the site with a long task at its start are gathered in
// turn, all three made with one slowdown, from the median of all their indexes; the site must
// score within FLOOR_MARGIN of the floor, and the copy must not.
import assert from 'node:assert/strict';
import { cp, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { serve } from '../../tools/lib/serve.mjs';
import { npmPath, setting } from './browsers/environment.mjs';
import {
  OUTPUT, RULES_QUESTION, SITE, WebGame, launchBrowser, onlyInChromium, serveFloor,
} from './harness.mjs';
import { median, phoneSlowdown } from './lighthouse_phone.mjs';

/** Where the page should be on the calibrated phone, and is not yet (docs/performance.md). */
const PHONE_GOAL = 90;
/** How far under the floor the page's performance may be on the phone, as medians: halfway
 * between the page, 12 to 20 under it in three runs of this test (slowdowns of 4.8 to 8.2), and
 * the copy with the long task, 40 to 45 under it in the same runs (docs/performance.md). Lowered
 * as the page nears the floor. */
const FLOOR_MARGIN = 30;
/** The desktop's performance gate, for the median: it has no slowdown to calibrate. */
const DESKTOP_PERFORMANCE = 98;
/** The gates of each run's other scores, which no machine changes. */
const GATES = { accessibility: 100, 'best-practices': 100, seo: 100 };
const RUNS = 3;
const METRICS = {
  'first-contentful-paint': 'first paint',
  'largest-contentful-paint': 'largest paint',
  'total-blocking-time': 'blocking time',
  'speed-index': 'speed index',
  'cumulative-layout-shift': 'layout shift',
  interactive: 'interactive',
};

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

let chrome;
let lighthouse;
let desktopConfig;
const servers = {};
let longTaskCopy;
before(async () => {
  if (onlyInChromium('')) {
    return;
  }
  ({ default: lighthouse, desktopConfig } = await import(pathToFileURL(npmPath('lighthouse'))));
  const { launch } = await import(pathToFileURL(npmPath('chrome-launcher')));
  servers.page = await serve(SITE, 0, { compress: true });
  servers.floor = await serveFloor({ compress: true });
  // The built site with a script ahead of the page's own.
  longTaskCopy = await mkdtemp(join(tmpdir(), 'zvezdolov-long-task-'));
  await cp(SITE, longTaskCopy, { recursive: true });
  await writeFile(join(longTaskCopy, 'long-task.js'), LONG_TASK);
  const page = join(longTaskCopy, 'index.html');
  const html = await readFile(page, 'utf8');
  assert.ok(html.includes('<script'), 'the page has no script to put the task ahead of');
  await writeFile(page, html.replace('<script', '<script src="long-task.js"></script>\n  <script'));
  servers['long-task'] = await serve(longTaskCopy, 0, { compress: true });
  chrome = await launch({ chromePath: setting('ZVEZDOLOV_CHROMIUM'),
    chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu'] });
});
after(async () => {
  await chrome?.kill();
  servers.page?.close();
  servers.floor?.cleanup();
  servers['long-task']?.close();
  if (longTaskCopy) {
    await rm(longTaskCopy, { recursive: true, force: true });
  }
});

const urlOf = (name) => `http://127.0.0.1:${servers[name].address().port}/`;
const FLAGS = () => ({ port: chrome.port, output: 'json', logLevel: 'error' });

/** A phone run's gathering of `url`, saved for its report to be made later: Lighthouse's
 * simulated throttling loads the page at the machine's own speed, and the CPU slowdown enters
 * only the simulation that makes the report, so the gathering is the same whatever the slowdown.
 * (It is also handed to a shim of requestIdleCallback, whose deadline the page does not read.)
 * With the benchmark index Lighthouse measured of the machine during it. */
async function gather(url) {
  const load = loadavg()[0];
  const saved = await mkdtemp(join(tmpdir(), 'zvezdolov-lighthouse-'));
  await lighthouse(url, { ...FLAGS(), gatherMode: saved });
  const { BenchmarkIndex } = JSON.parse(await readFile(join(saved, 'artifacts.json'), 'utf8'));
  return { url, saved, index: BenchmarkIndex, load };
}

/** The report of a saved gathering with the phone's processor `slowdown` times slower. */
async function reportOf({ url, saved }, slowdown) {
  const file = join(saved, 'artifacts.json');
  const artifacts = JSON.parse(await readFile(file, 'utf8'));
  // Lighthouse refuses to audit a gathering with other settings than its own.
  artifacts.settings.throttling.cpuSlowdownMultiplier = slowdown;
  await writeFile(file, JSON.stringify(artifacts));
  const { lhr } = await lighthouse(url, { ...FLAGS(), auditMode: saved,
    throttling: { ...artifacts.settings.throttling } });
  return lhr;
}

/** One run's report, printed and kept as ZVEZDOLOV_OUTPUT/lighthouse-NAME.json: the scores (0 to
 * 100), and what failed among the audits of the categories below 100. */
async function audit(lhr, name, load) {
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
  console.log(`lighthouse ${name}: load ${load.toFixed(1)}, benchmark index ` +
    `${Math.round(lhr.environment.benchmarkIndex)}, CPU slowdown ${slowdown.toFixed(2)}x: ` +
    `${JSON.stringify(scores)}\n  ${Object.keys(METRICS)
      .map((id) => `${METRICS[id]} ${lhr.audits[id].displayValue}`).join(', ')}`);
  return { scores, failing };
}

/** The runs' scores and the median of their performance, printed. */
function verdictOf(runs, name) {
  const performance = median(runs.map(({ scores }) => scores.performance));
  console.log(`lighthouse ${name}: performance ${performance}, the median of ` +
    `${runs.map(({ scores }) => scores.performance).join(', ')}`);
  return { runs, performance };
}

/** The phone's verdicts on the floor, the page and the copy with the long task, made once for
 * both tests that read them. RUNS gatherings of each, in turn, so that the machine's ups and
 * downs fall on all three alike; every report with the slowdown of the median index. */
const PHONE_FORMS = { floor: 'mobile-floor', page: 'mobile', 'long-task': 'mobile-long-task' };
let phone;
function phoneVerdicts() {
  phone ??= (async () => {
    const gathered = Object.fromEntries(Object.keys(PHONE_FORMS).map((name) => [name, []]));
    try {
      for (let run = 1; run <= RUNS; ++run) {
        for (const name of Object.keys(PHONE_FORMS)) {
          gathered[name].push(await gather(urlOf(name)));
        }
      }
      const indexes = Object.values(gathered).flat().map(({ index }) => index);
      const slowdown = phoneSlowdown(median(indexes));
      console.log(`lighthouse phone: benchmark indexes ${indexes.map(Math.round).join(', ')}: ` +
        `the phone is ${slowdown.toFixed(2)} times slower`);
      const verdicts = {};
      for (const [name, form] of Object.entries(PHONE_FORMS)) {
        const runs = [];
        for (const [at, gathering] of gathered[name].entries()) {
          runs.push(await audit(await reportOf(gathering, slowdown), `${form}-${at + 1}`,
            gathering.load));
        }
        verdicts[name] = verdictOf(runs, form);
      }
      return verdicts;
    } finally {
      await Promise.all(Object.values(gathered).flat().map(({ saved }) =>
        rm(saved, { recursive: true, force: true })));
    }
  })();
  return phone;
}

/** Each run's scores under their gates, as texts. */
function missedGates(runs) {
  return runs.flatMap(({ scores }) => Object.entries(GATES)
    .filter(([id, gate]) => scores[id] < gate).map(([id, gate]) => `${id} ${scores[id]} < ${gate}`));
}
const GATES_TEXT = Object.entries(GATES).map(([id, score]) => `${id} ${score}`).join(', ');

const withFailing = (runs) => [...new Set(runs.flatMap(({ failing }) => failing))].join('\n');

test(`Lighthouse, phone, the median of ${RUNS} runs: performance within ${FLOOR_MARGIN} of ` +
  `xterm.js alone; ${GATES_TEXT}`, {
  skip: onlyInChromium('Lighthouse runs in Chromium alone'),
}, async () => {
  const { floor, page } = await phoneVerdicts();
  console.log(`lighthouse mobile: performance ${page.performance}, the floor's ` +
    `${floor.performance}; the goal is ${PHONE_GOAL}`);
  const missed = missedGates(page.runs);
  if (page.performance < floor.performance - FLOOR_MARGIN) {
    missed.push(`performance ${page.performance} < ${floor.performance} - ${FLOOR_MARGIN}`);
  }
  assert.deepEqual(missed, [], `${missed.join(', ')}\n${withFailing(page.runs)}`);
});

test(`Lighthouse, desktop, the median of ${RUNS} runs: performance ${DESKTOP_PERFORMANCE}; ` +
  `${GATES_TEXT}`, {
  skip: onlyInChromium('Lighthouse runs in Chromium alone'),
}, async () => {
  const runs = [];
  for (let run = 1; run <= RUNS; ++run) {
    const load = loadavg()[0];
    const { lhr } = await lighthouse(urlOf('page'), FLAGS(), desktopConfig);
    runs.push(await audit(lhr, `desktop-${run}`, load));
  }
  const { performance } = verdictOf(runs, 'desktop');
  const missed = missedGates(runs);
  if (performance < DESKTOP_PERFORMANCE) {
    missed.push(`performance ${performance} < ${DESKTOP_PERFORMANCE}`);
  }
  assert.deepEqual(missed, [], `${missed.join(', ')}\n${withFailing(runs)}`);
});

test(`a task of 500 ms of a desktop (3 s of the phone) at the page's start fails the phone's ` +
  `gate`, {
  skip: onlyInChromium('Lighthouse runs in Chromium alone'),
}, async () => {
  const { floor, 'long-task': slowed } = await phoneVerdicts();
  assert.ok(slowed.performance < floor.performance - FLOOR_MARGIN,
    `performance ${slowed.performance} with the long task at the start, the floor's ` +
    `${floor.performance}`);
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
    await page.goto(`http://127.0.0.1:${servers.page.address().port}/?-f`);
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

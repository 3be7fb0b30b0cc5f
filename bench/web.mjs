// Measures the game in a browser, from 127.0.0.1, beside the terminal's figures of bench.cpp:
// how soon the page shows the banner and the rules, on a first visit and on a repeat visit
// served by the service worker, against a page of xterm.js alone; what it weighs on the wire;
// how closely its frames keep the beat of their pauses; and what the page costs while it waits
// at a prompt. In the engine that ZVEZDOLOV_BROWSER names, through the browser tests' harness.
// Prints a table and a verdict; exits 1 when a target is missed. the web build's bench_web target runs it in
// Chromium and in Firefox.
//   node bench/web.mjs [LOADS] [ROUNDS]     (10 loads, 3 rounds at each of two levels)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  CONTINUE, ENGINE, QUESTION, RULES_QUESTION, SITE, VIEWPORT, WebGame, launchBrowser, serveFloor,
  serveSite, until,
} from '../tests/web/harness.mjs';

const loads = Math.max(3, Number(process.argv[2] ?? 10));
const rounds = Math.max(1, Number(process.argv[3] ?? 3));

function summarise(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.floor(q * (sorted.length - 1))];
  return { median: at(0.5), low: at(0.1), high: at(0.9), worst: sorted.at(-1) };
}

const ms = (value) => `${value.toFixed(1)} ms`;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

/** Polls `check` in the page until it gives something truthy, and gives that. */
function inPage(page, check, what) {
  return until(() => page.evaluate(check), 30000, () => what);
}

/** The page's trace: each write of the game, its time since the navigation began and text. */
async function trace(game) {
  return game.evaluate(() => {
    const decoder = new TextDecoder();
    return zvezdolov.trace.map(([time, bytes]) => [time, decoder.decode(bytes)]);
  });
}

/** The banner's first three writes in the page's trace. */
function bannerShown(game) {
  return inPage(game, () => window.zvezdolov?.trace?.length >= 3, 'no banner');
}

/** The game in a fresh context whose pages keep the trace of the game's writes. */
async function openTraced(browser, site, query, settings) {
  const context = await browser.newContext({ viewport: VIEWPORT });
  await context.addInitScript(() => {
    window.zvezdolovHooks = { trace: true };
  });
  const game = settings ? await WebGame.withSettings(context, site.base, settings, query) :
    await WebGame.open(context, site.base, query);
  return { context, game };
}

/** When the page reached each step of its start (hooks.js), with its first write and the
 * banner's first frame. */
async function steps(game) {
  const writes = await trace(game);
  return { ...await game.evaluate(() => zvezdolov.steps), 'first write': writes[0][0],
    banner: bannerTime(writes) };
}

/** The time of the banner's first frame in a trace: the screen is cleared first, the bar of the
 * banner follows. */
function bannerTime(writes) {
  const cleared = writes.findIndex(([, text]) => text.includes('\x1bc'));
  return writes[cleared + 1][0];
}

/** A first visit, in a fresh context: nothing cached, no service worker. Milliseconds from the
 * navigation to the banner's first frame, or with `-f` to the rules prompt. */
async function firstVisit(browser, site, query, into = null) {
  const { context, game } = await openTraced(browser, site, query);
  try {
    if (query === '') {
      await bannerShown(game);
      into?.push(await steps(game));
      return bannerTime(await trace(game));
    }
    await game.shows(RULES_QUESTION);
    return (await trace(game)).find(([, text]) => text.includes(RULES_QUESTION))[0];
  } finally {
    await context.close();
  }
}

/** A context whose service worker keeps the site, after a first visit. */
async function keptSite(browser, site) {
  const { context, game } = await openTraced(browser, site, '');
  await inPage(game, async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration?.active?.state === 'activated' && !registration.installing &&
      (await caches.keys()).length === 1;
  }, 'the service worker did not keep the site');
  await game.close();
  return context;
}

/** A repeat visit in `context`, served by the service worker: milliseconds to the banner. */
async function repeatVisit(context, site, into = null) {
  const game = await WebGame.open(context, site.base);
  try {
    await bannerShown(game);
    if (!(await game.evaluate(() => navigator.serviceWorker.controller !== null))) {
      throw new Error('a repeat visit was not served by the service worker');
    }
    into?.push(await steps(game));
    return bannerTime(await trace(game));
  } finally {
    await game.close();
  }
}

/** Milliseconds from the navigation to the floor page's first text, in a fresh context. */
async function bareTerminal(browser, server, into = null) {
  const context = await browser.newContext({ viewport: VIEWPORT });
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    const written = await inPage(page, () => window.written, 'the floor\'s page wrote nothing');
    into?.push({ script: await page.evaluate(() => window.scriptAt), 'first text': written });
    return written;
  } finally {
    await context.close();
  }
}

/** Each kind of start in turn, `loads` times, so that the machine's ups and downs fall on all
 * of them alike: the floor, first visits to the banner and to the rules, repeat visits. */
async function timeStarts(browser, site) {
  const floor = await serveFloor();
  const kept = await keptSite(browser, site);
  const times = { floor: [], banner: [], rules: [], repeat: [] };
  const stepsOf = { floor: [], first: [], repeat: [] };
  try {
    // The first round starts the browser's network service and caches; it is not timed.
    for (let load = -1; load < loads; ++load) {
      const counted = load >= 0;
      const round = {
        floor: await bareTerminal(browser, floor, counted ? stepsOf.floor : null),
        banner: await firstVisit(browser, site, '', counted ? stepsOf.first : null),
        rules: await firstVisit(browser, site, '?-f'),
        repeat: await repeatVisit(kept, site, counted ? stepsOf.repeat : null),
      };
      if (load >= 0) {
        for (const [kind, time] of Object.entries(round)) {
          times[kind].push(time);
        }
      }
    }
  } finally {
    await kept.close();
    floor.cleanup();
  }
  const result = Object.fromEntries(Object.entries(times).map(([kind, values]) =>
    [kind, summarise(values)]));
  result.steps = Object.fromEntries(Object.entries(stepsOf).map(([kind, visits]) =>
    [kind, Object.fromEntries([...new Set(visits.flatMap(Object.keys))].map((name) => [name,
      summarise(visits.map((visit) => visit[name]).filter((time) => time !== undefined))
        .median]))]));
  return result;
}

/** The site's files with their gzip sizes, in groups. */
function transferSizes() {
  const groups = { game: 0, terminal: 0, page: 0 };
  const walk = (folder) => {
    for (const name of readdirSync(folder)) {
      const path = join(folder, name);
      if (statSync(path).isDirectory()) {
        walk(path);
        continue;
      }
      const size = gzipSync(readFileSync(path), { level: 9 }).length;
      const file = relative(SITE, path);
      const group = file === 'zvezdolov.wasm' ? 'game' :
        ['page.js', 'page.css', 'start.js', 'index.html'].includes(file) ? 'terminal' : 'page';
      groups[group] += size;
    }
  };
  walk(SITE);
  return groups;
}

/** Oversleeps of the frames of `rounds` rounds at a level with pause `pause`, in ms: each gap
 * between frames less the pause that came before it (1.5 s after the star, 0.5 s after the cups
 * at rest, then the level's). */
async function oversleeps(browser, site, level, pause) {
  const settings = `{"animation": false, "difficult": "${level}", "simple_symbols": true, ` +
    '"color": true, "check_size": false, "symbols": {"default": {"cup": "U", "star": "*"}, ' +
    '"simple": {"cup": "U", "star": "*"}}}';
  const { context, game } = await openTraced(browser, site, '', settings);
  const found = [];
  await game.evaluate(() => {
    navigator.serviceWorker?.addEventListener('controllerchange', () => {
      zvezdolov.steps['worker in charge'] = performance.now();
    });
  });
  await game.answer(RULES_QUESTION, '');
  for (let round = 0; round < rounds; ++round) {
    const from = (await trace(game)).length;
    await game.shows(QUESTION, 30000);
    const writes = (await trace(game)).slice(from);
    const frames = writes.filter(([, text]) => /^\r *[U*]/.test(text)).map(([time]) => time);
    const wakes = await game.evaluate(() => zvezdolov.wakes);
    const asked = writes.find(([, text]) => text.includes(QUESTION))[0];
    frames.forEach((time, at) => {
      const expected = 1000 * (at === 0 ? 1.5 : at === 1 ? 0.5 : pause);
      const next = at + 1 < frames.length ? frames[at + 1] : asked;
      // The wake of the pause before `next`: the last one delivered before it.
      const wake = wakes.filter(([, , delivered]) => delivered <= next).at(-1);
      found.push({ late: next - time - expected, at: next, level, round, frame: at + 1,
        of: frames.length, wake: wake && { timer: wake[1] - wake[0], message: wake[2] - wake[1],
          game: next - wake[2] } });
    });
    await game.type('1\r');
    await game.shows(CONTINUE);
    await game.type(round + 1 < rounds ? '\r' : 'н\r');
  }
  const { steps: marks } = await game.evaluate(() => ({ steps: zvezdolov.steps }));
  await context.close();
  return found.map((frame) => ({ ...frame, marks }));
}

/** The share of the page's main thread that is busy while the game waits at a prompt, from
 * Chromium's own count (its DevTools protocol); null elsewhere, which has no such count. */
async function idleCpu(browser, site) {
  if (ENGINE !== 'chromium') {
    return null;
  }
  const { context, game } = await openTraced(browser, site, '?-f');
  await game.shows(RULES_QUESTION);
  const session = await context.newCDPSession(game.page);
  await session.send('Performance.enable');
  const busy = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    return metrics.find((metric) => metric.name === 'TaskDuration').value;
  };
  const before = await busy();
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const share = (await busy() - before) / ((Date.now() - start) / 1000);
  await context.close();
  return share;
}

const browser = await launchBrowser();
const site = await serveSite();
try {
  const times = await timeStarts(browser, site);
  const { floor: bare, repeat } = times;
  const sizes = transferSizes();
  const total = sizes.game + sizes.terminal + sizes.page;
  const frames = [...await oversleeps(browser, site, 'super-hard', 0.025),
    ...await oversleeps(browser, site, 'normal', 0.1)];
  const slept = frames.map(({ late }) => late);
  const oversleep = summarise(slept);
  // The latest frames, beside what the page was doing then.
  const latest = [...frames].sort((a, b) => b.late - a.late).slice(0, 5);
  const cpu = await idleCpu(browser, site);

  const span = (s) => `${ms(s.median)}; ${ms(s.low)} .. ${ms(s.high)}`;
  const firstLimit = 1.3 * bare.median;
  // Firefox rounds its times to the millisecond and keeps a coarser timer: two frames of a
  // 60 Hz screen at most.
  const worstLate = ENGINE === 'firefox' ? 33 : 20;
  const rows = [
    ['a page with xterm.js alone, to its first text (floor)', span(bare), '', true],
    ['first visit: navigation to the first banner frame (median; p10 .. p90)',
      span(times.banner), `<= ${ms(firstLimit)} (1.3x floor)`, times.banner.median <= firstLimit],
    ['first visit: navigation to the rules prompt, -f', span(times.rules), '', true],
    ['repeat visit, from the service worker: to the first banner frame', span(repeat),
      `<= ${ms(1.1 * bare.median)} (1.1x floor)`, repeat.median <= 1.1 * bare.median],
    ['site, gzip, whole', kb(total), '<= 600 KB', total <= 600 * 1024],
    ['  the game (zvezdolov.wasm)', kb(sizes.game), '', true],
    ['  the page and its script (xterm.js and the game\'s JavaScript inside)',
      kb(sizes.terminal), '', true],
    ['  the rest (icons, licences, settings, readme, worker)', kb(sizes.page), '', true],
    ['frame oversleep against the schedule, median', ms(oversleep.median), '<= 2 ms',
      oversleep.median <= 2],
    ['frame oversleep, worst', ms(oversleep.worst), `<= ${worstLate} ms`,
      oversleep.worst <= worstLate],
    cpu === null ? ['page CPU while waiting at a prompt', 'not measured here', '', true] :
      ['page CPU while waiting at a prompt', `${(cpu * 100).toFixed(2)} %`, '<= 1 %',
        cpu <= 0.01],
  ];
  const width = Math.max(...rows.map(([figure]) => figure.length)) + 2;
  console.log(`in ${ENGINE}`);
  console.log(`${'figure'.padEnd(width)}${'value'.padEnd(34)}${'target'.padEnd(26)}ok`);
  for (const [figure, value, target, ok] of rows) {
    console.log(`${figure.padEnd(width)}${value.padEnd(34)}${target.padEnd(26)}` +
      `${target ? (ok ? 'yes' : 'NO') : ''}`);
  }
  console.log('the latest frames (a round\'s last frame is followed by the question):');
  for (const frame of latest) {
    console.log(`  ${ms(frame.late)} late, at ${ms(frame.at)} since the navigation, ` +
      `${frame.level} round ${frame.round + 1} frame ${frame.frame} of ${frame.of}; ` +
      (frame.wake ? `its timer ran ${ms(frame.wake.timer)} after the time was up, its message ` +
        `came ${ms(frame.wake.message)} later, and the game wrote ${ms(frame.wake.game)} ` +
        'after that; ' : '') + 'the page\'s ' +
      `steps: ${Object.entries(frame.marks).map(([name, time]) => `${name} ${time.toFixed(0)}`)
        .join(', ')}`);
  }
  console.log('steps of a start, medians in ms since the navigation:');
  for (const [kind, named] of Object.entries(times.steps)) {
    console.log(`  ${kind.padEnd(7)} ${Object.entries(named).sort(([, a], [, b]) => a - b)
      .map(([name, time]) => `${name} ${time.toFixed(0)}`).join(', ')}`);
  }
  const targets = rows.filter(([, , target]) => target);
  const met = targets.filter(([, , , ok]) => ok).length;
  console.log(`${loads} loads each; ${rounds} rounds at super-hard and at normal; ` +
    `${slept.length} frames timed`);
  console.log(`${met === targets.length ? 'PASS' : 'FAIL'}: ${met} of ${targets.length} targets met`);
  process.exitCode = met === targets.length ? 0 : 1;
} finally {
  await browser.close();
  site.cleanup();
}

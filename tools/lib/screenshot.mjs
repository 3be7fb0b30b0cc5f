// The pictures of the page in play for the docs: on a desktop (web-page.png, in the README too)
// and on a phone's touch screen (web-phone.png), each at the round's question with the shipped
// settings, as a player first sees them.
//   node tools/lib/screenshot.mjs FOLDER       the web build's screenshot target writes them into docs/
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { startedAsProgram } from './program.mjs';
import {
  QUESTION, RULES_QUESTION, WebGame, launchBrowser, serveSite,
} from '../../tests/web/harness.mjs';

const SHOTS = [
  { file: 'web-page.png', context: { viewport: { width: 760, height: 520 } } },
  { file: 'web-phone.png', context: { viewport: { width: 390, height: 844 }, isMobile: true,
    hasTouch: true, deviceScaleFactor: 1 } },
];

/** Takes each picture into `folder`; throws when the page reports an error on the way. */
export async function takeScreenshots(browser, base, folder) {
  mkdirSync(folder, { recursive: true });
  const taken = [];
  for (const { file, context: options } of SHOTS) {
    const context = await browser.newContext(options);
    try {
      const game = await WebGame.open(context, base, '?-f');
      await game.answer(RULES_QUESTION, '');
      await game.shows(QUESTION, 30000);
      await game.type('2');
      // The echo of the answer being typed.
      await game.waitForScreen((screen) => screen.rows.some((row) => row.endsWith(QUESTION + '2')),
        2000, 'no echo of the answer');
      if (game.errors.length) {
        throw new Error(`${file}: ${game.errors.join('\n')}`);
      }
      const path = join(folder, file);
      await game.screenshot(path);
      taken.push(path);
    } finally {
      await context.close();
    }
  }
  return taken;
}

if (startedAsProgram(import.meta.url)) {
  const browser = await launchBrowser();
  const site = await serveSite();
  try {
    for (const path of await takeScreenshots(browser, site.base, process.argv[2] ?? '.')) {
      console.log(path);
    }
  } finally {
    await browser.close();
    site.cleanup();
  }
}

// The page as Orca says it, in Firefox ESR on a Linux desktop with no screen (desktop.mjs): the
// first focus, the switch, then with the mode on the settings menu and its pages, the title and
// the rules, rounds at "ОЧЕНЬ СЛОЖНО" and the farewell, played by a player who knows only what
// Orca said. What was said is checked against the Linux game's own lines in its screen-reader
// mode, given the same answers: each line said once, whole and in order, with nothing but the
// echo of a key between two lines (no name of the region before them, nothing spelled out); the
// first focus short, with no punctuation a voice would name.
//
// ZVEZDOLOV_ORCA_KEEP=FOLDER keeps the desktop's files, Orca's debug log with what was said.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { TERMINAL_NAME } from '../../../web/screen_reader.js';
import { PLAY_AGAIN, serveSite } from '../harness.mjs';
import { hear, playByEar, spoken } from './by_ear.mjs';
import { hasOrca, key, openFirefox, startDesktop, until } from './desktop.mjs';

const FIREFOX = process.env.ZVEZDOLOV_FIREFOX;
/** The rate at which Speech Dispatcher's espeak-ng speaks at Orca's default rate, in words a
 * minute (its module's EspeakNormalRate). */
const DEFAULT_RATE = 170;
/** What Orca's default punctuation level ("most") has the voice name: all but . , ? ! and '. */
const NAMED = /[«»"“”„‘’:;()[\]{}<>\-–—/\\|`~_#$%&*+=@^]/u;

/** How long espeak-ng takes to say `text` at the default rate, in seconds; null without it. */
function secondsToSay(text) {
  const folder = mkdtempSync(join(tmpdir(), 'zvezdolov-orca-say-'));
  try {
    const wave = join(folder, 'said.wav');
    const said = spawnSync('espeak-ng', ['-v', 'ru', '-s', String(DEFAULT_RATE), '-w', wave, text]);
    if (said.error || said.status !== 0) {
      return null;
    }
    const bytes = readFileSync(wave);
    // A RIFF file of 16-bit mono samples: the rate at 24, the data's size at 40.
    return bytes.readUInt32LE(40) / 2 / bytes.readUInt32LE(24);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test('Orca says the page whole: the first focus short, and every line of the game once, in ' +
  'order and unprefixed, to a player who plays by ear', { skip: !hasOrca() || !FIREFOX },
async () => {
  const kept = process.env.ZVEZDOLOV_ORCA_KEEP;
  const folder = kept || mkdtempSync(join(tmpdir(), 'zvezdolov-orca-'));
  const site = await serveSite();
  const desktop = await startDesktop(folder);
  try {
    // The first focus: the terminal's name, then its role, with nothing named in between.
    let from = desktop.heard().length;
    openFirefox(desktop, FIREFOX, site.base);
    await hear(desktop, from, TERMINAL_NAME.off, 90000);
    const focus = spoken(desktop, from);
    // Orca gives the name with the role after it as one text, or the role as the next.
    const at = focus.findIndex((u) => u.text.trim().startsWith(TERMINAL_NAME.off));
    assert.ok(at >= 0, focus.map((u) => u.text).join('\n'));
    const said = focus[at].text.trim();
    assert.doesNotMatch(said, NAMED);
    let role = said.slice(TERMINAL_NAME.off.length).trim();
    if (!role) {
      await until(() => spoken(desktop, from).length > at + 1, 10000, 'role after the name');
      role = spoken(desktop, from)[at + 1].text.trim();
    }
    assert.doesNotMatch(role, NAMED);
    const seconds = secondsToSay(`${TERMINAL_NAME.off} ${role}`);
    if (seconds !== null) {
      assert.ok(seconds < 5, `the first focus takes ${seconds.toFixed(1)} s to say`);
    }

    // The switch, one Tab away, said as a toggle; Enter presses it.
    from = desktop.heard().length;
    key(desktop, 'Tab');
    await hear(desktop, from, 'экранный диктор кнопка-переключатель не нажато', 10000);
    from = desktop.heard().length;
    key(desktop, 'Return');
    await until(() => spoken(desktop, from).some((u) => u.words.join(' ') === 'нажато'), 10000,
      'the switch pressed');
    from = desktop.heard().length;
    key(desktop, 'shift+Tab');
    await hear(desktop, from, TERMINAL_NAME.on, 10000);
    await hear(desktop, from, 'Режим фокуса', 10000);

    // With the mode on: the settings, then the title and the rules again, and the rounds.
    await playByEar(desktop, desktop.heard().length, { fromStart: false, closing: [PLAY_AGAIN],
      ignored: (text) => TERMINAL_NAME.on.includes(text) || text === 'Режим фокуса' });
  } finally {
    await desktop.stop();
    site.cleanup();
    if (!kept) {
      rmSync(folder, { recursive: true, force: true });
    }
  }
});

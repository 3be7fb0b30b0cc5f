// A player who plays the game by ear through Orca, on the desktop of desktop.mjs, whatever shows
// the game: from the rules, the settings menu and its pages, rounds at "ОЧЕНЬ СЛОЖНО" answered
// from the exchanges heard, and "n" at the question whether to go on. What Orca said is then
// checked against the Linux game's own lines in its screen-reader mode, given the same answers:
// each line said once, whole and in order, with nothing but the echo of a key between two lines.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { DATA, LINUX_GAME } from '../harness.mjs';
import { answer, punctuationNames, until } from './desktop.mjs';

/** Rounds at the fastest level, then "n" at the question whether to go on. The answers are
 * Latin letters: xdotool types a Cyrillic one by remapping a key for it, which now and then
 * loses it. */
const ROUNDS = 2;
const RULES_QUESTION = 'Начнём играть?) (Д/н)';
const MENU_QUESTION = 'Введите номер варианта (0-5)';
const QUESTION = 'В каком стакане звёздочка? (1, 2, 3)';
const GO_ON = 'Вы хотите продолжить? (Д/н)';
/** From the rules, each answer and the line it waits for: the menu, the difficulty page,
 * "ОЧЕНЬ СЛОЖНО", the animations page, back, out of the menu. */
const SETTINGS = [['1', MENU_QUESTION], ['2', 'Введите номер комманды (0-5)'],
  ['1', MENU_QUESTION], ['1', 'Введите номер комманды (0-2)'], ['0', MENU_QUESTION],
  ['0', RULES_QUESTION]];
/** What Orca says of the keys pressed: its echo of them, and the terminal's role as the focus
 * comes back to it. */
const ECHOES = new Set(['return', 'y', 'n', '0', '1', '2', '3', 'запись']);

/** The words of `text`, as compared: letters and digits, in lower case. */
const words = (text) => text.toLowerCase().match(/[\p{L}\p{N}]+/gu) ?? [];

/** The lines the Linux game says in its screen-reader mode, given `answers`. */
function linuxLines(answers) {
  const folder = mkdtempSync(join(tmpdir(), 'zvezdolov-orca-linux-'));
  try {
    copyFileSync(join(DATA, 'settings.json'), join(folder, 'settings.json'));
    const run = spawnSync(LINUX_GAME, ['--screen-reader'], { input: answers.map((a) => `${a}\n`)
      .join(''), env: { ...process.env, ZVEZDOLOV_DATA_DIR: folder }, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    return run.stdout.split('\n').filter((line) => line.trim());
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/** What Orca said from `from` on, with the words of each utterance. */
export function spoken(desktop, from) {
  return desktop.heard().slice(from).map(([, text]) => ({ text, words: words(text) }));
}

/** Whether the words said from `from` on hold `line`'s, one after another. */
function holds(desktop, from, line) {
  const said = spoken(desktop, from).flatMap((utterance) => utterance.words);
  const wanted = words(line);
  return said.some((_, at) => wanted.every((word, i) => said[at + i] === word));
}

export async function hear(desktop, from, line, timeout = 30000) {
  try {
    await until(() => holds(desktop, from, line), timeout, `"${line}" from Orca`);
  } catch (error) {
    error.message += `:\n${spoken(desktop, from).map((u) => u.text).join('\n')}`;
    throw error;
  }
}

/** Matches `lines` in order against what was said from `from` on: each line's words must come
 * next, but for Orca's echo of a key pressed. Gives the words said between the lines. */
function matchInOrder(said, lines) {
  const stream = said.flatMap((utterance) => utterance.words);
  const between = [];
  let at = 0;
  for (const line of lines) {
    const wanted = words(line);
    let found = -1;
    for (let start = at; start + wanted.length <= stream.length && found < 0; ++start) {
      if (wanted.every((word, i) => stream[start + i] === word)) {
        found = start;
      }
    }
    assert.ok(found >= 0, `not said, or not in order: "${line}"\nsaid:\n` +
      said.map((u) => u.text).join('\n'));
    between.push(...stream.slice(at, found).map((word) => ({ word, before: line })));
    at = found + wanted.length;
  }
  between.push(...stream.slice(at).map((word) => ({ word, before: null })));
  return between;
}

/** The last round in `said`: the star's cup, the exchanges, and the cup it ends under. */
function followByEar(said) {
  const stream = said.flatMap((utterance) => utterance.words).join(' ');
  const round = stream.slice(stream.lastIndexOf('звёздочка в стакане'));
  const start = /^звёздочка в стакане ([123])/.exec(round);
  assert.ok(start, round);
  const pairs = [...round.matchAll(/меняются ([123]) и ([123])/g)]
    .map((exchange) => [Number(exchange[1]), Number(exchange[2])]);
  let cup = Number(start[1]);
  for (const [a, b] of pairs) {
    cup = cup === a ? b : cup === b ? a : cup;
  }
  return { start: Number(start[1]), pairs, cup };
}

/** Plays from the rules' question on, and checks what was said from `from` on: the lines the
 * Linux game says from its start, then `closing`, the page's own. With `fromStart` false, the
 * first screen (the title and the rules) may have been said before `from`, whole or in part: what
 * is said of it is its last lines. What `ignored` holds is said of the focus, not of the game. */
export async function playByEar(desktop, from, { fromStart, closing = [], ignored = () => false }) {
  const linux = linuxLines([...SETTINGS.map(([reply]) => reply),
    ...Array(ROUNDS).fill(['y', '1']).flat(), 'n']);
  if (fromStart) {
    await hear(desktop, from, RULES_QUESTION, 60000);
  }
  for (const [reply, next] of SETTINGS) {
    const mark = desktop.heard().length;
    answer(desktop, reply);
    await hear(desktop, mark, next);
  }

  const rounds = [];
  for (let round = 1; round <= ROUNDS; ++round) {
    const mark = desktop.heard().length;
    answer(desktop, 'y');
    await hear(desktop, mark, QUESTION);
    const { start, pairs, cup } = followByEar(spoken(desktop, mark));
    assert.ok(pairs.length >= 4 && pairs.length <= 7, `${pairs.length} exchanges heard`);
    const result = `Вы выиграли! Счёт: выиграно ${round}, проиграно 0`;
    const asked = desktop.heard().length;
    answer(desktop, String(cup));
    await hear(desktop, asked, GO_ON);
    assert.ok(holds(desktop, asked, result), `round ${round}: "${result}" was not heard`);
    rounds.push([`Звёздочка в стакане ${start}`,
      ...pairs.map(([a, b]) => `Меняются ${a} и ${b}`), QUESTION, result]);
  }
  const mark = desktop.heard().length;
  answer(desktop, 'n');
  await hear(desktop, mark, [linux.at(-1), ...closing].at(-1));

  // The Linux game's lines, its rounds (answered at random) replaced by those heard.
  const lines = [];
  for (let at = 0; at < linux.length; ++at) {
    if (linux[at].startsWith('Звёздочка в стакане')) {
      while (!/^Вы (вы|про)играли/.test(linux[at])) {
        ++at;
      }
      lines.push(...rounds.shift());
    } else {
      lines.push(linux[at]);
    }
  }
  assert.deepEqual(rounds, []);
  // Everything, in order, once: between the lines only Orca's echo of the keys pressed, and in
  // a terminal its names for the lines' signs ("жирная точка" for the rules' bullets).
  const said = spoken(desktop, from).filter(({ text }) => !ignored(text.trim()));
  if (!fromStart) {
    // The first screen's lines said after `from`: those before the first line of the menu.
    const firstScreen = lines.indexOf(RULES_QUESTION) + 1;
    const stream = said.flatMap((utterance) => utterance.words).join(' ');
    const menu = stream.indexOf(words(lines[firstScreen]).join(' '));
    const tail = (first) => lines.slice(first, firstScreen).flatMap(words).join(' ');
    let kept = firstScreen;
    while (kept > 0 && stream.slice(0, menu).includes(tail(kept - 1))) {
      --kept;
    }
    lines.splice(0, kept);
  }
  const named = new Set(words(punctuationNames(lines).join(' ')));
  const others = matchInOrder(said, [...lines, ...closing])
    .filter(({ word }) => !ECHOES.has(word) && !named.has(word));
  assert.deepEqual(others, [], `said besides the lines:\n${said.map((u) => u.text).join('\n')}`);
  // Nothing spelled out: no run of single letters.
  const letters = said.map((u) => u.text.trim()).join('\n');
  assert.doesNotMatch(letters, /(^\p{L}\n){3}/mu, letters);
}

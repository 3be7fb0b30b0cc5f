// The terminal the game plays in: xterm.js in its box on the page, in the page's colours, with
// emoji two cells wide as the game counts them, and the keyboard's focus from the start. Fitting
// it to the box (fit.js) and keeping the prompt above a phone's keyboard (keyboard_room.js) are
// addons of their own, loaded here.
import { Terminal } from './xterm/xterm.mjs';
import { Unicode11Addon } from './xterm/addon-unicode11.mjs';
import { FitToBox, FONT_SIZE } from './fit.js';
import { PromptAboveKeyboard } from './keyboard_room.js';
import { nextTask } from './next_task.js';
import { THEME } from './theme.js';

/** Makes the terminal in `box`, fitted to it, in three tasks: making it, opening it in the box
 * (its rows and the measure of a cell) and fitting it, each of a size with the others on a phone.
 * `fixedSize` ({ columns, rows }), when given, is its size instead of the box's. */
export async function makeTerminal(box, fixedSize = null) {
  const terminal = new Terminal({
    convertEol: true,  // "\n" returns the cursor too, as a terminal's output processing does
    cursorBlink: false,  // a blinking cursor would keep the page busy at every prompt
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: FONT_SIZE,
    scrollback: 1000,
    allowProposedApi: true,  // the Unicode 11 widths
    theme: THEME,
  });
  terminal.loadAddon(new Unicode11Addon());
  terminal.unicode.activeVersion = '11';
  // The game never asks for a Tab: it moves the focus on to the page's controls, and back, as
  // everywhere else on a page.
  terminal.attachCustomKeyEventHandler((event) => !(event.key === 'Tab' && !event.ctrlKey &&
    !event.altKey && !event.metaKey));

  await nextTask();
  terminal.open(box);
  await nextTask();
  terminal.loadAddon(new FitToBox(box, fixedSize));
  terminal.loadAddon(new PromptAboveKeyboard());
  // A tap brings up a phone's keyboard only when it focuses the terminal itself.
  box.addEventListener('click', () => terminal.focus());
  terminal.focus();
  return terminal;
}

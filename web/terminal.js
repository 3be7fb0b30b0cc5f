// The terminal the game plays in: xterm.js, filling its box on the page, with a font small enough
// for the game's width on a narrow screen.
import { Terminal } from './xterm/xterm.mjs';
import { FitAddon } from './xterm/addon-fit.mjs';
import { Unicode11Addon } from './xterm/addon-unicode11.mjs';

/** The narrowest screen the game plays on without its width message. */
const MIN_COLUMNS = 39;
const FONT_SIZE = 16;
/** Below this the letters cannot be read: a narrower window gets the width message instead. */
const MIN_FONT_SIZE = 7;

/** Makes the terminal in `box` and fits it there, now and whenever the window changes size. */
export function makeTerminal(box) {
  const terminal = new Terminal({
    convertEol: true,  // "\n" returns the cursor too, as a terminal's output processing does
    cursorBlink: false,  // a blinking cursor would keep the page busy at every prompt
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: FONT_SIZE,
    scrollback: 1000,
    allowProposedApi: true,  // the Unicode 11 widths
    theme: { background: '#000000', foreground: '#d0d0d0' },
  });
  const fitter = new FitAddon();
  terminal.loadAddon(fitter);
  terminal.loadAddon(new Unicode11Addon());
  // Emoji two cells wide, as the game and the terminals it runs in count them.
  terminal.unicode.activeVersion = '11';

  terminal.open(box);
  fit(terminal, fitter);
  let refit = 0;
  window.addEventListener('resize', () => {
    clearTimeout(refit);
    refit = setTimeout(() => fit(terminal, fitter), 100);
  });
  // A tap brings up a phone's keyboard only when it focuses the terminal itself.
  box.addEventListener('click', () => terminal.focus());
  terminal.focus();
  return terminal;
}

function fit(terminal, fitter) {
  // A test that compares screens asks for the size of the terminal it compares with.
  const fixed = window.zvezdolovSize;
  if (fixed) {
    terminal.resize(fixed.columns, fixed.rows);
    return;
  }
  let size = FONT_SIZE;
  terminal.options.fontSize = size;
  let proposed = fitter.proposeDimensions();
  while (proposed && proposed.cols < MIN_COLUMNS && size > MIN_FONT_SIZE) {
    terminal.options.fontSize = --size;
    proposed = fitter.proposeDimensions();
  }
  fitter.fit();
}

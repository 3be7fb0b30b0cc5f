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

/** Makes the terminal in `box` and fits it there, now and whenever the box changes size. */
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
  // The box changes with the window, and with the key bar when the kind of pointer changes. The
  // game has read its size by then; the next run reads the new one.
  let fitted = [box.clientWidth, box.clientHeight];
  let refit = 0;
  new ResizeObserver(() => {
    const size = [box.clientWidth, box.clientHeight];
    if (size[0] === fitted[0] && size[1] === fitted[1]) {
      return;
    }
    fitted = size;
    clearTimeout(refit);
    refit = setTimeout(() => fit(terminal, fitter), 100);
  }).observe(box);
  keepCursorInView(terminal);
  // A tap brings up a phone's keyboard only when it focuses the terminal itself.
  box.addEventListener('click', () => terminal.focus());
  terminal.focus();
  return terminal;
}

/** Keeps the cursor's row, where the game asks its question, above a phone's on-screen keyboard.
 * The keyboard covers the bottom of the page and shrinks only the visible part of it (the visual
 * viewport: the page asks for this in its viewport tag), so the terminal keeps the size the game
 * has read; its rows are moved up instead, as far as the cursor's row needs, and back down when
 * the keyboard goes. */
function keepCursorInView(terminal) {
  const visible = window.visualViewport;
  if (!visible) {
    return;
  }
  const element = terminal.element;
  let keyboard = false;  // the visible part is shorter than the page, and not for a zoom
  let shift = 0;
  let planned = false;
  const place = () => {
    planned = false;
    let wanted = 0;
    if (keyboard) {
      const buffer = terminal.buffer.active;
      const row = buffer.baseY - buffer.viewportY + buffer.cursorY;
      const screen = element.querySelector('.xterm-screen').getBoundingClientRect();
      const rowHeight = screen.height / terminal.rows;
      const bottom = screen.top + shift + (row + 1) * rowHeight;
      wanted = Math.max(0, Math.ceil(bottom - (visible.offsetTop + visible.height)));
    }
    if (wanted !== shift) {
      shift = wanted;
      element.style.transform = shift ? `translateY(${-shift}px)` : '';
    }
  };
  // Once a frame at most, and never while no keyboard is up: measuring the page makes the
  // browser lay it out, which every frame of the cups would otherwise pay for.
  const plan = () => {
    if ((keyboard || shift) && !planned) {
      planned = true;
      requestAnimationFrame(place);
    }
  };
  const viewportChanged = () => {
    // A player who zooms in moves the view as they like.
    keyboard = visible.scale <= 1 && visible.height < window.innerHeight - 1;
    plan();
  };
  visible.addEventListener('resize', viewportChanged);
  visible.addEventListener('scroll', viewportChanged);
  terminal.onCursorMove(plan);
  terminal.onScroll(plan);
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

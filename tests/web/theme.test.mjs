// The terminal's colours (web/theme.js) against WCAG AA's 4.5:1, for every pair of colours the
// game draws: its texts in red, green and yellow on the page's black, the title bar in black on
// white (30;47), the result bars' text on red and on green (41, 42), and the plain text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { THEME } from '../../web/theme.js';

/** WCAG 2's relative luminance of "#rrggbb". */
function luminance(colour) {
  const [r, g, b] = [1, 3, 5].map((at) => {
    const channel = parseInt(colour.slice(at, at + 2), 16) / 255;
    return channel <= 0.03928 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(a, b) {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

test('the contrast of the formula itself: black on white, and a colour on itself', () => {
  assert.equal(contrast('#000000', '#ffffff'), 21);
  assert.equal(contrast('#cc0000', '#cc0000'), 1);
  // xterm.js's own red, which the menu had on black before.
  assert.ok(Math.abs(contrast('#cc0000', '#000000') - 3.56) < 0.01);
});

test('every colour the game draws stands out from what it is drawn on by 4.5:1', () => {
  const pairs = [
    ['text', 'foreground', 'background'],
    ['red text (31): "ВЫКЛЮЧЕНО", the restart warning, the losses', 'red', 'background'],
    ['green text (32): "ВКЛЮЧЕНО", the wins, the star\'s cup', 'green', 'background'],
    ['yellow text (33): a level', 'yellow', 'background'],
    ['the title bar (30;47)', 'black', 'white'],
    ['a lost round\'s bar (41)', 'foreground', 'red'],
    ['a won round\'s bar (42)', 'foreground', 'green'],
  ];
  for (const [what, text, ground] of pairs) {
    const ratio = contrast(THEME[text], THEME[ground]);
    assert.ok(ratio >= 4.5, `${what}: ${THEME[text]} on ${THEME[ground]} is ${ratio.toFixed(2)}:1`);
  }
});

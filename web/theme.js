// The terminal's colours. Every colour the game draws with stands out from what it is drawn on by
// at least 4.5:1 (WCAG AA): its red, green and yellow on the page's black (a setting's
// "ВЫКЛЮЧЕНО", the score, the levels), the title bar's black on white, and the text on the red
// and green bars of a round's result. That last pair and the first cannot both pass with a red
// bright enough for black and a grey foreground: so the text is white, and the red and green sit
// in the narrow band that passes against both black and white. The game's bytes are the same
// as on every terminal; only how this one paints them differs.
export const THEME = {
  background: '#000000',
  foreground: '#ffffff',
  cursor: '#ffffff',
  black: '#000000',
  red: '#e81818',
  green: '#008900',
  yellow: '#c4a000',
  blue: '#3b8eea',
  magenta: '#c678dd',
  cyan: '#06989a',
  white: '#ffffff',
};

// The key bar under the terminal on a touch screen (page.css shows it for a coarse pointer):
// the answers the game asks for, a thumb's tap each, without the on-screen keyboard. A tap is
// typed into the terminal as its key would be, so it takes the same way to the game: echo,
// type-ahead while the cups move, Backspace by letter.

/** What each named key sends, as a keyboard's does in the terminal; the others send their name. */
const SENT = { Backspace: '\x7f', Enter: '\r' };

export function connectKeyBar(bar, terminal) {
  for (const button of bar.querySelectorAll('button[data-key]')) {
    const keys = SENT[button.dataset.key] ?? button.dataset.key;
    // The focus stays where it was: a keyboard that is up stays up, and one that is down stays
    // down.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => terminal.input(keys, true));
  }
}

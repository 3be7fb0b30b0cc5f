// The game downloads and compiles while the page's own script loads and makes the terminal: the
// first script of the page, a classic one, so that the browser starts on it at once. index.html
// names the game and the settings, each by its digest, so that a page never runs with the game
// or the settings of another version from a cache.
{
  const { game, settings } = document.currentScript.dataset;
  window.zvezdolovStart = {
    game: WebAssembly.compileStreaming(fetch(game)),
    settings: fetch(settings),
  };
}

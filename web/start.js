// The game downloads and compiles while the page's own script loads and makes the terminal: the
// first script of the page, a classic one, so that the browser starts on it at once. Its element
// in index.html names both files by their digests.
{
  const { game, settings } = document.currentScript.dataset;
  window.zvezdolovStart = {
    game: WebAssembly.compileStreaming(fetch(game)),
    settings: fetch(settings),
  };
}

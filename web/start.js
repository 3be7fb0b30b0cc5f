// The game downloads and compiles while the page's own script loads and makes the terminal: the
// first script of the page, a classic one, so that the browser starts on it at once.
window.zvezdolovStart = {
  game: WebAssembly.compileStreaming(fetch('zvezdolov.wasm')),
  settings: fetch('settings.json'),
};

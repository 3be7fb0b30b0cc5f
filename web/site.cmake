# The site's files and the page's modules, listed here and nowhere else. The build bundles the
# modules into the page's one script, copies the rest, leaves nothing else in the site folder,
# and gives the service worker this list to keep (service_worker.cmake); the archive packs the
# folder as it is.

# The page's modules, bundled into page.js from its entry, page.js; what they import from
# xterm.js comes from the npm packages (XTERM_FILES).
set(PAGE_MODULES
  page.js
  address.js
  first_screen.js
  fit.js
  game.js
  hooks.js
  keybar.js
  keyboard_room.js
  next_task.js
  offline.js
  runs.js
  screen_reader.js
  storage.js
  terminal.js
  theme.js
  undo_list.js)
# xterm.js and its addons, as the modules import them (./xterm/NAME), from the npm packages.
set(XTERM_FILES
  @xterm/xterm/lib/xterm.mjs
  @xterm/xterm/css/xterm.css
  @xterm/addon-fit/lib/addon-fit.mjs
  @xterm/addon-unicode11/lib/addon-unicode11.mjs)
# Copied from web/ as they are.
set(PAGE_FILES index.html manifest.webmanifest)
# Every file of the site, as the service worker keeps it.
set(SITE_FILES
  ${PAGE_FILES}
  start.js
  page.js
  page.css
  zvezdolov.wasm
  settings.json
  readme.txt
  zvezdolov.svg
  icons/icon-192.png
  icons/icon-512.png
  icons/maskable-512.png
  icons/apple-touch-icon.png
  LICENSE.txt
  NOTICES.txt)

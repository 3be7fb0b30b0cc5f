#!/usr/bin/env bash
# Builds the game for the browser, as WebAssembly with Debian's emscripten, and its web page with
# xterm.js, into build-web/site/; runs the browser tests (tests/web/) against it in each of
# Chromium, Firefox ESR and WebKitGTK, beside the Linux build's game for the screens they compare;
# and packs build-web/zvezdolov-VERSION-web.zip. Installs what is missing first. Needs no
# standard input; exits non-zero on any failure.
#   bash tools/web.sh               build, pack, test
#   ZVEZDOLOV_BROWSER=firefox bash tools/web.sh    the same, with the tests in one engine only
#   bash tools/web.sh build         build only
#   bash tools/web.sh pack          build and pack, for a release: no tests
#   bash tools/web.sh serve [PORT]  build, then serve the site on http://127.0.0.1:PORT/ (8080)
#   bash tools/web.sh bench [LOADS] [ROUNDS]  build, then measure the page (bench/web.mjs) in
#                                   Chromium and Firefox, or the engine ZVEZDOLOV_BROWSER names
#   bash tools/web.sh screenshot    build, then take the docs' pictures of the page in play, in
#                                   Chromium
#
# npm packages (web/package-lock.json) go into build-web/npm, never anywhere global.
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/cross.sh"
source "$root/tools/lib/source_date.sh"
source "$root/tools/lib/archive.sh"
source "$root/tools/lib/cache.sh"
source "$root/tools/lib/notices.sh"
build=$root/build-web
deps=$build/_deps
jobs=$(nproc)
action=${1:-all}
case $action in
  all | build | pack | serve | bench | screenshot) ;;
  *) die "unknown action: $action (all, build, pack, serve [PORT], bench [LOADS] [ROUNDS]," \
    "screenshot)" ;;
esac

step "packages"
# librsvg2-bin: rsvg-convert draws the site's icons.
install_missing "${ZVEZDOLOV_PACKAGES[@]}" dpkg-dev emscripten node-acorn librsvg2-bin zip
fonts=(fonts-dejavu-core fonts-noto-color-emoji)
case $action in
  # WebKitGTK's MiniBrowser has no headless mode: it draws on an Xvfb display.
  all) install_missing chromium firefox-esr webkit2gtk-driver xvfb "${fonts[@]}" ;;
  bench) install_missing chromium firefox-esr "${fonts[@]}" ;;
  screenshot) install_missing chromium "${fonts[@]}" ;;
esac
command -v npm >/dev/null || install_missing nodejs npm
mkdir -p "$deps"
# Debian's emscripten runs its JavaScript tools with the machine's node, which finds Debian's
# acorn only when told where Debian keeps its node modules.
acorn=$(dpkg -L node-acorn | grep '/acorn/package.json$' || true)
acorn=${acorn%%$'\n'*}
[ -n "$acorn" ] || die "node-acorn has no acorn/package.json"
export NODE_PATH=$(dirname "$(dirname "$acorn")")${NODE_PATH:+:$NODE_PATH}

step "libraries for WebAssembly"
emscripten=$(package_version emscripten)
utf8proc_version=$(package_version libutf8proc-dev)
prefix=$(cache_dir "web/emscripten-$emscripten-utf8proc-$utf8proc_version")
if [ ! -f "$prefix/lib/libutf8proc.a" ]; then
  utf8proc=$(utf8proc_source "$(cache_dir "sources/utf8proc-$utf8proc_version")")
  build_utf8proc --through emcmake "$utf8proc" "$deps/utf8proc" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix"
fi
copy_nlohmann_json "$prefix"

step "the page's packages"
npm_dir=$build/npm
if ! cmp -s "$root/web/package-lock.json" "$npm_dir/package-lock.json" ||
  [ ! -d "$npm_dir/node_modules" ]; then
  rm -rf "$npm_dir"
  mkdir -p "$npm_dir"
  cp "$root/web/package.json" "$root/web/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && quietly env npm_config_cache="$(cache_dir npm)" \
    npm_config_update_notifier=false npm ci --no-audit --no-fund)
fi

step "game and site"
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH='' quietly emcmake cmake -S "$root" \
  -B "$build" "${CCACHE_ARGS[@]}" -DCMAKE_BUILD_TYPE=Release -DZVEZDOLOV_TESTS=OFF \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DZVEZDOLOV_NODE_MODULES="$npm_dir/node_modules"
cmake --build "$build" -j"$jobs"
site=$build/site
for file in index.html start.js page.js page.css zvezdolov.wasm settings.json readme.txt \
  manifest.webmanifest service-worker.js icons/icon-512.png; do
  [ -f "$site/$file" ] || die "the site has no $file"
done
echo "site: $(check_notices "$site" nlohmann-json utf8proc emscripten xterm xterm-fit xterm-unicode11)"
grep -q '<a href="NOTICES.txt"' "$site/index.html" || die "the page does not link to NOTICES.txt"

if [ "$action" = serve ]; then
  port=${2:-8080}
  step "serving $site on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec node "$root/tools/lib/serve.mjs" "$site" "$port"
fi
[ "$action" = build ] && exit 0

if [ "$action" = all ] || [ "$action" = pack ]; then
  step "archive"
  name=zvezdolov-$(project_version "$build")-web
  zip=$(pack_folder zip "$name" "$build" "$site"/*)
  listing=$(cmake -E tar tf "$zip")
  for file in index.html page.js zvezdolov.wasm settings.json readme.txt service-worker.js \
    LICENSE.txt NOTICES.txt; do
    grep -qx "$name/$file" <<<"$listing" || die "$file is missing from $name.zip"
  done
  echo "$name.zip: the site in one folder"
  check_archive_notices "$zip" nlohmann-json utf8proc emscripten xterm xterm-fit xterm-unicode11
fi
[ "$action" = pack ] && exit 0

step "the Linux game, for the screens to compare with"
host=$root/build
cmake -S "$root" -B "$host" "${CCACHE_ARGS[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$host" --target zvezdolov -j"$jobs"

# What the tests and the benchmark are to drive; a browser that is not installed is named empty.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
export ZVEZDOLOV_SITE=$site ZVEZDOLOV_LINUX_GAME=$host/zvezdolov ZVEZDOLOV_DATA=$root/data \
  ZVEZDOLOV_NODE_MODULES=$npm_dir/node_modules ZVEZDOLOV_OUTPUT=$build/test-output \
  ZVEZDOLOV_CHROMIUM=$(command -v chromium || true) \
  ZVEZDOLOV_FIREFOX=$(command -v firefox-esr || true) \
  ZVEZDOLOV_WEBKIT_DRIVER=$(command -v WebKitWebDriver || true) \
  ZVEZDOLOV_MINIBROWSER=/usr/lib/$multiarch/webkit2gtk-4.1/MiniBrowser
if [ "$action" = bench ]; then
  # Each engine's figures, even after one misses a target.
  missed=()
  for engine in ${ZVEZDOLOV_BROWSER:-chromium firefox}; do
    step "benchmark in $engine"
    ZVEZDOLOV_BROWSER=$engine node "$root/bench/web.mjs" "${@:2}" </dev/null ||
      missed+=("$engine")
  done
  [ ${#missed[@]} -eq 0 ] || die "targets missed in: ${missed[*]}"
  exit 0
fi
if [ "$action" = screenshot ]; then
  step "pictures of the page for the docs"
  ZVEZDOLOV_BROWSER=chromium exec node "$root/tools/lib/screenshot.mjs" "$root/docs" </dev/null
fi

[ -x "$ZVEZDOLOV_MINIBROWSER" ] || die "no MiniBrowser at $ZVEZDOLOV_MINIBROWSER"
# Every engine runs, even after one fails, so that a failure shows where else it happens.
failed=()
for engine in ${ZVEZDOLOV_BROWSER:-chromium firefox webkit}; do
  step "tests in $engine"
  started=$SECONDS
  ZVEZDOLOV_BROWSER=$engine node --test --test-concurrency=1 "$root"/tests/web/*.test.mjs \
    </dev/null || failed+=("$engine")
  echo "tests in $engine: $((SECONDS - started)) s"
done
[ ${#failed[@]} -eq 0 ] || die "browser tests failed in: ${failed[*]}"


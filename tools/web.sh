#!/usr/bin/env bash
# Builds the game for the browser, as WebAssembly with Debian's emscripten, and its web page with
# xterm.js, into build-web/site/; runs the browser tests (tests/web/) in headless Chromium
# against it, beside the Linux build's game for the screens they compare; and packs
# build-web/zvezdolov-VERSION-web.zip. Installs what is missing first. Needs no standard input;
# exits non-zero on any failure.
#   bash tools/web.sh               build, pack, test
#   bash tools/web.sh build         build only
#   bash tools/web.sh pack          build and pack, for a release: no tests
#   bash tools/web.sh serve [PORT]  build, then serve the site on http://127.0.0.1:PORT/ (8080)
#   bash tools/web.sh bench [LOADS] [ROUNDS]  build, then measure the page (bench/web.mjs)
#
# npm packages (web/package-lock.json) go into build-web/npm, never anywhere global.
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/cross.sh"
source "$root/tools/lib/source_date.sh"
source "$root/tools/lib/archive.sh"
source "$root/tools/lib/cache.sh"
build=$root/build-web
deps=$build/_deps
jobs=$(nproc)
action=${1:-all}
case $action in
  all | build | pack | serve | bench) ;;
  *) die "unknown action: $action (all, build, pack, serve [PORT] or bench [LOADS] [ROUNDS])" ;;
esac

step "packages"
install_missing "${ZVEZDOLOV_PACKAGES[@]}" dpkg-dev emscripten node-acorn zip
case $action in
  all | bench) install_missing chromium fonts-dejavu-core fonts-noto-color-emoji ;;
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
for file in index.html page.js zvezdolov.js zvezdolov.wasm settings.json readme.txt \
  xterm/xterm.mjs xterm/xterm.css; do
  [ -f "$site/$file" ] || die "the site has no $file"
done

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
  for file in index.html zvezdolov.js zvezdolov.wasm settings.json readme.txt xterm/xterm.mjs; do
    grep -qx "$name/$file" <<<"$listing" || die "$file is missing from $name.zip"
  done
  echo "$name.zip: the site in one folder"
fi
[ "$action" = pack ] && exit 0

step "the Linux game, for the screens to compare with"
host=$root/build
cmake -S "$root" -B "$host" "${CCACHE_ARGS[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$host" --target zvezdolov -j"$jobs"

# What the tests and the benchmark are to drive.
export ZVEZDOLOV_SITE=$site ZVEZDOLOV_LINUX_GAME=$host/zvezdolov ZVEZDOLOV_DATA=$root/data \
  ZVEZDOLOV_NODE_MODULES=$npm_dir/node_modules ZVEZDOLOV_CHROMIUM=$(command -v chromium) \
  ZVEZDOLOV_OUTPUT=$build/test-output
if [ "$action" = bench ]; then
  step "benchmark"
  exec node "$root/bench/web.mjs" "${@:2}" </dev/null
fi

step "tests in Chromium"
node --test --test-concurrency=1 "$root"/tests/web/*.test.mjs </dev/null

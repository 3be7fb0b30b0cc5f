#!/usr/bin/env bash
# Cross-builds the game and its unit tests for 64-bit Windows on Debian and runs them under
# Wine: the unit tests once as a whole, the game with its output piped, where it must say that
# it cannot run there, and the game on a console (a pseudo-terminal), where the end-to-end tests
# built in the Linux build (build/, configured here as tools/test.sh does) read its screens and
# compare them with the Linux game's. Installs what is missing first. Needs no standard input;
# exits non-zero on any failure.
#
#   bash tools/windows.sh         build, pack build-win/zvezdolov-VERSION-windows-x86_64.zip, test
#   bash tools/windows.sh pack    build the game alone and pack it, for a release: no tests
#
# The game and the tests for Windows go into build-win/ (zvezdolov.exe, zvezdolov_tests.exe); the
# Windows builds of the libraries, the sources they come from and the Wine prefix into the cache
# outside the clone (tools/lib/cache.sh).
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/cross.sh"
source "$root/tools/lib/source_date.sh"
source "$root/tools/lib/archive.sh"
source "$root/tools/lib/cache.sh"
source "$root/tools/lib/notices.sh"
action=${1:-all}
case $action in
  all | pack) ;;
  *) die "unknown action: $action (all or pack)" ;;
esac
build=$root/build-win
deps=$build/_deps
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

step "packages"
install_missing "${ZVEZDOLOV_PACKAGES[@]}" dpkg-dev g++-mingw-w64-x86-64-posix wine64 googletest \
  zip
mkdir -p "$deps"

step "libraries for Windows"
# Built once for each set of versions, and kept in the cache outside the clone.
utf8proc_version=$(package_version libutf8proc-dev)
versions=mingw-$(package_version g++-mingw-w64-x86-64-posix)-utf8proc-$utf8proc_version
versions+=-googletest-$(package_version googletest)
prefix=$(cache_dir "windows/$versions")
cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix")
if [ ! -f "$prefix/complete" ]; then
  # utf8proc and GoogleTest have no Windows builds in Debian: their sources are built instead.
  utf8proc=$(utf8proc_source "$(cache_dir "sources/utf8proc-$utf8proc_version")")
  build_utf8proc "$utf8proc" "$deps/utf8proc" "${cross[@]}"
  build_googletest "$deps/googletest" "${cross[@]}"
  touch "$prefix/complete"
fi
copy_nlohmann_json "$prefix"

step "game and unit tests for Windows"
wine=$(dpkg -L wine64 | sed -n '\|/wine64$|{p;q}') || true
[ -n "$wine" ] || die "wine64 has no wine64 launcher"
cmake -S "$root" -B "$build" "${cross[@]}" "${CCACHE_ARGS[@]}" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" >/dev/null
targets=(zvezdolov zvezdolov_tests)
[ "$action" = all ] || targets=(zvezdolov)
cmake --build "$build" --target "${targets[@]}" -j"$jobs"

step "portable zip"
zip=$(pack_folder zip "zvezdolov-$(project_version "$build")-windows-x86_64" "$build" \
  "$build/zvezdolov.exe" "${portable_files[@]/#/$root/}" "${licence_files[@]/#/$build/}")
echo "$(basename "$zip"): zvezdolov.exe, settings.json, readme.txt and the licences in one folder"
check_archive_notices "$zip" nlohmann-json utf8proc gcc mingw-w64
if [ "$action" = pack ]; then
  exit 0
fi

step "Wine"
wineserver=$(dirname "$wine")/wineserver
# The prefix that wineboot makes takes a while; it is kept for each version of Wine.
WINEPREFIX=$(cache_dir "windows/wine-$(package_version wine64)")
export WINEPREFIX WINEDEBUG=-all WINEARCH=win64
# Headless: no window for wineboot, and no offer to install Mono or Gecko.
export DISPLAY='' WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  quietly "$wine" wineboot --init
fi
"$wineserver" -w

# Wine's C runtime writes "\r\n" for "\n" on a pipe; the checks compare plain lines.
unix_lines() { tr -d '\r'; }

step "unit tests under Wine"
# One run of the whole test binary; ctest adds the arguments that tests/CMakeLists.txt gives it.
tests_log=$deps/unit-tests.log
set +e
ctest --test-dir "$build" -V </dev/null 2>&1 | unix_lines | tee "$tests_log"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  grep -q '\[==========\] .* ran\.' "$tests_log" ||
    die "zvezdolov_tests.exe did not run under Wine (exit status $status, no GoogleTest summary):" \
      "most likely a DLL it needs is missing"
  die "unit tests failed under Wine"
fi

step "the game under Wine with its output piped"
expected="Хмм, кажется, здесь нельзя запустить эту игру..."
# Runs zvezdolov.exe from folder $1 with ZVEZDOLOV_DATA_DIR=$2 (none when empty); its settings
# are in $3. Without a console the game must say so and end with status 0, after start-up has
# switched simple symbols on and saved the settings file with Windows line ends.
check_game() {
  local folder=$1 data_dir=$2 settings=$3 status out err
  local env=(env -u ZVEZDOLOV_DATA_DIR)
  [ -z "$data_dir" ] || env+=("ZVEZDOLOV_DATA_DIR=Z:${data_dir//\//\\}")
  set +e
  (
    cd "$folder"
    "${env[@]}" "$wine" ./zvezdolov.exe </dev/null 2>"$check/stderr" | cat >"$check/stdout"
    exit "${PIPESTATUS[0]}"
  )
  status=$?
  set -e
  out=$(unix_lines <"$check/stdout")
  err=$(unix_lines <"$check/stderr")
  if [ "$status" -ne 0 ] || [ "$err" != "$expected" ] || [ -n "$out" ]; then
    echo "exit status: $status" >&2
    echo "standard output: $out" >&2
    echo "standard error: $err" >&2
    die "the game in $folder did not refuse a piped console as it should"
  fi
  grep -q $'"simple_symbols": true,\r$' "$settings" ||
    die "start-up did not save simple symbols switched on, with Windows line ends, in $settings"
  echo "zvezdolov.exe in $folder: status 0, \"$err\" on standard error"
}

check=$deps/check
rm -rf "$check"
mkdir -p "$check/data" "$check/Звездолов"
cp -r "$root"/data/. "$check/data/"
check_game "$build" "$check/data" "$check/data/settings.json"
# A folder with Cyrillic letters, found as the executable's own.
cp -r "$build/zvezdolov.exe" "$root"/data/. "$check/Звездолов/"
check_game "$check/Звездолов" "" "$check/Звездолов/settings.json"

step "the game on a console under Wine"
host=$root/build
# Configured as tools/test.sh does, and again each time, so that a build folder made before the
# console tests existed learns of them.
cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$host" --target zvezdolov zvezdolov_e2e_windows -j"$jobs"
# One server for all the runs, started outside any pseudo-terminal: a server started by a game
# would hold that game's terminal open after it ends, and each game would start Wine cold.
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# The server of the runs before must be gone first: a second one refuses to start.
"$wineserver" -w
"$wineserver" -p </dev/null >/dev/null 2>&1 || die "wineserver -p did not start a server"
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 || die "Wine did not start"
ZVEZDOLOV_WINDOWS_EXE=$build/zvezdolov.exe ZVEZDOLOV_WINE=$wine \
  "$host/tests/zvezdolov_e2e_windows" </dev/null
"$wineserver" -k
trap - EXIT

"$wineserver" -w
step "Windows build: all checks passed"

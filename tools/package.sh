#!/usr/bin/env bash
# Builds the Debian package from a release build, checks what it holds, and, when no other
# copy of the game is installed here, installs it, runs it and removes it again.
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/cache.sh"
install_missing "${ZVEZDOLOV_PACKAGES[@]}" dpkg-dev

build="$root/build-package"
cmake -S "$root" -B "$build" "${CCACHE_ARGS[@]}" -DCMAKE_BUILD_TYPE=Release -DZVEZDOLOV_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -f "$build"/zvezdolov_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zvezdolov_*.deb)
echo "== $(basename "$deb")"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/zvezdolov ./usr/share/zvezdolov/settings.json \
  ./usr/share/zvezdolov/readme.txt ./usr/share/man/man6/zvezdolov.6; do
  grep -qx "$path" <<<"$contents" || { echo "missing from the package: $path" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libutf8proc <<<"$depends" || { echo "no dependency on utf8proc: $depends" >&2; exit 1; }
echo "contents and dependencies ok: $depends"

if dpkg-query -W zvezdolov >/dev/null 2>&1; then
  echo "a zvezdolov package is already installed here; not touching it"
  exit 0
fi
dpkg -i "$deb" >/dev/null
trap 'dpkg -r zvezdolov >/dev/null' EXIT
/usr/bin/zvezdolov --version
home=$(mktemp -d)
status=0
HOME=$home XDG_CONFIG_HOME= ZVEZDOLOV_DATA_DIR= /usr/bin/zvezdolov </dev/null >/dev/null 2>"$home/err" || status=$?
if [ "$status" -ne 0 ] || ! cmp -s /usr/share/zvezdolov/settings.json "$home/.config/zvezdolov/settings.json"; then
  echo "the installed game did not seed the player's settings (status $status)" >&2
  cat "$home/err" >&2
  exit 1
fi
rm -rf "$home"
echo "installed, seeded a player's settings, removed"

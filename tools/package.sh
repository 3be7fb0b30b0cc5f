#!/usr/bin/env bash
# Builds the game's Debian packages from debian/ with dpkg-buildpackage, in a clean copy of the
# clone: the source package (-S) and the amd64 package (-b, which runs the unit tests). Checks
# both with lintian --pedantic, which must show nothing that debian/ does not override, and
# checks what the .deb holds and that the game runs from it. Then installs it on this machine
# with apt, over the package that CPack made before debian/ existed (same version, game in
# /usr/bin), starts it as a new player, removes and purges it. Installs what is missing first.
# Needs no standard input; exits non-zero on any failure.
#
# Everything goes into build-package/: source/ and deb/ each hold a copy of the clone and what
# dpkg-buildpackage makes from it beside it (zvezdolov_VERSION.dsc and .tar.xz in source/,
# zvezdolov_VERSION_amd64.deb in deb/); cpack-era/ the old package that the new one replaces.
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/cache.sh"
source "$root/tools/lib/notices.sh"
source "$root/tools/lib/deb.sh"
build=$root/build-package
arch=$(dpkg --print-architecture)

step "packages"
install_missing "${DEB_TOOLS[@]}"

step "source package"
dsc=$(build_source "$build/source")
echo "$(cd "$(dirname "$dsc")" && ls zvezdolov_*.dsc zvezdolov_*.tar.* | paste -sd ' ')"

step "binary package, with the unit tests"
deb=$(build_deb "$build/deb" "$arch")
tests=$(grep -E '^[0-9]+% tests passed' "$build/deb/dpkg-buildpackage.log") ||
  die "dh_auto_test ran no unit tests"
echo "$(basename "$deb"); dh_auto_test: $tests"
version=$(dpkg-deb -f "$deb" Version)

step "lintian"
lintian_clean "$dsc" "$deb"

step "what the package holds"
check_deb "$deb" "$arch"

step "installing on this machine"
# The package that tools/package.sh made with CPack before debian/ existed, rebuilt from its
# listing: the same name and version, the game in /usr/bin and its data in /usr/share/zvezdolov,
# an address at localhost. GAME stands in for that game.
cpack_era_package() {
  local dir=$1 game=$2 tree=$1/tree
  rm -rf "$dir"
  mkdir -p "$tree/DEBIAN" "$tree/usr/bin" "$tree/usr/share/zvezdolov" "$tree/usr/share/man/man6"
  cp "$game" "$tree/usr/bin/zvezdolov"
  cp "$root/data/settings.json" "$root/data/readme.txt" "$tree/usr/share/zvezdolov/"
  cp "$root/man/zvezdolov.6" "$tree/usr/share/man/man6/"
  cat >"$tree/DEBIAN/control" <<EOF
Architecture: $arch
Depends: libc6 (>= 2.36), libutf8proc2 (>= 1.3)
Description: Guess which cup hides the star: a terminal game in Russian
Maintainer: zvezdolov developers <zvezdolov@localhost>
Package: zvezdolov
Priority: optional
Section: games
Version: $version
Installed-Size: $(du -sk --exclude=DEBIAN "$tree" | cut -f1)
EOF
  (cd "$tree" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
  dpkg-deb --root-owner-group -b "$tree" "$dir/zvezdolov_${version}_$arch.deb" >/dev/null
  echo "$dir/zvezdolov_${version}_$arch.deb"
}

apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q \
    --no-install-recommends "$@" >"$build/apt.log" 2>&1 ||
    die "apt-get $* failed: $(cat "$build/apt.log")"
}

# What dpkg knows of the package here: "installed", "config-files"... or nothing.
package_state() {
  dpkg-query -W -f='${db:Status-Status}' zvezdolov 2>/dev/null || true
}

state=$(package_state)
if [ -n "$state" ] && [ "$state" != not-installed ]; then
  # Someone's own copy: a test must not take it away. CI starts from a machine without one.
  [ "${CI:-}" != true ] || die "a zvezdolov package is already here ($state)"
  echo "a zvezdolov package is already here ($state); not touching it"
  exit 0
fi
trap 'as_root dpkg --purge zvezdolov >/dev/null 2>&1 || true' EXIT

unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
old=$(cpack_era_package "$build/cpack-era" "$unpacked/usr/games/zvezdolov")
rm -rf "$unpacked"
apt_get install "$old"
[ -x /usr/bin/zvezdolov ] || die "the CPack-era package did not install /usr/bin/zvezdolov"
# The same version as the one installed, but other files: apt replaces it.
apt_get install "$deb"
left=$(find /usr/bin /usr/share/zvezdolov -name 'zvezdolov*' 2>/dev/null || true)
[ -z "$left" ] || die "installing over the CPack-era package left: $left"
[ "$(package_state)" = installed ] || die "$(basename "$deb") is not installed"
echo "installed over the CPack-era package: nothing left in /usr/bin or /usr/share/zvezdolov"

# A player's first start gives them a copy of the installed settings; the game's own files stay
# as they were.
home=$(mktemp -d)
status=0
(cd / && HOME=$home XDG_CONFIG_HOME='' ZVEZDOLOV_DATA_DIR='' /usr/games/zvezdolov </dev/null \
  >/dev/null 2>"$home/err") || status=$?
player=$home/.config/zvezdolov/settings.json
[ "$status" -eq 0 ] && cmp -s /usr/share/games/zvezdolov/settings.json "$player" ||
  die "the installed game did not seed the player's settings (status $status): $(cat "$home/err")"
/usr/games/zvezdolov --version
dpkg --verify zvezdolov || die "the game's installed files changed"
echo "a new player's first start seeded $player"

# Removing, and purging, leave nothing of the package; the player's folder is theirs and stays.
installed=$(dpkg -L zvezdolov)
# Fails unless none of the package's files is left and dpkg has no record of it.
expect_gone() {
  local left state
  left=$(while IFS= read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then echo "$path"; fi
  done <<<"$installed")
  [ -z "$left" ] || die "apt $1 left: $left"
  for dir in /usr/share/games/zvezdolov /usr/share/doc/zvezdolov; do
    [ ! -e "$dir" ] || die "apt $1 left $dir"
  done
  state=$(package_state)
  [ -z "$state" ] || [ "$state" = not-installed ] || die "after apt $1, dpkg still has it: $state"
  ! ls /var/lib/dpkg/info/zvezdolov.* >/dev/null 2>&1 || die "apt $1 left dpkg's records"
  cmp -s "$root/data/settings.json" "$player" || die "apt $1 changed the player's settings"
}
apt_get remove zvezdolov
expect_gone remove
apt_get install "$deb"
apt_get purge zvezdolov
expect_gone purge
rm -rf "$home"
trap - EXIT
echo "removed, and purged: nothing left but the player's own folder"

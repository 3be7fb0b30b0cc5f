#!/usr/bin/env bash
# Builds the game's Debian packages from debian/ with dpkg-buildpackage, in a clean copy of the
# clone, and checks them with Debian's own tools: lintian fails the build on any tag that debian/
# does not override (errors, warnings, and the info and pedantic tags too); autopkgtest runs
# debian/tests against the amd64 package installed on this machine (its null runner), so the check
# refuses a machine that has a zvezdolov package already; the arm64 package, which cannot be
# installed here, gets the same tests unpacked, its game under qemu. Installs what is missing
# first; needs no standard input.
#   bash tools/deb.sh [amd64|arm64]        build and check (amd64 by default)
#   bash tools/deb.sh pack [amd64|arm64]   build only, for a release
# build/deb/ARCH/ holds the copy of the clone (zvezdolov-VERSION/) and what dpkg-buildpackage
# makes beside it: for amd64 the source package (.dsc, .tar.xz) and the binary packages (the game
# and its debug symbols, zvezdolov-dbgsym), whose unit tests dh_auto_test runs; for arm64 the
# binary packages, by Debian's cross build, which cannot run them (the linux-arm64-static preset
# runs them under qemu).
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/presets.sh"
action=check
if [ "${1:-}" = pack ]; then
  action=pack
  shift
fi
arch=${1:-$(dpkg --print-architecture)}
native=$(dpkg --print-architecture)

# The state and version of the zvezdolov package that dpkg has here; nothing when it has none.
installed_package() {
  local state
  state=$(dpkg-query -W -f='${db:Status-Status} ${Version}' zvezdolov 2>/dev/null) || return 0
  [ "${state%% *}" = not-installed ] || echo "$state"
}

# autopkgtest's null runner installs the package that it tests on this machine, over any other,
# and its last test purges it: a player's own copy would be lost. With one here the tests cannot
# run, and the check fails: before it builds anything, and again before the tests.
refuse_installed() {
  local here
  here=$(installed_package)
  [ -z "$here" ] || die "a zvezdolov package is installed here ($here): autopkgtest would" \
    "replace it with the one it tests and then purge it, so the tests are not run. Remove it" \
    "first (sudo apt-get purge zvezdolov) and run again."
}
[ "$action" != check ] || [ "$arch" != "$native" ] || refuse_installed
targets=(deb)
[ "$arch" = "$native" ] || targets+=("$arch")
bash "$root/tools/setup.sh" "${targets[@]}"
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
dir=$root/build/deb/$arch
tree=$dir/zvezdolov-$version
deb=$dir/zvezdolov_${version}_$arch.deb
# The game's debug symbols, which dh_strip takes out of it into a package of their own.
dbgsym=$dir/zvezdolov-dbgsym_${version}_$arch.deb

# The tree as it would be committed (what git tracks and what it would add), copied, so that
# neither build folders nor what dpkg-buildpackage writes beside the tree get mixed with the
# clone. A package made from the same tree before is kept.
step "the source tree, in $tree"
files=()
while IFS= read -r -d '' file; do
  [ -e "$root/$file" ] && files+=("$file")
done < <(git -C "$root" ls-files -z --cached --others --exclude-standard)
digest=$(cd "$root" && printf '%s\0' "${files[@]}" |
  tar --null -T - --sort=name --mtime=@0 --owner=0 --group=0 -cf - | sha256sum | cut -c1-64)
if [ -f "$deb" ] && [ -f "$dbgsym" ] && [ "$(cat "$dir/tree.sha256" 2>/dev/null)" = "$digest" ] &&
  [ "$action" = pack ]; then
  echo "$(basename "$deb") is of this tree already"
  exit 0
fi
rm -rf "$dir"
mkdir -p "$tree"
printf '%s\0' "${files[@]}" | tar -C "$root" --null -T - -cf - | tar -xf - -C "$tree"

# The build's architecture and profiles, as dpkg-buildpackage and apt-get build-dep take them.
# The nocheck profile leaves out what only the tests need; the nocheck option, which goes with it,
# has dh_auto_test skip them.
build=()
profiles=()
read -ra options <<<"${DEB_BUILD_OPTIONS:-}"
if [ "$arch" = "$native" ]; then
  [ "$action" = check ] || profiles=(nocheck)
else
  build=(-a"$arch")
  profiles=(cross nocheck)
fi
if [ ${#profiles[@]} -gt 0 ]; then
  build+=(-P"$(IFS=,; echo "${profiles[*]}")")
  options+=(nocheck)
fi
arguments=(-us -uc "${build[@]}")
# The source package and the binary ones together, so that lintian sees them all; a cross build
# makes only the binary ones.
[ "$arch" = "$native" ] || arguments+=(-b)

step "build dependencies"
install_build_deps "$tree" "${build[@]}"

step "dpkg-buildpackage ${arguments[*]}"
# The compiler's cache serves it through ccache's folder of compiler names, in the presets' cache
# folder, without a base folder: ccache would then hand the compiler paths relative to it, which
# the debug information keeps, and a package built through the cache would differ from one built
# without (Debian's own path maps make the absolute ones the same everywhere). The package's one
# time is the date of debian/changelog's entry, which dpkg-buildpackage takes as
# SOURCE_DATE_EPOCH when none is set.
log=$dir/dpkg-buildpackage.log
if ! (cd "$tree" && env -u SOURCE_DATE_EPOCH -u CCACHE_BASEDIR PATH=/usr/lib/ccache:$PATH \
  CCACHE_DIR="$(preset_value linux-release CCACHE_DIR)" DEB_BUILD_OPTIONS="${options[*]}" \
  dpkg-buildpackage --jobs-try="$(nproc)" "${arguments[@]}") >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  die "dpkg-buildpackage failed; all of its output is in $log"
fi
for package in "$deb" "$dbgsym"; do
  [ -f "$package" ] || die "dpkg-buildpackage made no $(basename "$package")"
done
if [ "$arch" = "$native" ] && [ "$action" = check ]; then
  grep -E '^[0-9]+% tests passed' "$log" || die "dh_auto_test ran no unit tests"
fi

step "lintian"
# On the packages themselves: the .changes that dpkg-buildpackage writes beside them repeats the
# maintainer's empty address, which only the packages can override. (--show-overrides would make
# lintian 2.116 fail on the overridden tags too.)
packages=("$deb")
[ "$arch" != "$native" ] || packages+=("$dir/zvezdolov_$version.dsc")
checks=(--pedantic --display-info --fail-on=error,warning,info,pedantic)
lintian "${checks[@]}" "${packages[@]}" || die "lintian found what debian/ neither mends nor overrides"
# The debug symbols' package repeats the maintainer's empty address, and dh_strip, which makes it,
# gives it no overrides of its own; lintian reads it beside the game's package, whose documentation
# folder its own links to.
lintian "${checks[@]}" --suppress-tags malformed-contact "$deb" "$dbgsym" ||
  die "lintian found what debian/ neither mends nor overrides in $(basename "$dbgsym")"
echo "$digest" >"$dir/tree.sha256"
[ "$action" = check ] || exit 0

if [ "$arch" != "$native" ]; then
  step "debian/tests on the unpacked package, under qemu"
  unpacked=$dir/unpacked
  dpkg-deb -x "$deb" "$unpacked"
  qemu=$(command -v qemu-aarch64-static)
  file -b "$unpacked/usr/games/zvezdolov" |
    grep -q "ARM aarch64.*interpreter /lib/ld-linux-aarch64.so.1.*, stripped" ||
    die "the game is no stripped arm64 executable: $(file -b "$unpacked/usr/games/zvezdolov")"
  for test in installed first-start round; do
    (cd "$tree" && ZVEZDOLOV_ROOT=$unpacked ZVEZDOLOV_LAUNCHER=$qemu ZVEZDOLOV_DEB=$deb \
      AUTOPKGTEST_TMP=$(mktemp -d) "debian/tests/$test") || die "debian/tests/$test failed"
  done
  exit 0
fi

step "autopkgtest, on this machine"
refuse_installed
# The package is purged by debian/tests/removal; where that test fails, or the run is cut short
# (Ctrl-C), it is purged here, so that the next run finds the machine as this one did. Only a run
# killed outright leaves it installed, and the next one refuses to start until it is removed.
purge_tested() {
  [ -n "$(installed_package)" ] || return 0
  echo "Purging the zvezdolov package that the tests left installed" >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq \
    purge zvezdolov >/dev/null ||
    echo "$(basename "$0"): could not purge it: sudo apt-get purge zvezdolov" >&2
}
trap purge_tested EXIT
as_root autopkgtest --output-dir "$dir/autopkgtest" "$deb" "$tree" -- null ||
  die "autopkgtest failed; its output is in $dir/autopkgtest"

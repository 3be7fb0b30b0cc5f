#!/usr/bin/env bash
# Cross-builds the game and its tests for 64-bit ARM Linux (aarch64: Raspberry Pi OS, the Linux of
# Chromebooks, ARM laptops and servers) with Debian's cross compiler and Debian's own arm64
# packages, and runs every test against that build under qemu-aarch64, which emulates the
# processor here: the unit tests, and the end-to-end tests, whose harness runs on this machine
# and starts the arm64 game through the emulator in a pseudo-terminal. The unit tests run again
# in a build that uses only the portable POSIX calls. Then makes and checks the Debian package
# zvezdolov_VERSION_arm64.deb and the static zvezdolov-VERSION-linux-arm64.tar.gz, unpacked and
# run from its own folder under the emulator. Installs what is missing first, adding arm64 to
# dpkg's architectures. Needs no standard input; exits non-zero on any failure.
#
#   bash tools/arm64.sh         build, test, pack
#   bash tools/arm64.sh pack    build the games alone and make the package and the archive, for a
#                               release: no unit or end-to-end tests
#
# Everything goes into build-arm64/: release (the game and its unit tests), portable (the same
# with only the portable POSIX calls), static (the game for the archive), release/e2e, the
# end-to-end tests built for this machine to drive the release game, and deb, the copy of the
# clone that dpkg-buildpackage builds the package from, with the package beside it.
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/source_date.sh"
source "$root/tools/lib/archive.sh"
source "$root/tools/lib/cache.sh"
source "$root/tools/lib/notices.sh"
source "$root/tools/lib/deb.sh"
action=${1:-all}
case $action in
  all | pack) ;;
  *) die "unknown action: $action (all or pack)" ;;
esac
build=$root/build-arm64
jobs=$(nproc)

step "packages"
# Debian's arm64 libraries install beside the host's own once dpkg knows the architecture
# (multiarch); install_missing then reads arm64's package lists as well, and refuses any install
# that would take a package of the host's away.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to dpkg" >&2
  as_root dpkg --add-architecture arm64
fi
# The arm64 counterparts of the host build's libraries (nlohmann-json3-dev serves every
# architecture as it is); the host's own go into the end-to-end tests, which run here.
# libstdc++6:arm64 is for the unit tests and the packaged game (the release build links its C++
# library in; Debian's package leaves it shared).
install_missing "${ZVEZDOLOV_PACKAGES[@]}" "${DEB_TOOLS[@]}" g++-aarch64-linux-gnu \
  qemu-user-static libutf8proc-dev:arm64 libgtest-dev:arm64 libstdc++6:arm64
qemu=$(command -v qemu-aarch64-static) || die "qemu-user-static has no qemu-aarch64-static"
# No -L for the emulator: the arm64 game finds the dynamic loader and its libraries where Debian's
# arm64 packages have put them, as on an ARM machine, not the cross compiler's copies.
cross=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DCMAKE_BUILD_TYPE=Release
  "${CCACHE_ARGS[@]}")

# Fails unless FILE is an arm64 executable and `file` says the rest of PATTERN about it too.
expect_arm64() {
  local file=$1 pattern=$2 described
  described=$(file -b "$file")
  grep -q "ARM aarch64.*$pattern" <<<"$described" || die "$file is not as expected: $described"
}

# Builds the game and its unit tests for arm64 in folder DIR with the CMake arguments that follow,
# and runs the unit tests once as a whole under the emulator, as tests/CMakeLists.txt has ctest
# do in a cross build.
#   unit_tested_build DIR [CMAKE_ARGUMENT...]
unit_tested_build() {
  local dir=$1 name
  shift
  name=$(basename "$dir")
  step "$name: the game and the unit tests for arm64"
  cmake -S "$root" -B "$dir" "${cross[@]}" -DCMAKE_CROSSCOMPILING_EMULATOR="$qemu" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  expect_arm64 "$dir/zvezdolov" "dynamically linked"
  step "$name: unit tests under qemu"
  ctest --test-dir "$dir" --output-on-failure
}

release=$build/release
if [ "$action" = all ]; then
  unit_tested_build "$release"
  # The end-to-end tests run here, built for this machine in release/e2e, and start the arm64
  # game through the emulator.
  step "release: end-to-end tests, the game under qemu"
  cmake -S "$root" -B "$release/e2e" "${CCACHE_ARGS[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DZVEZDOLOV_E2E_GAME_BUILD="$release" -DZVEZDOLOV_E2E_LAUNCHER="$qemu" >/dev/null
  cmake --build "$release/e2e" --target zvezdolov_e2e -j"$jobs"
  ctest --test-dir "$release/e2e" --output-on-failure -j"$jobs"

  # The portable POSIX calls change only how the game learns its own folder (from its first
  # argument rather than /proc/self/exe) and whether it tightens the timer slack. Their unit tests
  # run under the emulator, and the game must name the settings beside itself. The end-to-end tests
  # against this game as well would add some two minutes, their build and 80 s of emulated runs,
  # to check the same screens again.
  portable=$build/portable
  unit_tested_build "$portable" -DZVEZDOLOV_PORTABLE_POSIX=ON
  help=$(cd / && env -u ZVEZDOLOV_DATA_DIR "$qemu" "$portable/zvezdolov" --help)
  grep -qF "$portable/settings.json" <<<"$help" ||
    die "the portable game does not find the settings beside itself: $help"
fi

step "Debian package"
# From debian/ with Debian's cross build, in a clean copy of the clone; nocheck: the unit tests
# of the release build above ran under the emulator already (a pack for a release runs none).
deb=$(build_deb "$build/deb" arm64)
lintian_clean "$deb"
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
expect_arm64 "$unpacked/usr/games/zvezdolov" "interpreter /lib/ld-linux-aarch64.so.1.*, stripped"
rm -rf "$unpacked"
check_deb "$deb" arm64 "$qemu"

step "static build and archive"
static=$build/static
cmake -S "$root" -B "$static" "${cross[@]}" -DZVEZDOLOV_STATIC=ON -DZVEZDOLOV_TESTS=OFF >/dev/null
cmake --build "$static" -j"$jobs"
expect_arm64 "$static/zvezdolov" "statically linked"
archive=$(pack_stripped_archive "$static" linux-arm64)
if [ "$action" = all ]; then
  check_unpacked_archive "$archive" "$qemu"
fi
expect_arm64 "$static/package/zvezdolov" "statically linked.*, stripped"
echo "$(basename "$archive"): static arm64 executable, settings.json, readme.txt, zvezdolov.6"
check_archive_notices "$archive" nlohmann-json utf8proc gcc glibc

step "arm64 build: all checks passed"

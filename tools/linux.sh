#!/usr/bin/env bash
# Builds the game linked statically, so that it runs on any x86-64 Linux distribution, runs
# every test against that build, unit and end-to-end, and packs
# build-static/zvezdolov-VERSION-linux-x86_64.tar.gz. Installs what is missing first.
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/archive.sh"
source "$root/tools/lib/cache.sh"
source "$root/tools/lib/notices.sh"
install_missing "${ZVEZDOLOV_PACKAGES[@]}" file
build=$root/build-static
jobs=$(nproc)

echo "== static build"
cmake -S "$root" -B "$build" "${CCACHE_ARGS[@]}" -DCMAKE_BUILD_TYPE=Release -DZVEZDOLOV_STATIC=ON >/dev/null
cmake --build "$build" -j"$jobs"
file -b "$build/zvezdolov" | grep -q "statically linked" ||
  die "the game is not statically linked: $(file -b "$build/zvezdolov")"

echo "== every test against it"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

echo "== archive"
archive=$(pack_checked_archive "$build" linux-x86_64)
echo "$(basename "$archive"): static executable, settings.json, readme.txt, zvezdolov.6"
check_archive_notices "$archive" nlohmann-json utf8proc gcc glibc

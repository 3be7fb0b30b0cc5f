#!/usr/bin/env bash
# Builds the game linked statically, so that it runs on any x86-64 Linux distribution, runs
# every test against that build, unit and end-to-end, and packs
# build-static/zvezdolov-VERSION-linux-x86_64.tar.gz. Installs what is missing first.
#   bash tools/linux.sh         build, test, pack
#   bash tools/linux.sh pack    build the game alone and pack it, for a release: no tests
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/source_date.sh"
source "$root/tools/lib/archive.sh"
source "$root/tools/lib/cache.sh"
source "$root/tools/lib/notices.sh"
action=${1:-all}
case $action in
  all | pack) ;;
  *) die "unknown action: $action (all or pack)" ;;
esac
install_missing "${ZVEZDOLOV_PACKAGES[@]}" file
build=$root/build-static
jobs=$(nproc)

step "static build"
cmake -S "$root" -B "$build" "${CCACHE_ARGS[@]}" -DCMAKE_BUILD_TYPE=Release -DZVEZDOLOV_STATIC=ON >/dev/null
target=all
[ "$action" = all ] || target=zvezdolov
cmake --build "$build" --target "$target" -j"$jobs"
file -b "$build/zvezdolov" | grep -q "statically linked" ||
  die "the game is not statically linked: $(file -b "$build/zvezdolov")"

if [ "$action" = all ]; then
  step "every test against it"
  ctest --test-dir "$build" --output-on-failure -j"$jobs"
fi

step "archive"
archive=$(pack_stripped_archive "$build" linux-x86_64)
if [ "$action" = all ]; then
  check_unpacked_archive "$archive"
fi
echo "$(basename "$archive"): static executable, settings.json, readme.txt, zvezdolov.6"
check_archive_notices "$archive" nlohmann-json utf8proc gcc glibc

#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a release build, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and again in a build that uses only the
# portable POSIX calls, as a system without Linux's own would.
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/cache.sh"
install_missing "${ZVEZDOLOV_PACKAGES[@]}"
jobs=$(nproc)

run_suite() {
  local dir=$1
  shift
  step "$(basename "$dir")"
  cmake -S "$root" -B "$dir" "${CCACHE_ARGS[@]}" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_suite "$root/build" -DCMAKE_BUILD_TYPE=Release
run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DZVEZDOLOV_SANITIZE=ON
run_suite "$root/build-portable" -DCMAKE_BUILD_TYPE=Release -DZVEZDOLOV_PORTABLE_POSIX=ON

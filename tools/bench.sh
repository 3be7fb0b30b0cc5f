#!/usr/bin/env bash
# Builds the game and its benchmark in release mode and measures what the game costs beyond its
# own pauses. Arguments: start-ups to time (200) and rounds to play at each of two levels (4).
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
install_missing "${ZVEZDOLOV_PACKAGES[@]}"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target zvezdolov zvezdolov_bench -j"$(nproc)" >/dev/null
exec "$root/build/bench/zvezdolov_bench" "$@"

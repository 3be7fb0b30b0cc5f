#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; arguments go to the game.
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
install_missing "${ZVEZDOLOV_PACKAGES[@]}"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target zvezdolov -j"$(nproc)" >/dev/null
exec "$root/build/zvezdolov" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the game (the release preset) and starts it; arguments go to
# the game.
source "$(dirname "$0")/lib/strict.sh"
bash "$root/tools/setup.sh" native >&2
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target zvezdolov >/dev/null
exec "$root/build/release/zvezdolov" "$@"

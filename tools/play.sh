#!/usr/bin/env bash
# Installs what is missing, builds the game (the linux-release preset) and starts it; arguments go
# to the game.
source "$(dirname "$0")/lib/strict.sh"
bash "$root/tools/setup.sh" native >&2
cd "$root"
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release --target zvezdolov >/dev/null
exec "$root/build/linux-release/zvezdolov" "$@"

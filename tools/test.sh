#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test of the game on this machine, with
# the presets' workflows: a release build, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and again in a build that uses only the POSIX calls, as a system
# without Linux's own would. (The other systems' builds: docs/development.md.)
source "$(dirname "$0")/lib/strict.sh"
bash "$root/tools/setup.sh" native
cd "$root"
for preset in linux-release linux-sanitize linux-posix; do
  step "$preset"
  cmake --workflow --preset "$preset"
done

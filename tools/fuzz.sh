#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the linux-fuzz preset) and runs each one from its
# seeds in fuzz/corpus, as a test:
#   bash tools/fuzz.sh            # the preset's workflow, 10 seconds a target, as CI runs it
#   bash tools/fuzz.sh 600        # a longer run
source "$(dirname "$0")/lib/strict.sh"
bash "$root/tools/setup.sh" fuzz
cd "$root"
if [ $# -eq 0 ]; then
  cmake --workflow --preset linux-fuzz
else
  cmake --preset linux-fuzz -DZVEZDOLOV_FUZZ_SECONDS="$1" >/dev/null
  cmake --build --preset linux-fuzz
  ctest --preset linux-fuzz
fi

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the fuzz preset) and runs each one from its seeds in
# fuzz/corpus, as a test:
#   bash tools/fuzz.sh            # 10 seconds a target, as CI does
#   bash tools/fuzz.sh 600        # a longer run
source "$(dirname "$0")/lib/strict.sh"
seconds=${1:-10}
bash "$root/tools/setup.sh" fuzz
cd "$root"
cmake --preset fuzz -DZVEZDOLOV_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz

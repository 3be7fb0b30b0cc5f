#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one from the seeds in fuzz/corpus.
#   bash tools/fuzz.sh            # 10 seconds a target, as CI does
#   bash tools/fuzz.sh 600        # a longer run
source "$(dirname "$0")/lib/strict.sh"
seconds=${1:-10}
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/cache.sh"
install_missing "${ZVEZDOLOV_PACKAGES[@]}" clang libclang-rt-14-dev

build="$root/build-fuzz"
cmake -S "$root" -B "$build" "${CCACHE_ARGS[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZVEZDOLOV_FUZZ=ON -DZVEZDOLOV_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# Every NAME_fuzz.cpp of the sources, as the build makes them (an older build folder may hold
# targets that are gone); each has its seeds in fuzz/corpus/NAME.
targets=$(find "$root/source_code" -name '*_fuzz.cpp' -printf '%f\n' | sed 's/_fuzz\.cpp$//' | sort)
[ -n "$targets" ] || die "no fuzz targets in the sources"
for target in $targets; do
  [ -d "$root/fuzz/corpus/$target" ] || die "fuzz_$target has no seeds in fuzz/corpus/$target"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/crashes"
  log="$build/fuzz_$target.log"
  if ! (cd "$build/crashes" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$root/fuzz/corpus/$target") >"$log" 2>&1; then
    tail -n 40 "$log"
    die "fuzz_$target found a crash; the input is in $build/crashes"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz_$target: $runs runs in ${seconds}s, no crash"
done

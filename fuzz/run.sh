#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build-fuzz/ and runs each for SECONDS
# (default 60) from a scratch copy of its committed seed corpus (fuzz/corpus/<harness>).
# Fails on any finding; the input that found it is left in build-fuzz/findings/.
#
#   fuzz/run.sh [SECONDS] [HARNESS...]    harnesses: config database fimi collections options mining
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(config database fimi collections options mining)
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILES_FUZZ=ON \
  -DTILES_TESTS=OFF -DTILES_BENCH=OFF -DTILES_PYTHON=OFF >/dev/null
cmake --build "$build" -j "$jobs" $(printf -- '--target fuzz_%s ' "${harnesses[@]}") >/dev/null

mkdir -p "$build/findings"
status=0
for harness in "${harnesses[@]}"; do
  corpus="$build/corpus/$harness"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$harness"/* "$corpus"/
  log="$build/fuzz_$harness.log"
  if "$build/fuzz/fuzz_$harness" "$corpus" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=4096 -print_final_stats=1 \
       -artifact_prefix="$build/findings/$harness-" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$harness: ${runs:-?} inputs in ${seconds} s, no finding"
  else
    echo "fuzz_$harness: FINDING (see $log and $build/findings/)"
    tail -n 30 "$log"
    status=1
  fi
done
exit $status

#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (build-fuzz) and runs each for a bounded time
# on a scratch copy of its seeds and regressions, so the tree is never written. A target that
# finds a fault fails the run: its name, the input (kept in build-fuzz/findings/) and the
# sanitizer's report are printed.
#   tools/fuzz.sh [SECONDS_EACH [TARGET...]]     (FUZZ_JOBS targets at a time, 2 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
[ $# -gt 0 ] && shift
jobs=${FUZZ_JOBS:-2}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in tests/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

# -O1: several times the runs of -O0 in the same time, with stacks still readable.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DMORVEL_FUZZ=ON >/dev/null
cmake --build build-fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target's run; its exit status says whether it found a fault.
run() {
  local t=$1 dir=$scratch/$1
  mkdir -p "$dir/corpus" "$dir/found"
  cp tests/fuzz/corpus/"$t"/* "$dir/corpus/"
  if [ -d tests/fuzz/regressions/"$t" ]; then cp tests/fuzz/regressions/"$t"/* "$dir/corpus/" 2>/dev/null || true; fi
  # Room for the largest seed and some growth.
  local largest
  largest=$(find "$dir/corpus" -type f -printf '%s\n' | sort -n | tail -1)
  local max_len=$(( largest + 1024 > 4096 ? largest + 1024 : 4096 ))
  build-fuzz/fuzz/"$t"_fuzz -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$dir/found/" "$dir/corpus" >"$dir/log" 2>&1
}

report() {
  local t=$1 dir=$scratch/$1
  local runs speed cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log")
  cov=$(grep -o 'cov: [0-9]*' "$dir/log" | tail -1)
  echo "fuzz: $t: ${runs:-?} runs in ${seconds} s (${speed:-?}/s), ${cov:-cov: ?}"
}

failed=()
pending=("${targets[@]}")
while [ ${#pending[@]} -gt 0 ]; do
  batch=("${pending[@]:0:$jobs}")
  pending=("${pending[@]:$jobs}")
  pids=()
  for t in "${batch[@]}"; do
    run "$t" &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    t=${batch[$i]}
    if wait "${pids[$i]}"; then
      report "$t"
      continue
    fi
    failed+=("$t")
    mkdir -p build-fuzz/findings/"$t"
    inputs=$(find "$scratch/$t/found" -type f)
    for f in $inputs; do cp "$f" build-fuzz/findings/"$t"/; done
    echo "fuzz: $t FOUND A FAULT"
    for f in $inputs; do echo "  input: build-fuzz/findings/$t/$(basename "$f")"; done
    echo "  (rerun: build-fuzz/fuzz/${t}_fuzz INPUT; once mended, put the input in tests/fuzz/regressions/$t/)"
    sed -n '/^==[0-9]*==\|runtime error\|check failed\|ERROR: libFuzzer/,$p' "$scratch/$t/log" | head -80
  done
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults found by: ${failed[*]}"
  exit 1
fi

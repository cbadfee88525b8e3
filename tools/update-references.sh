#!/usr/bin/env bash
# Rewrites the reference pictures of the scenarios named (all when none is named) from what a
# run of each shows now, and removes the references of shots a script no longer makes.
# Look at every picture it writes before committing it.
#   tools/update-references.sh [NAME...]      (MORVEL_BUILD: the build folder, build-test)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MORVEL_BUILD:-build-test}
for name in "$@"; do
  if [[ ! -f tests/scenarios/$name.scr ]]; then
    echo "update-references: no scenario tests/scenarios/$name.scr" >&2
    exit 2
  fi
done
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVEL_SANITIZE=ON -DMORVEL_WERROR=ON >/dev/null
fi
cmake --build "$build" --target scenario_tests
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
MORVEL_UPDATE_REFERENCES=1 "$build/tests/scenarios/scenario_tests" "$@"
git status --short -- tests/reference/scenarios

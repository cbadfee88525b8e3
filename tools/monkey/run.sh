#!/usr/bin/env bash
# The random-input run under the sanitizers: builds the sanitizer build (build-test, as
# tools/test.sh makes it) and drives its `morvel --headless` with random scripts.
#   tools/monkey/run.sh [--seed N | --seeds FIRST-LAST] [--steps K] [--keep DIR]
# Without --seed or --seeds it runs seeds 1 to 20 of 60 steps. A failing seed's script and its
# shrunk script are kept in DIR (monkey-findings in the caller's folder unless named); the
# status is 1 when any seed failed.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/../.."
root=$PWD
build=${MORVEL_BUILD:-$root/build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVEL_SANITIZE=ON >/dev/null
cmake --build "$build" >/dev/null
args=("$@")
has_seed=0
keep=0
for a in "$@"; do
  case $a in --seed | --seeds) has_seed=1 ;; --keep) keep=1 ;; esac
done
[ $has_seed -eq 1 ] || args+=(--seeds 1-20)
[ $keep -eq 1 ] || args+=(--keep "$here/monkey-findings")
[[ " ${args[*]} " == *" --steps "* ]] || args+=(--steps 60)
cd "$here"
exec "$build/tools/monkey/morvel_monkey" --morvel "$build/morvel" --drive "$build/drive" "${args[@]}"

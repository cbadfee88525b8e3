#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer (warnings as errors), runs
# every test, then each fuzz target for a bounded time (tools/fuzz.sh, with clang), then builds
# the browser version, sets its machine beside the Linux one under node (tests/web-node/run.sh)
# and drives it in headless chromium (tests/web/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --test --web-test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVEL_SANITIZE=ON -DMORVEL_WERROR=ON >/dev/null
cmake --build build-test
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
if command -v clang++ >/dev/null 2>&1; then
  tools/fuzz.sh "${MORVEL_FUZZ_SECONDS:-20}"
else
  echo "clang++ is missing (tools/setup.sh --test installs it): the fuzz targets were not run"
fi
tools/web.sh --build-only --native build-test
tests/web-node/run.sh build-test build-web
tests/web/run.sh build-test build-web

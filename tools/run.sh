#!/usr/bin/env bash
# Sets up, builds and starts the shell: tools/run.sh [morvel options]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_TESTS=OFF -DMORVEL_BENCH=OFF >/dev/null
cmake --build build
exec build/morvel "$@"

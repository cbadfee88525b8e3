#!/usr/bin/env bash
# Sets up, builds and starts the shell: tools/run.sh [morvel options]
# Without a display server the shell has no window to open: unless the options ask for a run
# without one, it says so before building anything and offers the tour instead.
# The shell runs in the caller's directory: relative paths in the options and the tour's folder
# are the caller's.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
root=$PWD

needs_window=1
for arg in "$@"; do
  case $arg in
    --headless | --demo | --help | -h | --version | --reset-drive | run) needs_window=0 ;;
  esac
done
if [ $needs_window -eq 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'EOF'
No display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the shell has no window to open.
See it without one: a tour from boot to shutdown that saves a screenshot of each step
  tools/run.sh --demo [FOLDER]
or your own steps:
  tools/run.sh --headless --script FILE
EOF
  exit 2
fi

tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_TESTS=OFF -DMORVEL_BENCH=OFF >/dev/null
cmake --build build
cd "$here"
exec "$root/build/morvel" "$@"

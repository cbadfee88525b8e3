#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are missing:
#   tools/setup.sh [--web | --web-test]
# --web adds what the browser build needs: emscripten and node; --web-test also what the browser
# test needs: chromium, and python3 for a plain static server.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth xdotool x11-xkb-utils zlib1g-dev xfonts-base
          clang libclang-rt-14-dev llvm) # the fuzz targets: libFuzzer, the sanitizers' runtime, the symbolizer
if [ "${1:-}" = "--web" ] || [ "${1:-}" = "--web-test" ]; then
  packages+=(emscripten nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm) # some machines' node brings its own
fi
if [ "${1:-}" = "--web-test" ]; then packages+=(chromium python3); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

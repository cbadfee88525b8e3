#!/usr/bin/env bash
# Installs the Debian packages that are missing, for what is asked:
#   tools/setup.sh              building and running the shell (tools/run.sh)
#   tools/setup.sh --package    and installing it or making its Debian package: the manual page's
#                               maker, dpkg's package tools
#   tools/setup.sh --test       and the tests, the benchmarks and the fuzz targets (tools/test.sh)
#   tools/setup.sh --web        and the browser build: emscripten and node
#   tools/setup.sh --web-test   and the browser build and its test: also chromium, and python3 for
#                               a plain static server
# The options go together (tools/test.sh gives --test --web-test).
set -euo pipefail
# The driver's faces are made at build time from X's bitmap fonts.
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev xfonts-base xfonts-75dpi)
package=(help2man dpkg-dev file)
test=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-xkb-utils
      clang llvm) # the fuzz targets: clang's libFuzzer and sanitizers, the symbolizer
fuzz_runtime=0
for option in "$@"; do
  case $option in
    --package) packages+=("${package[@]}") ;;
    --test) packages+=("${package[@]}" "${test[@]}"); fuzz_runtime=1 ;;
    --web | --web-test)
      packages+=(emscripten nodejs)
      command -v npm >/dev/null 2>&1 || packages+=(npm) # some machines' node brings its own
      [ "$option" = --web ] || packages+=(chromium python3)
      ;;
    *) echo "tools/setup.sh: unknown option $option (--package, --test, --web, --web-test)" >&2; exit 2 ;;
  esac
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=0
install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  if [ $updated -eq 0 ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
install_missing "${packages[@]}"

# The sanitizers' and libFuzzer's runtime is packaged per clang release: the one of the clang
# just installed.
if [ $fuzz_runtime -eq 1 ]; then
  release=$(clang -dumpversion | cut -d. -f1)
  install_missing "libclang-rt-$release-dev"
fi

#!/usr/bin/env bash
# Builds Morvel for the browser and serves it:
#   tools/web.sh [--build-only] [--port N] [--host ADDRESS] [--native DIR]
# The machine and every program are built with emscripten into build-web/; the drive's data
# files come from the Linux build in build/ (as tools/run.sh makes it), or from the Linux build
# folder DIR. tools/web-server.js serves build-web/site on ADDRESS (127.0.0.1 unless told;
# 0.0.0.0 for every address of this computer) and port N (8080); open the address it prints.
# A browser starts the page only in a secure context: https, or http from localhost.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build_only=0
port=8080
host=127.0.0.1
native=
while [ $# -gt 0 ]; do
  case $1 in
    --build-only) build_only=1 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    --host) host=${2:?--host needs an address}; shift ;;
    --native) native=${2:?--native needs a build folder}; shift ;;
    -h | --help) sed -n 2,8p "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "tools/web.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

tools/setup.sh --web
export NODE_PATH=/usr/share/nodejs # emscripten's optimiser needs Debian's node modules
# The Linux build for the drive's data files.
if [ -z "$native" ]; then
  native=build
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_TESTS=OFF -DMORVEL_BENCH=OFF >/dev/null
fi
cmake --build "$native" --target morvel_drive_data
# The page's npm packages, from the committed lock, installed again only when it changed.
if ! cmp -s web/package-lock.json web/node_modules/.installed-lock 2>/dev/null; then
  (cd web && npm ci --no-audit --no-fund --silent)
  cp web/package-lock.json web/node_modules/.installed-lock
fi
# The browser build.
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web
node tools/web-pack.js build-web/site/drive.pack "$native/drive" build-web/drive

if [ $build_only -eq 1 ]; then
  echo "The page is in $root/build-web/site; serve it with: node tools/web-server.js build-web/site"
  exit 0
fi
exec node tools/web-server.js --port "$port" --host "$host" build-web/site

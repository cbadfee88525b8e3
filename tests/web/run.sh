#!/usr/bin/env bash
# The browser test of the web build, in one command:
#   tests/web/run.sh BUILD_NATIVE BUILD_WEB
# BUILD_NATIVE: a native build folder (its morvel and drive make the headless pictures);
# BUILD_WEB: the web build folder, whose site/ is served and opened in headless chromium.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -ne 2 ]; then
  echo "usage: tests/web/run.sh BUILD_NATIVE BUILD_WEB" >&2
  exit 2
fi
for tool in node npm python3 /usr/bin/chromium; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing; tools/setup.sh --web-test installs it"
    exit 1
  fi
done

# The logs of this run, in a folder of its own.
logs=$(mktemp -d "${TMPDIR:-/tmp}/morvel-web-test.XXXXXX")
trap 'rm -rf "$logs"' EXIT

# The packages of the committed lock, installed again only when the lock changed.
stamp=$here/node_modules/.installed-lock
if ! cmp -s "$here/package-lock.json" "$stamp"; then
  if ! (cd "$here" && npm ci --no-audit --no-fund >"$logs/npm.log" 2>&1); then
    echo "FAIL: npm ci in $here failed:"
    cat "$logs/npm.log"
    exit 1
  fi
  cp "$here/package-lock.json" "$stamp"
fi

# The comparer and the process walk on small pictures and tables first.
if ! node --test "$here/test/" >"$logs/unit.log" 2>&1; then
  echo "FAIL: the browser test's own checks failed:"
  cat "$logs/unit.log"
  exit 1
fi
node "$here/browser-test.js" "$1" "$2"

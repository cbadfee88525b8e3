#!/usr/bin/env bash
# The display server goes away under a running shell (killed, or its connection cut): the run
# ends as one without a display does, status 2 and one line of the shell's own, with its
# power-off report written.
#   lost_display_test.sh MORVEL SHELL_DRIVE
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: lost_display_test.sh MORVEL SHELL_DRIVE" >&2
  exit 2
fi
morvel=$1
shell_drive=$2
patience=30

# shellcheck source=tools/xvfb.sh
. "$(dirname "$0")/../../tools/xvfb.sh"
fail() {
  echo "FAIL: $1"
  for file in "$work"/morvel.err "$work"/xvfb.log; do [ -s "$file" ] && sed 's/^/  /' "$file"; done
  exit 1
}

command -v Xvfb >/dev/null || fail "Xvfb is missing; tools/setup.sh installs it"
cp -r "$shell_drive" "$work/drive" # a drive of its own: another run may hold the built one
xvfb_start "$patience" || fail "$xvfb_problem"

MORVEL_LEFTOVERS=$work/report.txt "$morvel" --drive "$work/drive" --trace "$work/trace.txt" \
  >"$work/morvel.out" 2>"$work/morvel.err" </dev/null &
morvel_pid=$!
deadline=$((SECONDS + patience))
until grep -q 'Program (Morvel Desktop) succesfully loaded' "$work/trace.txt" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the desktop did not start in the window"
  kill -0 "$morvel_pid" 2>/dev/null || fail "morvel ended before the desktop started"
  sleep 0.05
done

kill -9 "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
xvfb_morvel_end "$patience" "morvel still runs after its display server went away" && fail "morvel ended with status 0"
[[ $xvfb_problem == "morvel ended with status 2" ]] || fail "$xvfb_problem, not status 2"
grep -qx 'morvel: the connection to the display server was lost; the run is ended' "$work/morvel.err" ||
  fail "morvel did not say in its own words that the display was lost"
grep -q 'X connection' "$work/morvel.err" && fail "Xlib's own words reached the user"
grep -q '^power off: ' "$work/report.txt" || fail "the power-off report was not written"
echo "ok: a lost display ends the run with status 2 and its report"

#!/usr/bin/env bash
# The idle window's CPU and wake-ups, more finely than window_latency.sh: the shell boots in
# its window on a private Xvfb, is left alone for a few seconds, then `perf stat` counts its
# task-clock and context switches (one per wake-up) over SECONDS; with RECORD=FILE also
# `perf record -g` over as long again, for `perf report -i FILE`.
#   window_idle.sh MORVEL [DRIVE] [SECONDS]
set -euo pipefail

morvel=${1:?usage: window_idle.sh MORVEL [DRIVE] [SECONDS]}
drive=${2:-$(dirname "$morvel")/drive}
seconds=${3:-10}

for tool in Xvfb xdotool perf; do
  command -v "$tool" >/dev/null || { echo "window_idle.sh: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
# None of the user's settings (their scale, their pictures folder for Ctrl+F5) reach this run.
export XDG_CONFIG_HOME=$work/no-settings
xvfb_pid=""
morvel_pid=""
cleanup() {
  [ -n "$morvel_pid" ] && kill "$morvel_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$work/display")"

"$morvel" --drive "$drive" >"$work/morvel.out" 2>"$work/morvel.err" </dev/null &
morvel_pid=$!
timeout 30 xdotool search --sync --onlyvisible --name '^Morvel$' >/dev/null \
  || { echo "window_idle.sh: no window" >&2; cat "$work/morvel.err" >&2; exit 1; }
sleep 5 # the desktop's first paint and the boot's last steps

perf stat -e task-clock,context-switches -p "$morvel_pid" -- sleep "$seconds" 2>&1 \
  | awk -v s="$seconds" '{ gsub(",", "", $1) } /task-clock/ { printf "idle     %.2f %% of a core (task-clock)\n", $1 / 10 / s }
                         /context-switches/ { printf "wake-ups %.0f a second\n", $1 / s }'
if [ -n "${RECORD:-}" ]; then
  perf record -g -F 2000 -o "$RECORD" -p "$morvel_pid" -- sleep "$seconds" >/dev/null 2>&1
  echo "profile  $RECORD"
fi

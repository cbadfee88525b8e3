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

# The work folder, `work`, and the private X server, ended with morvel at the exit.
# shellcheck source=tools/xvfb.sh
. "$(dirname "$0")/../tools/xvfb.sh"
# None of the user's settings (their scale, their pictures folder for Ctrl+F5) reach this run.
export XDG_CONFIG_HOME=$work/no-settings

xvfb_start 5 || { echo "window_idle.sh: $xvfb_problem" >&2; exit 1; }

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

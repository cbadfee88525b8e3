#!/usr/bin/env bash
# The window's figures under a private Xvfb (with its software OpenGL): the shell boots in the
# window, then
#   latency  MOVES pointer moves (X warps), each timed from the move until the pixels at its
#            target change on the X server: median, 90th percentile and worst, in ms;
#   moving   the share of one core morvel takes while the pointer circles for SECONDS
#            (a move every 4 ms);
#   idle     the share of one core morvel takes while nothing happens for SECONDS.
# CPU shares come from /proc/PID/stat (user + system time over wall time).
#   window_latency.sh MORVEL [DRIVE] [MOVES] [SECONDS]
# Extra morvel options can come in MORVEL_OPTIONS; SDL_RENDER_DRIVER=software (or opengl)
# forces SDL's renderer for a comparison.
set -euo pipefail

morvel=${1:?usage: window_latency.sh MORVEL [DRIVE] [MOVES] [SECONDS]}
drive=${2:-$(dirname "$morvel")/drive}
moves=${3:-60}
seconds=${4:-5}
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool cc; do
  command -v "$tool" >/dev/null || { echo "window_latency.sh: $tool is missing" >&2; exit 2; }
done

# The work folder, `work`, and the private X server, ended with morvel at the exit.
# shellcheck source=tools/xvfb.sh
. "$here/../tools/xvfb.sh"
# None of the user's settings (their scale, their pictures folder for Ctrl+F5) reach this run.
export XDG_CONFIG_HOME=$work/no-settings

cc -O2 -o "$work/probe" "$here/window_probe.c" -lX11 -lm

xvfb_start 5 || { echo "window_latency.sh: $xvfb_problem" >&2; exit 1; }

# shellcheck disable=SC2086
"$morvel" --drive "$drive" ${MORVEL_OPTIONS:-} >"$work/morvel.out" 2>"$work/morvel.err" </dev/null &
morvel_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Morvel$' | head -n 1)
[ -n "$window" ] || { echo "window_latency.sh: no window" >&2; cat "$work/morvel.err" >&2; exit 1; }
sleep 3 # the desktop's first paint and the boot's last steps

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$morvel_pid/stat"; }
share() { # ticks before, ticks after, seconds
  awk -v a="$1" -v b="$2" -v s="$3" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f %%", 100 * (b - a) / hz / s }'
}

"$work/probe" "$window" latency "$moves" >"$work/latency"
sort -n "$work/latency" | awk '{ v[NR] = $1 } END {
  printf "latency  median %.1f ms, 90%% %.1f ms, worst %.1f ms (%d moves)\n",
         v[int((NR + 1) / 2)], v[int(NR * 0.9 + 0.5)], v[NR], NR }'

before=$(cpu_ticks)
"$work/probe" "$window" wiggle "$seconds"
echo "moving   $(share "$before" "$(cpu_ticks)" "$seconds") of a core"

sleep 1
before=$(cpu_ticks)
sleep "$seconds"
echo "idle     $(share "$before" "$(cpu_ticks)" "$seconds") of a core"

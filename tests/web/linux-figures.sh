#!/usr/bin/env bash
# The native figures to set beside the browser's: how long `morvel` takes in a real window
# (on a private virtual X server) from its start to the welcome box, and the CPU it takes on
# an idle desktop.
#   tests/web/linux-figures.sh BUILD_NATIVE
# The welcome box counts as shown when the window's own screenshot (Ctrl+F5) is the headless
# run's picture of it, apart from the task bar's clock.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 1 ]; then
  echo "usage: tests/web/linux-figures.sh BUILD_NATIVE" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
morvel=$build/morvel
compare=$build/tests/e2e/morvel_compare_pictures
patience=60
idle=10
for tool in Xvfb xdotool node "$morvel" "$compare"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

# The work folder, `work`, and the private X server, ended with morvel at the exit.
# shellcheck source=tools/xvfb.sh
. "$here/../../tools/xvfb.sh"
# None of the user's settings (their scale, their pictures folder for Ctrl+F5) reach this run.
export XDG_CONFIG_HOME=$work/no-settings
fail() { echo "FAIL: $*"; [ -s "$work/err" ] && cat "$work/err"; exit 1; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# ticks PID: the process's user and system time, in clock ticks.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

# The welcome box as the headless run of the browser test's story shows it.
mkdir -p "$work/headless"
cp -r "$build/drive" "$work/headless-drive"
node -e "process.stdout.write(require('$here/story').headlessScript())" >"$work/headless/story.scr"
(cd "$work/headless" && "$morvel" --headless --drive "$work/headless-drive" --script story.scr >/dev/null 2>&1) \
  || fail "the headless run failed"
clock=(519 455 562 476)

xvfb_start "$patience" -extension GLX || fail "$xvfb_problem"

cp -r "$build/drive" "$work/drive"
mkdir -p "$work/cwd"
started=$(now_ms)
(cd "$work/cwd" && exec "$morvel" --drive "$work/drive" >"$work/out" 2>"$work/err" </dev/null) &
morvel_pid=$!
# Looked for often: xdotool's own --sync looks only twice a second.
window=""
deadline=$((SECONDS + patience))
while [ -z "$window" ]; do
  [ $SECONDS -lt $deadline ] || fail "no window named Morvel within ${patience}s"
  sleep 0.01
  window=$(xdotool search --onlyvisible --name '^Morvel$' 2>/dev/null | head -n 1)
done
window_ms=$(($(now_ms) - started))
xdotool windowfocus --sync "$window"
xdotool mousemove --sync --window "$window" 600 300
shots=0
welcome_ms=""
deadline=$((SECONDS + patience))
while [ -z "$welcome_ms" ]; do
  [ $SECONDS -lt $deadline ] || fail "the window did not show the welcome box within ${patience}s"
  asked=$(now_ms)
  xdotool key ctrl+F5
  shots=$((shots + 1))
  until [ "$(grep -c 'screenshot saved as' "$work/err")" -ge "$shots" ]; do
    [ $SECONDS -lt $deadline ] || fail "no screenshot within ${patience}s"
    sleep 0.01
  done
  shot=$(grep 'screenshot saved as' "$work/err" | tail -n 1 | sed 's/.*screenshot saved as //')
  if "$compare" "$shot" "$work/headless/welcome.png" --mask "${clock[@]}" >/dev/null; then
    welcome_ms=$((asked - started))
    taken=$(($(now_ms) - asked))
  fi
  rm -f "$shot"
done
echo "boot in a window (start to the welcome box): $welcome_ms ms (the window opened at $window_ms ms; a screenshot takes $taken ms)"

xdotool key Return
sleep 2
tick=$(getconf CLK_TCK)
m0=$(ticks "$morvel_pid"); x0=$(ticks "$xvfb_pid"); t0=$(now_ms)
sleep "$idle"
m1=$(ticks "$morvel_pid"); x1=$(ticks "$xvfb_pid"); t1=$(now_ms)
percent() { awk -v d="$1" -v t="$tick" -v ms="$((t1 - t0))" 'BEGIN { printf "%.1f", 100 * d / t / (ms / 1000) }'; }
echo "idle CPU on the desktop over ${idle} s: morvel $(percent $((m1 - m0))) %, the X server $(percent $((x1 - x0))) % of one core"

xdotool mousemove --sync --window "$window" 600 466 click 1
sleep 0.5
xdotool key Return
xvfb_morvel_end "$patience" "morvel did not shut down" || fail "$xvfb_problem"

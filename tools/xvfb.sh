# shellcheck shell=bash disable=SC2034 # xvfb_problem is read by the scripts that source it
# The private X server of the scripts that run `morvel` in its real window
# (tests/e2e/window_test.sh, tests/web/linux-figures.sh, bench/window_latency.sh and
# bench/window_idle.sh). Sourced, not run:
#   . tools/xvfb.sh
# makes the script's work folder, `work` (a new temporary folder), and arranges the clean-up at
# the script's exit: morvel (morvel_pid, which the script sets when it starts one) and the X
# server are ended and waited for, and the folder is removed. Then
#   xvfb_start PATIENCE [OPTION...]
# starts Xvfb, a 1280x1024 screen at 24 bits without TCP and with the OPTIONs, on a free display
# number (it writes the number once it listens), its output in $work/xvfb.log; once it answers,
# DISPLAY names it and WAYLAND_DISPLAY is unset, so that morvel's window opens there. It returns
# 1, with the reason in xvfb_problem, when the server ends or does not answer within PATIENCE
# seconds. Last,
#   xvfb_morvel_end PATIENCE WHAT
# waits up to PATIENCE seconds for morvel to end and takes its status (morvel_pid is empty
# then). It returns 1 with the reason in xvfb_problem: WHAT when morvel is still running, or the
# status morvel ended with when that is not 0.

work=$(mktemp -d)
xvfb_pid=""
morvel_pid=""
xvfb_problem=""

xvfb_cleanup() {
  if [ -n "$morvel_pid" ]; then kill "$morvel_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap xvfb_cleanup EXIT

xvfb_start() {
  local patience=$1 deadline
  shift
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  deadline=$((SECONDS + patience))
  until [ -s "$work/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || { xvfb_problem="Xvfb did not start"; return 1; }
    [ $SECONDS -lt $deadline ] || { xvfb_problem="Xvfb did not answer within ${patience}s"; return 1; }
    sleep 0.05
  done
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
}

xvfb_morvel_end() {
  local deadline=$((SECONDS + $1)) status
  while [ -n "$morvel_pid" ] && kill -0 "$morvel_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || { xvfb_problem=$2; return 1; }
    sleep 0.05
  done
  wait "$morvel_pid"
  status=$?
  morvel_pid=""
  [ $status -eq 0 ] || { xvfb_problem="morvel ended with status $status"; return 1; }
}

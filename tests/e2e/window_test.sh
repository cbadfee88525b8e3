#!/usr/bin/env bash
# The real window: `morvel` runs a program in an SDL2 window on a private virtual X server, and
# real X input events (xdotool) must reach the program through the mouse driver and the keyboard
# buffer, at the right pixels through the window's scaling.
# Then the whole shell boots in the window, and a click on the desktop's "Shut down" ends it.
# Then a user's first visit: the welcome box closed, the Information window started from the
# desktop's menu, dragged by its title bar and ended by its close box, and the shell shut down
# through its question, with the window's picture saved by Ctrl+F5 after each step and compared
# pixel for pixel with a headless run of the same steps. Then the check box example is started
# from the menu, a box is toggled by a click and the example is ended by its close box.
# Then the desktop's story: the menu by F10 and by the mouse, a covered window brought to the
# front from the task bar, hidden and shown again, the log viewer, the about box, the close
# boxes, and the shutdown through the desktop's question. Last, two overlapping windows: a
# covered one brought in front by a real click and dragged, compared with a headless run.
#   window_test.sh MORVEL DRIVE CLOSE_WINDOW SHELL_DRIVE COMPARE_PICTURES
set -uo pipefail

if [ $# -ne 5 ]; then
  echo "usage: window_test.sh MORVEL DRIVE CLOSE_WINDOW SHELL_DRIVE COMPARE_PICTURES" >&2
  exit 2
fi
morvel=$1
drive=$2
close_window=$3
shell_drive=$4
compare=$5
program='C:\PROBES\CLICK.EXE'
patience=30 # seconds any one step may take before the test calls it hung

for tool in Xvfb xdotool setxkbmap; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing; tools/setup.sh --test installs it"
    exit 1
  fi
done

# The work folder, `work`, and the private X server, ended with morvel at the exit.
# shellcheck source=tools/xvfb.sh
. "$(dirname "$0")/../../tools/xvfb.sh"
out=$work/morvel.out
err=$work/morvel.err
checked=0 # lines of the program's output already compared

fail() {
  echo "FAIL: $*"
  for f in "$out" "$err" "$work/xvfb.log"; do
    if [ -s "$f" ]; then
      echo "--- $(basename "$f"):"
      cat "$f"
    fi
  done
  exit 1
}

ok() { echo "ok: $*"; }

morvel_running() { [ -n "$morvel_pid" ] && kill -0 "$morvel_pid" 2>/dev/null; }

# point_at X Y: the pointer to (X, Y) of the window, once it is there. xdotool's --sync waits for
# a motion, and with the pointer already at the place none comes: it gives up after some 15 s.
point_at() {
  local wx wy px py
  read -r wx wy < <(xdotool getwindowgeometry --shell "$window" | sed -n 's/^[XY]=//p' | tr '\n' ' ')
  read -r px py < <(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | tr '\n' ' ')
  [ "$px $py" = "$((wx + $1)) $((wy + $2))" ] && return 0
  xdotool mousemove --sync --window "$window" "$1" "$2"
}

# The program's next line of output must be exactly this.
expect_line() {
  local expected=$1 deadline=$((SECONDS + patience))
  while [ "$(wc -l <"$out")" -le "$checked" ]; do
    morvel_running || fail "morvel ended before printing '$expected'"
    [ $SECONDS -lt $deadline ] || fail "no '$expected' within ${patience}s"
    sleep 0.05
  done
  checked=$((checked + 1))
  local got
  got=$(sed -n "${checked}p" "$out")
  [ "$got" = "$expected" ] || fail "expected '$expected', the program printed '$got'"
  ok "$expected"
}

# morvel must end within the patience, with status 0; $1 says what did not happen otherwise.
expect_clean_end() { xvfb_morvel_end "$patience" "$1" || fail "$xvfb_problem"; }

# ---- Without any display server: one line naming --headless, a failure status, no hang.
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR timeout "$patience" \
  "$morvel" --drive "$drive" run "$program" >"$work/nodisplay.out" 2>"$work/nodisplay.err" </dev/null
status=$?
[ $status -ne 124 ] || fail "morvel hung without a display server"
[ $status -ne 0 ] || fail "morvel succeeded without a display server"
[ "$(grep -c . "$work/nodisplay.err")" -eq 1 ] || fail "not one line without a display: $(cat "$work/nodisplay.err")"
grep -q -- '--headless' "$work/nodisplay.err" || fail "the message names no --headless: $(cat "$work/nodisplay.err")"
ok "without a display: status $status, $(cat "$work/nodisplay.err")"

# ---- A private X server on a free display number (it writes the number once it listens).
# Without GLX, so that SDL draws through its software renderer and no GL driver is loaded.
xvfb_start "$patience" -extension GLX || fail "$xvfb_problem"
[ "$(xdotool getdisplaygeometry)" = "1280 1024" ] || fail "the X server $DISPLAY does not answer"
setxkbmap us || fail "cannot set the keyboard layout"
ok "X server on $DISPLAY"

# ---- The program in its window.
: >"$out" # there before the first look at it
(cd "$work" && exec "$morvel" --drive "$drive" run "$program" >"$out" 2>"$err" </dev/null) &
morvel_pid=$!
expect_line "ready"
window=$(timeout "$patience" xdotool search --sync --onlyvisible --name '^Morvel$' | head -n 1)
[ -n "$window" ] || fail "no window named Morvel"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
# 640x480 at 2x would fill the 1280-pixel width to the edge, so it opens at 1x.
[ "$geometry" = "640x480" ] || fail "the window opened at $geometry, not 640x480"
ok "window $window at $geometry"
xdotool windowfocus --sync "$window" || fail "cannot focus the window"

# ---- The mouse at 1x: window pixels are screen pixels.
xdotool mousemove --sync --window "$window" 100 200 mousedown 1
expect_line "left down at 100 200"
xdotool mouseup 1
expect_line "left click at 100 200"
xdotool mousemove --sync --window "$window" 639 479 mousedown 3
expect_line "right down at 639 479"
xdotool mouseup 3
expect_line "right click at 639 479"
# Let go outside the window (it is centred on the 1280x1024 screen): the release still comes,
# at the screen's edge.
xdotool mousemove --sync --window "$window" 600 400 mousedown 1
expect_line "left down at 600 400"
xdotool mousemove --sync 1270 1015 mouseup 1
expect_line "left click at 639 479"

# ---- At 2x with borders: 1300x1000 holds 1280x960 at (10, 20).
xdotool windowmove --sync "$window" 0 0
timeout "$patience" xdotool windowsize --sync "$window" 1300 1000 || fail "cannot resize the window"
xdotool mousemove --sync --window "$window" 311 421 mousedown 1
expect_line "left down at 150 200"
# Dragged into the border above and left of the picture: the pointer stops at the screen's edge.
xdotool mousemove --sync --window "$window" 5 5 mouseup 1
expect_line "left click at 0 0"

# ---- Smaller than 1x: 320x300 holds the picture at half size, 320x240 at (0, 30).
timeout "$patience" xdotool windowsize --sync "$window" 320 300 || fail "cannot resize the window"
xdotool mousemove --sync --window "$window" 161 151 mousedown 1
expect_line "left down at 322 242"
xdotool mouseup 1
expect_line "left click at 322 242"
timeout "$patience" xdotool windowsize --sync "$window" 640 480 || fail "cannot resize the window"
xdotool mousemove --sync --window "$window" 320 240

# ---- Keys as the BIOS delivers them.
xdotool type x
expect_line "key 120"
xdotool key alt+a
expect_line "key 0 30"
xdotool key F1
expect_line "key 0 59"
xdotool key shift+F10
expect_line "key 0 93"
xdotool key ctrl+b
expect_line "key 2"
xdotool key shift+Tab
expect_line "key 0 15"
xdotool key Return
expect_line "key 13"
xdotool key Up
expect_line "key 0 72"
# The user's own layout: on a French keyboard the key left of 3 types é, 82h in code page 437.
setxkbmap fr || fail "cannot set the French layout"
xdotool key eacute
expect_line "key 130"
setxkbmap us || fail "cannot set the US layout"

# ---- Host keys stay with the host: Ctrl+F5 saves the screen, the program sees nothing of it.
xdotool key ctrl+F5
xdotool type z
expect_line "key 122"
shot=$work/morvel-001.png
grep -q "screenshot saved as $shot" "$err" || fail "no word of the screenshot on stderr"
# An 8-bit palette PNG of 640x480: signature, then IHDR width, height, depth 8, colour type 3.
header=$(od -An -tx1 -N26 "$shot" | tr -d ' \n')
[ "$header" = "89504e470d0a1a0a0000000d4948445200000280000001e00803" ] \
  || fail "the screenshot is not a 640x480 palette PNG: $header"
ok "screenshot $shot"

# ---- The close button types Esc: the program ends, the window closes, morvel ends cleanly.
"$close_window" "$window" || fail "cannot ask the window to close"
expect_line "key 27"
expect_line "done"
expect_clean_end "morvel did not end after the program"
[ -z "$(xdotool search --name '^Morvel$' 2>/dev/null)" ] || fail "the window is still there"
ok "closed, status 0"

# ---- The window's settings: a scale larger than the desktop holds, and Ctrl+F5 into a folder
# of the user's, made when the first picture is saved; with full screen asked for at the start
# (which only a window manager carries out, so the size is not checked here).
: >"$out"
checked=0
(cd "$work" && exec "$morvel" --drive "$drive" --scale 2 --fullscreen --shots "$work/shots" run "$program" \
   >"$out" 2>"$err" </dev/null) &
morvel_pid=$!
expect_line "ready"
window=$(timeout "$patience" xdotool search --sync --onlyvisible --name '^Morvel$' | head -n 1)
[ -n "$window" ] || fail "no window named Morvel with --fullscreen"
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool key ctrl+F5
xdotool type z
expect_line "key 122"
# 640x480 at 2x would fill the 1280-pixel width to the edge.
grep -q "scale 2 does not fit the desktop; the window opens at 1" "$err" || fail "no word of the scale cut: $(cat "$err")"
grep -q "screenshot saved as $work/shots/morvel-001.png" "$err" || fail "no screenshot in the --shots folder: $(cat "$err")"
[ -f "$work/shots/morvel-001.png" ] || fail "the screenshot is not in the --shots folder"
"$close_window" "$window" || fail "cannot ask the window to close"
expect_line "key 27"
expect_line "done"
expect_clean_end "morvel did not end after the program with --fullscreen"
ok "--scale beyond the desktop is cut and said, --shots takes the screenshots, with --fullscreen"

# ---- The shell: boot in the window, close the welcome box, click "Shut down" on the task bar
# and answer its question with Enter.
cp -r "$shell_drive" "$work/shell" || fail "cannot copy the shell's drive"
# start_shell [TRACE [AT_WELCOME]]: the shell boots in its window on its copy of the drive
# (recording every call into TRACE when one is named), the window gets the focus and Return
# closes the welcome box; the command AT_WELCOME, when given, runs while the box is shown.
# The shell works in $shell_cwd, where Ctrl+F5 leaves its screenshots.
shell_cwd=$work
start_shell() {
  local trace_options=()
  [ $# -gt 0 ] && [ -n "$1" ] && trace_options=(--trace "$1")
  (cd "$shell_cwd" && exec "$morvel" --drive "$work/shell" "${trace_options[@]}" >"$out" 2>"$err" </dev/null) &
  morvel_pid=$!
  window=$(timeout "$patience" xdotool search --sync --onlyvisible --name '^Morvel$' | head -n 1)
  [ -n "$window" ] || fail "the shell opened no window"
  xdotool windowfocus --sync "$window" || fail "cannot focus the shell's window"
  sleep 0.5
  [ $# -gt 1 ] && "$2"
  xdotool key Return
  sleep 0.5
}
: >"$out"
checked=0
start_shell
point_at 600 466
sleep 0.3
xdotool click 1
sleep 0.5
xdotool key Return # yes to the question that asks first
expect_clean_end "the shell did not shut down after the click on Shut down"
grep -q "Shutting down kernel..." "$out" || fail "no shutdown text"
grep -q "Thank you for using Morvel" "$out" || fail "no farewell"
ok "the shell booted in its window and shut down from the desktop, status 0"
# ---- A user's first visit, with the Information window: the shell boots, the welcome box is
# closed, the window is started from the menu, dragged by its title bar and ended by its close
# box, and the shell is shut down through its question; the kernel's log lines of the window's
# start and end are in the trace. After each step Ctrl+F5 saves the window's picture, and the
# same steps are written down as a script with a `shot` where each picture was taken; a
# headless run of that script on a fresh copy of the drive must show the same pictures, pixel
# for pixel, apart from the task bar's clock (real time in the window, virtual time headless).
trace=$work/info-trace.txt
# expect_log TEXT [PROGRAM]: the trace holds the kernel's log line of the program's TEXT, by
# default the Information window's.
expect_log() {
  local text=$1 name=${2:-Morvel Info} deadline=$((SECONDS + patience))
  until grep -q -F "|#K Program ($name) $text" "$trace" 2>/dev/null; do
    morvel_running || fail "morvel ended before the log said '$text'"
    [ $SECONDS -lt $deadline ] || fail "the log did not say '$text' within ${patience}s"
    sleep 0.1
  done
  ok "the log says: #K Program ($name) $text"
}
# A click as a tap or a synthetic one comes: press and release at once. The close box asks for
# the button in its own slices; the machine keeps such a press down for a few reads.
click_at() {
  point_at "$1" "$2"
  sleep 0.3
  xdotool click 1
  sleep 0.5
}
story=$work/story
mkdir -p "$story/window" "$story/headless"
script=$story/story.scr
steps=() # the pictures' names, in order
# The Information window's page comes to light a column at a time, so many slices after its
# start or its move: in the window the slices run in host time, headless in the script's
# reads, and how far the light has come when a picture is taken is the host's speed, not the
# shell's. Its panel is left out of those pictures, and only of those.
declare -A panel
: >"$script"
# step LINE...: the headless run's script takes these lines for what the window was just given.
step() { printf '%s\n' "$@" >>"$script"; }
story_move() {
  point_at "$1" "$2"
  sleep 0.3
  step "move $1 $2" "wait 20"
}
story_click() {
  click_at "$1" "$2"
  step "click $1 $2" "wait 20"
}
# window_picture FILE: Ctrl+F5 saves the window's picture (morvel-001.png in the shell's
# directory, free again once moved to FILE).
window_picture() {
  local file=$shell_cwd/morvel-001.png deadline=$((SECONDS + patience)) saved
  saved=$(grep -c -F "screenshot saved as $file" "$err")
  xdotool key ctrl+F5
  until [ "$(grep -c -F "screenshot saved as $file" "$err")" -gt "$saved" ]; do
    morvel_running || fail "morvel ended before a picture was saved"
    [ $SECONDS -lt $deadline ] || fail "no picture saved within ${patience}s: $(tail -n 1 "$err")"
    sleep 0.05
  done
  mv "$file" "$1" || fail "the picture is not at $file"
}
# The task bar's clock on 640 x 480: left of "Shut down", inside the bar's buttons' rows.
clock=(519 455 562 476)
# masks NAME: the rectangles left out of the step's pictures.
masks() {
  echo --mask "${clock[@]}"
  [ -n "${panel[$1]:-}" ] && echo --mask ${panel[$1]}
}
# story_shot NAME: the window's picture of this step, once two taken a moment apart agree (a
# loaded machine may still be drawing), and a shot of the headless run at the same step.
story_shot() {
  local picture=$story/window/$1.png tries=0
  steps+=("$1")
  window_picture "$picture"
  sleep 0.3
  window_picture "$story/window/next.png"
  # shellcheck disable=SC2046
  until "$compare" "$story/window/next.png" "$picture" $(masks "$1") >/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 10 ] || fail "the window's picture '$1' did not settle within $tries tries"
    mv "$story/window/next.png" "$picture"
    sleep 0.3
    window_picture "$story/window/next.png"
  done
  rm "$story/window/next.png"
  step "shot $story/headless/$1.png"
}
at_welcome() {
  story_move 600 300
  step "wait 50"
  story_shot welcome
  step "key enter" "wait 20"
}
shell_cwd=$story/window
: >"$out"
start_shell "$trace" at_welcome
story_shot desktop
story_click 35 465 # "Programs" on the task bar
story_shot menu
story_click 30 385 # "Information", the menu's third entry
expect_log "succesfully loaded."
step "wait 200"
sleep 1
panel[information]="149 94 488 308"
story_shot information
# The window stands centred at (144, 64); its title bar is grabbed 100, 11 from the corner
# and let go 50, 30 further, where the close box then is at (523..535, 102..113).
story_move 244 75
xdotool mousedown 1
step "down" "wait 20"
sleep 0.3
story_move 270 90
story_move 294 105
xdotool mouseup 1
step "up" "wait 200"
sleep 1
panel[moved]="199 124 538 338"
story_shot moved
story_click 529 107
expect_log "succesfully unloaded."
step "wait 200"
story_shot closed
story_click 600 466 # "Shut down"
story_shot question
story_click 265 245 # and "Shut down" in the question that asks first
expect_clean_end "the shell did not shut down after the Information window"
shell_cwd=$work
grep -q "Thank you for using Morvel" "$out" || fail "no farewell after the Information window"
ok "the Information window was dragged and closed, and the shell shut down, status 0"

# compare_story: the same steps headless, on a fresh copy of the drive; every picture of the
# window must be the headless run's, apart from the masks of its step.
compare_story() {
  rm -rf "$story/drive"
  cp -r "$shell_drive" "$story/drive" || fail "cannot copy the shell's drive"
  timeout "$patience" "$morvel" --headless --drive "$story/drive" --script "$script" \
    >"$story/headless.out" 2>"$story/headless.err" </dev/null
  local status=$?
  local kept=${TMPDIR:-/tmp}/morvel-window-story difference name
  [ $status -eq 0 ] || fail "the headless run of the story ended with status $status: $(cat "$story/headless.err")"
  for name in "${steps[@]}"; do
    # shellcheck disable=SC2046
    if ! difference=$("$compare" "$story/window/$name.png" "$story/headless/$name.png" $(masks "$name") \
                      --diff "$story/$name.diff.png"); then
      rm -rf "$kept"
      cp -r "$story" "$kept"
      rm -rf "$kept/drive"
      difference=${difference//$story/$kept}
      fail "the window's picture '$name' is not the headless run's: ${difference:-unreadable}" \
           "(both kept in $kept/window and $kept/headless, the difference in $kept/$name.diff.png," \
           "the steps in $kept/story.scr)"
    fi
  done
  ok "the window's ${#steps[@]} pictures (${steps[*]}) are the headless run's, apart from the clock"
}
# The comparison can fail: the desktop before and after the menu differ, and it says where.
difference=$("$compare" "$story/window/desktop.png" "$story/window/menu.png" --mask "${clock[@]}")
[ $? -eq 1 ] && [[ $difference == *" pixels differ within ("* ]] \
  || fail "the comparison of two different pictures said: '$difference'"
compare_story
# ---- The check box example: started from the menu, a box toggled by a real click, closed by
# its close box. The window stands centred at (219, 139); check box 1 covers (279..291,
# 189..201), and its on mark's square (284, 194)-(286, 196) reaches the driver through the
# kernel (values in the trace as high and low byte of base 255); the close box is at
# (398..410, 147..158).
trace=$work/checkbox-trace.txt
: >"$out"
start_shell "$trace"
click_at 35 465 # "Programs" on the task bar
click_at 30 421 # "Check Box Demo", the menu's fifth entry
expect_log "succesfully loaded." "CheckBox Dizo20 Example"
sleep 1
on_mark="> 0x91 code=16 target=0xa0 in=01 1d 00 c2 01 1f 00 c4 00 00 "
grep -q -F "$on_mark" "$trace" && fail "check box 1 was on before any click"
click_at 290 200
deadline=$((SECONDS + patience))
until grep -q -F "$on_mark" "$trace"; do
  morvel_running || fail "morvel ended before check box 1 turned on"
  [ $SECONDS -lt $deadline ] || fail "check box 1 did not turn on after a click on it"
  sleep 0.1
done
ok "check box 1 shows its on mark after a real click"
click_at 404 152
expect_log "succesfully unloaded." "CheckBox Dizo20 Example"
click_at 600 466 # "Shut down"
click_at 265 245 # and "Shut down" in the question that asks first
expect_clean_end "the shell did not shut down after the check box example"
grep -q "Thank you for using Morvel" "$out" || fail "no farewell after the check box example"
ok "the check box example toggled a box and was closed, and the shell shut down, status 0"
# ---- The desktop's story: the menu by its key and by the mouse, a covered window brought to
# the front from the task bar, hidden and shown again, the log viewer and the about box from the
# menu, the windows ended by their close boxes and the shell shut down through its question.
# Each step is seen in the trace: the desktop forwards EV_REDRAW (4) and EV_HIDE (5) to the
# Information window's vector 0x93 through the kernel, the log viewer asks the kernel for the
# log (function 17) and the about box draws its figures.
trace=$work/desktop-trace.txt
# count_in_trace TEXT: how many lines of the trace hold TEXT.
count_in_trace() { grep -c -F -- "$1" "$trace" 2>/dev/null || true; }
# expect_more TEXT N WHAT: the trace comes to hold TEXT more than N times.
expect_more() {
  local text=$1 before=$2 what=$3 deadline=$((SECONDS + patience))
  until [ "$(count_in_trace "$text")" -gt "$before" ]; do
    morvel_running || fail "morvel ended before $what"
    [ $SECONDS -lt $deadline ] || fail "$what did not happen within ${patience}s"
    sleep 0.1
  done
  ok "$what"
}
redraw_info="> 0x91 code=4 target=0x93"
hide_info="> 0x91 code=5 target=0x93"
: >"$out"
start_shell "$trace"
# No program runs yet, so the desktop reads the keys wherever the pointer is: F10 opens the
# menu and 3 starts its third program.
point_at 320 200
xdotool key F10
sleep 0.3
xdotool key 3
expect_log "succesfully loaded."
sleep 0.5
click_at 35 465 # "Programs"
click_at 30 368 # "Did You Know", the second program, now over the Information window
expect_log "succesfully loaded." "Did You Know"
sleep 0.5
n=$(count_in_trace "$redraw_info")
click_at 124 466 # the Information window's button: it comes to the front
expect_more "$redraw_info" "$n" "the covered Information window was brought to the front"
n=$(count_in_trace "$hide_info")
click_at 124 466 # the front window's button hides it
expect_more "$hide_info" "$n" "the Information window was hidden from the task bar"
n=$(count_in_trace "$redraw_info")
click_at 124 466 # and the next click shows it again
expect_more "$redraw_info" "$n" "the hidden Information window came back"
n=$(count_in_trace "> 0x91 code=17 target=0x91")
click_at 35 465 # "Programs"
click_at 30 288 # "Log viewer", the first of the desktop's own entries
expect_more "> 0x91 code=17 target=0x91" "$n" "the log viewer read the kernel's log"
click_at 585 78 # its close box
n=$(count_in_trace "Free extended memory")
click_at 35 465 # "Programs"
click_at 30 306 # "About Morvel"
expect_more "Free extended memory" "$n" "the about box showed the free memory"
click_at 320 322 # its "OK"
click_at 479 77 # the Information window's close box
expect_log "succesfully unloaded."
click_at 492 108 # the close box of Did You Know
expect_log "succesfully unloaded." "Did You Know"
click_at 600 466 # "Shut down"
click_at 265 245 # and "Shut down" in the question
expect_clean_end "the shell did not shut down through its question"
grep -q "Thank you for using Morvel" "$out" || fail "no farewell after the desktop's story"
ok "the desktop's story in the real window ended with the farewell, status 0"
# ---- Overlapping windows: Graphics Settings, then the slider example over its middle. A real
# click on the visible end of Graphics Settings' title bar brings it in front, a drag by its
# title bar moves it down 100 pixels (the slider's top comes out from under it), a click on
# the slider's visible title bar brings that one back, and both are closed by their boxes.
# The pictures must be the headless run's; the last one is the empty desktop again.
story=$work/overlap
script=$story/story.scr
steps=()
panel=()
mkdir -p "$story/window" "$story/headless"
: >"$script"
shell_cwd=$story/window
trace=$work/overlap-trace.txt
at_welcome_overlap() {
  story_move 600 300
  step "wait 50"
  step "key enter" "wait 20"
}
: >"$out"
start_shell "$trace" at_welcome_overlap
story_click 35 465 # "Programs"
story_click 30 350 # "Graphics Settings", the first program
expect_log "succesfully loaded." "Graphics Settings"
step "wait 40"
sleep 0.5
story_click 35 465
story_click 30 404 # "Slider Demo", the fourth
expect_log "succesfully loaded." "Slider Test Program"
step "wait 50"
sleep 0.5
story_move 600 300
story_shot slider-in-front
story_click 180 49 # Graphics Settings' title bar, left of the slider's window
story_move 600 300
story_shot raised-by-a-click
# By its title bar from (144, 39) to (144, 139).
story_move 180 49
xdotool mousedown 1
step "down" "wait 20"
sleep 0.3
story_move 180 99
story_move 180 149
xdotool mouseup 1
step "up" "wait 60"
sleep 1
story_move 600 300
story_shot dragged
story_click 300 77 # the slider's title bar, above Graphics Settings now
story_move 600 300
story_shot slider-raised
story_click 404 77 # the slider's close box
expect_log "succesfully unloaded." "Slider Test Program"
step "wait 200"
story_click 479 152 # Graphics Settings' close box at its new place
expect_log "succesfully unloaded." "Graphics Settings"
step "wait 200"
story_move 600 300
story_shot empty
story_click 600 466 # "Shut down"
story_click 265 245 # and "Shut down" in the question
expect_clean_end "the shell did not shut down after the overlapping windows"
shell_cwd=$work
grep -q "Thank you for using Morvel" "$out" || fail "no farewell after the overlapping windows"
compare_story
echo "window test passed"

#!/usr/bin/env bash
# The browser machine against the Linux machine, without a browser:
#   tests/web-node/run.sh BUILD_NATIVE BUILD_WEB
# The web build's machine, run by node headless (build-web/node/morvel-node.js) on the same drive
# with its programs as side modules, must make exactly the calls the Linux machine makes: every
# scenario script (tests/scenarios, those without set-up lines, their shots left out) gives the
# same trace on both, call for call and byte for byte. Then a long run starts and closes every
# applet 75 and then 150 times: the instances the page holds stay bounded (an ended program's
# instance is used again) and the heap in use does not grow with the starts.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ $# -ne 2 ]; then
  echo "usage: tests/web-node/run.sh BUILD_NATIVE BUILD_WEB" >&2
  exit 2
fi
native=$(cd "$1" && pwd)/morvel
node_machine=$(cd "$2" && pwd)/node/morvel-node.js
web_drive=$(cd "$2" && pwd)/drive
linux_drive=$(cd "$1" && pwd)/drive
for f in "$native" "$node_machine"; do
  [ -f "$f" ] || { echo "FAIL: $f is missing (build both first)"; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/morvel-web-node.XXXXXX")
failed=0

# A drive of each kind: the Linux one, and the same files with the programs replaced.
fresh_drives() {
  rm -rf "$work/linux" "$work/web"
  cp -r "$linux_drive" "$work/linux"
  cp -r "$linux_drive" "$work/web"
  cp -r "$web_drive/." "$work/web/"
}

run_node() { node --no-experimental-fetch "$node_machine" "$@"; }

for scenario in "$root"/tests/scenarios/*.scr; do
  name=$(basename "$scenario" .scr)
  grep -q '^#:' "$scenario" && continue # set-up lines need the scenario runner
  grep -v '^shot ' "$scenario" >"$work/$name.scr"
  fresh_drives
  (cd "$work" && "$native" --headless --drive linux --script "$name.scr" --trace "$name.linux.trace" >"$name.linux.out" 2>&1)
  linux_status=$?
  (cd "$work" && run_node web "$name.scr" "$name.web.trace" >"$name.web.out" 2>"$name.web.err")
  web_status=$?
  if [ $linux_status -ne 0 ] || [ $web_status -ne 0 ]; then
    echo "FAIL: $name: the Linux machine ended with $linux_status, the browser machine with $web_status"
    cat "$work/$name.web.err"
    failed=1
  elif ! cmp -s "$work/$name.linux.trace" "$work/$name.web.trace"; then
    echo "FAIL: $name: the traces differ; the first difference:"
    diff "$work/$name.linux.trace" "$work/$name.web.trace" | head -12
    failed=1
  else
    echo "ok: $name: the same $(wc -l <"$work/$name.linux.trace") trace lines"
  fi
done

# The long run: every applet from the menu, closed by its close box (the places the soak test
# of the Linux machine uses), ROUNDS times over, then as many rounds of clicks on the empty
# desktop, so that both runs' scripts (which the machine holds) are as long.
applets=("1 479 52" "2 492 108" "3 479 77" "4 404 77" "5 404 152" "6 404 152")
ALL_ROUNDS=150
soak_script() {
  local rounds=$1
  printf 'wait 50\nkey enter\nwait 20\n'
  for ((r = 0; r < ALL_ROUNDS; ++r)); do
    for a in "${applets[@]}"; do
      set -- $a
      if [ $r -lt $rounds ]; then
        printf 'click 35 465\nwait 5\nclick 30 %d\nwait 10\nclick %d %d\nwait 10\n' $((341 + 18 * ($1 - 1) + 9)) "$2" "$3"
      else
        printf 'click 600 300\nwait 5\nclick 600 300\nwait 10\nclick 600 300\nwait 10\n'
      fi
    done
  done
  printf 'click 600 466\nwait 20\nkey enter\n'
}
# Three rounds with the trace on: a program started again in a used instance must make the
# calls of a fresh one (a state left over from its last start would show in them).
ALL_ROUNDS=3
soak_script 3 >"$work/restarts.scr"
fresh_drives
(cd "$work" && "$native" --headless --drive linux --script restarts.scr --trace restarts.linux.trace >/dev/null 2>&1)
linux_status=$?
(cd "$work" && run_node web restarts.scr restarts.web.trace >/dev/null 2>restarts.web.err)
web_status=$?
if [ $linux_status -ne 0 ] || [ $web_status -ne 0 ] || ! cmp -s "$work/restarts.linux.trace" "$work/restarts.web.trace"; then
  echo "FAIL: every applet started three times: the Linux machine ended with $linux_status, the browser machine with $web_status; the first difference:"
  diff "$work/restarts.linux.trace" "$work/restarts.web.trace" | head -12
  failed=1
else
  echo "ok: every applet started three times: the same $(wc -l <"$work/restarts.linux.trace") trace lines"
fi

ALL_ROUNDS=150
declare -A heap instances
for rounds in 75 150; do
  soak_script $rounds >"$work/soak-$rounds.scr"
  fresh_drives
  (cd "$work" && run_node web "soak-$rounds.scr" >"soak-$rounds.out" 2>"soak-$rounds.err")
  status=$?
  line=$(grep '^morvel-node:' "$work/soak-$rounds.err")
  if [ $status -ne 0 ] || [ -z "$line" ]; then
    echo "FAIL: the long run of $rounds rounds ended with $status"
    cat "$work/soak-$rounds.err"
    failed=1
    continue
  fi
  instances[$rounds]=$(sed -E 's/^morvel-node: ([0-9]+) program instances.*/\1/' <<<"$line")
  heap[$rounds]=$(sed -E 's/.* ([0-9]+) bytes of heap in use$/\1/' <<<"$line")
  echo "ok: $((rounds * 6)) starts: ${instances[$rounds]} instances, ${heap[$rounds]} bytes of heap"
done
if [ $failed -eq 0 ]; then
  # Kernel, driver, desktop, mouse driver and one of each applet: ten.
  if [ "${instances[150]}" -gt 10 ] || [ "${instances[150]}" -ne "${instances[75]}" ]; then
    echo "FAIL: the starts need new instances: ${instances[75]} after 450 starts, ${instances[150]} after 900"
    failed=1
  fi
  growth=$((heap[150] - heap[75]))
  if [ $growth -gt 16384 ]; then
    echo "FAIL: the heap grows with the starts: $growth bytes more after 900 starts than after 450"
    failed=1
  fi
fi

if [ $failed -ne 0 ]; then
  echo "The runs are kept in $work"
  exit 1
fi
rm -rf "$work"
echo "The browser machine made the Linux machine's calls in every scenario, and its starts are bounded"

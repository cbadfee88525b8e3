#!/usr/bin/env bash
# The install as a user makes it and keeps it: `cmake --install` into a scratch prefix, then, as a
# user whose home is a scratch folder, the installed command's tour and a script of their own on
# the drive the first start made; a second start after the pristine drive's program changed
# keeps the user's registry edit and takes the new program; a wrong line in the settings file is
# named and the run goes on; a reset gives the pristine drive back and keeps the old one.
#   install_test.sh CMAKE BUILD_FOLDER
set -uo pipefail
cmake=$1
build=$2
# shellcheck source=tests/install/common.sh
. "$(dirname "$0")/common.sh" install-test

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(tail -5 "$work/install.log")"
pristine=$prefix/share/morvel/drive
for f in bin/morvel share/man/man1/morvel.1.gz share/morvel/drive/MORVEL/MORVEL.EXE \
         share/morvel/drive/MORVEL/DATA/MORVEL.REG share/morvel/drive/MORVEL/PROGRAMS/SLIDER/SLIDER.EXE; do
  [ -f "$prefix/$f" ] || fail "the install has no $f"
done
# The manual page is the usage text.
gzip -dc "$prefix/share/man/man1/morvel.1.gz" | grep -q 'make your own drive afresh' || fail "the manual page is not the usage text"
ok "cmake --install: the command, the manual page and the pristine drive"

# A user of their own, away from the build and without a display.
export HOME=$work/home
unset XDG_CONFIG_HOME XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
cd "$HOME" || fail "no home"
morvel=$prefix/bin/morvel
own=$HOME/.local/share/morvel/drive

"$morvel" --demo "$work/tour" >"$work/out" 2>"$work/err" || fail "the installed morvel --demo ended with status $?"
[ "$(find "$work/tour" -name '*.png' | wc -l)" -eq 18 ] || fail "the tour did not leave its 18 pictures"
grep -qF "made your own drive C: in $own, a copy of $pristine" "$work/err" || fail "the first start did not make the user's drive"
diff -r "$pristine" "$own" >/dev/null || fail "the user's drive is not a copy of the pristine one"
ok "the installed tour, on the user's drive made by its first start"

# The user's own steps, headless: the desktop after the welcome box.
cat >"$work/desktop.scr" <<'SCRIPT'
wait 50
key enter
wait 20
shot desktop.png
key esc
wait 20
SCRIPT
desktop() {
  rm -f "$HOME/desktop.png"
  "$morvel" --headless --script "$work/desktop.scr" >"$work/out" 2>"$work/err" || fail "the script ended with status $?"
  [ -f "$HOME/desktop.png" ] || fail "the script took no picture"
  mv "$HOME/desktop.png" "$work/$1.png"
}
desktop before
registry=MORVEL/DATA/MORVEL.REG
sed -i 's/,Background Colour,= [0-9]*,/,Background Colour,= 4,/' "$own/$registry"
cmp -s "$own/$registry" "$pristine/$registry" && fail "the registry edit did not change the registry"
cp "$own/$registry" "$work/edited.reg"
desktop edited
cmp -s "$work/before.png" "$work/edited.png" && fail "the registry edit shows no other background"
ok "a script on the user's drive, and a registry edit that shows"

# An upgrade: the pristine drive's Slider is another program now.
program=MORVEL/PROGRAMS/SLIDER/SLIDER.EXE
cp "$pristine/MORVEL/PROGRAMS/BUTTON/BUTTON.EXE" "$pristine/$program"
desktop upgraded
cmp -s "$own/$program" "$pristine/$program" || fail "the second start did not bring the new program"
cmp -s "$own/$registry" "$work/edited.reg" || fail "the second start did not keep the user's registry"
cmp -s "$work/edited.png" "$work/upgraded.png" || fail "the second start does not show the user's background"
grep -qF "took 0 new and 1 changed files from $pristine" "$work/err" || fail "the second start did not say what it took"
ok "a second start after the upgrade: the new program, the user's registry kept"

# A wrong line of the settings file is named; the run goes on.
mkdir -p "$HOME/.config/morvel"
printf 'scale = 2\nspeed = fast\n' >"$HOME/.config/morvel/morvel.conf"
desktop withSettings
grep -qF "$HOME/.config/morvel/morvel.conf:2: speed takes" "$work/err" || fail "the wrong settings line was not named"
ok "a wrong line in the settings file: named with its number, and the run goes on"

"$morvel" --reset-drive >"$work/out" 2>"$work/err" || fail "--reset-drive ended with status $?"
cmp -s "$own/$registry" "$pristine/$registry" || fail "the reset did not give the pristine registry back"
cmp -s "$HOME/.local/share/morvel/drive-before-reset-1/$registry" "$work/edited.reg" || fail "the reset lost the old drive"
ok "--reset-drive: the pristine drive, the old one kept beside it"

#!/usr/bin/env bash
# The Debian package, built once by CPack from the install's rules: what it holds, what it
# depends on, and its command, unpacked into a scratch folder, running the tour.
#   package_test.sh CPACK BUILD_FOLDER
set -uo pipefail
cpack=$1
build=$2
# shellcheck source=tests/install/common.sh
. "$(dirname "$0")/common.sh" package-test
for tool in dpkg dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; tools/setup.sh --package installs it"
done

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack -G DEB: $(tail -5 "$work/cpack.log")"
debs=("$work"/package/morvel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no morvel_*.deb: $(ls "$work/package")"
deb=${debs[0]}
dpkg --contents "$deb" >"$work/contents" || fail "dpkg --contents cannot read $deb"
for f in ./usr/bin/morvel ./usr/share/man/man1/morvel.1.gz ./usr/lib/morvel/libmorvel_machine.so \
         ./usr/lib/morvel/morvel_window.so ./usr/share/morvel/drive/MORVEL/MORVEL.EXE \
         ./usr/share/morvel/drive/MORVEL/DATA/MORVEL.REG; do
  grep -q " $f\$" "$work/contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng; do
  [[ $depends == *$library* ]] || fail "the package does not depend on $library: $depends"
done
ok "$(basename "$deb"): the command, the manual page, the libraries and the drive; depends on $depends"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
export HOME=$work/home
unset XDG_CONFIG_HOME XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
cd "$HOME" || fail "no home"
"$work/root/usr/bin/morvel" --demo "$work/tour" >"$work/out" 2>"$work/err" || fail "the unpacked morvel --demo ended with status $?"
[ "$(find "$work/tour" -name '*.png' | wc -l)" -eq 18 ] || fail "the tour did not leave its 18 pictures"
grep -qF "a copy of $work/root/usr/share/morvel/drive" "$work/err" || fail "the user's drive is not made from the package's"
ok "the unpacked command's tour, on a drive made from the package's"

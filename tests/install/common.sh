# shellcheck shell=bash
# What the install and package tests share, sourced: the scratch folder `work` (named after the
# test, removed at exit), and `fail` (with the last command's standard error, $work/err) and `ok`.
#   . common.sh NAME
work=$(mktemp -d "${TMPDIR:-/tmp}/morvel-$1.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/err" ] && sed 's/^/  stderr: /' "$work/err"
  exit 1
}
ok() { echo "ok: $*"; }

#!/usr/bin/env bash
# An install from a build tree and scripts/uninstall.sh with its manifest,
# as make install and make uninstall do them, into a fresh prefix and staged
# under DESTDIR: every file installed is gone afterwards, and so are
# kbtools' own folders.
#
#   scripts/check-uninstall.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

check() {  # check ROOT WHAT
  local left
  left=$(find "$1" -type f -o -type l -o -type d -name kbtools)
  if [ -n "$left" ]; then
    echo "$2: make uninstall left:"
    echo "$left"
    status=1
  fi
}

cmake --install "$build" --prefix "$work/prefix" >"$work/log" || { cat "$work/log"; exit 1; }
installed=$(find "$work/prefix" -type f | wc -l)
[ "$installed" -gt 10 ] || { echo "only $installed files installed"; exit 1; }
cp "$build/install_manifest.txt" "$work/manifest"
"$here/uninstall.sh" "$work/manifest" >"$work/log"
check "$work/prefix" "--prefix"

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/log"
[ -x "$work/stage/usr/bin/fendlo" ] || { echo "DESTDIR: nothing staged"; exit 1; }
cp "$build/install_manifest.txt" "$work/manifest"
DESTDIR="$work/stage" "$here/uninstall.sh" "$work/manifest" >"$work/log"
check "$work/stage" "DESTDIR"

"$here/uninstall.sh" "$work/manifest" 2>/dev/null && { echo "a second uninstall did not fail"; status=1; }
[ $status -eq 0 ] && echo "install and uninstall: $installed files, none left"
exit $status

#!/usr/bin/env bash
# Runs every program that has been built on the bundled examples.
set -euo pipefail
build=$(cd "${1:-build/default}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$top"/examples/kb/*.KBM "$top"/examples/kb/*.RUL "$work"/
cd "$work"
found=()
for prog in fendlo fendmir fendwyn dbload glimpane kbconsult kbbuild kbdump kbinduce kbcheck kbdiff; do
  exe=$(find "$build/bin" -maxdepth 1 -type f -name "$prog" -perm -u+x 2>/dev/null | head -n 1)
  [ -n "$exe" ] && found+=("$prog")
done
echo "Programs built: ${found[*]:-none yet}"
for demo in "$top"/scripts/demo.d/*.sh; do
  [ -e "$demo" ] || continue
  # shellcheck source=/dev/null
  BUILD="$build" TOP="$top" bash "$demo"
done

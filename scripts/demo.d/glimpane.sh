#!/usr/bin/env bash
# glimpane: the viewer needs a terminal to be seen, so the demo names the
# paragraphs of the example help file and the command that shows one.
set -euo pipefail
glimpane="$BUILD/bin/glimpane"
if [ ! -x "$glimpane" ]; then
  echo "glimpane is not built; skipping its demo"
  exit 0
fi
help="$TOP/examples/help/KBTOOLS.HLP"
echo
echo "== glimpane"
echo "-- the labels of $(basename "$help")"
grep '^#' "$help" | tr -d '\r'
echo "-- to see one in its window (PgDn, PgUp, Home, End, Enter, Esc, P to print):"
echo "   $glimpane $help intro"

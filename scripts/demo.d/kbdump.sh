#!/usr/bin/env bash
# kbdump and kbbuild: LOAN as its description, built back into the same
# files, and its tree drawn as LOAN.svg when Graphviz is installed. Runs in
# a scratch directory that holds copies of the example .KBM and .RUL files.
set -euo pipefail
kbdump="$BUILD/bin/kbdump"
kbbuild="$BUILD/bin/kbbuild"
if [ ! -x "$kbdump" ] || [ ! -x "$kbbuild" ]; then
  echo "kbdump or kbbuild is not built; skipping their demo"
  exit 0
fi
echo
echo "== kbdump LOAN"
"$kbdump" LOAN | tr -d '\r' | tee LOAN.kb
mkdir -p again
"$kbbuild" LOAN.kb again
cmp LOAN.KBM again/LOAN.KBM && cmp LOAN.RUL again/LOAN.RUL &&
  echo "-- kbbuild LOAN.kb: the same LOAN.KBM and LOAN.RUL"
if command -v dot >/dev/null; then
  "$kbdump" --format dot LOAN | dot -Tsvg -o "$BUILD/LOAN.svg"
  echo "-- the tree drawn: $BUILD/LOAN.svg"
else
  echo "-- Graphviz is not installed: no LOAN.svg"
fi

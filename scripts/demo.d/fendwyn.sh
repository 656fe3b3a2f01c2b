#!/usr/bin/env bash
# fendwyn: the example knowledge bases as production rules. Runs in a scratch
# directory that holds copies of the example .KBM and .RUL files.
set -euo pipefail
fendwyn="$BUILD/bin/fendwyn"
if [ ! -x "$fendwyn" ]; then
  echo "fendwyn is not built; skipping its demo"
  exit 0
fi
for kb in AGE GARDEN PAINT LOAN; do
  echo
  echo "== fendwyn $kb"
  "$fendwyn" "$kb" </dev/null
  echo "-- $kb.PRL"
  tr -d '\r' <"$kb.PRL"
done

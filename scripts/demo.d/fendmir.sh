#!/usr/bin/env bash
# fendmir: the GARDEN example as a Pascal function, built with Free Pascal
# inside the example host program and consulted with scripted answers. Runs
# in a scratch directory that holds copies of the example .KBM and .RUL files.
set -euo pipefail
fendmir="$BUILD/bin/fendmir"
if [ ! -x "$fendmir" ]; then
  echo "fendmir is not built; skipping its demo"
  exit 0
fi
echo
echo "== fendmir GARDEN n"
"$fendmir" GARDEN n </dev/null
echo "-- the start of GARDEN.PAS"
head -n 24 GARDEN.PAS | tr -d '\r'
echo "   ..."
if ! command -v fpc >/dev/null; then
  echo "Free Pascal (fpc) is not installed; not building the consultation"
  exit 0
fi
mkdir -p pascal
cp GARDEN.PAS pascal/
(
  cd pascal
  fpc -v0 -FE. "$TOP/examples/pascal/consult.pas" >fpc.log || { cat fpc.log; exit 1; }
  for answers in $'1\n12' $'1\n30' $'2'; do
    echo
    echo "-- consult, answering: ${answers//$'\n'/, }"
    status=0
    printf '%s\n' "$answers" | ./consult || status=$?
    echo
    echo "(exit status $status)"
  done
)

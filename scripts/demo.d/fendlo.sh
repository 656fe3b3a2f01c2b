#!/usr/bin/env bash
# fendlo: the LOAN example as a C function, built with the system C compiler
# and the consultation runtime, and consulted with scripted answers. Runs in
# a scratch directory that holds copies of the example .KBM and .RUL files.
set -euo pipefail
fendlo="$BUILD/bin/fendlo"
if [ ! -x "$fendlo" ]; then
  echo "fendlo is not built; skipping its demo"
  exit 0
fi
echo
echo "== fendlo LOAN y y"
"$fendlo" LOAN y y </dev/null
echo "-- the start of LOAN.C"
head -n 30 LOAN.C | tr -d '\r'
echo "   ..."
cc=$(command -v cc || command -v gcc || true)
if [ -z "$cc" ]; then
  echo "no C compiler is installed; not building the consultation"
  exit 0
fi
mkdir -p c
cp LOAN.C c/
(
  cd c
  # The capital .C is not an extension the compiler takes for C: -x c says so.
  "$cc" -std=gnu89 -DKB_FUNCTION=LOAN -o loan -x c LOAN.C -x none \
    "$TOP/examples/runtime/consult.c" "$TOP/examples/runtime/LOAN_chains.c" 2>cc.log ||
    { cat cc.log; exit 1; }
  for answers in $'1\n15000\n3\n1' $'2\n1\n60000' $'3\n2'; do
    echo
    echo "-- consult, answering: ${answers//$'\n'/, }"
    status=0
    printf '%s\n' "$answers" | ./loan || status=$?
    echo
    echo "(exit status $status)"
  done
)

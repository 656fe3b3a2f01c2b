#!/usr/bin/env bash
# kbcheck and kbdiff on the examples: the defects of each example knowledge
# base, then what an edit of LOAN's first threshold changed. Runs in a
# scratch directory that holds copies of the example .KBM and .RUL files.
set -euo pipefail
kbcheck="$BUILD/bin/kbcheck"
kbdiff="$BUILD/bin/kbdiff"
kbdump="$BUILD/bin/kbdump"
kbbuild="$BUILD/bin/kbbuild"
for program in "$kbcheck" "$kbdiff" "$kbdump" "$kbbuild"; do
  if [ ! -x "$program" ]; then
    echo "${program##*/} is not built; skipping the demo of kbcheck and kbdiff"
    exit 0
  fi
done
echo
echo "== kbcheck AGE GARDEN LOAN PAINT"
status=0
"$kbcheck" AGE GARDEN LOAN PAINT || status=$?
echo "-- exit status $status (1: findings)"
echo
echo "== kbdiff LOAN LOAN2 (LOAN with its first threshold at 25000.00)"
"$kbdump" LOAN | sed 's/income < 20000.00/income < 25000.00/' > LOAN2.kb
"$kbbuild" LOAN2.kb
status=0
"$kbdiff" LOAN LOAN2 || status=$?
echo "-- exit status $status (1: some answers get other conclusions)"

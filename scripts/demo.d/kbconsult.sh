#!/usr/bin/env bash
# kbconsult: the LOAN example consulted along one path, every answer given
# on the command line, then its test vectors. Runs in a scratch directory
# that holds copies of the example .KBM and .RUL files.
set -euo pipefail
kbconsult="$BUILD/bin/kbconsult"
if [ ! -x "$kbconsult" ]; then
  echo "kbconsult is not built; skipping its demo"
  exit 0
fi
echo
echo "== kbconsult --answer purpose=house --answer history=good --answer income=50000 LOAN"
status=0
"$kbconsult" --answer purpose=house --answer history=good --answer income=50000 LOAN </dev/null ||
  status=$?
echo "-- exit status $status (1: the first conclusion, grant)"
echo
echo "== kbconsult --vectors LOAN"
"$kbconsult" --vectors LOAN </dev/null
echo
echo "== kbconsult --explain --why-not grant --answer purpose=car --answer income=15000 --answer history=good LOAN"
"$BUILD/bin/kbconsult" --explain --why-not grant --answer purpose=car --answer income=15000 \
  --answer history=good LOAN </dev/null || true

#!/usr/bin/env bash
# kbinduce: the PLANTS table of examples induced into a knowledge base, the
# tree shown as its description, consulted, and translated into C that the
# system C compiler builds with the consultation runtime.
set -euo pipefail
kbinduce="$BUILD/bin/kbinduce"
if [ ! -x "$kbinduce" ]; then
  echo "kbinduce is not built; skipping its demo"
  exit 0
fi
mkdir -p induce
cd induce
cp "$TOP/examples/induce/PLANTS.csv" .
echo
echo "== kbinduce --folds 4 PLANTS.csv plant"
"$kbinduce" --folds 4 PLANTS.csv plant 2>&1
if [ -x "$BUILD/bin/kbdump" ]; then
  echo
  echo "== kbdump PLANTS"
  "$BUILD/bin/kbdump" PLANTS
fi
if [ -x "$BUILD/bin/kbconsult" ]; then
  echo
  echo "== kbconsult --answer sun=6 --answer soil=sand --answer wind=gusty PLANTS"
  status=0
  "$BUILD/bin/kbconsult" --answer sun=6 --answer soil=sand --answer wind=gusty PLANTS </dev/null ||
    status=$?
  echo "-- exit status $status (4: the first conclusion, cactus)"
fi
cc=$(command -v cc || command -v gcc || true)
if [ -x "$BUILD/bin/fendlo" ] && [ -n "$cc" ]; then
  echo
  echo "== fendlo PLANTS n y, built with the runtime"
  "$BUILD/bin/fendlo" PLANTS n y </dev/null >/dev/null
  "$cc" -std=gnu89 -DKB_FUNCTION=PLANTS -o plants -x c PLANTS.C -x none \
    "$TOP/examples/runtime/consult.c" 2>cc.log || { cat cc.log; exit 1; }
  status=0
  printf '%s\n' 6 2 1 | ./plants || status=$?
  echo
  echo "(exit status $status)"
fi

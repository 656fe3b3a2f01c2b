#!/usr/bin/env bash
# dbload: the stock list of examples/dbload, comma-delimited, into a dBASE
# file, compared with the file kept beside it; then its records as a dBASE
# reader sees them, when one is installed; then a check of the same list
# with a planted problem (a description without its quotes).
set -euo pipefail
dbload="$BUILD/bin/dbload"
if [ ! -x "$dbload" ]; then
  echo "dbload is not built; skipping its demo"
  exit 0
fi
cp "$TOP"/examples/dbload/STOCK_COMMA.TXT "$TOP"/examples/dbload/STOCK_FIELDS.TXT .
echo
echo "== dbload STOCK_COMMA.TXT STOCK_FIELDS.TXT STOCK.DBF /c"
"$dbload" STOCK_COMMA.TXT STOCK_FIELDS.TXT STOCK.DBF /c </dev/null
echo
echo "-- the first three records of STOCK_COMMA.TXT"
head -n 3 STOCK_COMMA.TXT | tr -d '\r'
if cmp -s STOCK.DBF "$TOP/examples/dbload/STOCK_COMMA.DBF"; then
  echo "-- STOCK.DBF: $(stat -c %s STOCK.DBF) bytes, the same as examples/dbload/STOCK_COMMA.DBF"
else
  echo "-- STOCK.DBF differs from examples/dbload/STOCK_COMMA.DBF" >&2
  exit 1
fi
if command -v dbview >/dev/null; then
  echo "-- dbview -b -t STOCK.DBF"
  dbview -b -t STOCK.DBF | head -n 3
fi
echo
echo "-- STOCK_UNQUOTED.TXT: the second record's description has lost its quotes"
cp "$TOP"/examples/dbload/STOCK_UNQUOTED.TXT .
sed -n 2p STOCK_UNQUOTED.TXT | tr -d '\r'
echo "== dbload --check STOCK_UNQUOTED.TXT STOCK_FIELDS.TXT"
status=0
"$dbload" --check STOCK_UNQUOTED.TXT STOCK_FIELDS.TXT </dev/null || status=$?
if [ "$status" != 1 ]; then
  echo "-- dbload --check ended with status $status, not 1 (findings)" >&2
  exit 1
fi
echo "-- exit status 1: findings; no file was written"

#!/usr/bin/env bash
# dbload against cp and ogr2ogr on 1,000,000 comma-delimited records of six
# fields (C 20, C 12, N 10 2, N 6, D 8, L 1), side by side in one run.
# Targets: dbload's median wall time at most 5 times cp's, at least 30 times
# faster than ogr2ogr, and a peak memory under 16 MB. dbload --check of the
# same file within 1.5 times the conversion, --utf8 conversions (of the file,
# and of the file with non-ASCII names) within 1.5 times the plain ones, and
# a check's peak memory under 64 MB, also with millions of findings (the
# file read as blank-delimited). Env: BUILD (build tree), TOP (repository);
# RECORDS and RUNS may be set to change the size; COMPARE may name other
# build trees (label=tree ...) whose dbload runs in turn with this one's,
# each shown next to it (its .DBF checked against this one's), with no
# target.
set -euo pipefail
: "${BUILD:?BUILD must name the build tree}"
: "${TOP:?TOP must name the repository}"
records=${RECORDS:-1000000}
runs=${RUNS:-7}
ogr_runs=${OGR_RUNS:-3}
dbload="$BUILD/bin/dbload"
[ -x "$dbload" ] || { echo "dbload is not built in $BUILD" >&2; exit 1; }
command -v ogr2ogr >/dev/null || { echo "ogr2ogr is missing: apt-get install gdal-bin" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing: apt-get install time" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

printf 'NAME C 20\r\nCODE C 12\r\nAMOUNT N 10 2\r\nQTY N 6\r\nBORN D 8\r\nOK L 1\r\n' > fields.txt
# Names with blanks, a tenth of them quoted with a comma inside; CR LF ends.
awk -v n="$records" 'BEGIN {
  srand(1)
  split("Smith Jones Miller Garcia OHara van_der_Berg Lee Nguyen", names, " ")
  for (i = 0; i < n; i++) {
    name = names[int(rand() * 8) + 1] " " substr("ABCDEFGH", int(rand() * 8) + 1, 1) "."
    if (rand() < 0.1) name = "\"" name ", Jr\""
    printf "%s,K%09d,%.2f,%d,%04d%02d%02d,%s\r\n", name, int(rand() * 1e9), rand() * 1e5,
      int(rand() * 1e5), 1950 + int(rand() * 80), 1 + int(rand() * 12), 1 + int(rand() * 28),
      substr("TFYN", int(rand() * 4) + 1, 1)
  }
}' > data.txt
# The same records for ogr2ogr: a heading line and the column types beside.
{ echo 'NAME,CODE,AMOUNT,QTY,BORN,OK'; cat data.txt; } > ogr.csv
echo '"String(20)","String(12)","Real(10.2)","Integer(6)","String(8)","String(1)"' > ogr.csvt
bytes=$(stat -c %s data.txt)
# The same records with a quarter of the names in UTF-8 (Müller, García).
sed 's/Miller/M\xc3\xbcller/; s/Garcia/Garc\xc3\xada/' data.txt > data8.txt

# shellcheck source=../timing.sh
source "$TOP/bench/timing.sh"

run_cp() { cp data.txt copy.txt; }
run_dbload_null() { "$dbload" data.txt fields.txt out.dbf /c > /dev/null; }
run_dbload_file() { "$dbload" data.txt fields.txt out.dbf /c > console.txt; }
run_ogr() { rm -f ogr_out.dbf; ogr2ogr -f "ESRI Shapefile" ogr_out.dbf ogr.csv; }
run_check() { "$dbload" --check data.txt fields.txt /c > /dev/null; }
run_utf8() { "$dbload" --utf8 data.txt fields.txt out8.dbf /c > /dev/null; }
run_plain_names8() { "$dbload" data8.txt fields.txt plain8.dbf /c > /dev/null; }
run_utf8_names8() { "$dbload" --utf8 data8.txt fields.txt utf8.dbf /c > /dev/null; }

cat data.txt > /dev/null  # in the page cache for everyone
run_cp; run_dbload_null   # and a first run of each
cp_ms=$(median_ms "$runs" run_cp)
dbload_ms=$(median_ms "$runs" run_dbload_null)
dbload_file_ms=$(median_ms "$runs" run_dbload_file)
ogr_ms=$(median_ms "$ogr_runs" run_ogr)
# The check and --utf8 against the conversion, in turn, so that a machine
# whose speed drifts weighs on all of them alike.
median_ms_in_turn "$runs" convert=run_dbload_null check=run_check utf8=run_utf8 \
  plain8=run_plain_names8 utf8_names8=run_utf8_names8
read_compare
if [ "${#compare_labels[@]}" -gt 0 ]; then
  turns=(this=run_dbload_null)
  for ((i = 0; i < ${#compare_labels[@]}; i++)); do
    label=${compare_labels[i]}
    [ -x "${compare_trees[i]}/bin/dbload" ] || { echo "dbload is not built in ${compare_trees[i]}" >&2; exit 1; }
    eval "run_dbload_$label() { \"${compare_trees[i]}/bin/dbload\" data.txt fields.txt out_$label.dbf /c > /dev/null; }"
    "run_dbload_$label"
    cmp -s out.dbf "out_$label.dbf" || echo "$label: its .DBF differs from the one of $BUILD" >&2
    turns+=("dbload_$label=run_dbload_$label")
  done
  median_ms_in_turn "$runs" "${turns[@]}"
  printf '%-34s %10s %10s\n' "dbload (console to /dev/null)" "ms" "CPU ms"
  printf '%-34s %10s %10s\n' "this build" "$this_ms" "$this_cpu_ms"
  for label in "${compare_labels[@]}"; do
    t=dbload_${label}_ms; c=dbload_${label}_cpu_ms
    printf '%-34s %10s %10s\n' "  $label" "${!t}" "${!c}"
  done
fi
# A --utf8 conversion marks its code page: the plain one with the same mark.
"$dbload" --codepage-mark data.txt fields.txt marked.dbf /c > /dev/null
cmp -s marked.dbf out8.dbf || {
  echo "dbload --utf8 of ASCII data differs from the plain conversion with --codepage-mark" >&2
  exit 1
}

count=$(od -An -t u4 -j 4 -N 4 out.dbf | tr -d ' ')
[ "$count" = "$records" ] || { echo "dbload wrote $count records, not $records" >&2; exit 1; }
tail -n 1 console.txt

peak_kb=$(/usr/bin/time -f %M "$dbload" data.txt fields.txt out.dbf /c 2>&1 >/dev/null | tail -n 1)
head -n 100 data.txt > small.txt
small_kb=$(/usr/bin/time -f %M "$dbload" small.txt fields.txt small.dbf /c 2>&1 >/dev/null | tail -n 1)
check_kb=$(/usr/bin/time -f %M "$dbload" --check data.txt fields.txt /c 2>&1 >/dev/null | tail -n 1)
# Read as blank-delimited, every record is shifted, cut or mistyped: the
# findings are written as they come, never held (exit status 1).
findings=$("$dbload" --check data.txt fields.txt | tail -n 1 || true)
findings_kb=$({ /usr/bin/time -f %M "$dbload" --check data.txt fields.txt 2>&1 >/dev/null || true; } | tail -n 1)

awk -v records="$records" -v bytes="$bytes" -v cp="$cp_ms" -v db="$dbload_ms" -v dbf="$dbload_file_ms" \
    -v ogr="$ogr_ms" -v peak="$peak_kb" -v small="$small_kb" -v runs="$runs" -v ogr_runs="$ogr_runs" \
    -v convert="$convert_ms" -v check="$check_ms" -v utf8="$utf8_ms" -v plain8="$plain8_ms" \
    -v utf8n="$utf8_names8_ms" \
    -v check_kb="$check_kb" -v findings_kb="$findings_kb" -v findings="$findings" 'BEGIN {
  printf "input: %d records, %.1f MB; median of %d runs (ogr2ogr: %d)\n", records, bytes / 1e6, runs, ogr_runs
  printf "%-34s %10s %12s\n", "", "ms", "times cp"
  printf "%-34s %10.1f %12.1f\n", "cp", cp, 1
  printf "%-34s %10.1f %12.1f\n", "dbload (console to /dev/null)", db, db / cp
  printf "%-34s %10.1f %12.1f\n", "dbload (console to a file)", dbf, dbf / cp
  printf "%-34s %10.1f %12.1f\n", "ogr2ogr CSV to DBF", ogr, ogr / cp
  printf "%-34s %10.1f %12.1f\n", "dbload, run in turn with these:", convert, convert / cp
  printf "%-34s %10.1f %12.1f   %.2f times the conversion\n", "dbload --check", check, check / cp, check / convert
  printf "%-34s %10.1f %12.1f   %.2f times the conversion\n", "dbload --utf8", utf8, utf8 / cp, utf8 / convert
  printf "%-34s %10.1f %12.1f\n", "dbload, UTF-8 names", plain8, plain8 / cp
  printf "%-34s %10.1f %12.1f   %.2f times the conversion\n", "dbload --utf8, UTF-8 names", utf8n, utf8n / cp, utf8n / plain8
  printf "ogr2ogr / dbload: %.1f times\n", ogr / db
  printf "dbload peak memory: %.1f MB (100 records: %.1f MB)\n", peak / 1024, small / 1024
  printf "dbload --check peak memory: %.1f MB; with %s: %.1f MB\n", check_kb / 1024, findings, findings_kb / 1024
  ok = 1
  if (db > 5 * cp) { print "TARGET MISSED: dbload takes more than 5 times cp"; ok = 0 }
  if (ogr < 30 * db) { print "TARGET MISSED: dbload is less than 30 times faster than ogr2ogr"; ok = 0 }
  if (peak >= 16 * 1024) { print "TARGET MISSED: dbload peak memory is 16 MB or more"; ok = 0 }
  if (check > 1.5 * convert) { print "TARGET MISSED: dbload --check takes more than 1.5 times the conversion"; ok = 0 }
  if (utf8 > 1.5 * convert) { print "TARGET MISSED: dbload --utf8 takes more than 1.5 times the conversion"; ok = 0 }
  if (utf8n > 1.5 * plain8) { print "TARGET MISSED: dbload --utf8 of UTF-8 names takes more than 1.5 times the conversion"; ok = 0 }
  if (check_kb >= 64 * 1024 || findings_kb >= 64 * 1024) { print "TARGET MISSED: dbload --check peak memory is 64 MB or more"; ok = 0 }
  if (ok) print "all targets met"
  exit ok ? 0 : 1
}'

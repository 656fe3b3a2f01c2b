#!/usr/bin/env bash
# kbcheck and kbdiff on the translation benchmark's knowledge base
# (bench/translate/make_kb.awk: about a million rule lines): kbcheck of it,
# kbdiff of it with itself and with a copy whose last leaf concludes
# another value. The floor is reading the rule file twice
# (cat RUL RUL > /dev/null), plus for kbcheck copying a file of the size of
# its report. Targets: a median wall time at most 2 times the floor for
# kbcheck and 4 times for kbdiff; a peak memory under 64 MB plus what the
# trees take. Env: BUILD (build tree), TOP (repository); RUNS may be set.
set -euo pipefail
: "${BUILD:?BUILD must name the build tree}"
: "${TOP:?TOP must name the repository}"
runs=${RUNS:-11}
kbcheck="$BUILD/bin/kbcheck"
kbdiff="$BUILD/bin/kbdiff"
kbbuild="$BUILD/bin/kbbuild"
for program in "$kbcheck" "$kbdiff" "$kbbuild"; do
  [ -x "$program" ] || { echo "${program##*/} is not built in $BUILD" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing: apt-get install time" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -f "$TOP/bench/translate/make_kb.awk" > BENCH.kb
"$kbbuild" BENCH.kb .
cp BENCH.KBM EDIT.KBM
# The last leaf concludes r0 instead.
awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" } { line[NR] = $0 } END {
  sub(/[A-Za-z0-9_#]+$/, "r0", line[NR]); for (i = 1; i <= NR; i++) print line[i] }' \
  BENCH.RUL > EDIT.RUL
"$kbcheck" BENCH > BENCH.report || [ $? -eq 1 ]
regions=$("$kbdiff" BENCH EDIT | grep -c ' becomes ' || true)
[ "$regions" -eq 1 ] || { echo "kbdiff of the edit writes $regions regions, not 1" >&2; exit 1; }
"$kbdiff" BENCH BENCH > /dev/null || { echo "kbdiff of the file with itself finds differences" >&2; exit 1; }

# shellcheck source=../timing.sh
source "$TOP/bench/timing.sh"

run_cat() { cat BENCH.RUL BENCH.RUL > /dev/null; }
run_check() { "$kbcheck" BENCH > out.report || true; }
run_same() { "$kbdiff" BENCH BENCH > /dev/null; }
run_edit() { "$kbdiff" BENCH EDIT > /dev/null || true; }
median_ms_in_turn "$runs" cat=run_cat check=run_check same=run_same edit=run_edit
copy() { cat "$1" > copy; }
copy_ms=$(median_ms "$runs" copy BENCH.report)

peak_kb() { { /usr/bin/time -f %M "$@" 2>&1 >/dev/null || true; } | tail -n 1; }
check_peak=$(peak_kb "$kbcheck" BENCH)
same_peak=$(peak_kb "$kbdiff" BENCH BENCH)
edit_peak=$(peak_kb "$kbdiff" BENCH EDIT)
cpu() { { /usr/bin/time -f %U+%S "$@" 2>&1 >/dev/null || true; } | tail -n 1; }

awk -v cat="$cat_ms" -v runs="$runs" -v bytes="$(stat -c %s BENCH.RUL)" -v copy="$copy_ms" \
    -v check="$check_ms" -v same="$same_ms" -v edit="$edit_ms" \
    -v pcheck="$check_peak" -v psame="$same_peak" -v pedit="$edit_peak" \
    -v ccheck="$(cpu "$kbcheck" BENCH)" -v csame="$(cpu "$kbdiff" BENCH BENCH)" \
    -v cedit="$(cpu "$kbdiff" BENCH EDIT)" 'BEGIN {
  printf "rule file %.1f MB; median of %d runs\n", bytes / 1e6, runs
  printf "%-24s %9s %9s %9s %12s %9s\n", "", "ms", "cpu s", "floor ms", "times floor", "peak MB"
  ok = 1
  n = split("kbcheck BENCH|kbdiff BENCH BENCH|kbdiff BENCH EDIT", name, "|")
  t[1] = check; t[2] = same; t[3] = edit
  f[1] = cat + copy; f[2] = cat; f[3] = cat
  bound[1] = 2; bound[2] = 4; bound[3] = 4
  p[1] = pcheck; p[2] = psame; p[3] = pedit
  split(ccheck, a, "+"); c[1] = a[1] + a[2]
  split(csame, a, "+"); c[2] = a[1] + a[2]
  split(cedit, a, "+"); c[3] = a[1] + a[2]
  for (i = 1; i <= n; i++) {
    printf "%-24s %9.1f %9.2f %9.1f %12.1f %9.1f\n", name[i], t[i], c[i], f[i], t[i] / f[i], p[i] / 1024
    if (t[i] > bound[i] * f[i]) {
      print "TARGET MISSED: " name[i] " takes more than " bound[i] " times its floor"; ok = 0
    }
  }
  if (ok) print "all time targets met"
  exit ok ? 0 : 1
}'

#!/usr/bin/env bash
# kbcheck and kbdiff on the translation benchmark's knowledge base
# (bench/translate/make_kb.awk: about a million rule lines): kbcheck of it,
# kbdiff of it with itself and with a copy whose last leaf concludes
# another value. The floor is reading the rule file twice
# (cat RUL RUL > /dev/null), plus for kbcheck copying its report over an
# existing copy, timed in turn with the programs (one run of each per
# round). Targets: a median wall time at most 2 times the floor for
# kbcheck and 4 times for kbdiff; a peak memory under 64 MB plus what the
# trees take. CPU times (user + system) are shown beside them, from the
# same runs. Env: BUILD (build tree), TOP (repository); RUNS may be set;
# COMPARE may name other build trees (label=tree ...) whose kbcheck and
# kbdiff run in the same rounds, each shown next to the one measured (their
# reports' md5 checked against its), with no target.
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

md5_report=$(md5sum < BENCH.report | cut -d' ' -f1)
md5_edit=$("$kbdiff" BENCH EDIT | md5sum | cut -d' ' -f1 || true)
cp BENCH.report copy.report
floor_check() { cat BENCH.RUL BENCH.RUL > /dev/null; cat BENCH.report > copy.report; }
floor_diff() { cat BENCH.RUL BENCH.RUL > /dev/null; }
run_check() { "$kbcheck" BENCH > out.report || true; }
run_same() { "$kbdiff" BENCH BENCH > /dev/null; }
run_edit() { "$kbdiff" BENCH EDIT > /dev/null || true; }
turns=(floor_check=floor_check check=run_check floor_diff=floor_diff same=run_same edit=run_edit)
read_compare
for ((i = 0; i < ${#compare_labels[@]}; i++)); do
  label=${compare_labels[i]}
  tree=${compare_trees[i]}
  for program in kbcheck kbdiff; do
    [ -x "$tree/bin/$program" ] || { echo "$program is not built in $tree" >&2; exit 1; }
  done
  [ "$({ "$tree/bin/kbcheck" BENCH || true; } | md5sum | cut -d' ' -f1)" = "$md5_report" ] ||
    echo "$label: the kbcheck report differs from the one of $BUILD" >&2
  [ "$({ "$tree/bin/kbdiff" BENCH EDIT || true; } | md5sum | cut -d' ' -f1)" = "$md5_edit" ] ||
    echo "$label: the kbdiff report differs from the one of $BUILD" >&2
  eval "run_check_$label() { \"$tree/bin/kbcheck\" BENCH > out.report || true; }"
  eval "run_same_$label() { \"$tree/bin/kbdiff\" BENCH BENCH > /dev/null; }"
  eval "run_edit_$label() { \"$tree/bin/kbdiff\" BENCH EDIT > /dev/null || true; }"
  turns+=("check_$label=run_check_$label" "same_$label=run_same_$label"
    "edit_$label=run_edit_$label")
done
median_ms_in_turn "$runs" "${turns[@]}"

peak_kb() { { /usr/bin/time -f %M "$@" 2>&1 >/dev/null || true; } | tail -n 1; }
check_kb=$(peak_kb "$kbcheck" BENCH)
same_kb=$(peak_kb "$kbdiff" BENCH BENCH)
edit_kb=$(peak_kb "$kbdiff" BENCH EDIT)

printf "rule file %.1f MB, kbcheck report %.1f MB; median of %d runs\n" \
  "$(stat -c %s BENCH.RUL)e-6" "$(stat -c %s BENCH.report)e-6" "$runs"
printf "md5: kbcheck report %s, kbdiff BENCH EDIT %s\n" "$md5_report" "$md5_edit"
# One row: name, wall, CPU, floor wall, floor CPU, peak kB (empty: none),
# the bound on wall time (0: no target).
row() {
  awk -v name="$1" -v t="$2" -v c="$3" -v ft="$4" -v fc="$5" -v kb="$6" -v bound="$7" 'BEGIN {
    printf "%-20s %9.1f %9.1f %8.2f %9.1f %9.1f %8.2f %8s\n", name, t, ft, t / ft, c, fc,
      c / fc, kb == "" ? "" : sprintf("%.1f", kb / 1024)
    if (bound == 0) exit 0
    if (t > bound * ft) { print "TARGET MISSED: " name " takes more than " bound " times its floor"; exit 1 }
  }'
}
floor_heading 20
status=0
for entry in "kbcheck BENCH:check:floor_check:2" "kbdiff BENCH BENCH:same:floor_diff:4" \
    "kbdiff BENCH EDIT:edit:floor_diff:4"; do
  IFS=: read -r name program floor bound <<< "$entry"
  t=${program}_ms; c=${program}_cpu_ms; ft=${floor}_ms; fc=${floor}_cpu_ms; kb=${program}_kb
  row "$name" "${!t}" "${!c}" "${!ft}" "${!fc}" "${!kb}" "$bound" || status=1
  for label in "${compare_labels[@]}"; do
    t=${program}_${label}_ms; c=${program}_${label}_cpu_ms
    row "  $label" "${!t}" "${!c}" "${!ft}" "${!fc}" "" 0
  done
done
echo "floor: cat BENCH.RUL BENCH.RUL > /dev/null; for kbcheck also cat BENCH.report > copy.report"
[ "$status" = 0 ] && echo "all time targets met"
exit "$status"

#!/usr/bin/env bash
# kbdump in each format, and kbbuild, on the translation benchmark's
# knowledge base (bench/translate/make_kb.awk: about a million rule lines).
# The floor of each is what the translators are measured against, reading
# the rule file twice (cat RUL RUL > /dev/null), plus copying a file of the
# size of what it writes. Targets: a median wall time at most twice the
# floor, and a peak memory under 64 MB. Env: BUILD (build tree), TOP
# (repository); RUNS may be set.
set -euo pipefail
: "${BUILD:?BUILD must name the build tree}"
: "${TOP:?TOP must name the repository}"
runs=${RUNS:-11}
kbdump="$BUILD/bin/kbdump"
kbbuild="$BUILD/bin/kbbuild"
for program in "$kbdump" "$kbbuild"; do
  [ -x "$program" ] || { echo "${program##*/} is not built in $BUILD" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing: apt-get install time" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -f "$TOP/bench/translate/make_kb.awk" > BENCH.kb
"$kbbuild" BENCH.kb .
mkdir built
for format in kb json dot; do "$kbdump" --format "$format" BENCH > "BENCH.$format.out"; done
# The description kbdump writes builds the same files again.
cp BENCH.kb.out built/BENCH.kb
"$kbbuild" built/BENCH.kb built
cmp -s BENCH.RUL built/BENCH.RUL || { echo "kbdump's description does not build BENCH.RUL again" >&2; exit 1; }

# shellcheck source=../timing.sh
source "$TOP/bench/timing.sh"

run_cat() { cat BENCH.RUL BENCH.RUL > /dev/null; }
run_kb() { "$kbdump" BENCH > out.kb; }
run_json() { "$kbdump" --format json BENCH > out.json; }
run_dot() { "$kbdump" --format dot BENCH > out.dot; }
run_build() { "$kbbuild" BENCH.kb built; }
median_ms_in_turn "$runs" cat=run_cat kb=run_kb json=run_json dot=run_dot build=run_build
# Copies apart: a file replaced in every round would weigh on the runs after it.
# (As the translation benchmark copies: through cat, whose time is reading
# and writing the bytes, not a copy the file system makes on its own.)
copy() { cat "$1" > copy; }
copy_kb_ms=$(median_ms "$runs" copy BENCH.kb.out)
copy_json_ms=$(median_ms "$runs" copy BENCH.json.out)
copy_dot_ms=$(median_ms "$runs" copy BENCH.dot.out)
copy_rul_ms=$(median_ms "$runs" copy BENCH.RUL)
rm -f copy out.kb out.json out.dot

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
kb_peak=$(peak_kb "$kbdump" BENCH)
json_peak=$(peak_kb "$kbdump" --format json BENCH)
dot_peak=$(peak_kb "$kbdump" --format dot BENCH)
build_peak=$(/usr/bin/time -f %M "$kbbuild" BENCH.kb built 2>&1 | tail -n 1)

awk -v cat="$cat_ms" -v runs="$runs" -v bytes="$(stat -c %s BENCH.RUL)" \
    -v kb="$kb_ms" -v json="$json_ms" -v dot="$dot_ms" -v build="$build_ms" \
    -v ckb="$copy_kb_ms" -v cjson="$copy_json_ms" -v cdot="$copy_dot_ms" -v crul="$copy_rul_ms" \
    -v pkb="$kb_peak" -v pjson="$json_peak" -v pdot="$dot_peak" -v pbuild="$build_peak" 'BEGIN {
  printf "rule file %.1f MB; median of %d runs\n", bytes / 1e6, runs
  printf "%-28s %9s %9s %14s %9s\n", "", "ms", "floor ms", "times floor", "peak MB"
  ok = 1
  n = split("kbdump BENCH|kbdump --format json BENCH|kbdump --format dot BENCH|kbbuild BENCH.kb", name, "|")
  t[1] = kb; t[2] = json; t[3] = dot; t[4] = build
  c[1] = ckb; c[2] = cjson; c[3] = cdot; c[4] = crul
  p[1] = pkb; p[2] = pjson; p[3] = pdot; p[4] = pbuild
  for (i = 1; i <= n; i++) {
    floor = cat + c[i]
    printf "%-28s %9.1f %9.1f %14.1f %9.1f\n", name[i], t[i], floor, t[i] / floor, p[i] / 1024
    if (t[i] > 2 * floor) { print "TARGET MISSED: " name[i] " takes more than twice its floor"; ok = 0 }
    if (p[i] >= 64 * 1024) { print "TARGET MISSED: " name[i] " peak memory is 64 MB or more"; ok = 0 }
  }
  if (ok) print "all targets met"
  exit ok ? 0 : 1
}'

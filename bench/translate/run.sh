#!/usr/bin/env bash
# fendlo and fendmir on a generated knowledge base of 32 factors whose rule
# file has about a million lines and tens of thousands of questions, against
# reading the rule file twice (cat RUL RUL > /dev/null), run in turn (one
# run of each per round). Targets for each translator: a median wall time
# at most 20 times the two reads (both passes and the output included), and
# a peak memory under 64 MB. Env: BUILD (build tree), TOP (repository); RUNS may be set.
set -euo pipefail
: "${BUILD:?BUILD must name the build tree}"
: "${TOP:?TOP must name the repository}"
runs=${RUNS:-11}
fendlo="$BUILD/bin/fendlo"
fendmir="$BUILD/bin/fendmir"
kbbuild="$BUILD/bin/kbbuild"
for program in "$fendlo" "$fendmir" "$kbbuild"; do
  [ -x "$program" ] || { echo "${program##*/} is not built in $BUILD" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing: apt-get install time" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -f "$TOP/bench/translate/make_kb.awk" > BENCH.kb
"$kbbuild" BENCH.kb .
lines=$(wc -l < BENCH.RUL)
questions=$(grep -c -F '??' BENCH.RUL)
bytes=$(stat -c %s BENCH.RUL)

# shellcheck source=../timing.sh
source "$TOP/bench/timing.sh"

run_cat() { cat BENCH.RUL BENCH.RUL > /dev/null; }
# What writing the C file alone costs (it is several times the rule file).
run_copy() { cat BENCH.C > copy.C; }
run_fendlo() { "$fendlo" BENCH y y > fendlo.txt; }
run_fendmir() { "$fendmir" BENCH y > fendmir.txt; }

# A valid knowledge base: both translations must complete.
run_fendlo; run_fendmir
for console in fendlo.txt fendmir.txt; do
  last=$(tail -n 1 "$console" | tr -d '\r')
  [ "$last" = " translation complete." ] || {
    echo "${console%.txt} did not complete: $last" >&2; exit 1; }
done
c_bytes=$(stat -c %s BENCH.C)
pas_bytes=$(stat -c %s BENCH.PAS)

median_ms_in_turn "$runs" cat=run_cat fendlo=run_fendlo fendmir=run_fendmir
# Apart: a file replaced in every round would weigh on the runs after it.
copy_ms=$(median_ms "$runs" run_copy)
rm -f copy.C

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
fendlo_kb=$(peak_kb "$fendlo" BENCH y y)
fendmir_kb=$(peak_kb "$fendmir" BENCH y)

awk -v lines="$lines" -v questions="$questions" -v bytes="$bytes" -v runs="$runs" \
    -v cbytes="$c_bytes" -v pasbytes="$pas_bytes" -v cat="$cat_ms" -v copy="$copy_ms" \
    -v lo="$fendlo_ms" -v mir="$fendmir_ms" -v lokb="$fendlo_kb" -v mirkb="$fendmir_kb" 'BEGIN {
  printf "rule file: %d lines, %d questions, %.1f MB; median of %d runs\n", lines, questions, bytes / 1e6, runs
  printf "output: BENCH.C %.1f MB, BENCH.PAS %.1f MB\n", cbytes / 1e6, pasbytes / 1e6
  printf "%-30s %10s %14s %10s\n", "", "ms", "times the cat", "peak MB"
  printf "%-30s %10.1f %14.1f\n", "cat RUL RUL > /dev/null", cat, 1
  printf "%-30s %10.1f %14.1f\n", "cat BENCH.C > copy.C", copy, copy / cat
  printf "%-30s %10.1f %14.1f %10.1f\n", "fendlo BENCH y y", lo, lo / cat, lokb / 1024
  printf "%-30s %10.1f %14.1f %10.1f\n", "fendmir BENCH y", mir, mir / cat, mirkb / 1024
  ok = 1
  if (lo > 20 * cat) { print "TARGET MISSED: fendlo takes more than 20 times the two reads"; ok = 0 }
  if (mir > 20 * cat) { print "TARGET MISSED: fendmir takes more than 20 times the two reads"; ok = 0 }
  if (lokb >= 64 * 1024) { print "TARGET MISSED: fendlo peak memory is 64 MB or more"; ok = 0 }
  if (mirkb >= 64 * 1024) { print "TARGET MISSED: fendmir peak memory is 64 MB or more"; ok = 0 }
  if (ok) print "all targets met"
  exit ok ? 0 : 1
}'

#!/usr/bin/env bash
# The three translators on a generated knowledge base of 32 factors whose
# rule file has about a million lines and tens of thousands of questions,
# each against the floor of its work: reading the rule file twice
# (cat RUL RUL > /dev/null) and copying a file of its output's size over an
# existing copy (cat OUT > copy.OUT, which truncates the copy and writes it
# anew), timed in turn (one run of each per round). Targets for each
# translator: a median wall time and a median CPU time (user + system) each
# at most 2 times its floor's, and a peak memory under 64 MB. The md5 of
# each output is printed, for a check that a change keeps them. When Google
# Benchmark is there, name_map_bench times the name lookups on their own
# (kbread::NameMap against std::unordered_map).
# Env: BUILD (build tree), TOP (repository); RUNS may be set; COMPARE may
# name other build trees (label=tree ...) whose translators run in the same
# rounds, each shown next to the one measured (their outputs' md5 checked
# against its), with no target.
set -euo pipefail
: "${BUILD:?BUILD must name the build tree}"
: "${TOP:?TOP must name the repository}"
runs=${RUNS:-11}
fendlo="$BUILD/bin/fendlo"
fendmir="$BUILD/bin/fendmir"
fendwyn="$BUILD/bin/fendwyn"
kbbuild="$BUILD/bin/kbbuild"
for program in "$fendlo" "$fendmir" "$fendwyn" "$kbbuild"; do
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

floor() { cat BENCH.RUL BENCH.RUL > /dev/null; cat "$1" > "copy.$1"; }
run_floor_c() { floor BENCH.C; }
run_floor_pas() { floor BENCH.PAS; }
run_floor_prl() { floor BENCH.PRL; }
run_fendlo() { "$fendlo" BENCH y y > fendlo.txt; }
run_fendmir() { "$fendmir" BENCH y > fendmir.txt; }
run_fendwyn() { "$fendwyn" BENCH > fendwyn.txt; }

# A valid knowledge base: all three translations must complete (fendwyn
# writes no completion line; its output ends with the factor listing).
run_fendlo; run_fendmir; run_fendwyn
for console in fendlo.txt fendmir.txt; do
  last=$(tail -n 1 "$console" | tr -d '\r')
  [ "$last" = " translation complete." ] || {
    echo "${console%.txt} did not complete: $last" >&2; exit 1; }
done
[ "$(tail -n 2 BENCH.PRL | head -n 1 | tr -d '\r')" = "- - - - - - - - - - - - - - - - - - - - - - - - -}" ] || {
  echo "fendwyn did not complete" >&2; exit 1; }
md5_c=$(md5sum < BENCH.C | cut -d' ' -f1)
md5_pas=$(md5sum < BENCH.PAS | cut -d' ' -f1)
md5_prl=$(md5sum < BENCH.PRL | cut -d' ' -f1)
# The copies exist before the rounds: each round replaces them.
for out in BENCH.C BENCH.PAS BENCH.PRL; do cp "$out" "copy.$out"; done

turns=(floor_c=run_floor_c fendlo=run_fendlo floor_pas=run_floor_pas fendmir=run_fendmir
  floor_prl=run_floor_prl fendwyn=run_fendwyn)
read_compare
for ((i = 0; i < ${#compare_labels[@]}; i++)); do
  label=${compare_labels[i]}
  tree=${compare_trees[i]}
  for program in fendlo fendmir fendwyn; do
    [ -x "$tree/bin/$program" ] || { echo "$program is not built in $tree" >&2; exit 1; }
  done
  eval "run_fendlo_$label() { \"$tree/bin/fendlo\" BENCH y y > fendlo.txt; }"
  eval "run_fendmir_$label() { \"$tree/bin/fendmir\" BENCH y > fendmir.txt; }"
  eval "run_fendwyn_$label() { \"$tree/bin/fendwyn\" BENCH > fendwyn.txt; }"
  "run_fendlo_$label"; "run_fendmir_$label"; "run_fendwyn_$label"
  for out in BENCH.C:"$md5_c" BENCH.PAS:"$md5_pas" BENCH.PRL:"$md5_prl"; do
    [ "$(md5sum < "${out%%:*}" | cut -d' ' -f1)" = "${out#*:}" ] ||
      echo "$label: ${out%%:*} differs from the one of $BUILD" >&2
  done
  turns+=("fendlo_$label=run_fendlo_$label" "fendmir_$label=run_fendmir_$label"
    "fendwyn_$label=run_fendwyn_$label")
done

median_ms_in_turn "$runs" "${turns[@]}"

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
fendlo_kb=$(peak_kb "$fendlo" BENCH y y)
fendmir_kb=$(peak_kb "$fendmir" BENCH y)
fendwyn_kb=$(peak_kb "$fendwyn" BENCH)

awk -v lines="$lines" -v questions="$questions" -v bytes="$bytes" -v runs="$runs" \
    -v cbytes="$(stat -c %s BENCH.C)" -v pasbytes="$(stat -c %s BENCH.PAS)" \
    -v prlbytes="$(stat -c %s BENCH.PRL)" \
    -v md5c="$md5_c" -v md5pas="$md5_pas" -v md5prl="$md5_prl" 'BEGIN {
  printf "rule file: %d lines, %d questions, %.1f MB; median of %d runs\n", lines, questions, bytes / 1e6, runs
  printf "output: BENCH.C %.1f MB, BENCH.PAS %.1f MB, BENCH.PRL %.1f MB\n", cbytes / 1e6, pasbytes / 1e6, prlbytes / 1e6
  printf "md5: BENCH.C %s, BENCH.PAS %s, BENCH.PRL %s\n", md5c, md5pas, md5prl
}'
floor_heading 20
status=0
for entry in "fendlo BENCH y y:fendlo:c" "fendmir BENCH y:fendmir:pas" "fendwyn BENCH:fendwyn:prl"; do
  name=${entry%%:*}; rest=${entry#*:}; program=${rest%%:*}; floor=floor_${rest#*:}
  t=${program}_ms; c=${program}_cpu_ms; ft=${floor}_ms; fc=${floor}_cpu_ms; kb=${program}_kb
  floor_row 20 "$name" "${!t}" "${!c}" "${!ft}" "${!fc}" "${!kb}" 1 || status=1
  for label in "${compare_labels[@]}"; do
    t=${program}_${label}_ms; c=${program}_${label}_cpu_ms
    floor_row 20 "  $label" "${!t}" "${!c}" "${!ft}" "${!fc}" "" 0
  done
done
echo "floor: cat BENCH.RUL BENCH.RUL > /dev/null; cat OUT > copy.OUT (an existing copy)"
[ "$status" = 0 ] && echo "all targets met"
if [ -x "$BUILD/bench/name_map_bench" ]; then
  "$BUILD/bench/name_map_bench" --benchmark_min_time=0.2
fi
exit "$status"

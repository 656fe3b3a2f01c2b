#!/usr/bin/env bash
# kbdump in each format, and kbbuild, on the translation benchmark's
# knowledge base (bench/translate/make_kb.awk: about a million rule lines).
# The floor of each is what the translators are measured against, reading
# the rule file twice (cat RUL RUL > /dev/null), plus copying a file of the
# size of what it writes. Targets: a median wall time and a median CPU time
# (user + system) each at most twice the floor's, and a peak memory under
# 64 MB. The md5 of each output is printed. Env: BUILD (build tree), TOP
# (repository); RUNS may be set; COMPARE may name other build trees
# (label=tree ...) whose kbdump and kbbuild run in the same rounds, each
# shown next to the one measured (their outputs' md5 checked against its),
# with no target.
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
for out in out.kb out.json out.dot; do : > "$out"; done
run_kb; run_json; run_dot
md5_of() { md5sum < "$1" | cut -d' ' -f1; }
md5_kb=$(md5_of out.kb); md5_json=$(md5_of out.json); md5_dot=$(md5_of out.dot)
md5_kbm=$(md5_of built/BENCH.KBM); md5_rul=$(md5_of built/BENCH.RUL)
turns=(cat=run_cat kb=run_kb json=run_json dot=run_dot build=run_build)
read_compare
for ((i = 0; i < ${#compare_labels[@]}; i++)); do
  label=${compare_labels[i]}
  tree=${compare_trees[i]}
  for program in kbdump kbbuild; do
    [ -x "$tree/bin/$program" ] || { echo "$program is not built in $tree" >&2; exit 1; }
  done
  eval "run_kb_$label() { \"$tree/bin/kbdump\" BENCH > out.kb; }"
  eval "run_json_$label() { \"$tree/bin/kbdump\" --format json BENCH > out.json; }"
  eval "run_dot_$label() { \"$tree/bin/kbdump\" --format dot BENCH > out.dot; }"
  eval "run_build_$label() { \"$tree/bin/kbbuild\" BENCH.kb built; }"
  "run_kb_$label"; "run_json_$label"; "run_dot_$label"; "run_build_$label"
  for out in out.kb:"$md5_kb" out.json:"$md5_json" out.dot:"$md5_dot" \
      built/BENCH.KBM:"$md5_kbm" built/BENCH.RUL:"$md5_rul"; do
    [ "$(md5_of "${out%%:*}")" = "${out#*:}" ] ||
      echo "$label: ${out%%:*} differs from the one of $BUILD" >&2
  done
  turns+=("kb_$label=run_kb_$label" "json_$label=run_json_$label" "dot_$label=run_dot_$label"
    "build_$label=run_build_$label")
done
median_ms_in_turn "$runs" "${turns[@]}"
# Copies apart: a file replaced in every round would weigh on the runs after it.
# (As the translation benchmark copies: through cat, whose time is reading
# and writing the bytes, not a copy the file system makes on its own.)
copy_kb() { cat BENCH.kb.out > copy; }
copy_json() { cat BENCH.json.out > copy; }
copy_dot() { cat BENCH.dot.out > copy; }
copy_rul() { cat BENCH.RUL > copy; }
for copy in copy_kb copy_json copy_dot copy_rul; do median_ms_in_turn "$runs" "$copy=$copy"; done
rm -f copy out.kb out.json out.dot

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
kb_peak=$(peak_kb "$kbdump" BENCH)
json_peak=$(peak_kb "$kbdump" --format json BENCH)
dot_peak=$(peak_kb "$kbdump" --format dot BENCH)
build_peak=$(/usr/bin/time -f %M "$kbbuild" BENCH.kb built 2>&1 | tail -n 1)

printf 'rule file %.1f MB; median of %d runs\n' "$(awk -v b="$(stat -c %s BENCH.RUL)" 'BEGIN { print b / 1e6 }')" "$runs"
echo "md5: description $md5_kb, json $md5_json, dot $md5_dot; kbbuild BENCH.KBM $md5_kbm, BENCH.RUL $md5_rul"
floor_heading 28
status=0
for entry in "kbdump BENCH:kb:kb" "kbdump --format json BENCH:json:json" \
    "kbdump --format dot BENCH:dot:dot" "kbbuild BENCH.kb:build:rul"; do
  name=${entry%%:*}; rest=${entry#*:}; run=${rest%%:*}; copy=copy_${rest#*:}
  t=${run}_ms; c=${run}_cpu_ms; ct=${copy}_ms; cc=${copy}_cpu_ms; kb=${run}_peak
  floor_t=$(awk -v a="$cat_ms" -v b="${!ct}" 'BEGIN { print a + b }')
  floor_c=$(awk -v a="$cat_cpu_ms" -v b="${!cc}" 'BEGIN { print a + b }')
  floor_row 28 "$name" "${!t}" "${!c}" "$floor_t" "$floor_c" "${!kb}" 1 || status=1
  for label in "${compare_labels[@]}"; do
    t=${run}_${label}_ms; c=${run}_${label}_cpu_ms
    floor_row 28 "  $label" "${!t}" "${!c}" "$floor_t" "$floor_c" "" 0
  done
done
echo "floor: cat BENCH.RUL BENCH.RUL > /dev/null, and cat OUT > copy"
[ "$status" = 0 ] && echo "all targets met"
exit "$status"

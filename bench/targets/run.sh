#!/usr/bin/env bash
# kbdump's code of today's languages (js, python, sql, html) on the
# translation benchmark's knowledge base (bench/translate/make_kb.awk: about
# a million rule lines), each against the floor of the C translation that
# fendlo makes of it (reading the rule file twice, cat RUL RUL > /dev/null,
# plus copying a file of BENCH.C's size) and against its own floor (the same
# with a copy of its own output). Targets: a median wall time at most twice
# the C translation's floor, a peak memory and an output under 64 MB; and
# node, python3 and sqlite3 load what they are given and decide the same
# answers alike. Env: BUILD (build tree), TOP (repository); RUNS may be set.
set -euo pipefail
: "${BUILD:?BUILD must name the build tree}"
: "${TOP:?TOP must name the repository}"
runs=${RUNS:-11}
kbdump="$BUILD/bin/kbdump"
for program in "$kbdump" "$BUILD/bin/kbbuild" "$BUILD/bin/fendlo"; do
  [ -x "$program" ] || { echo "${program##*/} is not built in $BUILD" >&2; exit 1; }
done
for tool in /usr/bin/time node /usr/bin/python3 sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -f "$TOP/bench/translate/make_kb.awk" > BENCH.kb
"$BUILD/bin/kbbuild" BENCH.kb .
"$BUILD/bin/fendlo" BENCH y y > /dev/null
formats=(js python sql html)
for format in "${formats[@]}"; do "$kbdump" --format "$format" BENCH > "BENCH.$format"; done

# shellcheck source=../timing.sh
source "$TOP/bench/timing.sh"

run_cat() { cat BENCH.RUL BENCH.RUL > /dev/null; }
run_js() { "$kbdump" --format js BENCH > out; }
run_python() { "$kbdump" --format python BENCH > out; }
run_sql() { "$kbdump" --format sql BENCH > out; }
run_html() { "$kbdump" --format html BENCH > out; }
median_ms_in_turn "$runs" cat=run_cat js=run_js python=run_python sql=run_sql html=run_html
copy() { cat "$1" > copy; }
copy_c_ms=$(median_ms "$runs" copy BENCH.C)
for format in "${formats[@]}"; do
  printf -v "copy_${format}_ms" '%s' "$(median_ms "$runs" copy "BENCH.$format")"
  printf -v "peak_${format}" '%s' \
    "$(/usr/bin/time -f %M "$kbdump" --format "$format" BENCH 2>&1 >/dev/null | tail -n 1)"
done
rm -f copy out

# The same answers in each interpreter: every factor at its first value or
# at 1000. (The page runs the module's code; node parses it as a module.)
cp BENCH.js bench_js.mjs
cp BENCH.python bench_python.py
node -e 'import("./bench_js.mjs").then((kb) => {
  const answers = {};
  for (const f of kb.factors) answers[f.name] = f.values === null ? "1000" : f.values[0].name;
  console.log(kb.decide(answers).join(" & "));
})' > js.answer
/usr/bin/python3 -c 'import bench_python as kb
print(" & ".join(kb.decide({f["name"]: "1000" if f["values"] is None else f["values"][0]["name"] for f in kb.FACTORS})))' > python.answer
sqlite3 bench.db < BENCH.sql
row=$(sqlite3 bench.db "SELECT group_concat(CASE WHEN value_count > 0 THEN (SELECT quote(name) FROM BENCH_values AS v WHERE v.factor = f.factor AND v.number = 1) ELSE '1000' END, ', ') FROM BENCH_factors AS f")
sqlite3 bench.db "INSERT INTO BENCH_answers VALUES ($row); SELECT conclusions FROM BENCH_decision" > sql.answer
sed -n '/<script type="module">/,/<\/script>/p' BENCH.html | sed '1d;$d' > page.mjs
node --check page.mjs
for answer in python sql; do
  cmp -s js.answer "$answer.answer" || {
    echo "node says $(cat js.answer), $answer $(cat "$answer.answer")" >&2; exit 1; }
done
echo "node, python3 and sqlite3 load the code and conclude $(cat js.answer)"

awk -v cat="$cat_ms" -v runs="$runs" -v cbytes="$(stat -c %s BENCH.C)" -v copyc="$copy_c_ms" \
    -v t1="$js_ms" -v t2="$python_ms" -v t3="$sql_ms" -v t4="$html_ms" \
    -v c1="$copy_js_ms" -v c2="$copy_python_ms" -v c3="$copy_sql_ms" -v c4="$copy_html_ms" \
    -v p1="$peak_js" -v p2="$peak_python" -v p3="$peak_sql" -v p4="$peak_html" \
    -v b1="$(stat -c %s BENCH.js)" -v b2="$(stat -c %s BENCH.python)" \
    -v b3="$(stat -c %s BENCH.sql)" -v b4="$(stat -c %s BENCH.html)" 'BEGIN {
  cfloor = cat + copyc
  printf "BENCH.C %.1f MB, its floor %.1f ms; median of %d runs\n", cbytes / 1e6, cfloor, runs
  printf "%-28s %9s %9s %12s %12s %9s %9s\n", "", "ms", "own floor", "times own", "times C floor", "peak MB", "out MB"
  ok = 1
  split("js|python|sql|html", name, "|")
  t[1] = t1; t[2] = t2; t[3] = t3; t[4] = t4
  c[1] = c1; c[2] = c2; c[3] = c3; c[4] = c4
  p[1] = p1; p[2] = p2; p[3] = p3; p[4] = p4
  b[1] = b1; b[2] = b2; b[3] = b3; b[4] = b4
  for (i = 1; i <= 4; i++) {
    floor = cat + c[i]
    printf "kbdump --format %-12s %9.1f %9.1f %12.1f %12.2f %9.1f %9.1f\n", name[i], t[i], floor,
           t[i] / floor, t[i] / cfloor, p[i] / 1024, b[i] / 1e6
    if (t[i] > 2 * cfloor) { print "TARGET MISSED: " name[i] " takes more than twice the C floor"; ok = 0 }
    if (p[i] >= 64 * 1024) { print "TARGET MISSED: " name[i] " peak memory is 64 MB or more"; ok = 0 }
    if (b[i] >= 64 * 1024 * 1024) { print "TARGET MISSED: " name[i] " writes 64 MB or more"; ok = 0 }
  }
  if (ok) print "all targets met"
  exit ok ? 0 : 1
}'

#!/usr/bin/env bash
# glimpane's page moves (page up, home, page down) in the paragraph near the
# end of a help file of 1,000,000 lines against the same moves in a file of
# 1,000 lines, measured through the viewer's library by
# glimpane_paging_bench (Google Benchmark), apart from the one-time search
# for the paragraph. Target: each move costs at most twice as much in the
# large file.
# Then a help text of 1 GB through a pipe, run by glimpane_pipe_bench: the
# time to the first page and the peak resident memory, for the text on
# standard input and for a label search through the whole text. Target: at
# most 64 MB resident, the first page within 250 ms.
# Env: BUILD (build tree), TOP (repository), PIPE_MB (the text's size in
# MB, 1024).
set -euo pipefail
: "${BUILD:?BUILD must name the build tree}"
: "${TOP:?TOP must name the repository}"
"$BUILD/bench/glimpane_pipe_bench" "$BUILD/bin/glimpane" "${PIPE_MB:-1024}" || pipe_status=$?
bench="$BUILD/bench/glimpane_paging_bench"
[ -x "$bench" ] || {
  echo "glimpane_paging_bench is not built in $BUILD (it needs libbenchmark-dev)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --benchmark_color=false "$work" > "$work/report.txt" 2>&1 || status=$?
# The table of medians and the verdict follow Google Benchmark's report;
# without the table, the whole report says what went wrong.
if grep -q '^move ' "$work/report.txt"; then
  sed -n '/^move /,$p' "$work/report.txt"
else
  cat "$work/report.txt" >&2
fi
if [ "${pipe_status:-0}" -ne 0 ]; then exit "$pipe_status"; fi
exit "${status:-0}"

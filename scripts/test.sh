#!/usr/bin/env bash
# make test: the whole suite in four phases, each under a heading, and one
# summary of them at the end:
#
#   native               build/default   the presets' build, warnings as errors
#   sanitizers           build/asan      AddressSanitizer and UndefinedBehaviorSanitizer
#   Release              build/release   full optimisation, warnings as errors
#   Windows under Wine   build/windows   the .exe files, by scripts/test-windows.sh
#
# Every phase runs even when one before it failed; the script fails when any
# phase did. The last line counts the tests of all phases.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

log=$(mktemp -t kbtools-test.XXXXXX)
trap 'rm -f "$log"' EXIT
names=()
results=()
total_passed=0
total_failed=0
total_skipped=0
status=0

heading() {
  echo
  echo "==== make test: $1 ===="
  echo
}

# The counts of the ctest run whose output is in $log: "passed failed skipped".
ctest_counts() {
  local total failed skipped
  total=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of .*/\1/p' "$log" | tail -n 1)
  skipped=$(grep -c '(Skipped)$' "$log")
  [ -n "$total" ] || return 1
  echo "$((total - failed - skipped)) $failed $skipped"
}

# record NAME PASSED FAILED SKIPPED: one phase's line of the summary.
record() {
  names+=("$1")
  results+=("$2 passed, $3 failed, $4 skipped")
  total_passed=$((total_passed + $2))
  total_failed=$((total_failed + $3))
  total_skipped=$((total_skipped + $4))
  [ "$3" -eq 0 ] || status=1
}

# A phase that ran no tests: its reason stands in the summary.
record_note() {
  names+=("$1")
  results+=("$2")
}

# preset_phase NAME PRESET: configure, build and test one preset.
preset_phase() {
  local name=$1 preset=$2 counts
  heading "$name (build/$preset)"
  if ! cmake --preset "$preset" -DKBTOOLS_TESTS=ON >/dev/null ||
     ! cmake --build --preset "$preset"; then
    record_note "$name" "FAILED: the build failed"
    status=1
    return
  fi
  ctest --preset "$preset" 2>&1 | tee "$log"
  local ctest_status=${PIPESTATUS[0]}
  if counts=$(ctest_counts); then
    # shellcheck disable=SC2086
    record "$name" $counts
    [ "$ctest_status" -eq 0 ] || status=1
  else
    record_note "$name" "FAILED: ctest ended without its count"
    status=1
  fi
}

preset_phase native default
preset_phase sanitizers asan
preset_phase Release release

heading "Windows under Wine (build/windows)"
scripts/test-windows.sh 2>&1 | tee "$log"
windows_status=${PIPESTATUS[0]}
counts_line='^windows: ([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped$'
if line=$(grep -E "$counts_line" "$log" | tail -n 1) && [[ $line =~ $counts_line ]]; then
  record "Windows under Wine" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" "${BASH_REMATCH[3]}"
  [ "$windows_status" -eq 0 ] || status=1
elif line=$(grep -m 1 '^SKIPPED: ' "$log"); then
  record_note "Windows under Wine" "skipped: ${line#SKIPPED: the Windows tests: }"
else
  record_note "Windows under Wine" "FAILED: the build or the Wine prefix failed"
  status=1
fi

heading summary
for i in "${!names[@]}"; do
  printf '  %-20s %s\n' "${names[$i]}" "${results[$i]}"
done
echo
echo "total: $total_passed passed, $total_failed failed, $total_skipped skipped"
exit $status

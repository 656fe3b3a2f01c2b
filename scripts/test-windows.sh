#!/usr/bin/env bash
# The Windows programs under Wine: builds the five .exe files with MinGW-w64
# (build/windows), builds the native tests in build/h-win pointed at them,
# and runs the tests that start the programs, in a Wine prefix made for this
# run alone. Without Wine (or MinGW-w64) it says so and does nothing.
#
#   scripts/test-windows.sh [ctest options...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64)
command -v wine >/dev/null || missing+=(wine)
[ -e /usr/lib/wine/wine64 ] || missing+=(wine64)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: the Windows tests: ${missing[*]} not installed (scripts/packages/windows.txt)"
  exit 0
fi

jobs=${JOBS:-$(nproc)}
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DKBTOOLS_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Release -DKBTOOLS_TESTS=OFF >/dev/null
cmake --build build/windows -j"$jobs"
cmake -S . -B build/h-win -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKBTOOLS_WERROR=ON \
  -DKBTOOLS_WINDOWS_PROGRAMS="$root/build/windows" >/dev/null
cmake --build build/h-win -j"$jobs"

# A throwaway prefix, prepared once: its first start (wineboot) takes
# seconds, every later one milliseconds while the server stays up. The
# server and its services are started with their output on /dev/null, so
# that none of them holds a pipe of a test open.
WINEPREFIX=$(mktemp -d /tmp/kbtools-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
started=$(date +%s)
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
wine build/windows/bin/fendlo.exe --version </dev/null >/dev/null 2>&1
echo "Wine prefix ready in $(($(date +%s) - started)) s"

# The tests that start the programs: whole-program runs, peers, tmux.
programs='(^|/)(FendloProgram|FailureTest|FendmirProgramTest|PascalPeer|FendwynTest|ConsistencyTest'
programs+='|DbloadProgram|DbfPeers|GlimpaneInTmux|HelpAndVersion|DashNames|Faults|Interrupted'
programs+='|KbconsultProgram|KbdumpProgram|KbbuildProgram|KbdumpRoundTrip)\.'
log=$(mktemp /tmp/kbtools-wine-ctest.XXXXXX)
status=0
# Wine's console draws and delivers signals on its own schedule: a test
# that meets it mid-redraw (a cell written twice, a signal taken late) is
# run again, up to three times in all; a fault of the programs fails every
# time. The native, sanitizer and Release phases run each test once.
ctest --test-dir build/h-win -R "$programs" --output-on-failure -j"$jobs" --timeout 300 \
  --repeat until-pass:3 "$@" \
  | tee "$log" || status=$?
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1

# What Wine cannot show, and why: each skipped test with its reason.
echo "Skipped under Wine:"
grep -h -A1 ': Skipped$' build/h-win/Testing/Temporary/LastTest.log | grep -v -e ': Skipped$' -e '^--$' \
  | sort | uniq -c | sed 's/^ */  /' || true
total=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log")
failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of .*/\1/p' "$log")
skipped=$(grep -c '(Skipped)$' "$log" || true)
rm -f "$log"
if [ -n "$total" ]; then
  echo "windows: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
fi
exit "$status"

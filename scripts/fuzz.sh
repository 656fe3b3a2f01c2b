#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for
# FUZZ_SECONDS seconds (60 by default). FUZZ_TARGETS names the targets to
# run (all of them by default). The corpus grows in build/fuzz/corpus, seeded
# from fuzz/corpus; a finding is left in build/fuzz/findings and fails the
# script.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/fuzz"
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-"fendlo fendmir fendwyn dbload glimpane kbconsult kbdump kbbuild runtime kbinduce kbcheck kbdiff"}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitizers" \
  -DCMAKE_C_FLAGS="$sanitizers" \
  -DKBTOOLS_FUZZ=ON -DKBTOOLS_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target $(for t in $targets; do printf '%s_fuzz ' "$t"; done)

mkdir -p "$build/findings"
status=0
for t in $targets; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "== $t: ${seconds} s"
  if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/${t}_fuzz" "$corpus" "$top/fuzz/corpus/$t" \
      -dict="$top/fuzz/kbtools.dict" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=20000 -print_final_stats=1 \
      -artifact_prefix="$build/findings/${t}-" 2>"$build/$t.log"; then
    tail -n 60 "$build/$t.log"
    echo "== $t: finding in $build/findings" >&2
    status=1
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/$t.log" || true
  fi
done
exit $status

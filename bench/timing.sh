# Timing helpers of the benchmark scripts (sourced, not run).

now_ns() { date +%s%N; }

# Median wall time in milliseconds of "$@", run $1 times.
median_ms() {
  local count=$1; shift
  local times=()
  for ((k = 0; k < count; k++)); do
    local start end
    start=$(now_ns)
    "$@"
    end=$(now_ns)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

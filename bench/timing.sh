# Timing helpers of the benchmark scripts (sourced, not run).

now_ns() { date +%s%N; }

# Median wall time in milliseconds of "$@", run $1 times. Before each run
# (and outside its time) the data written so far is put on disk, so that
# no run pays for the write-back of the runs before it.
median_ms() {
  local count=$1; shift
  local times=()
  for ((k = 0; k < count; k++)); do
    local start end
    sync
    start=$(now_ns)
    "$@"
    end=$(now_ns)
    times+=($(((end - start) / 1000)))
  done
  median_of_us "${times[@]}"
}

# The median of microsecond times given as arguments, in milliseconds.
median_of_us() {
  printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

# Median wall times of several commands run in turn, one run of each per
# round for $1 rounds, so that a machine whose speed drifts during the runs
# weighs on all of them alike. Each further argument is name=function; the
# median of each is set in the variable <name>_ms.
median_ms_in_turn() {
  local count=$1; shift
  local -A times=()
  local run name start end
  for ((k = 0; k < count; k++)); do
    for run in "$@"; do
      name=${run%%=*}
      sync
      start=$(now_ns)
      "${run#*=}"
      end=$(now_ns)
      times[$name]+="$(((end - start) / 1000)) "
    done
  done
  for run in "$@"; do
    name=${run%%=*}
    # shellcheck disable=SC2086 # the times are separate words
    printf -v "${name}_ms" '%s' "$(median_of_us ${times[$name]})"
  done
}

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

# The time that `times` wrote to file $1 for the shell's children (its
# second line: user and system time, as 1m2.345s each), in microseconds,
# into REPLY. Read without a process of its own, outside the times measured.
children_cpu_us() {
  local _ user system total=0 t minutes seconds whole fraction
  { read -r _ _; read -r user system; } < "$1"
  for t in "$user" "$system"; do
    minutes=${t%%m*}; seconds=${t#*m}; seconds=${seconds%s}
    whole=${seconds%.*}; fraction=${seconds#*.}000000; fraction=${fraction:0:6}
    total=$((total + (10#$minutes * 60 + 10#$whole) * 1000000 + 10#$fraction))
  done
  REPLY=$total
}

# Median wall times of several commands run in turn, one run of each per
# round for $1 rounds, so that a machine whose speed drifts during the runs
# weighs on all of them alike. Each further argument is name=function; the
# median of each is set in the variable <name>_ms, and the median of its
# CPU time (user + system, of every process it ran), from the same runs, in
# <name>_cpu_ms.
median_ms_in_turn() {
  local count=$1; shift
  local -A times=() cpu=()
  local run name start end before after
  local cpu_file
  cpu_file=$(mktemp)
  for ((k = 0; k < count; k++)); do
    for run in "$@"; do
      name=${run%%=*}
      sync
      start=$(now_ns)
      times > "$cpu_file.before"
      "${run#*=}"
      times > "$cpu_file.after"
      end=$(now_ns)
      times[$name]+="$(((end - start) / 1000)) "
      children_cpu_us "$cpu_file.before"; before=$REPLY
      children_cpu_us "$cpu_file.after"; after=$REPLY
      cpu[$name]+="$((after - before)) "
    done
  done
  rm -f "$cpu_file" "$cpu_file.before" "$cpu_file.after"
  for run in "$@"; do
    name=${run%%=*}
    # shellcheck disable=SC2086 # the times are separate words
    printf -v "${name}_ms" '%s' "$(median_of_us ${times[$name]})"
    # shellcheck disable=SC2086
    printf -v "${name}_cpu_ms" '%s' "$(median_of_us ${cpu[$name]})"
  done
}

# Other builds to run together with the one measured, in the same rounds: COMPARE
# holds label=build-tree words (a label of letters, digits and "_"), each
# checked here and put into compare_labels and compare_trees.
compare_labels=()
compare_trees=()
read_compare() {
  local entry
  for entry in ${COMPARE:-}; do
    [[ $entry =~ ^[A-Za-z0-9_]+=.+$ ]] || {
      echo "COMPARE: \"$entry\" is not label=build-tree" >&2; exit 1; }
    compare_labels+=("${entry%%=*}")
    compare_trees+=("${entry#*=}")
  done
}

# The heading of a table of programs against their floors, the names in a
# column $1 wide.
floor_heading() {
  printf "%-${1}s %9s %9s %8s %9s %9s %8s %8s\n" "" "wall ms" "floor ms" "x floor" "CPU ms" \
    "floor CPU" "x floor" "peak MB"
}

# One row of that table: the width, the name, the program's median wall
# and CPU time, its floor's, its peak memory in kB (empty for none) and
# whether the targets hold for it (1: a wall time and a CPU time each at
# most 2 times the floor's, a peak memory under 64 MB), which the status
# then says.
floor_row() {
  awk -v width="$1" -v name="$2" -v t="$3" -v c="$4" -v ft="$5" -v fc="$6" -v kb="$7" \
      -v target="$8" 'BEGIN {
    printf "%-" width "s %9.1f %9.1f %8.2f %9.1f %9.1f %8.2f %8s\n", name, t, ft, t / ft, c, fc,
      c / fc, kb == "" ? "" : sprintf("%.1f", kb / 1024)
    if (!target) exit 0
    ok = 1
    if (t > 2 * ft) { print "TARGET MISSED: " name " takes more than 2 times its floor"; ok = 0 }
    if (c > 2 * fc) { print "TARGET MISSED: " name " uses more than 2 times its floor'"'"'s CPU"; ok = 0 }
    if (kb >= 64 * 1024) { print "TARGET MISSED: " name " peak memory is 64 MB or more"; ok = 0 }
    exit ok ? 0 : 1
  }'
}

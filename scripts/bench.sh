#!/usr/bin/env bash
# Runs every benchmark script in bench/ against the given build tree.
set -euo pipefail
build=$(cd "${1:-build/default}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
for script in "$top"/bench/*/run.sh; do
  [ -e "$script" ] || continue
  echo "== ${script#"$top"/}"
  BUILD="$build" TOP="$top" bash "$script"
done

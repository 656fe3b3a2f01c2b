#!/usr/bin/env bash
# make uninstall: removes every file that an install from the build tree
# installed, as CMake's install manifest lists them (under DESTDIR when it
# is set, as for the install), and then the folders of kbtools' own that
# are left empty (share/kbtools, share/doc/kbtools); shared folders such as
# bin stay. The manifest goes too.
#
#   scripts/uninstall.sh MANIFEST    (make uninstall: the copy that make
#                                     install keeps in build/default)
set -euo pipefail
manifest=$1
if [ ! -f "$manifest" ]; then
  echo "uninstall.sh: $manifest not found: nothing was installed with make install" >&2
  exit 1
fi
folders=()
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  file="${DESTDIR:-}$file"
  if [ -e "$file" ] || [ -L "$file" ]; then
    echo "-- Removing: $file"
    rm -f -- "$file"
  fi
  # The folders between the file and the last component named kbtools.
  folder=$(dirname -- "$file")
  while [[ "$folder" == */kbtools/* || "$folder" == */kbtools ]]; do
    folders+=("$folder")
    folder=$(dirname -- "$folder")
  done
done <"$manifest"
# Deepest first, so that a folder is empty once its own folders are gone.
if [ ${#folders[@]} -gt 0 ]; then
  printf '%s\n' "${folders[@]}" | sort -u | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2- |
    while IFS= read -r folder; do
      if rmdir -- "$folder" 2>/dev/null; then echo "-- Removing: $folder/"; fi
    done
fi
rm -f -- "$manifest"

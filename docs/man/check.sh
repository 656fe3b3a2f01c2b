#!/usr/bin/env bash
# Checks the manual pages in this folder: groff and man report no warning,
# the source holds no tab and no trailing blank, and every page, formatted
# for an 80-column terminal, keeps within 80 columns. Prints what is wrong
# and fails; a missing groff or man is a failure too, never a skip.
# With a version as argument, every page must also name that version in its
# title line and as what --version writes.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
version=${1:-}
pages=(fendlo.1 fendmir.1 fendwyn.1 dbload.1 glimpane.1 kbconsult.1 kbbuild.1 kbdump.1 kbinduce.1 kbcheck.1 kbdiff.1 kbtools-kb.5)

for tool in groff man; do
  if ! command -v "$tool" >/dev/null; then
    echo "check.sh: $tool is not installed (Debian packages groff and man-db)" >&2
    exit 1
  fi
done

# The same results whatever the caller's locale and terminal.
export LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat
unset MANOPT GROFF_SGR MAN_KEEP_FORMATTING

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

status=0
fail() {
  echo "$1: $2"
  status=1
}

# Every program's page holds the same table of faults and exit statuses.
faults() { sed -n '/^\.SH FAULTS$/,/^\.SH /p' "$here/$1" | sed '$d'; }
for name in "${pages[@]}"; do
  case "$name" in *.1) ;; *) continue ;; esac
  if [ -z "$(faults "$name")" ]; then
    fail "$name" "has no FAULTS section"
  elif [ "$(faults "$name")" != "$(faults fendlo.1)" ]; then
    fail "$name" "has a FAULTS section other than fendlo.1's"
  fi
done

for name in "${pages[@]}"; do
  page="$here/$name"
  if [ ! -f "$page" ]; then
    fail "$name" "missing"
    continue
  fi
  if grep -n $'\t' "$page" >/dev/null; then
    fail "$name" "holds a tab on line(s) $(grep -n $'\t' "$page" | cut -d: -f1 | tr '\n' ' ')"
  fi
  if grep -n ' $' "$page" >/dev/null; then
    fail "$name" "trailing blanks on line(s) $(grep -n ' $' "$page" | cut -d: -f1 | tr '\n' ' ')"
  fi

  if [ -n "$version" ]; then
    grep -q "^\.TH .* \"kbtools $version\" " "$page" ||
      fail "$name" "the title line does not name kbtools $version"
    # Only a program's page (section 1) shows its --version.
    [ "${name%.1}" = "$name" ] || grep -qxF ".B \"${name%.1} $version\"" "$page" ||
      fail "$name" "--version is not shown writing \"${name%.1} $version\""
  fi

  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -n "$warnings" ] && fail "$name" $'groff -man -ww -z:\n'"$warnings"

  # Each device once: the terminal as man shows it, and plain ASCII.
  for device in utf8 ascii; do
    warnings=$(groff -man -ww -z -T"$device" "$page" 2>&1)
    [ -n "$warnings" ] && fail "$name" "groff -T$device:"$'\n'"$warnings"
  done

  rendered=$(man --warnings -l "$page" 2>"$errors")
  warnings=$(cat "$errors")
  [ -n "$warnings" ] && fail "$name" $'man --warnings -l:\n'"$warnings"
  if [ -z "$rendered" ]; then
    fail "$name" "man -l shows nothing"
    continue
  fi

  # Columns are characters, not bytes (the bullets are not ASCII).
  wide=$(perl -CSD -ne 'printf "  %d: %s", $., $_ if length($_) > 81' <<<"$rendered")
  [ -n "$wide" ] && fail "$name" $'lines wider than 80 columns as man shows them:\n'"$wide"
done

[ $status -eq 0 ] && echo "${#pages[@]} manual pages checked: no warnings"
exit $status

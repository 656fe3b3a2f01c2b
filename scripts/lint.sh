#!/usr/bin/env bash
# make lint: the habits the tree keeps, checked on every file that git knows
# or would add (tracked, or new and not ignored):
#
#   - C and C++ sources as the committed .clang-format writes them
#     (clang-format --dry-run --Werror);
#   - no blank or tab at the end of a line;
#   - no CR LF line ends.
#
# The examples (examples/: the knowledge bases, data and help files and the
# golden outputs beside them, which hold CR LF and trailing blanks on
# purpose), any folder named golden/ (expected outputs kept beside a part's
# tests) and the fuzz corpus (fuzz/corpus/) are left alone, and so are
# files that git takes for binary. Prints each problem and fails.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

if ! command -v clang-format >/dev/null; then
  echo "lint.sh: clang-format is not installed (Debian package clang-format)" >&2
  exit 1
fi

exempt=(':(exclude)examples/' ':(exclude)fuzz/corpus/' ':(exclude,glob)**/golden/**')
files() {  # files PATHSPEC...: NUL-separated, existing files only
  git ls-files -z --cached --others --exclude-standard -- "$@" "${exempt[@]}" |
    while IFS= read -r -d '' file; do [ -f "$file" ] && printf '%s\0' "$file"; done
}

status=0
sources=$(files '*.cpp' '*.h' '*.c' | tr '\0' '\n' | wc -l)
unformatted=$(files '*.cpp' '*.h' '*.c' | xargs -0 -r clang-format --dry-run --Werror 2>&1 |
  sed -n 's/^\([^ :][^:]*\):[0-9]*:[0-9]*: \(error\|warning\): .*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  sed 's/$/: not as .clang-format formats it (clang-format -i formats it)/' <<<"$unformatted"
  status=1
fi

# Text files only: grep -I skips what it takes for binary.
if files . | xargs -0 -r grep -nIE '[[:blank:]]+'$'\r''?$' | cut -d: -f1,2 |
     sed 's/$/: trailing blanks/' | grep . ; then
  status=1
fi
if files . | xargs -0 -r grep -nI $'\r''$' | cut -d: -f1,2 | sed 's/$/: CR LF line end/' | grep . ; then
  status=1
fi

if [ $status -eq 0 ]; then
  echo "lint: $sources C and C++ files formatted; no trailing blanks, no CR LF"
fi
exit $status

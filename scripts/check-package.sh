#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what it holds, and
# that lintian finds no error in it (its warnings are shown). A missing
# lintian is a failure, never a skip (Debian package lintian).
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
status=0
for path in ./usr/bin/fendlo ./usr/bin/fendmir ./usr/bin/fendwyn ./usr/bin/dbload ./usr/bin/glimpane \
            ./usr/share/man/man1/fendlo.1.gz ./usr/share/man/man1/fendmir.1.gz \
            ./usr/share/man/man1/fendwyn.1.gz ./usr/share/man/man1/dbload.1.gz \
            ./usr/share/man/man1/glimpane.1.gz \
            ./usr/bin/kbbuild ./usr/bin/kbdump ./usr/share/man/man1/kbbuild.1.gz \
            ./usr/share/man/man1/kbdump.1.gz ./usr/share/man/man5/kbtools-kb.5.gz \
            ./usr/bin/kbconsult ./usr/share/man/man1/kbconsult.1.gz \
            ./usr/bin/kbinduce ./usr/share/man/man1/kbinduce.1.gz \
            ./usr/share/kbtools/examples/induce/PLANTS.csv \
            ./usr/share/kbtools/examples/kb/LOAN.KBM ./usr/share/kbtools/examples/kb/LOAN.RUL \
            ./usr/share/kbtools/examples/runtime/ ./usr/share/kbtools/examples/pascal/ \
            ./usr/share/doc/kbtools/README.md ./usr/share/doc/kbtools/LICENSE \
            ./usr/share/doc/kbtools/copyright ./usr/share/doc/kbtools/changelog.Debian.gz \
            ./usr/share/doc/kbtools/kb.schema.json ./usr/share/kbtools/examples/pascal/README.md \
            ./usr/share/kbtools/examples/pascal/kbanswer.pas; do
  if ! grep -qxF "$path" <<<"$contents"; then
    echo "missing from the package: $path"
    status=1
  fi
done
if grep -qvE '^\./usr/' <<<"$(grep -v '^\./$' <<<"$contents")"; then
  echo "the package installs outside /usr:"
  grep -vE '^\./usr/|^\./$' <<<"$contents"
  status=1
fi
if ! dpkg-deb -f "$deb" Depends | grep -q 'libc6'; then
  echo "the package's Depends does not name the C library: $(dpkg-deb -f "$deb" Depends)"
  status=1
fi
# Every program as the package holds it runs and knows its version, the
# package's version without its Debian release.
version=$(dpkg-deb -f "$deb" Version)
version=${version%-*}
dpkg-deb -x "$deb" "$work/unpacked"
for path in "$work"/unpacked/usr/bin/*; do
  program=$(basename "$path")
  said=$("$path" --version </dev/null 2>&1) || true
  if [ "$said" != "$program $version" ]; then
    echo "$program from the package says \"$said\" to --version, not \"$program $version\""
    status=1
  fi
done
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (Debian package lintian)"
  exit 1
fi
# Without a maintainer's address (KBTOOLS_PACKAGE_MAINTAINER, DEBEMAIL)
# the package names the developers alone, which lintian's contact check
# refuses: that one check is left out then, and said so.
suppress=()
if ! dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>'; then
  echo "no maintainer address configured (DEBEMAIL or KBTOOLS_PACKAGE_MAINTAINER):" \
    "lintian's malformed-contact left out"
  suppress=(--suppress-tags malformed-contact)
fi
lintian --tag-display-limit 0 "${suppress[@]}" "$deb" >"$work/lintian.log" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian.log" || true
if grep -q '^E: ' "$work/lintian.log"; then
  echo "lintian finds errors in the package"
  status=1
fi
# The changelog names every program the package holds.
changelog=$(gzip -dc "$work/unpacked/usr/share/doc/kbtools/changelog.Debian.gz" | tr -s ' \n' ' ')
for path in "$work"/unpacked/usr/bin/*; do
  program=$(basename "$path")
  if ! grep -qE "(^| )$program[,. ]" <<<"$changelog"; then
    echo "the changelog does not name $program: $changelog"
    status=1
  fi
done
# The maintainer is read when the package is made, whatever the build tree
# was configured with: a packager who sets DEBEMAIL after a first build gets
# that address in the control file and in the changelog.
DEBFULLNAME="Pat Packager" DEBEMAIL=pat@example.org \
  cpack --config "$build/CPackConfig.cmake" -B "$work/again" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"; exit 1; }
again=$(ls "$work"/again/*.deb)
if [ "$(dpkg-deb -f "$again" Maintainer)" != "Pat Packager <pat@example.org>" ]; then
  echo "with DEBEMAIL set when the package is made, its Maintainer is" \
    "\"$(dpkg-deb -f "$again" Maintainer)\""
  status=1
fi
dpkg-deb -x "$again" "$work/again/unpacked"
if ! gzip -dc "$work/again/unpacked/usr/share/doc/kbtools/changelog.Debian.gz" |
  grep -q '^ -- Pat Packager <pat@example.org>  '; then
  echo "with DEBEMAIL set when the package is made, the changelog's signature is" \
    "$(gzip -dc "$work/again/unpacked/usr/share/doc/kbtools/changelog.Debian.gz" | grep '^ -- ')"
  status=1
fi
dpkg-deb -f "$deb" Package Version Maintainer Depends
exit $status

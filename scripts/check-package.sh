#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what it holds.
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
            ./usr/share/kbtools/examples/kb/LOAN.KBM ./usr/share/kbtools/examples/kb/LOAN.RUL \
            ./usr/share/kbtools/examples/runtime/ ./usr/share/kbtools/examples/pascal/ \
            ./usr/share/doc/kbtools/README.md ./usr/share/doc/kbtools/LICENSE; do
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
# The programs as the package holds them run and know their version.
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -x "$deb" "$work/root"
for program in fendlo fendmir fendwyn dbload glimpane kbbuild kbdump; do
  said=$("$work/root/usr/bin/$program" --version </dev/null 2>&1) || true
  if [ "$said" != "$program $version" ]; then
    echo "$program from the package says \"$said\" to --version, not \"$program $version\""
    status=1
  fi
done
dpkg-deb -f "$deb" Package Version Depends
exit $status

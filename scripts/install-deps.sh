#!/usr/bin/env bash
# Installs the Debian packages that this machine lacks, from the lists in
# scripts/packages/ (one package a line, # starts a comment):
#
#   scripts/install-deps.sh build demo   the lists build.txt and demo.txt
#   scripts/install-deps.sh              every list: all the tests need
#
# As root the missing ones are installed with apt-get; otherwise they are
# named and the script fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=()
if [ $# -eq 0 ]; then
  lists=("$here"/packages/*.txt)
else
  for name in "$@"; do
    [ -f "$here/packages/$name.txt" ] || { echo "install-deps.sh: no list $name" >&2; exit 2; }
    lists+=("$here/packages/$name.txt")
  done
fi
wanted=$(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
# The browser tests' npm package comes with the list that names Chromium.
npm_packages() {
  case " ${lists[*]} " in
    *"/targets.txt "*) "$here/install-playwright.sh" ;;
  esac
}
if [ ${#missing[@]} -eq 0 ]; then
  npm_packages
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq || true
apt-get install -y -qq --no-install-recommends "${missing[@]}"
npm_packages

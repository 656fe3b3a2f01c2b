#!/usr/bin/env bash
# Installs playwright-core, at the version that testkit/browser/package-lock.json
# holds, into build/playwright (which git ignores), for the tests that drive
# Debian's Chromium (/usr/bin/chromium): no browser is downloaded. npm comes
# with Node.js from some sources; Debian's own is installed when missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
into="$top/build/playwright"
lock="$top/testkit/browser/package-lock.json"
if [ -f "$into/node_modules/playwright-core/package.json" ] && cmp -s "$lock" "$into/package-lock.json"; then
  exit 0
fi
if ! command -v npm >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "npm is missing: install it with sudo apt-get install npm" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
fi
mkdir -p "$into"
cp "$top/testkit/browser/package.json" "$lock" "$into/"
echo "Installing playwright-core into build/playwright"
cd "$into"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error

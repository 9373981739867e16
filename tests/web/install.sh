#!/usr/bin/env bash
# Installs the web tests' node packages (puppeteer-core, as package-lock.json pins it) into a
# folder of the build with `npm ci`, once for each version of the lock file. No browser is
# downloaded: the tests run Debian's Chromium and Firefox ESR.
#
#   bash tests/web/install.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 1 ] || { echo "usage: tests/web/install.sh FOLDER" >&2; exit 2; }
folder=$1
mkdir -p "$folder"
# The stamp is the lock file of the last install that finished.
if cmp -s "$here/package-lock.json" "$folder/installed-lock.json"; then
    exit 0
fi
command -v npm >/dev/null || { echo "install.sh: npm is needed (it comes with node)" >&2; exit 1; }
rm -f "$folder/installed-lock.json"
cp "$here/package.json" "$here/package-lock.json" "$folder/"
(cd "$folder" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
cp "$here/package-lock.json" "$folder/installed-lock.json"

#!/usr/bin/env bash
# Builds Kalvorn for the browser with Debian's Emscripten: build/web/Kalvorn.html, one page with
# the program, its fonts and its Content-Security-Policy inside, which opens from file:// as from
# a static server and makes no network request.
#
# Usage: bash scripts/web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
-h | --help)
    sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
"") ;;
*)
    echo "usage: bash scripts/web.sh" >&2
    exit 2
    ;;
esac
source scripts/packages.sh
require_packages "${WEB_PACKAGES[@]}"

# Emscripten's tools run under node and look for its modules there.
export NODE_PATH=/usr/share/nodejs
cmake -S . -B build/web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DKALVORN_BUILD_TESTS=OFF >/dev/null
cmake --build build/web --target Kalvorn -j 2
page=build/web/Kalvorn.html
size=$(stat -c %s "$page")
echo "$page: $size bytes"
if [ "$size" -ge 614400 ]; then
    echo "$page is over 600 KB" >&2
    exit 1
fi

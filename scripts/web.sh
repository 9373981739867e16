#!/usr/bin/env bash
# Builds Kalvorn for the browser with Debian's Emscripten: build/web/Kalvorn.html, one page with
# the program, its fonts and its Content-Security-Policy inside, which opens from file:// as from
# a static server and makes no network request. Fails if the page is 600 KB or more.
#
# Usage: bash scripts/web.sh [--test]
#   --test  also builds and runs the browser build's tests (build/web): the model, the rules and
#           the answer key under node, the behaviour suite and the random user in headless
#           Chromium, the page itself in Chromium and Firefox ESR; then the node kalvorn-key
#           against the Linux one (scripts/web-key-agreement.sh, with build/test's where there
#           is one).
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: bash scripts/web.sh [--test]"
test=0
case "${1:-}" in
-h | --help)
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
--test) test=1 ;;
"") ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
source scripts/packages.sh
require_packages "${WEB_PACKAGES[@]}"
[ "$test" -eq 0 ] || require_packages "${WEB_TEST_PACKAGES[@]}"

step_started=$SECONDS
step_done() {
    echo "== $1 took $((SECONDS - step_started)) s"
    step_started=$SECONDS
}

# Emscripten's tools run under node and look for its modules there.
export NODE_PATH=/usr/share/nodejs
# One build folder for the page and the tests: the program's and the toolkit's objects are
# compiled once for both (the test pages differ only in how they are linked).
configure_web_build build/web
if [ "$test" -eq 1 ]; then
    cmake --build build/web -j "$(nproc)"
else
    cmake --build build/web --target Kalvorn -j "$(nproc)"
fi
page=build/web/Kalvorn.html
size=$(stat -c %s "$page")
echo "$page: $size bytes"
if [ "$size" -ge 614400 ]; then
    echo "$page is over 600 KB" >&2
    exit 1
fi
step_done "browser build"
[ "$test" -eq 1 ] || exit 0

(cd build/web && ctest --output-on-failure -j 2)
step_done "tests under node and in the browsers"
host=build/web-host
[ ! -f build/test/CMakeCache.txt ] || host=build/test
KALVORN_HOST_BUILD=$host KALVORN_WEB_BUILD=build/web bash scripts/web-key-agreement.sh
step_done "the node kalvorn-key against the Linux one"

#!/usr/bin/env bash
# Measures Kalvorn in a running browser next to its yardstick, and prints it (bench/web/speed.mjs):
# the first paint of Kalvorn.html against a plain page that draws the same bench in JavaScript,
# and the page's main-thread time per tick of a fall. It checks no goal, and neither the tests
# nor CI run it. Builds the page as scripts/web.sh does, and installs the browser tests' pinned
# puppeteer-core; runs Debian's Chromium, headless.
#
# Usage: bash scripts/bench-web.sh [--runs N] [--seconds S]
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: bash scripts/bench-web.sh [--runs N] [--seconds S]"
arguments=()
while [ $# -gt 0 ]; do
    case "$1" in
    --runs | --seconds)
        [[ "${2-}" =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
        arguments+=("$1" "$2")
        shift 2
        ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "$usage" >&2; exit 2 ;;
    esac
done
source scripts/packages.sh
require_packages "${WEB_TEST_PACKAGES[@]}"
bash scripts/web.sh
bash tests/web/install.sh build/web/tests/web-modules
node bench/web/speed.mjs build/web/Kalvorn.html "${arguments[@]}"

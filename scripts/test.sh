#!/usr/bin/env bash
# Builds Kalvorn with its tests, warnings as errors, and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

require_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORN_WERROR=ON >/dev/null
cmake --build build/test -j "$(nproc)"
cd build/test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2

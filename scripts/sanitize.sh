#!/usr/bin/env bash
# Builds Kalvorn and every test with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# and runs the same ctest suite as scripts/test.sh (headless). Any finding fails the run. The build
# (clang, build/asan) holds the fuzz targets too, which scripts/fuzz.sh then runs without building
# anything again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

require_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
configure_sanitizer_build
cmake --build build/asan -j "$(nproc)"

# Findings stop the test at once and make its process fail; leaks are checked at every exit.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
cd build/asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2

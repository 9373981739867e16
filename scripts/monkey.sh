#!/usr/bin/env bash
# The long run of the window tests' random user: new seeds, one after another, for as long as it
# is asked to, each printed before it runs. The test suite itself runs only its fixed seeds.
#
#   bash scripts/monkey.sh [--windows | --web] [--minutes N | --runs N | --seed N] [--actions N]
#
# Defaults: 10 minutes, 7,000 actions a seed. --seed runs that one seed only. The first failing
# seed stops the run, with the command that replays it. Linux: builds build/test as
# scripts/test.sh does and runs Qt's offscreen platform. --windows: builds build/windows as
# scripts/windows.sh does and runs the Windows build under Wine, on a virtual display with a
# window manager and a throw-away Wine prefix. --web: builds the test page in build/web with
# Emscripten and runs it in headless Chromium, with real input (about 25 ms an action).
set -euo pipefail
shopt -s extglob
cd "$(dirname "$0")/.."
source scripts/packages.sh

usage="usage: scripts/monkey.sh [--windows | --web] [--minutes N | --runs N | --seed N] [--actions N]"
minutes=10
runs=0
actions=7000
seed=""
windows=0
web=0
while [ $# -gt 0 ]; do
    case "$1" in
    --minutes) minutes=${2-}; runs=0; shift 2 || { echo "$usage" >&2; exit 2; } ;;
    --runs) runs=${2-}; shift 2 || { echo "$usage" >&2; exit 2; } ;;
    --actions) actions=${2-}; shift 2 || { echo "$usage" >&2; exit 2; } ;;
    --seed) seed=${2-}; shift 2 || { echo "$usage" >&2; exit 2; } ;;
    --windows) windows=1; shift ;;
    --web) web=1; shift ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "$usage" >&2; exit 2 ;;
    esac
done
for number in "$minutes" "$runs" "$actions" ${seed:+"$seed"}; do
    [[ "$number" =~ ^[0-9]+$ ]] || { echo "monkey.sh: \"$number\" is not a whole number" >&2; exit 2; }
done
[ $((windows + web)) -le 1 ] || { echo "monkey.sh: --windows or --web, not both" >&2; exit 2; }
[ -z "$seed" ] || { seed=${seed##+(0)}; seed=${seed:-0}; }
max_seed=18446744073709551615
if [ -n "$seed" ] && { [ "${#seed}" -gt "${#max_seed}" ] ||
    { [ "${#seed}" -eq "${#max_seed}" ] && [[ "$seed" > "$max_seed" ]]; }; }; then
    echo "monkey.sh: seed $seed does not fit in 64 bits" >&2
    exit 2
fi

filter=--gtest_filter=Monkey.SeedFromTheEnvironment
if [ "$windows" -eq 1 ]; then
    require_packages "${WINDOWS_PACKAGES[@]}"
    build=build/windows
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORN_WERROR=ON -DKALVORN_BUILD_GUI=ON \
        -DKALVORN_BUILD_TESTS=ON >/dev/null
    cmake --build "$build" --target app_tests -j "$(nproc)"

    # The virtual display, its window manager and the Wine prefix, all gone when the script ends.
    source scripts/wine-prefix.sh
    wine_session_start
    # As ctest sets it up (tests/CMakeLists.txt): the test binary's windows in a Wine desktop.
    wine reg import tests/app/win32/wine-settings.reg >/dev/null 2>&1
    program=(wine "$build/tests/app_tests.exe")
    replay_prefix="bash scripts/monkey.sh --windows"
elif [ "$web" -eq 1 ]; then
    require_packages "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
    build=build/web
    # Emscripten's tools run under node and look for its modules there.
    export NODE_PATH=/usr/share/nodejs
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DKALVORN_BUILD_TESTS=ON >/dev/null
    cmake --build "$build" --target app_tests -j 2
    export KALVORN_WEB_MODULES=$PWD/$build/tests/web-modules
    bash tests/web/install.sh "$KALVORN_WEB_MODULES"
    # A seed's run may be long: the runner's own bound is lifted to a day.
    program=(node tests/web/run-page.mjs --timeout 86400 "$build/tests/app_tests.html")
    replay_prefix="bash scripts/monkey.sh --web"
else
    require_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build=build/test
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORN_WERROR=ON >/dev/null
    cmake --build "$build" --target app_tests -j "$(nproc)"
    export QT_QPA_PLATFORM=offscreen
    program=("$build/tests/app_tests")
    replay_prefix="bash scripts/monkey.sh"
fi

run_seed() {
    echo "monkey.sh: seed $1"
    if ! KALVORN_MONKEY_SEED="$1" KALVORN_MONKEY_ACTIONS="$actions" "${program[@]}" "$filter"; then
        echo "monkey.sh: seed $1 FAILED; replay with" >&2
        echo "  $replay_prefix --seed $1 --actions $actions" >&2
        exit 1
    fi
}

if [ -n "$seed" ]; then
    run_seed "$seed"
    echo "monkey.sh: seed $seed passed"
    exit 0
fi

deadline=$((SECONDS + minutes * 60))
done_runs=0
while { [ "$runs" -gt 0 ] && [ "$done_runs" -lt "$runs" ]; } ||
      { [ "$runs" -eq 0 ] && [ "$SECONDS" -lt "$deadline" ]; }; do
    run_seed "$(od -An -N8 -tu8 /dev/urandom | tr -d ' ')"
    done_runs=$((done_runs + 1))
done
echo "monkey.sh: $done_runs passed, 0 failed"

#!/usr/bin/env bash
# The long run of the window tests' random user: new seeds, one after another, for as long as it
# is asked to, each printed before it runs. The test suite itself runs only its fixed seeds.
#
#   bash scripts/monkey.sh [--minutes N | --runs N] [--actions N]
#
# Defaults: 10 minutes, 7,000 actions a seed. The first failing seed stops the run, with the
# command that replays it. Builds build/test as scripts/test.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

minutes=10
runs=0
actions=7000
while [ $# -gt 0 ]; do
    case "$1" in
    --minutes) minutes=$2; runs=0; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --actions) actions=$2; shift 2 ;;
    *) echo "usage: scripts/monkey.sh [--minutes N | --runs N] [--actions N]" >&2; exit 2 ;;
    esac
done
for number in "$minutes" "$runs" "$actions"; do
    [[ "$number" =~ ^[0-9]+$ ]] || { echo "monkey.sh: \"$number\" is not a whole number" >&2; exit 2; }
done

require_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORN_WERROR=ON >/dev/null
cmake --build build/test --target gui_tests -j "$(nproc)"

deadline=$((SECONDS + minutes * 60))
done_runs=0
while { [ "$runs" -gt 0 ] && [ "$done_runs" -lt "$runs" ]; } ||
      { [ "$runs" -eq 0 ] && [ "$SECONDS" -lt "$deadline" ]; }; do
    seed=$(od -An -N8 -tu8 /dev/urandom | tr -d ' ')
    echo "monkey.sh: seed $seed"
    if ! QT_QPA_PLATFORM=offscreen KALVORN_MONKEY_SEED="$seed" KALVORN_MONKEY_ACTIONS="$actions" \
        build/test/tests/gui_tests --gtest_filter=Monkey.SeedFromTheEnvironment; then
        echo "monkey.sh: seed $seed FAILED; replay with" >&2
        echo "  KALVORN_MONKEY_SEED=$seed KALVORN_MONKEY_ACTIONS=$actions build/test/tests/gui_tests --gtest_filter=Monkey.SeedFromTheEnvironment" >&2
        exit 1
    fi
    done_runs=$((done_runs + 1))
done
echo "monkey.sh: $done_runs passed, 0 failed"

#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, AddressSanitizer and UBSan, and gives each a
# bounded run from its seed corpus in fuzz/corpus/. A crash, a broken promise, a sanitizer finding,
# a leak or an input that hangs fails the run; libFuzzer keeps the input under build/asan/runs/.
# FUZZ_SECONDS sets each target's time (default 20); as many targets run at once as there are
# cores. The targets live in the sanitizer build (build/asan): after scripts/sanitize.sh they are
# already built.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

require_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
seconds=${FUZZ_SECONDS:-20}
configure_sanitizer_build
cmake --build build/asan --target kalvorn_fuzzers -j "$(nproc)"

# One run a target; as many at once as there are cores, for each run is one process on one core,
# bounded by its own time.
fuzz_target() {
    local name=$1
    local fuzzer=build/asan/fuzz/fuzz_$name
    local seeds=fuzz/corpus/$name
    local run=build/asan/runs/$name
    rm -rf "$run"
    mkdir -p "$run/corpus"
    if [ ! -d "$seeds" ]; then
        echo "fuzz_$name has no seed corpus in $seeds" >"$run/log"
        echo failed >"$run/status"
        return
    fi
    # New inputs go to the run's own corpus; the committed seeds stay as they are. An input that
    # takes more than 10 s counts as a hang.
    if "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$run/" "$run/corpus" "$seeds" >"$run/log" 2>&1; then
        echo passed >"$run/status"
    else
        echo failed >"$run/status"
    fi
}

# The targets this tree defines; binaries of targets removed since an earlier build stay unrun.
mapfile -t targets <build/asan/fuzz/targets.txt
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
        wait -n || true
    done
    fuzz_target "$name" &
done
wait

passed=0
failed=0
for name in "${targets[@]}"; do
    run=build/asan/runs/$name
    if [ "$(cat "$run/status" 2>/dev/null)" = passed ]; then
        passed=$((passed + 1))
        echo "fuzz_$name: $(grep -m1 '^Done' "$run/log")"
    else
        failed=$((failed + 1))
        tail -n 40 "$run/log"
        echo "fuzz_$name FAILED; the input is in $run/ (run build/asan/fuzz/fuzz_$name FILE to" \
            "reproduce)" >&2
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

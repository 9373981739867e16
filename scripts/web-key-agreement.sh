#!/usr/bin/env bash
# Proves that the WebAssembly kalvorn-key (its model in the emulated extended type, its numbers
# written without the C++ library's floating to_chars) prints what the Linux one prints: builds
# both (build/web-host natively, build/web-pure with Emscripten), runs them on a wide table of
# settings with dozens of Starts each and on the cases the Windows build is compared on, and fails
# on the first difference in standard output, error output or exit status.
#
# The table: every nominal diameter below (ordinary, odd, tiny, huge, zero, negative, beyond the
# double range) with every option 1 to 10, the tubes, densities (ordinary, equal, inverted,
# extreme) and distances taken in turn; then every tube with every pair of densities. All --csv,
# with 40 Starts, every seventh with 400; and one run of 20,000 Starts for every liquid.
# Usage: scripts/web-key-agreement.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/packages.sh
source scripts/packages.sh
require_packages "${WEB_PACKAGES[@]}"
# shellcheck source=scripts/key-agreement.sh
source scripts/key-agreement.sh
export NODE_PATH=/usr/share/nodejs

# The builds to take the two programs from: KALVORN_HOST_BUILD and KALVORN_WEB_BUILD name folders
# that are already configured (scripts/web.sh --test hands it build/test and build/web, whose
# kalvorn-key is only brought up to date); otherwise window-less builds of their own.
host=${KALVORN_HOST_BUILD:-build/web-host}
web=${KALVORN_WEB_BUILD:-build/web-pure}
if [ ! -f "$host/CMakeCache.txt" ]; then
    cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORN_WERROR=ON \
        -DKALVORN_BUILD_GUI=OFF -DKALVORN_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$host" --target kalvorn-key -j 2 >/dev/null
if [ ! -f "$web/CMakeCache.txt" ]; then
    cmake -S . -B "$web" -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=Release \
        -DKALVORN_BUILD_GUI=OFF >/dev/null
fi
cmake --build "$web" --target kalvorn-key -j 2 >/dev/null

diameters=(3.46 0.5 1 2.5 5 7.25 10 20 50 0.123456789 12.3456 33.3 99.99 346e-2 0.0001 1e-3
    1e-100 1e100 0 -2 -3.46 1e400 1e-300 7e-320)
tubes=(10 15 23 37 55 100)
densities=("2500 1260" "1260 1260" "1000 1260" "3000 100" "100 10000" "2700 1000" "1150 1150"
    "2950 9950")
distances=(10 25 40 85 100)

cases=()
starts() {
    [ $((${#cases[@]} % 7)) = 0 ] && echo 400 || echo 40
}
i=0
for diameter in "${diameters[@]}"; do
    for option in 1 2 3 4 5 6 7 8 9 10; do
        read -r body liquid <<<"${densities[$((i % ${#densities[@]}))]}"
        cases+=("--csv --starts $(starts) --diameter $diameter --option $option \
--tube ${tubes[$((i % ${#tubes[@]}))]} --distance ${distances[$((i % ${#distances[@]}))]} \
--ball-density $body --liquid-density $liquid")
        i=$((i + 1))
    done
done
for tube in "${tubes[@]}"; do
    for pair in "${densities[@]}"; do
        read -r body liquid <<<"$pair"
        cases+=("--csv --starts $(starts) --diameter ${diameters[$((i % ${#diameters[@]}))]} \
--option $((i % 6 + 1)) --tube $tube --ball-density $body --liquid-density $liquid")
        i=$((i + 1))
    done
done
# Long runs: every liquid with 20,000 Starts, the whole spread of drawn diameters many times over.
for option in 1 2 3 4 5 6; do
    cases+=("--csv --starts 20000 --option $option --diameter ${diameters[$option]} \
--tube ${tubes[$((option - 1))]}")
done
settings=${#cases[@]}

key_agreement_run WebAssembly 0 "$host/tools/kalvorn-key/kalvorn-key" \
    node --no-experimental-fetch "$web/tools/kalvorn-key/kalvorn-key.js" -- \
    "${cases[@]}" "${key_agreement_common_cases[@]}"
starts_total=0
for arguments in "${cases[@]}"; do
    [[ $arguments =~ --starts\ ([0-9]+) ]] && starts_total=$((starts_total + BASH_REMATCH[1]))
done
echo "Covered: $settings settings with $starts_total Starts in all, and" \
    "${#key_agreement_common_cases[@]} cases of options, errors and forms."
exit "$key_agreement_failed"

#!/usr/bin/env bash
# Measures what Kalvorn.exe costs under Wine next to a bare Windows API window, and prints it. It
# checks no goal, and neither the tests nor CI run it.
#
#   size      Kalvorn.exe and kalvorn-key.exe as the zip of scripts/windows.sh ships them
#             (stripped), and with their debugging information; the two yardsticks' for scale.
#   start-up  Kalvorn.exe, the bare window (bench/win32/BareWindow.cpp) and the same window with
#             the bench's system controls and Kalvorn's manifest (the controls window, built from
#             the same file), cross-built into build/bench-windows/ as scripts/windows.sh builds
#             (RelWithDebInfo, then stripped), started in turn with `wine` under Xvfb with
#             openbox: time from the fork to the window's first exposure and first paint, seen
#             from outside over the X protocol by bench_onscreen as scripts/bench.sh sees the
#             Linux programs, CPU until then, and peak memory (VmHWM) of the process that runs
#             the .exe; medians, ranges, Kalvorn's ratios to the bare window (the goal's
#             yardstick) and to the controls window, and the controls window's to the bare window
#             (what the bench's system controls cost any program).
#
# What only Wine's own start costs is kept out of the runs: one Wine server
# (`wineserver -p`) serves all runs, and a minimized Notepad stays open through them, because Wine
# ends its desktop process a second after the last program leaves and the next program then waits
# for a new one (10.7 s once). One unrecorded warm-up run of each program comes first.
#
# Usage: bash scripts/bench-windows.sh [--runs N]
# Environment: KALVORN_WINE_TMP, where the throw-away Wine prefix goes (default: /tmp/kalvorn-wine,
# a suffix added). The virtual display is a free one that Xvfb picks (scripts/x-session.sh). The
# programs run with a throw-away HOME: nothing of the user's is read or written.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

usage="usage: bash scripts/bench-windows.sh [--runs N]"
runs=15
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=${2:-}; shift $(($# > 1 ? 2 : 1)) ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "$usage" >&2; exit 2 ;;
    esac
done
[ "$runs" -ge 1 ] 2>/dev/null || { echo "--runs needs a whole number of at least 1" >&2; exit 2; }

require_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" pkgconf libxcb1-dev \
    libxcb-damage0-dev procps

mingw=x86_64-w64-mingw32

# The watcher is a Linux program, from the Linux bench build that scripts/bench.sh uses.
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DKALVORN_BUILD_TESTS=OFF \
    -DKALVORN_BUILD_BENCH=ON >/dev/null
cmake --build build/bench --target bench_onscreen -j 2 >/dev/null
onscreen=build/bench/bench/bench_onscreen

build=build/bench-windows
cmake -S . -B "$build" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORN_WERROR=ON -DKALVORN_BUILD_TESTS=OFF \
    -DKALVORN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target Kalvorn kalvorn-key bench_win32_bare_window \
    bench_win32_controls_window -j 2 >/dev/null

source scripts/x-session.sh
work=$(mktemp -d)
prefix=$(mktemp -d "${KALVORN_WINE_TMP:-/tmp/kalvorn-wine}.XXXXXX")
run_env=()
cleanup() {
    if [ ${#run_env[@]} -gt 0 ]; then
        "${run_env[@]}" wineserver -k 2>/dev/null || true
    fi
    x_session_stop
    wait 2>/dev/null || true
    rm -rf "$work" "$prefix"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/programs" "$work/log"
x_session_start
# Wine and the measured programs see only this environment: no Mono or Gecko download prompts,
# no debug chatter.
run_env=(env -i "PATH=$PATH" "DISPLAY=$DISPLAY" "HOME=$work/home" "LANG=${LANG:-C.UTF-8}"
    "WINEPREFIX=$prefix" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")

# The programs as the zip holds them.
kalvorn=$work/programs/Kalvorn.exe
answer_key=$work/programs/kalvorn-key.exe
bare=$work/programs/BareWindow.exe
controls=$work/programs/ControlsWindow.exe
"$mingw-strip" -o "$kalvorn" "$build/Kalvorn.exe"
"$mingw-strip" -o "$answer_key" "$build/tools/kalvorn-key/kalvorn-key.exe"
"$mingw-strip" -o "$bare" "$build/bench/bench_win32_bare_window.exe"
"$mingw-strip" -o "$controls" "$build/bench/bench_win32_controls_window.exe"

source scripts/wine-prefix.sh
prepare_wine_prefix "${run_env[@]}"
"${run_env[@]}" wine start /min notepad.exe >/dev/null 2>&1

source scripts/bench-runs.sh

size_line() {
    printf '  %-18s %9d bytes stripped (%4d KiB), %9d with debugging information\n' "$1" \
        "$(stat -c %s "$2")" "$(($(stat -c %s "$2") / 1024))" "$(stat -c %s "$3")"
}

echo "Kalvorn.exe against a bare Windows API window, and the same window with the bench's system"
echo "controls, under $("${run_env[@]}" wine --version), display $DISPLAY with openbox; every"
echo "run's figures are kept in $build/results/"
echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
echo
echo "Sizes (the zip ships the stripped programs)"
size_line Kalvorn.exe "$kalvorn" "$build/Kalvorn.exe"
size_line kalvorn-key.exe "$answer_key" "$build/tools/kalvorn-key/kalvorn-key.exe"
size_line "bare window" "$bare" "$build/bench/bench_win32_bare_window.exe"
size_line "controls window" "$controls" "$build/bench/bench_win32_controls_window.exe"

: >"$work/kalvorn"
: >"$work/bare"
: >"$work/controls"
: >"$work/load"
launch -- wine "$kalvorn" >/dev/null
launch -- wine "$bare" >/dev/null
launch -- wine "$controls" >/dev/null
for _ in $(seq "$runs"); do
    launch -- wine "$kalvorn" >>"$work/kalvorn"
    launch -- wine "$bare" >>"$work/bare"
    launch -- wine "$controls" >>"$work/controls"
    cut -d' ' -f1 /proc/loadavg >>"$work/load"
done

echo
echo "Start-up under Wine, with openbox ($runs runs each, alternating; median [min - max])"
# Kalvorn's ratios to either window, and the controls window's to the bare one: how much of the
# goal's yardstick the controls alone take up.
printf '  %-38s %-25s %-25s %-25s %-7s %-7s %s\n' "" "Kalvorn.exe (K)" "bare window (B)" \
    "controls window (C)" "K / B" "K / C" "C / B"
for key in exposed_ms painted_ms painted_cpu_ms hwm_kb; do
    case $key in
    exposed_ms) unit="on screen (first Expose), ms" ;;
    painted_ms) unit="first paint (DAMAGE), ms" ;;
    painted_cpu_ms) unit="CPU of the .exe until first paint, ms" ;;
    hwm_kb) unit="peak memory (VmHWM), KiB" ;;
    esac
    decimals=1
    [ "${key%_kb}" != "$key" ] && decimals=0
    read -r km kmin kmax < <(value "$key" "$work/kalvorn" | stats "$decimals")
    read -r bm bmin bmax < <(value "$key" "$work/bare" | stats "$decimals")
    read -r cm cmin cmax < <(value "$key" "$work/controls" | stats "$decimals")
    printf '  %-38s %-25s %-25s %-25s %-7s %-7s %s\n' "$unit" "$km [$kmin - $kmax]" \
        "$bm [$bmin - $bmax]" "$cm [$cmin - $cmax]" "$(ratio "$km" "$bm")" "$(ratio "$km" "$cm")" \
        "$(ratio "$cm" "$bm")"
done
read -r lm lmin lmax < <(stats 2 <"$work/load")
echo
echo "Load average (1 min) after each round: $lm [$lmin - $lmax] ($(nproc) cores shared with other work)"
rm -rf "$build/results"
mkdir -p "$build/results"
cp "$work/kalvorn" "$work/bare" "$work/controls" "$work/load" "$build/results/"

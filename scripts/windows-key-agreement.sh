#!/usr/bin/env bash
# Runs the Windows kalvorn-key.exe under Wine and the Linux kalvorn-key on the same table of
# settings and fails on the first difference in standard output, error output or exit status
# (a Windows program's CR LF line ends read as LF). Called by scripts/windows.sh, which sets up
# the Wine prefix.
# Usage: scripts/windows-key-agreement.sh LINUX_KALVORN_KEY WINDOWS_KALVORN_KEY_EXE
set -euo pipefail
linux=$1
windows=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One line a case: the arguments as the shell splits them. Options 7 to 10 and the extreme
# diameters are the model's faults (division by zero, overflow, invalid operation); the rest of
# the table covers the options' ranges, the usage errors and the output formats.
cases=(
    ""
    "--option 1" "--option 2" "--option 3" "--option 4" "--option 5"
    "--option 6" "--option 7" "--option 8" "--option 9" "--option 10"
    "--option=3 --starts 30"
    "--option 10 --starts 30 --csv"
    "--csv"
    "--starts 30"
    "--starts 1"
    "--diameter 0"
    "--diameter 0 --option 4"
    "--diameter 1e400"
    "--diameter -2"
    "--diameter 1e-300"
    "--diameter 0.5 --option 2"
    "--diameter 2.5 --tube 20 --distance 60"
    "--diameter 3.46 --starts 30"
    "--diameter 5 --tube 10 --distance 100 --option 5"
    "--diameter 10 --tube 100 --distance 10 --csv"
    "--diameter 7.25e0 --ball-density 100 --liquid-density 10000"
    "--ball-density 3000 --liquid-density 100 --option 8"
    "--ball-density 1260 --liquid-density 1260"
    "--ball-density 1000 --liquid-density 1260 --option 6"
    "--tube 12 --distance 35 --ball-density 2700 --liquid-density 1000 --option 9 --starts 30"
    "--tube 55 --distance 85 --ball-density 2800 --option 3"
    "--option 6 --starts 30 --csv"
    "--diameter 1e100"
    "--diameter 1e-100 --starts 30"
    "--diameter 1e-160"
    "--distance 5"
    "--distance 101"
    "--tube 9"
    "--option 0"
    "--option 11"
    "--option 1.5"
    "--starts 0"
    "--starts 1000001"
    "--diameter 3,46"
    "--diameter"
    "--speed 1"
    "--csv=1"
    "--csv --csv"
    "plain"
    "--help"
    "--version"
    "--starts 2 --"
    "-- --help"
    "--csv --spreadsheet"
    "-o"
)

failed=0
for arguments in "${cases[@]}"; do
    differs=0
    # shellcheck disable=SC2086 # the case's arguments are meant to be split
    {
        linux_status=0
        "$linux" $arguments >"$work/linux.out" 2>"$work/linux.err" || linux_status=$?
        windows_status=0
        wine "$windows" $arguments >"$work/windows.out" 2>"$work/windows.err" ||
            windows_status=$?
    }
    for stream in out err; do
        sed -i 's/\r$//' "$work/windows.$stream"
        if ! cmp -s "$work/linux.$stream" "$work/windows.$stream"; then
            echo "kalvorn-key $arguments: std$stream differs (Linux -, Windows +):" >&2
            diff -u "$work/linux.$stream" "$work/windows.$stream" | head -20 >&2 || true
            differs=1
        fi
    done
    if [ "$linux_status" = 0 ] && [ ! -s "$work/linux.out" ]; then
        echo "kalvorn-key $arguments: succeeded without output" >&2
        differs=1
    fi
    if [ "$linux_status" != "$windows_status" ]; then
        echo "kalvorn-key $arguments: exit status $windows_status on Windows, $linux_status on Linux" >&2
        differs=1
    fi
    printf '%-4s kalvorn-key %s (exit %s)\n' "$([ $differs = 0 ] && echo same || echo DIFF)" \
        "$arguments" "$linux_status"
    [ $differs = 0 ] || failed=1
done
exit $failed

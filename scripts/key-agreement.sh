# shellcheck shell=bash
# Sourced by the scripts that prove another build's kalvorn-key gives what the Linux one gives
# (scripts/windows-key-agreement.sh, scripts/web-key-agreement.sh): each case runs on both, and
# standard output, error output and exit status must be equal byte for byte (a Windows program's
# CR LF line ends read as LF).
#
# key_agreement_run NAME VERBOSE LINUX_KEY OTHER_COMMAND... -- CASE...
#   OTHER_COMMAND runs the other build's program (e.g. "wine kalvorn-key.exe" or
#   "node kalvorn-key.js"); each CASE is one line of arguments as the shell splits them. VERBOSE
#   1 prints a line per case, 0 only the differences. The cases run as many at once as there are
#   cores. Ends with a summary line; sets
#   key_agreement_failed to 1 if any case differs, and key_agreement_count to the number run.

# The cases every build is compared on, one line a case: the arguments as the shell splits them.
# Options 7 to 10 and the extreme diameters are the model's faults (division by zero, overflow,
# invalid operation); the rest of the table covers the options' ranges, the usage errors and the
# output formats.
# shellcheck disable=SC2034 # for the scripts that source this
key_agreement_common_cases=(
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

# One case, in its own folder DIR: what it prints goes to DIR/out and DIR/err, and DIR/differs
# says whether the two programs differed.
key_agreement_case() {
    local dir=$1 name=$2 linux=$3 arguments=$4
    shift 4
    local differs=0 linux_status=0 other_status=0 stream
    mkdir -p "$dir"
    {
        # shellcheck disable=SC2086 # the case's arguments are meant to be split
        "$linux" $arguments >"$dir/linux.out" 2>"$dir/linux.err" || linux_status=$?
        # shellcheck disable=SC2086
        "$@" $arguments >"$dir/other.out" 2>"$dir/other.err" || other_status=$?
        for stream in out err; do
            sed -i 's/\r$//' "$dir/other.$stream"
            if ! cmp -s "$dir/linux.$stream" "$dir/other.$stream"; then
                echo "kalvorn-key $arguments: std$stream differs (Linux -, $name +):" >&2
                diff -u "$dir/linux.$stream" "$dir/other.$stream" | head -20 >&2 || true
                differs=1
            fi
        done
        if [ "$linux_status" = 0 ] && [ ! -s "$dir/linux.out" ]; then
            echo "kalvorn-key $arguments: succeeded without output" >&2
            differs=1
        fi
        if [ "$linux_status" != "$other_status" ]; then
            echo "kalvorn-key $arguments: exit status $other_status on $name, $linux_status on Linux" >&2
            differs=1
        fi
        echo "$differs $linux_status" >"$dir/differs"
    } >"$dir/report.out" 2>"$dir/report.err"
}

key_agreement_run() {
    local name=$1 verbose=$2 linux=$3
    shift 3
    local other=()
    while [ "$1" != "--" ]; do
        other+=("$1")
        shift
    done
    shift
    local work
    work=$(mktemp -d)
    key_agreement_failed=0
    key_agreement_count=0
    # The cases run as many at once as there are cores (each program is one process); their
    # reports come out in the table's order.
    local index=0 arguments
    for arguments in "$@"; do
        while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
            wait -n || true
        done
        key_agreement_case "$work/$index" "$name" "$linux" "$arguments" "${other[@]}" &
        index=$((index + 1))
    done
    wait
    local same=0 first_difference="" differs linux_status
    index=0
    for arguments in "$@"; do
        differs=1 linux_status=?
        [ ! -f "$work/$index/differs" ] || read -r differs linux_status <"$work/$index/differs"
        [ -f "$work/$index/differs" ] || echo "kalvorn-key $arguments: the case did not finish" >&2
        cat "$work/$index/report.out" 2>/dev/null || true
        cat "$work/$index/report.err" >&2 2>/dev/null || true
        if [ "$verbose" = 1 ] || [ "$differs" != 0 ]; then
            printf '%-4s kalvorn-key %s (exit %s)\n' "$([ "$differs" = 0 ] && echo same || echo DIFF)" \
                "$arguments" "$linux_status"
        fi
        key_agreement_count=$((key_agreement_count + 1))
        if [ "$differs" = 0 ]; then
            same=$((same + 1))
        else
            key_agreement_failed=1
            [ -n "$first_difference" ] || first_difference=$arguments
        fi
        index=$((index + 1))
    done
    rm -rf "$work"
    if [ $key_agreement_failed = 0 ]; then
        echo "kalvorn-key on $name and on Linux: all $key_agreement_count cases identical"
    else
        echo "kalvorn-key on $name and on Linux: $same of $key_agreement_count cases identical;" \
            "the first difference: kalvorn-key $first_difference"
    fi
}

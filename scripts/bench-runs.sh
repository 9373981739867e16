# Sourced by scripts/bench.sh and scripts/bench-windows.sh: one measured run through
# bench_onscreen and the statistics of many. The caller sets `onscreen` (the measuring program),
# `run_env` (the command prefix that gives a run its clean environment) and `work` (a folder with
# a log/ folder in it).

# One run through bench_onscreen; its key=value lines go to stdout. A run whose window was mapped
# before it could be watched, or not painted within bench_onscreen's time limit (a busy machine),
# is repeated, and said so on standard error; five such runs in a row end the measurement.
launch() {
    local status
    for _ in 1 2 3 4 5; do
        status=0
        "${run_env[@]}" "$onscreen" "$@" 2>>"$work/log/programs" >"$work/run" || status=$?
        if [ "$status" -eq 3 ] || [ "$status" -eq 4 ]; then
            [ "$status" -eq 3 ] || echo "(a run's window was not painted in time: run again)" >&2
            continue
        fi
        if [ "$status" -ne 0 ]; then
            echo "a measured run failed:" >&2
            cat "$work/run" "$work/log/programs" >&2
            exit 1
        fi
        cat "$work/run"
        return 0
    done
    echo "the window was mapped before it could be watched, or not painted in time, five times" \
        "in a row; the last run's logs:" >&2
    cat "$work/run" "$work/log/programs" >&2
    exit 1
}

value() { sed -n "s/^$1=//p" "$2"; }

# $1 / $2, to three decimals: the ratio of two medians.
ratio() { awk -v a="$1" -v c="$2" 'BEGIN { printf "%.3f", a / c }'; }

# median min max of the numbers on standard input, with $1 decimals
stats() {
    sort -g | awk -v d="$1" '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%.*f %.*f %.*f\n", d, m, d, v[1], d, v[NR] }'
}

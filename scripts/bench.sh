#!/usr/bin/env bash
# Measures what Kalvorn costs next to a bare Qt window, and prints it. It checks no goal, and
# neither the tests nor CI run it.
#
#   start-up  Kalvorn (Release, as scripts/start.sh builds it) and a bare Qt window built by the
#             same build, started in turn under Xvfb with openbox and again without a window
#             manager: time from the fork to the window's first exposure and first paint, seen
#             from outside over the X protocol, CPU until then, and peak memory; medians, ranges
#             and ratios. The bare window with one line of text runs in the same rounds, to show
#             what drawing any text costs, and so does the controls window: the bench's labels,
#             fonts, buttons and log as a plain Qt program shows them (bench/ControlsWindow.cpp).
#             Under callgrind, without a window manager: the instructions of Kalvorn and of the
#             window with text from the start to the first paint (bench_first_paint_exit ends
#             them there), all threads and the main thread alone.
#   idle      Kalvorn and the bare window left alone for 10 s once started: CPU and wake-ups.
#   tick      the CPU cost of one tick of a whole fall, offscreen with a clock the benchmark
#             advances; instructions per tick under callgrind.
#
# Usage: bash scripts/bench.sh [--runs N] [--no-callgrind] [--earlier PROGRAM]
#   --earlier  another Kalvorn (a build of an earlier commit, say) started in the same rounds, so
#              that a change's gain is measured on the machine as it is at that moment
# The virtual display is a free one that Xvfb picks (scripts/x-session.sh). The programs run with
# a throw-away HOME and XDG folders: nothing of the user's is read or written.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

usage="usage: bash scripts/bench.sh [--runs N] [--no-callgrind] [--earlier PROGRAM]"
runs=15
callgrind=1
unset earlier
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=${2:-}; shift $(($# > 1 ? 2 : 1)) ;;
    --no-callgrind) callgrind=0; shift ;;
    --earlier) earlier=${2:-}; shift $(($# > 1 ? 2 : 1)) ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "$usage" >&2; exit 2 ;;
    esac
done
[ "$runs" -ge 1 ] 2>/dev/null || { echo "--runs needs a whole number of at least 1" >&2; exit 2; }
if [ -n "${earlier+set}" ]; then
    if [ ! -f "$earlier" ] || [ ! -x "$earlier" ]; then
        echo "--earlier needs a program: '$earlier' is none" >&2
        exit 2
    fi
    earlier=$(realpath "$earlier")
fi

require_packages "${BUILD_PACKAGES[@]}" pkgconf libxcb1-dev libxcb-damage0-dev xdotool procps \
    strace valgrind

build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKALVORN_BUILD_TESTS=OFF \
    -DKALVORN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target Kalvorn bench_bare_window bench_text_window bench_controls_window \
    bench_onscreen bench_tick bench_first_paint_exit -j 2 >/dev/null
kalvorn=$build/Kalvorn
bare=$build/bench/bench_bare_window
text=$build/bench/bench_text_window
controls=$build/bench/bench_controls_window
onscreen=$build/bench/bench_onscreen

source scripts/x-session.sh
work=$(mktemp -d)
cleanup() {
    x_session_stop
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/runtime" "$work/log"
chmod 700 "$work/runtime"

# Without a window manager until the rounds that have one start it.
x_session_start --no-wm
display=$DISPLAY

# The measured programs see only this environment.
run_env=(env -i "PATH=$PATH" "DISPLAY=$display" "HOME=$work/home" "XDG_RUNTIME_DIR=$work/runtime"
    "XDG_CONFIG_HOME=$work/home/.config" "XDG_CACHE_HOME=$work/home/.cache"
    "XDG_DATA_HOME=$work/home/.local/share" "LANG=${LANG:-C.UTF-8}")

source scripts/bench-runs.sh

# Alternates Kalvorn, the bare window, the window with text and the controls window, after one
# unrecorded warm-up run of each.
startup_rounds() {
    local label=$1 i program
    : >"$work/$label.kalvorn"
    : >"$work/$label.bare"
    : >"$work/$label.text"
    : >"$work/$label.controls"
    : >"$work/$label.earlier"
    for program in "$kalvorn" "$bare" "$text" "$controls" ${earlier:+"$earlier"}; do
        launch -- "$program" >/dev/null
    done
    for i in $(seq "$runs"); do
        launch -- "$kalvorn" >>"$work/$label.kalvorn"
        launch -- "$bare" >>"$work/$label.bare"
        launch -- "$text" >>"$work/$label.text"
        launch -- "$controls" >>"$work/$label.controls"
        [ -z "${earlier:-}" ] || launch -- "$earlier" >>"$work/$label.earlier"
    done
}

# Medians of a program's runs against a yardstick's: the window with text's, which the goal is set
# against, or the controls window's.
against() {
    local name=$1 file=$2 yardstick_file=$3 key out=""
    for key in painted_ms painted_cpu_ms hwm_kb; do
        read -r pm _ < <(value "$key" "$file" | stats 1)
        read -r tm _ < <(value "$key" "$yardstick_file" | stats 1)
        out+="${out:+,} $(ratio "$pm" "$tm")"
    done
    printf '  %-32s%s\n' "$name" "$out"
}

startup_report() {
    local label=$1 title=$2 key unit decimals k b t
    echo
    echo "Start-up, $title ($runs runs each, alternating; median [min - max])"
    printf '  %-32s %-25s %-25s %-7s %-25s %s\n' "" "Kalvorn" "bare Qt window" "ratio" \
        "bare window with text" "ratio"
    for key in exposed_ms painted_ms painted_cpu_ms hwm_kb maxrss_kb close_ms; do
        case $key in
        exposed_ms) unit="on screen (first Expose), ms" ;;
        painted_ms) unit="first paint (DAMAGE), ms" ;;
        painted_cpu_ms) unit="CPU until first paint, ms" ;;
        hwm_kb) unit="peak memory (VmHWM), KiB" ;;
        maxrss_kb) unit="peak memory (wait4 maxrss), KiB" ;;
        close_ms) unit="close request to exit, ms" ;;
        esac
        decimals=1
        [ "${key%_kb}" != "$key" ] && decimals=0
        read -r km kmin kmax < <(value "$key" "$work/$label.kalvorn" | stats "$decimals")
        read -r bm bmin bmax < <(value "$key" "$work/$label.bare" | stats "$decimals")
        read -r tm tmin tmax < <(value "$key" "$work/$label.text" | stats "$decimals")
        k="$km [$kmin - $kmax]"
        b="$bm [$bmin - $bmax]"
        t="$tm [$tmin - $tmax]"
        printf '  %-32s %-25s %-25s %-7.3f %-25s %.3f\n' "$unit" "$k" "$b" \
            "$(ratio "$km" "$bm")" "$t" "$(ratio "$tm" "$bm")"
    done
    echo "  Against the window with text (first paint, CPU, VmHWM; medians):"
    against "Kalvorn" "$work/$label.kalvorn" "$work/$label.text"
    if [ -n "${earlier:-}" ]; then
        against "earlier Kalvorn" "$work/$label.earlier" "$work/$label.text"
    fi
    against "controls window" "$work/$label.controls" "$work/$label.text"
    echo "  Kalvorn against the controls window (first paint, CPU, VmHWM; medians):"
    against "Kalvorn" "$work/$label.kalvorn" "$work/$label.controls"
}

idle_report() {
    local name=$1 program=$2
    launch --idle-s 10 -- "$program" >"$work/idle"
    printf '  %-16s CPU %4s ms in 10 s, %4s context switches (all %s threads)\n' "$name" \
        "$(value idle_cpu_ms "$work/idle")" "$(value idle_switches "$work/idle")" \
        "$(value threads "$work/idle")"
}

# CPU clock ticks of all the process's threads so far (utime and stime; the fields after the
# parenthesised name, which may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# On screen and settled: the process's window is mapped, and the process then uses no CPU for half
# a second. False if that takes more than LIMIT seconds.
settled() {
    local pid=$1 limit=$2 before after
    local deadline=$((SECONDS + limit))
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
    after=$(cpu_ticks "$pid")
    while :; do
        before=$after
        sleep 0.5
        after=$(cpu_ticks "$pid")
        [ "$after" = "$before" ] && return 0
        ((SECONDS < deadline)) || return 1
    done
}

# System calls of every thread over 10 s of idling, from strace attached once start-up has settled.
# The program idles for 20 s: strace's 10 s end before the close even when settling takes the
# whole 8 s it may.
idle_syscalls() {
    local name=$1 program=$2 helper pid
    "${run_env[@]}" "$onscreen" --idle-s 20 -- "$program" >/dev/null 2>>"$work/log/programs" &
    helper=$!
    for _ in $(seq 50); do
        pid=$(pgrep -P "$helper" || true)
        [ -n "$pid" ] && break
        sleep 0.1
    done
    if [ -z "$pid" ]; then
        echo "  $name did not start" >&2
        exit 1
    fi
    # A program that never goes idle is what this measures: say so, and measure it all the same.
    settled "$pid" 8 || echo "  ($name was not on screen and idle within 8 s)"
    rm -f "$work/strace"
    timeout -s INT 10 strace -f -c -p "$pid" -o "$work/strace" >/dev/null 2>&1 || true
    wait "$helper" || true
    if [ ! -e "$work/strace" ]; then
        echo "  $name: strace could not attach"
        return 0
    fi
    local calls
    calls=$(awk '$NF == "total" { print $4 }' "$work/strace")
    printf '  %-16s %s system calls in 10 s (strace -f -c)' "$name" "${calls:-0}"
    awk 'NR > 2 && $1 !~ /^-/ && $NF != "total" { printf "%s%s %s", (n++ ? ", " : ": "), $NF, $4 }
         END { print "" }' "$work/strace"
}

echo "Kalvorn against a bare Qt window: Release builds in $build, display $display"
echo "Every run's figures are kept in $build/results/"
echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
[ -z "${earlier:-}" ] || echo "Earlier Kalvorn, started in the same rounds: $earlier"

x_session_start_wm
startup_rounds wm
startup_report wm "with the openbox window manager"

echo
echo "Idle, 10 s after start-up settled, with openbox"
idle_report Kalvorn "$kalvorn"
idle_report "bare window" "$bare"
idle_syscalls Kalvorn "$kalvorn"
idle_syscalls "bare window" "$bare"
x_session_stop_wm

startup_rounds nowm
startup_report nowm "without a window manager"

# Instructions from the start to the first paint: all threads' and the main thread's, in
# millions. The preloaded library ends the program at its first paint; callgrind writes one file
# a thread, the main thread's first.
first_paint_instructions() {
    local program=$1 pid watchdog status=0 file
    rm -f "$work"/first-paint.*
    # env and valgrind start the program in their own process: its files carry this number.
    "${run_env[@]}" LD_PRELOAD="$PWD/$build/bench/libbench_first_paint_exit.so" \
        valgrind --tool=callgrind --separate-threads=yes \
        --callgrind-out-file="$work/first-paint.%p" "$program" >/dev/null \
        2>>"$work/log/callgrind" &
    pid=$!
    (sleep 120 && kill "$pid") 2>/dev/null &
    watchdog=$!
    wait "$pid" || status=$?
    # Its sleep too, which would otherwise sit out its two minutes.
    pkill -P "$watchdog" 2>/dev/null || true
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    if [ "$status" -ne 0 ]; then
        echo "$program did not reach its first paint under callgrind" >&2
        exit 1
    fi
    for file in "$work/first-paint.$pid"-*; do
        sed -n 's/^summary: *//p; s/^totals: *//p' "$file" | head -1
    done | awk '{ total += $1; if (NR == 1) main = $1 }
                END { printf "%.1f million (main thread %.1f)", total / 1e6, main / 1e6 }'
}
if [ "$callgrind" -eq 1 ]; then
    echo
    echo "Instructions from the start to the first paint, without a window manager (callgrind)"
    echo "  Kalvorn                $(first_paint_instructions "$kalvorn")"
    echo "  bare window with text  $(first_paint_instructions "$text")"
fi

echo
echo "One tick of a fall, offscreen (default settings, the clock advanced 100 ms a tick)"
if ! QT_QPA_PLATFORM=offscreen "$build/bench/bench_tick" --falls 10 >"$work/tick" \
    2>"$work/log/tick"; then
    cat "$work/tick" "$work/log/tick" >&2
    exit 1
fi
sed 's/^/  /' "$work/tick"
if [ "$callgrind" -eq 1 ]; then
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --toggle-collect='*RunTick*' \
        --callgrind-out-file="$work/callgrind.out" "$build/bench/bench_tick" --falls 1 \
        --warm-up 0 >"$work/tick-callgrind" 2>"$work/log/callgrind"
    ticks=$(sed -n 's/^falls 1, ticks \([0-9]*\).*/\1/p' "$work/tick-callgrind")
    instructions=$(sed -n 's/^summary: *//p; s/^totals: *//p' "$work/callgrind.out" | head -1)
    awk -v i="$instructions" -v t="$ticks" \
        'BEGIN { printf "  callgrind: %d instructions per tick (over the %d ticks of one fall)\n", i / t, t }'
fi
rm -rf "$build/results"
mkdir -p "$build/results"
cp "$work"/wm.* "$work"/nowm.* "$build/results/"
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) (2 cores shared with other work)"

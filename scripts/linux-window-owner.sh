#!/usr/bin/env bash
# The settings dialog belongs to the bench on Linux as it does on Windows, seen the way a window
# manager sees it: Kalvorn under a virtual display with openbox (scripts/x-session.sh),
#   1. the dialog that Alt+N opens is transient for the bench: its WM_TRANSIENT_FOR names the
#      bench's X window;
#   2. a click on the bench makes the bench the active window, and the dialog stays stacked above
#      it (later in _NET_CLIENT_LIST_STACKING, which lists the windows from the bottom up).
# It fails at the first thing that is not so, and leaves a capture of the screen there.
#
# Usage: scripts/linux-window-owner.sh [PATH/TO/Kalvorn]
# Without a path it builds the Release Kalvorn that scripts/start.sh builds (build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/packages.sh
source scripts/packages.sh
require_packages "${BUILD_PACKAGES[@]}" "${X_SESSION_PACKAGES[@]}" xdotool imagemagick

program=${1:-}
if [ -z "$program" ]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKALVORN_BUILD_TESTS=OFF >/dev/null
    cmake --build build/release --target Kalvorn -j 2 >/dev/null
    program=build/release/Kalvorn
fi
[ -x "$program" ] || { echo "linux-window-owner: no program $program" >&2; exit 1; }

# shellcheck source=scripts/x-session.sh
source scripts/x-session.sh
# shellcheck source=scripts/window-checks.sh
source scripts/window-checks.sh
work=$(mktemp -d)
cleanup() {
    if [ -n "${app_pid:-}" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    x_session_stop
    rm -rf "$work"
}
trap cleanup EXIT

failure_screen=${TMPDIR:-/tmp}/kalvorn-window-owner-failure.png
fail() {
    echo "linux-window-owner: $*" >&2
    import -window root "$failure_screen" 2>/dev/null &&
        echo "linux-window-owner: the screen then: $failure_screen" >&2
    exit 1
}

x_session_start
# A throw-away home: nothing of the user's settings is read.
HOME=$work XDG_CONFIG_HOME=$work/config "$program" >"$work/program.log" 2>&1 &
app_pid=$!

bench_title='Kalvorn'
dialog_title='Zadaj pociatocne hodnoty'

# The one mapped window with this title, once openbox has framed it.
window_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
framed() {
    local id
    id=$(window_titled "$1")
    why="$(wc -w <<<"$id") windows titled \"$1\""
    [ "$(wc -w <<<"$id")" -eq 1 ] && xprop -id "$id" _NET_FRAME_EXTENTS | grep -q ' = '
}

# Window ids as xprop prints them: 0x and lower-case hexadecimal.
hex() { printf '0x%x' "$1"; }

active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/^.*window id # //p'; }

is_active() {
    local active
    active=$(active_window)
    why="the active window is ${active:-none}"
    [ "$active" = "$(hex "$1")" ]
}

poll 30 framed "$bench_title" || fail "the bench did not appear: $why"
bench=$(window_titled "$bench_title")
# A program started under openbox need not get the focus by itself; a user would click it.
timeout 10 xdotool windowactivate --sync "$bench" >/dev/null 2>&1 ||
    fail "the bench could not be activated"
xdotool key --clearmodifiers alt+n
poll 30 framed "$dialog_title" || fail "Alt+N: the settings dialog did not appear: $why"
dialog=$(window_titled "$dialog_title")
echo "bench $(hex "$bench"), dialog $(hex "$dialog")"

# ---- 1: the owner ---------------------------------------------------------------------------

transient_for=$(xprop -id "$dialog" WM_TRANSIENT_FOR |
    sed -n 's/^.*window id # \(0x[0-9a-f]*\).*/\1/p')
[ "$transient_for" = "$(hex "$bench")" ] ||
    fail "the dialog's WM_TRANSIENT_FOR is ${transient_for:-not set}, not the bench $(hex "$bench")"
echo "the dialog is transient for the bench"

# ---- 2: the stacking after a click on the bench ---------------------------------------------

# A point of the bench's client area with nothing on it (below the settings button), beside the
# dialog, which is placed to the bench's right.
xdotool mousemove --window "$bench" 200 520 click 1
poll 10 is_active "$bench" || fail "a click on the bench did not make it active: $why"
# openbox raises the clicked window as it focuses it, before the active window is announced.
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/^.*window id # //p' | tr -d ' ')
position_in_stacking() {
    tr ',' '\n' <<<"$stacking" | grep -nx "$1" | cut -d: -f1
}
bench_at=$(position_in_stacking "$(hex "$bench")")
dialog_at=$(position_in_stacking "$(hex "$dialog")")
if [ -z "$bench_at" ] || [ -z "$dialog_at" ]; then
    fail "_NET_CLIENT_LIST_STACKING ($stacking) lacks the bench or the dialog"
fi
[ "$dialog_at" -gt "$bench_at" ] ||
    fail "after a click on the bench the dialog is stacked below it" \
        "(_NET_CLIENT_LIST_STACKING, bottom to top: $stacking)"
echo "after a click on the bench, the bench is active and the dialog stays above it"

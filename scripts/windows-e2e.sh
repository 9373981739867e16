#!/usr/bin/env bash
# A smoke test of Kalvorn.exe as a whole process under Wine, on the display, window manager and
# Wine prefix that scripts/windows.sh has set up (DISPLAY, WINEPREFIX, WINEDEBUG,
# WINEDLLOVERRIDES), driven with the X server's own keys and clicks; it fails at the first thing
# that is not as it should be. What the program does through its windows is tested by the app
# test suite under Wine (tests/app/); this checks what only the real program under a window
# manager shows:
#   1. the bench and the settings dialog appear with the layout's client areas: 264 x 575 for the
#      bench (270 x 600 with Wine's frame), 275 x 228 for the dialog; under a window manager the X
#      window Wine makes for a top-level window is its client area;
#   2. at start-up, once the bench has settled, the upper mark (row 110) is painted out and the
#      lower mark is black on row 350, columns 120 to 239;
#   3. Alt+S logs "2.77 mm", the first ball at the initial settings (the answer key's first row),
#      read back from the log through the X clipboard;
#   4. Alt+N shows the dialog, transient for the bench (owned by it); with the dialog open behind
#      the active bench, Alt+N makes the dialog the active window again and the keys go to it
#      (the window manager's side is checked where Wine's X11 driver tells the window manager);
#      a diameter of 0 typed there makes Alt+S show one error box, caption "Kalvorn", text
#      "Floating point division by zero.", and one only while the timer would tick; Enter
#      closes it;
#   5. Alt+F4 on the bench ends the program within seconds, with exit status 0.
# The captures of each state, the last screen on a failure and Wine's output are left in the
# folder e2e/ beside Kalvorn.exe.
#
# Wine's message box offers no Ctrl+C, so its text is read from Wine's trace of the message
# boxes it shows (the channel "msgbox", added to WINEDEBUG for this program only).
# Usage: scripts/windows-e2e.sh PATH/TO/Kalvorn.exe
set -euo pipefail
# shellcheck source=scripts/packages.sh
source "$(dirname "$0")/packages.sh"
# shellcheck source=scripts/window-checks.sh
source "$(dirname "$0")/window-checks.sh"
require_packages "${WINDOWS_PACKAGES[@]}"

exe=${1:?usage: scripts/windows-e2e.sh PATH/TO/Kalvorn.exe}
[ -f "$exe" ] || { echo "windows-e2e: no $exe" >&2; exit 1; }
: "${DISPLAY:?windows-e2e: DISPLAY must name the display to run on}"
: "${WINEPREFIX:?windows-e2e: WINEPREFIX must name the Wine prefix to run in}"
shots=$(dirname "$exe")/e2e
rm -rf "$shots"
mkdir -p "$shots"

bench_title='Kalvorn'
dialog_title='Zadaj pociatocne hodnoty'
reported=
fail() {
    echo "windows-e2e: $*" >&2
    import -window root "$shots/failure-screen.png" 2>/dev/null || true
    echo "windows-e2e: screenshots and Wine's output in $shots" >&2
    reported=yes
    exit 1
}

cleanup() {
    local status=$?
    if [ -n "${app_pid:-}" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    # A tool that failed on its own (import, xdotool, ...) stops the check as well, with its own
    # message above this one.
    if [ "$status" -ne 0 ] && [ -z "$reported" ]; then
        fail "stopped by a failing command (status $status)"
    fi
}
trap cleanup EXIT

# The mapped windows with exactly this title.
windows_titled() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true
}

one_window_titled() {
    local found
    found=$(windows_titled "$1")
    why="$(wc -w <<<"$found") windows titled \"$1\""
    [ "$(wc -w <<<"$found")" -eq 1 ]
}

# Makes the window the active one and the one that gets the keys; a new Wine window does not
# always get the focus from openbox by itself.
activate() {
    timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        fail "window $1 ($2) could not be activated"
}

keys() {
    xdotool key --clearmodifiers "$@"
}

# A click at a point of a window's client area, as the layout gives it.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

type_text() {
    xdotool type --delay 30 "$1"
}

# The X window's place on the screen and size: LEFT TOP WIDTH HEIGHT.
geometry_of() {
    xwininfo -id "$1" 2>/dev/null |
        sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' | tr '\n' ' '
}

client_area_is() {
    local width height left top
    read -r left top width height <<<"$(geometry_of "$1" || true)"
    why="client area $width x $height at ($left, $top)"
    [ -n "$height" ] || why="window $1 is gone"
    [ "$width x $height" = "$2" ]
}

# The window's client area has the layout's size once it has appeared.
expect_client_area() {
    poll 10 client_area_is "$1" "$3" || fail "$2: $why, the layout gives $3"
    echo "$2: $why"
}

# A painted-out mark: the form's background colour (taken left of the tube, on the same row)
# over the whole span, the tube's frame lines included.
mark_painted_out() {
    local shot=$1 row=$2
    local background
    background=$(row_colours "$shot" "$row" 116 116)
    local other
    other=$(row_colours "$shot" "$row" $mark_first $mark_last | grep -vc "^$background\$" || true)
    why="row $row: $other pixels in columns $mark_first-$mark_last"
    why+=" not of the background colour $background"
    [ "$background" != "#000000" ] && [ "$other" -eq 0 ]
}

# The marks as ROW:black or ROW:out, checked on one capture of the bench.
marks_are() {
    local shot=$shots/$1
    shift
    import -window "$bench" "$shot" 2>/dev/null || {
        why="no capture of the bench"
        return 1
    }
    local mark
    for mark in "$@"; do
        case $mark in
        *:black) mark_black "$shot" "${mark%:*}" || return 1 ;;
        *:out) mark_painted_out "$shot" "${mark%:*}" || return 1 ;;
        esac
    done
}

expect_marks() {
    local what=$1
    shift
    poll 10 marks_are "$@" || fail "$what: $why (see $shots/$1)"
    echo "$what: marks ${*:2}"
}

# The bench has settled when two captures in a row show the same pixels; until then the marks
# hold in each capture, or marks_lost says how they did not.
last_pixels=
bench_settled() {
    local shot=$1
    shift
    if ! marks_are "$shot" "$@"; then
        marks_lost=$why
        return 0
    fi
    local pixels
    pixels=$(convert "$shots/$shot" -depth 8 rgb:- | md5sum)
    why="the bench's captures still change"
    [ "$pixels" = "$last_pixels" ] && return 0
    last_pixels=$pixels
    return 1
}

expect_bench_settled() {
    local what=$1
    shift
    marks_lost=
    last_pixels=
    poll 10 bench_settled "$@" || fail "$what: $why"
    [ -z "$marks_lost" ] || fail "$what: later, $marks_lost (see $shots/$1)"
    echo "$what: settled, marks ${*:2}"
}

clipboard_is() {
    local text
    text=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
    why="the clipboard holds \"${text//$'\n'/\\n}\""
    [ "$text" = "$1" ]
}

# The window manager's active window, which gets the keys from the X server.
is_active() {
    local active
    active=$(xdotool getactivewindow 2>/dev/null || true)
    why="the active window is ${active:-none}"
    [ -z "$active" ] || why+=" (\"$(xdotool getwindowname "$active" 2>/dev/null || true)\")"
    [ "$active" = "$1" ]
}

# Whether Wine's X11 driver tells the window manager which window the program has activated:
# only a driver that knows _NET_ACTIVE_WINDOW asks for it. Wine 8.0 (Debian 12) does not: a window
# that the program activates is active inside Wine, and gets the keys that come through the X
# server, while the window manager keeps the window it last activated itself.
wine_tells_window_manager() {
    local driver
    # Where Debian's and WineHQ's packages put it: .../wine/x86_64-unix/winex11.so.
    driver=$(find /usr/lib /usr/local/lib /opt -maxdepth 4 -path '*/wine/*' -name winex11.so \
        2>/dev/null | head -n 1 || true)
    [ -n "$driver" ] || fail "Wine's X11 driver (winex11.so) was not found"
    grep -qa _NET_ACTIVE_WINDOW "$driver"
}

# The whole log, as a user copies it: click into it, select all, Ctrl+C.
expect_log() {
    click "$bench" 56 184
    keys ctrl+Home shift+ctrl+End ctrl+c
    poll 10 clipboard_is "$1" || fail "the log: expected \"${1//$'\n'/\\n}\", $why"
    echo "log: ${1//$'\n'/ | }"
}

# The titles of the mapped windows, for a failure's message.
titles_shown() {
    local window
    for window in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
        printf '"%s" ' "$(xdotool getwindowname "$window" 2>/dev/null || true)"
    done
}

error_boxes() {
    windows_titled "$bench_title" | grep -vx "$bench" || true
}

box_count_is() {
    local count
    count=$(error_boxes | wc -w)
    why="$count error boxes"
    [ "$count" -eq "$1" ]
}

box_count_above() {
    local count
    count=$(error_boxes | wc -w)
    why="$count error boxes"
    [ "$count" -gt "$1" ]
}

trace_lines() {
    grep -c 'trace:msgbox:' "$shots/wine.log" || true
}

box_traced() {
    why="Wine traced $(trace_lines) message boxes"
    [ "$(trace_lines)" -ge 1 ]
}

bench_shown() {
    kill -0 "$app_pid" 2>/dev/null || fail "Kalvorn.exe ended before its bench appeared"
    one_window_titled "$bench_title"
}

# ---- 1, 2: start-up --------------------------------------------------------------------------

WINEDEBUG="${WINEDEBUG:+$WINEDEBUG,}trace+msgbox" wine "$exe" >"$shots/wine.log" 2>&1 &
app_pid=$!
# The first Wine window in a fresh prefix takes a while: Wine starts its desktop process first.
poll 60 bench_shown || fail "the bench did not appear: $why"
bench=$(windows_titled "$bench_title")
expect_client_area "$bench" bench "264 x 575"
# Wine's frame takes 3 pixels on the sides and 22 at the top: placed with its corner at
# (208, 120), the bench's client area starts at (211, 142). Elsewhere is a warning, not a
# failure: the size is what this check holds the window to, the place is the toolkit's matter.
read -r left top _ <<<"$(geometry_of "$bench")"
if [ "$left, $top" != "211, 142" ]; then
    echo "windows-e2e: warning: the bench's client area is at ($left, $top), not at (211, 142)" >&2
fi
expect_marks "start-up" 1-start.png 110:out 350:black
# The first activation comes after the bench has settled: nothing repaints the marks away later.
expect_bench_settled "start-up" 1-start-later.png 110:out 350:black

# ---- 3: a Start ------------------------------------------------------------------------------

activate "$bench" bench
keys alt+s
expect_log $'Memo1\n2.77 mm'

# ---- 4: a diameter the model divides by ------------------------------------------------------

activate "$bench" bench
keys alt+n
poll 10 one_window_titled "$dialog_title" || fail "Alt+N: the settings dialog did not appear: $why"
dialog=$(windows_titled "$dialog_title")
expect_client_area "$dialog" dialog "275 x 228"
# The dialog belongs to the bench, as a native dialog does: Wine marks its X window transient for
# the bench's.
transient_for=$(xprop -id "$dialog" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
if [ -z "$transient_for" ] || [ $((transient_for)) -ne $((bench)) ]; then
    fail "Alt+N: the dialog is not transient for the bench (${transient_for:-no WM_TRANSIENT_FOR})"
fi
# The diameter field takes the dialog's focus, which it gets back whenever the dialog is active.
activate "$dialog" dialog
click "$dialog" 204 26
# Asked for again while it is open behind the active bench, the dialog comes to the front as the
# active window, and the keys go to its field.
click "$bench" 200 520
poll 10 is_active "$bench" || fail "a click on the bench did not make it the active window: $why"
keys alt+n
if wine_tells_window_manager; then
    poll 10 is_active "$dialog" || fail "Alt+N with the dialog open behind the bench: $why"
    echo "Alt+N with the dialog open: the dialog is the active window"
else
    echo "windows-e2e: warning: Alt+N with the dialog open: not checked that the window manager" \
        "makes the dialog active; this Wine's X11 driver does not tell it (no _NET_ACTIVE_WINDOW)," \
        "only the keys' way to the dialog is" >&2
fi
keys ctrl+a
type_text 0
keys ctrl+a ctrl+c
poll 10 clipboard_is 0 || fail "typed after Alt+N, the dialog's diameter field: expected \"0\", $why"
echo "typed after Alt+N: the diameter field holds 0"
import -window "$dialog" "$shots/4-dialog.png"
# Each window made active by the window manager in turn, so that Wine's active window is the
# window manager's again.
activate "$dialog" dialog
activate "$bench" bench
keys alt+s
poll 10 box_count_is 1 || fail "Alt+S with the diameter 0: $why titled \"$bench_title\"," \
    "expected one; the windows shown: $(titles_shown)"
box=$(error_boxes)
import -window "$box" "$shots/4-error-box.png"
poll 10 box_traced || fail "the error box: $why"
# Ticks run under the box: one box must stay one, not a box a tick. A second box would come
# within the run's timer period (100 ms); it is waited for over ten periods at least (poll's
# bound is in whole seconds of the shell's clock: this one ends one to two seconds from now).
if poll 2 box_count_above 1; then
    fail "Alt+S with the diameter 0: $why, expected one"
fi
box_count_is 1 || fail "Alt+S with the diameter 0: $why a second later, expected one"
[ "$(trace_lines)" -eq 1 ] || fail "Wine traced $(trace_lines) message boxes, expected one"
text=$(sed -n 's/^.*trace:msgbox:[^ ]* L"\(.*\)"$/\1/p' "$shots/wine.log" | tr -d '\r')
[ "$text" = "Floating point division by zero." ] ||
    fail "the error box says \"$text\", expected \"Floating point division by zero.\""
echo "error box: caption \"$bench_title\", text \"$text\""
activate "$box" "error box"
keys Return
poll 10 box_count_is 0 || fail "Enter did not close the error box: $why"

# ---- 5: closing the bench --------------------------------------------------------------------

activate "$bench" bench
keys alt+F4
poll 10 program_ended || fail "Alt+F4 on the bench: $why after 10 s"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "Kalvorn.exe ended with status $status"
echo "closed: Kalvorn.exe ended with status 0"
echo "captures of each state in $shots"

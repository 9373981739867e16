#!/usr/bin/env bash
# Takes the README's picture: Kalvorn under a virtual display with a window manager, the
# settings dialog opened with Alt+N, both windows cut from the screen side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
require_packages "${BUILD_PACKAGES[@]}" xdotool imagemagick x11-utils

output=${1:-docs/screenshot.png}
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKALVORN_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target Kalvorn -j "$(nproc)" >/dev/null

source scripts/x-session.sh
source scripts/window-checks.sh
work=$(mktemp -d)
cleanup() {
    if [ -n "${app_pid:-}" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    x_session_stop
    rm -rf "$work"
}
trap cleanup EXIT
x_session_start

build/release/Kalvorn >/dev/null 2>&1 &
app_pid=$!

# The one mapped window with this title, once openbox has framed it.
window_id() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
framed() {
    local id
    id=$(window_id "$1")
    [ "$(wc -w <<<"$id")" -eq 1 ] && xprop -id "$id" _NET_FRAME_EXTENTS | grep -q ' = '
}
# ... and the active one, which gets the keys.
framed_and_active() {
    framed "$1" &&
        [ "$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/^.*window id # //p')" = \
            "$(printf '0x%x' "$(window_id "$1")")" ]
}

# The screen is the same in two captures in a row: what the program draws on showing and on its
# first activation (the marks) is drawn.
last_screen=
screen_settled() {
    local now
    now=$(import -window root rgb:- | md5sum)
    [ "$now" = "$last_screen" ] && return 0
    last_screen=$now
    return 1
}

window_rect() { # outer rectangle, frame included, of the managed window with this title
    local id extents x y w h left right top bottom
    for id in $(xdotool search --name "^$1\$"); do
        xprop -id "$id" WM_STATE | grep -q "window state" && break
    done
    x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$id" | sed -n 's/.*Width: *//p')
    h=$(xwininfo -id "$id" | sed -n 's/.*Height: *//p')
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
}

poll 30 framed Kalvorn || { echo "Kalvorn's window did not appear within 30 s" >&2; exit 1; }
# A program started under openbox need not get the focus by itself; a user would click it.
timeout 10 xdotool windowactivate --sync "$(window_id Kalvorn)" >/dev/null 2>&1 ||
    { echo "Kalvorn's window could not be activated" >&2; exit 1; }
poll 20 screen_settled || { echo "the screen did not settle with Kalvorn shown" >&2; exit 1; }
xdotool key alt+n
poll 30 framed_and_active 'Zadaj pociatocne hodnoty' ||
    { echo "Alt+N: the settings dialog did not appear and take the focus within 30 s" >&2; exit 1; }
last_screen=
poll 20 screen_settled || { echo "the screen did not settle with the dialog shown" >&2; exit 1; }
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "$(window_rect Kalvorn)" +repage "$work/bench.png"
convert "$work/screen.png" -crop "$(window_rect 'Zadaj pociatocne hodnoty')" +repage "$work/dialog.png"
mkdir -p "$(dirname "$output")"
convert -background '#d8d8d8' "$work/bench.png" -size 24x1 xc:'#d8d8d8' "$work/dialog.png" \
    -gravity North +append -bordercolor '#d8d8d8' -border 12 "$output"
echo "$output"

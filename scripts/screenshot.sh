#!/usr/bin/env bash
# Takes the README's picture: Kalvorn under a virtual display with a window manager, the
# settings dialog opened with Alt+N, both windows cut from the screen side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
require_packages "${BUILD_PACKAGES[@]}" xvfb openbox xdotool imagemagick x11-utils

output=${1:-docs/screenshot.png}
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKALVORN_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target Kalvorn -j "$(nproc)" >/dev/null

display=:$((90 + RANDOM % 100))
work=$(mktemp -d)
cleanup() {
    kill "${app_pid:-}" "${wm_pid:-}" "${x_pid:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
x_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5
build/release/Kalvorn >/dev/null 2>&1 &
app_pid=$!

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

xdotool search --sync --name '^Kalvorn$' >/dev/null
sleep 1
xdotool key alt+n
xdotool search --sync --name '^Zadaj pociatocne hodnoty$' >/dev/null
sleep 1
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "$(window_rect Kalvorn)" +repage "$work/bench.png"
convert "$work/screen.png" -crop "$(window_rect 'Zadaj pociatocne hodnoty')" +repage "$work/dialog.png"
mkdir -p "$(dirname "$output")"
convert -background '#d8d8d8' "$work/bench.png" -size 24x1 xc:'#d8d8d8' "$work/dialog.png" \
    -gravity North +append -bordercolor '#d8d8d8' -border 12 "$output"
echo "$output"

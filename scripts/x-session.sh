# Sourced by the scripts that show windows (scripts/windows.sh, scripts/bench.sh,
# scripts/bench-windows.sh, scripts/screenshot.sh), after scripts/packages.sh: a virtual display of
# their own, with the openbox window manager or without one.
#
# Xvfb picks a free display itself (-displayfd): it takes the display's lock file, so two scripts
# started at the same time never meet on one display, and it writes the number only once it takes
# connections, so nothing has to guess when it is up. openbox counts as ready when the root window
# names its check window and that window names itself (the window manager's half of the EWMH
# handshake); a window mapped before that could come up without a frame or the focus.
#
#   x_session_start [--no-wm]  Xvfb, 1280 x 800 at 24 bits, and openbox unless --no-wm; exports
#                              DISPLAY. Ends the script with the server's or the window manager's
#                              own messages if either is not up within 30 s.
#   x_session_start_wm         openbox on the session's display, waited for as above.
#   x_session_stop_wm          ends openbox and waits for it: windows shown from then on have no
#                              window manager.
#   x_session_stop             ends openbox and Xvfb. For the caller's EXIT trap: set the trap
#                              before x_session_start; calling it twice, or with no session, is
#                              harmless.

X_SESSION_LIMIT_S=30
x_session_dir=
x_session_x_pid=
x_session_wm_pid=

x_session_start() {
    local wm=true number="" status=0
    case "${1:-}" in
    "") ;;
    --no-wm) wm=false ;;
    *) echo "x_session_start: unknown option $1" >&2; exit 2 ;;
    esac
    require_packages "${X_SESSION_PACKAGES[@]}"
    if [ -n "${KALVORN_DISPLAY:-}" ]; then
        echo "KALVORN_DISPLAY is not read any more: Xvfb picks a free display itself" >&2
    fi
    x_session_dir=$(mktemp -d "${TMPDIR:-/tmp}/kalvorn-x.XXXXXX")
    # A pipe, not a file: the read below waits for the number without polling, and sees the end of
    # the pipe at once if Xvfb exits without writing it.
    mkfifo "$x_session_dir/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$x_session_dir/displayfd" \
        >"$x_session_dir/xvfb.log" 2>&1 &
    x_session_x_pid=$!
    read -r -t "$X_SESSION_LIMIT_S" number <"$x_session_dir/displayfd" || status=$?
    if [ "$status" -ne 0 ] || [[ ! $number =~ ^[0-9]+$ ]]; then
        if [ "$status" -gt 128 ]; then
            echo "Xvfb did not take connections within $X_SESSION_LIMIT_S s; its messages:" >&2
        else
            echo "Xvfb ended before it took connections; its messages:" >&2
        fi
        cat "$x_session_dir/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=:$number
    if $wm; then
        x_session_start_wm
    fi
    echo "Virtual display $DISPLAY, $($wm && echo with openbox || echo without a window manager)" >&2
}

# The window manager's check window, named by the root window and naming itself; a name left
# behind by a window manager that has gone names a window that is gone.
x_session_wm_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/^.*window id # //p')
    [ -n "$check" ] &&
        [ "$(xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null |
            sed -n 's/^.*window id # //p')" = "$check" ]
}

x_session_start_wm() {
    local deadline=$((SECONDS + X_SESSION_LIMIT_S))
    openbox >"$x_session_dir/openbox.log" 2>&1 &
    x_session_wm_pid=$!
    until x_session_wm_ready; do
        if ! kill -0 "$x_session_wm_pid" 2>/dev/null; then
            echo "openbox ended before it managed $DISPLAY; its messages:" >&2
            cat "$x_session_dir/openbox.log" >&2
            exit 1
        fi
        if ((SECONDS >= deadline)); then
            echo "openbox did not manage $DISPLAY within $X_SESSION_LIMIT_S s; its messages:" >&2
            cat "$x_session_dir/openbox.log" >&2
            exit 1
        fi
        sleep 0.1
    done
}

# Ends a process of the session: asked first, killed if it has not ended within 10 s.
x_session_end() {
    local pid=$1 deadline=$((SECONDS + 10))
    kill "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}

x_session_stop_wm() {
    if [ -n "$x_session_wm_pid" ]; then
        x_session_end "$x_session_wm_pid"
        x_session_wm_pid=
    fi
}

x_session_stop() {
    x_session_stop_wm
    if [ -n "$x_session_x_pid" ]; then
        x_session_end "$x_session_x_pid"
        x_session_x_pid=
    fi
    if [ -n "$x_session_dir" ]; then
        rm -rf "$x_session_dir"
        x_session_dir=
    fi
}

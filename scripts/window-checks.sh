# Sourced by the scripts that watch Kalvorn's windows on a virtual display (scripts/screenshot.sh,
# scripts/windows-e2e.sh, scripts/windows-msi.sh): waiting on a check with a bound, and the bench's
# marks read from a capture of its client area.

# Runs a check until it passes or LIMIT seconds are over; the check leaves in `why` what it saw.
why=
poll() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# The tube's marks span columns 120 to 239 (the line to 240 leaves its end point out).
mark_first=120
mark_last=239

# The colours of a client row from one column to another, one #RRGGBB a line.
row_colours() {
    local shot=$1 row=$2 from=$3 to=$4
    convert "$shot" -crop "$((to - from + 1))x1+$from+$row" +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: .*\(#[0-9A-Fa-f]\{6\}\).*/\1/p' | cut -c1-7
}

# A mark is black from column 120 to 239 and nowhere beside.
mark_black() {
    local shot=$1 row=$2
    local colours
    colours=$(row_colours "$shot" "$row" $((mark_first - 1)) $((mark_last + 1)))
    local inside outside
    inside=$(sed -n '2,$p' <<<"$colours" | sed '$d' | grep -c '^#000000$' || true)
    outside=$( (head -n 1 <<<"$colours"; tail -n 1 <<<"$colours") | grep -c '^#000000$' || true)
    why="row $row: $inside of $((mark_last - mark_first + 1)) pixels black in columns"
    why+=" $mark_first-$mark_last, $outside black beside them"
    [ "$inside" -eq $((mark_last - mark_first + 1)) ] && [ "$outside" -eq 0 ]
}

# The program started as $app_pid has ended.
program_ended() {
    why="the program still runs"
    ! kill -0 "$app_pid" 2>/dev/null
}

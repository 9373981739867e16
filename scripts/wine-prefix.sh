# Sourced by scripts/windows.sh, scripts/monkey.sh and scripts/bench-windows.sh, after
# scripts/packages.sh.

# Readies the throw-away Wine prefix that WINEPREFIX names, in the environment or through the
# command prefix given (for example `env -i ... WINEPREFIX=...`): one Wine server for all that
# follows, instead of one a program, and the layout's fonts by the metrics-compatible Liberation
# fonts, in this prefix only.
# Usage: prepare_wine_prefix [COMMAND PREFIX...]
prepare_wine_prefix() {
    local font
    "$@" wineserver -p
    "$@" wineboot -i >/dev/null 2>&1
    for font in "Arial=Liberation Sans" "Courier New=Liberation Mono"; do
        "$@" wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${font%%=*}" /t REG_SZ \
            /d "${font#*=}" /f >/dev/null 2>&1
    done
}

# A throw-away Wine prefix, readied as above, on a virtual display of its own with openbox
# (scripts/x-session.sh); WINEPREFIX, WINEDEBUG (no debug chatter on the programs' error output)
# and WINEDLLOVERRIDES (no Mono or Gecko download prompts) exported. All of it is gone when the
# script ends: this adds to the script's EXIT trap. An EXIT trap the script set before still runs,
# after the session is gone, with the script's exit status in $?. KALVORN_WINE_TMP chooses where
# the prefix goes.
wine_session_start() {
    # shellcheck source=scripts/x-session.sh
    source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"
    wine_session_prefix=$(mktemp -d "${KALVORN_WINE_TMP:-/tmp/kalvorn-wine}.XXXXXX")
    # `trap -p` quotes the command as the shell reads it back: trap -- 'COMMAND' EXIT.
    local caller_trap newline=$'\n'
    eval "caller_trap=($(trap -p EXIT))"
    # Both commands fixed now. `&& :` keeps a failed status from ending the trap under set -e
    # before the caller's command has run.
    # shellcheck disable=SC2064
    trap "wine_session_stop_at_exit && :${caller_trap[2]:+$newline${caller_trap[2]}}" EXIT
    x_session_start
    export WINEPREFIX=$wine_session_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    prepare_wine_prefix
}

# The session's part of the EXIT trap: hands the script's exit status on to what follows it.
wine_session_stop_at_exit() {
    local status=$?
    wine_session_stop
    return "$status"
}

wine_session_stop() {
    WINEPREFIX=$wine_session_prefix wineserver -k 2>/dev/null || true
    x_session_stop
    rm -rf "$wine_session_prefix"
}

# Sourced by scripts/windows.sh and scripts/bench-windows.sh.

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

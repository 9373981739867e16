#!/usr/bin/env bash
# The answer key's table for a spreadsheet, from kalvorn-key.exe under Wine in a Slovak and an
# English region, against the Linux kalvorn-key in the same regions:
#   - --spreadsheet: a byte-order mark, ";" and "," in Slovak, "," and "." in English, records
#     ending in CR LF, and the same bytes from both programs;
#   - --csv: the same bytes in both regions as without one (CR LF line ends on Windows), and the
#     Linux program's text;
#   - --output FILE and -o FILE: the very bytes of standard output;
#   - the Slovak file opened in LibreOffice Calc with Slovak settings: one column a field, the
#     numbers numbers, "never" and "-" text.
# Called by scripts/windows.sh, which sets up the Wine prefix.
# Usage: scripts/windows-key-spreadsheet.sh LINUX_KALVORN_KEY WINDOWS_KALVORN_KEY_EXE
set -euo pipefail
linux=$1
windows=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The regions, made here: no locale need be installed (Wine reads them as Linux programs do).
for locale in sk_SK en_US; do
    mkdir -p "$work/locales"
    localedef -i "$locale" -f UTF-8 "$work/locales/$locale.UTF-8"
done
export LOCPATH=$work/locales

fail() {
    echo "kalvorn-key's spreadsheet form: $*" >&2
    exit 1
}

# The arguments of each check: ordinary falls, and one that never happens.
sets=("--starts 3" "--starts 1 --liquid-density 2600")
for region in sk:sk_SK.UTF-8 en:en_US.UTF-8; do
    name=${region%%:*}
    locale=${region#*:}
    for i in "${!sets[@]}"; do
        # shellcheck disable=SC2086 # the arguments are meant to be split
        {
            LC_ALL=$locale "$linux" ${sets[$i]} --spreadsheet >"$work/$name$i.linux"
            LC_ALL=$locale wine "$windows" ${sets[$i]} --spreadsheet >"$work/$name$i.windows"
            LC_ALL=$locale wine "$windows" ${sets[$i]} --spreadsheet \
                --output "$work/$name$i.file" >"$work/out"
            LC_ALL=$locale wine "$windows" ${sets[$i]} --csv >"$work/$name$i.csv"
            LC_ALL=$locale wine "$windows" ${sets[$i]} --csv -o "$work/$name$i.csv.file" \
                >>"$work/out"
        }
        [ ! -s "$work/out" ] || fail "--output wrote to standard output as well"
        cmp "$work/$name$i.linux" "$work/$name$i.windows" ||
            fail "$locale ${sets[$i]}: Windows and Linux differ"
        cmp "$work/$name$i.windows" "$work/$name$i.file" ||
            fail "$locale ${sets[$i]}: --output differs from standard output"
        cmp "$work/$name$i.csv" "$work/$name$i.csv.file" ||
            fail "$locale ${sets[$i]}: --csv -o differs from standard output"
    done
    [ "$(head -c 3 "$work/${name}0.windows" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
        fail "$locale: no byte-order mark"
    [ "$(grep -c $'\r$' "$work/${name}0.windows")" = 4 ] || fail "$locale: not 4 CR LF records"
done
grep -q $'^1;2,77 mm;0,0013840000001611188;0,29240064000144367;[^.]*\r$' "$work/sk0.windows" ||
    fail "Slovak: no ';' and ',' in the first row: $(sed -n 2p "$work/sk0.windows")"
grep -q $'^1,2.77 mm,0.0013840000001611188,0.29240064000144367,[^;]*\r$' "$work/en0.windows" ||
    fail "English: no ',' and '.' in the first row: $(sed -n 2p "$work/en0.windows")"
grep -q $';never;never;-;-;[^;]*;never\r$' "$work/sk1.windows" ||
    fail "Slovak: never and - are not kept: $(sed -n 2p "$work/sk1.windows")"

# --csv: the same in every region, the same as without one, and the Linux text with CR LF.
wine "$windows" --starts 3 --csv >"$work/c.csv"
"$linux" --starts 3 --csv | sed 's/$/\r/' >"$work/linux.csv"
for csv in sk0 en0; do
    cmp "$work/$csv.csv" "$work/c.csv" || fail "--csv differs in $csv"
done
cmp "$work/c.csv" "$work/linux.csv" || fail "--csv of Windows is not Linux's with CR LF"
echo "kalvorn-key.exe --spreadsheet: Slovak ';' and ',', English ',' and '.', a byte-order mark" \
    "and CR LF, the Linux bytes; --csv unchanged in both regions; --output and -o the same bytes"

# The Slovak file in LibreOffice Calc with Slovak settings, its own profile thrown away after.
# The conversion has no import dialog: the filter options give what Calc's dialog offers a Slovak
# user (";" between fields, UTF-8, language 1051, Slovak).
for i in "${!sets[@]}"; do
    cp "$work/sk$i.file" "$work/key$i.csv"
    LC_ALL=sk_SK.UTF-8 LANGUAGE=sk soffice "-env:UserInstallation=file://$work/profile" --headless \
        --infilter="CSV:59,34,76,1,,1051" --convert-to fods --outdir "$work/calc" \
        "$work/key$i.csv" >/dev/null 2>&1
    [ -f "$work/calc/key$i.fods" ] || fail "LibreOffice made nothing of key$i.csv"
done
# The type of each cell of the first row after the header, and the log line's text.
cell_types() {
    awk '/<table:table-row/ { row++ }
        row == 2 && /<table:table-cell/ {
            n = 1
            if (match($0, /number-columns-repeated="[0-9]+"/)) n = substr($0, RSTART + 25, RLENGTH - 26)
            type = "empty"
            if (match($0, /office:value-type="[a-z]+"/)) type = substr($0, RSTART + 19, RLENGTH - 20)
            for (i = 0; i < n; i++) printf "%s ", type
        }' "$1"
}
numbers="float string float float float float float float float float float "
never="float string float float float string string string string float string "
[ "$(cell_types "$work/calc/key0.fods")" = "$numbers" ] ||
    fail "Calc read the row as: $(cell_types "$work/calc/key0.fods")"
[ "$(cell_types "$work/calc/key1.fods")" = "$never" ] ||
    fail "Calc read the row that never ends as: $(cell_types "$work/calc/key1.fods")"
grep -q 'office:value="0.0013840000001611' "$work/calc/key0.fods" ||
    fail "Calc did not read the radius 0,0013840000001611188 as 0.0013840000001611..."
grep -q '<text:p>2,77 mm</text:p>' "$work/calc/key0.fods" || fail "Calc has no 2,77 mm"
echo "LibreOffice Calc (Slovak): one column a field, numbers as numbers, never and - as text"

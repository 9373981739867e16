#!/usr/bin/env bash
# Proves the Windows Installer package under Wine, on the display, window manager and Wine prefix
# that scripts/windows.sh has set up (DISPLAY, WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES), and fails
# at the first thing that is not as it should be:
#   1. the package's tables (msiinfo): version, publisher, codes, files and their versions, the
#      folder, the shortcut, the upgrade rows, the downgrade's launch condition; its programs
#      (msiextract) are the build's, with their version information (windres reads it);
#   2. `msiexec /i ... /qn` exits 0; the three files are in C:\Program Files\Kalvorn, the shortcut
#      in the Start menu, and one uninstall entry holds the name, version, publisher and folder;
#   3. the installed Kalvorn.exe shows the bench with its lower mark and ends on Alt+F4; the
#      installed kalvorn-key.exe --starts 1 prints the 2.77 mm row;
#   4. the same programs packaged under the next patch version (the build's target
#      msi-upgrade-test, for this test only) install over it: one entry, the new version;
#   5. the older package is refused over the newer, silently with status 1603 and, with a user
#      interface, with its message; nothing changes;
#   6. `msiexec /x ... /qn` exits 0 and leaves the prefix's files and registry as they were.
# Wine's logs and the captures are left in msi-test/ in the build folder.
# Usage: scripts/windows-msi.sh BUILD_FOLDER (the cross build, where `msi` has made the package)
set -euo pipefail
# shellcheck source=scripts/packages.sh
source "$(dirname "$0")/packages.sh"
# shellcheck source=scripts/window-checks.sh
source "$(dirname "$0")/window-checks.sh"
require_packages "${WINDOWS_PACKAGES[@]}"

build=$(realpath "${1:?usage: scripts/windows-msi.sh BUILD_FOLDER}")
cd "$(dirname "$0")/.."
: "${DISPLAY:?windows-msi: DISPLAY must name the display to run on}"
: "${WINEPREFIX:?windows-msi: WINEPREFIX must name the Wine prefix to run in}"
# Wine mirrors every new shortcut into the desktop's menus in the real home folder: not here.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"

version=$(sed -n 's/^project(Kalvorn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
publisher=$(sed -n 's/^Copyright (c) [0-9]* \(.*\)$/\1/p' LICENSE)
msi=$build/Kalvorn-$version-x64.msi
staged=$build/msi
work=$build/msi-test
rm -rf "$work"
mkdir -p "$work"

reported=
fail() {
    echo "windows-msi: $*" >&2
    import -window root "$work/failure-screen.png" 2>/dev/null || true
    echo "windows-msi: Wine's logs and captures in $work" >&2
    reported=yes
    exit 1
}
cleanup() {
    local status=$?
    if [ -n "${app_pid:-}" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ] && [ -z "$reported" ]; then
        fail "stopped by a failing command (status $status)"
    fi
}
trap cleanup EXIT


[ -f "$msi" ] || fail "no $msi: build the target msi first"

# The higher version: the next patch release, made from the same programs and .wxs by the build's
# target msi-upgrade-test (cmake/WindowsPackage.cmake), which needs no change to its configuration.
IFS=. read -r major minor patch <<<"$version"
higher=$major.$minor.$((patch + 1))
cmake --build "$build" --target msi-upgrade-test >/dev/null
msi_higher=$build/msi-upgrade-test/Kalvorn-$higher-x64.msi
staged_higher=$build/msi-upgrade-test

# ---- 1: the tables -----------------------------------------------------------------------------

# The rows of a table, one a line, fields by tabs, without msiinfo's three header lines.
rows() {
    msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4
}
property() {
    rows "$1" Property | sed -n "s/^$2\t//p"
}
expect_rows() {
    local package=$1 table=$2 expected=$3 actual
    actual=$(rows "$package" "$table" | sort)
    [ "$actual" = "$(sort <<<"$expected")" ] ||
        fail "$(basename "$package"): the $table table holds"$'\n'"$actual"$'\n'"expected"$'\n'"$expected"
}

upgrade_code=$(property "$msi" UpgradeCode)
product_code=$(property "$msi" ProductCode)
product_code_higher=$(property "$msi_higher" ProductCode)
for package in "$msi" "$msi_higher"; do
    package_version=$version package_staged=$staged
    [ "$package" = "$msi" ] || package_version=$higher package_staged=$staged_higher
    code=$(property "$package" ProductCode)
    expect_rows "$package" Property "ALLUSERS	1
ARPNOMODIFY	1
ARPPRODUCTICON	Kalvorn.ico
Manufacturer	$publisher
ProductCode	$code
ProductLanguage	1033
ProductName	Kalvorn
ProductVersion	$package_version
SecureCustomProperties	WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED
UpgradeCode	$upgrade_code"
    # The programs carry the build's version whatever the package's.
    expect_rows "$package" File "Kalvorn.exe	Program	Kalvorn.exe	$(stat -c %s "$package_staged/Kalvorn.exe")	$version.0	1033	512	1
kalvorn_key.exe	AnswerKey	kalvorn-key.exe	$(stat -c %s "$package_staged/kalvorn-key.exe")	$version.0	1033	512	2
LICENSE.txt	Licence	LICENSE.txt	$(stat -c %s "$package_staged/LICENSE.txt")			512	3"
    # Versioned files are compared by version, only the licence by its hash.
    [ "$(rows "$package" MsiFileHash | cut -f1)" = LICENSE.txt ] ||
        fail "$(basename "$package"): the MsiFileHash table holds $(rows "$package" MsiFileHash | cut -f1)"
    # All three in one folder under the 64-bit Program Files, 64-bit components (256).
    expect_rows "$package" Directory "KalvornFolder	ProgramFiles64Folder	Kalvorn
ProgramFiles64Folder	TARGETDIR	.
ProgramMenuFolder	TARGETDIR	.
TARGETDIR		SourceDir"
    [ "$(rows "$package" Component | cut -f3,4 | sort -u)" = "KalvornFolder	256" ] ||
        fail "$(basename "$package"): components $(rows "$package" Component | cut -f1,3,4)"
    expect_rows "$package" Shortcut "StartMenuShortcut	ProgramMenuFolder	Kalvorn	Program	[#Kalvorn.exe]		Measure a liquid's viscosity by timing a falling ball		Kalvorn.ico	0		KalvornFolder				"
    # Every older version is removed (its row finds it), every newer one refuses this package.
    expect_rows "$package" Upgrade "$upgrade_code		$package_version		1		WIX_UPGRADE_DETECTED
$upgrade_code	$package_version			2		WIX_DOWNGRADE_DETECTED"
    expect_rows "$package" CustomAction "SetInstallLocation	51	ARPINSTALLLOCATION	[KalvornFolder]	"
    expect_rows "$package" LaunchCondition "NOT WIX_DOWNGRADE_DETECTED	A newer version of Kalvorn is already installed. To install this older one, first remove the newer one."
    # The older product goes before anything is installed; the folder is known before the entry.
    sequence=$(rows "$package" InstallExecuteSequence | sort -t $'\t' -k3,3n | cut -f1 | tr '\n' ' ')
    [[ "$sequence" == *"CostFinalize SetInstallLocation "*"InstallValidate RemoveExistingProducts InstallInitialize "*"RegisterProduct "* ]] ||
        fail "$(basename "$package"): the install sequence is $sequence"
    msiinfo suminfo "$package" | tr -d '\r' | grep -qx 'Template: x64;1033' ||
        fail "$(basename "$package"): not a package for x64"
done
[ "$product_code" != "$product_code_higher" ] || fail "both versions have the product code $product_code"
[ "$(property "$msi_higher" UpgradeCode)" = "$upgrade_code" ] || fail "the upgrade code changed"
echo "tables: Kalvorn $version and $higher by $publisher, upgrade code $upgrade_code"

# What each package holds: the programs it was made from, stripped, and the licence.
for package in "$msi" "$msi_higher"; do
    package_staged=$staged
    [ "$package" = "$msi" ] || package_staged=$staged_higher
    rm -rf "$work/extracted"
    mkdir "$work/extracted"
    msiextract -C "$work/extracted" "$package" >/dev/null
    extracted=$(cd "$work/extracted" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
    [ "$extracted" = "./Kalvorn/Kalvorn.exe ./Kalvorn/LICENSE.txt ./Kalvorn/kalvorn-key.exe " ] ||
        fail "$(basename "$package") holds $extracted"
    for file in Kalvorn.exe kalvorn-key.exe LICENSE.txt; do
        cmp -s "$work/extracted/Kalvorn/$file" "$package_staged/$file" ||
            fail "$(basename "$package")'s $file is not the one it was made from"
    done
done

# Each program's VERSIONINFO, as windres reads it back from the executable.
copyright=$(grep -m1 '^Copyright (c) ' LICENSE)
check_version_info() {
    local exe=$1 name
    name=$(basename "$exe" .exe)
    local info
    info=$(x86_64-w64-mingw32-windres -J coff -O rc -i "$exe" | tr -d '\r' |
        sed -n '/VERSIONINFO/,/^END/p')
    local numbers=${version//./, }
    local expected
    for expected in " FILEVERSION $numbers, 0" " PRODUCTVERSION $numbers, 0" \
        "      VALUE \"CompanyName\", \"$publisher\"" \
        "      VALUE \"FileVersion\", \"$version\"" \
        "      VALUE \"InternalName\", \"$name\"" \
        "      VALUE \"LegalCopyright\", \"$copyright\"" \
        "      VALUE \"OriginalFilename\", \"$name.exe\"" \
        "      VALUE \"ProductName\", \"Kalvorn\"" \
        "      VALUE \"ProductVersion\", \"$version\""; do
        grep -qxF "$expected" <<<"$info" || fail "$exe: no \"$expected\" in its version information"
    done
    grep -qE '^      VALUE "FileDescription", "Kalvorn [^"]+"$' <<<"$info" ||
        fail "$exe: no file description in its version information"
    echo "$name.exe: $(sed -n 's/^      VALUE "FileDescription", //p' <<<"$info"), version $version"
}
# The programs in the package of this version, as they are proven equal above.
check_version_info "$staged/Kalvorn.exe"
check_version_info "$staged/kalvorn-key.exe"

# ---- the prefix as it is before the package ----------------------------------------------------

drive_c=$WINEPREFIX/drive_c
folder=$drive_c/Program\ Files/Kalvorn
# Every file and folder but the temporary ones, and but Windows Installer's own folder, which
# Windows always has and Wine makes at its first install (what it holds is listed).
files_now() {
    (cd "$drive_c" && find . -path ./windows/temp -prune -o ! -path ./windows/Installer -print |
        LC_ALL=C sort)
}
# The registry, but for what Wine keeps of the machine as it finds it, which changes as its
# services and display driver start (the network cards, the display adapters, the device classes,
# a counter), and but for Windows Installer's own roots (Products, UpgradeCodes, ...) while they
# are empty: Windows has them, Wine makes them at its first install. A product's key left in one
# is listed.
registry_now() {
    local hive
    for hive in HKLM HKCU; do
        rm -f "$work/$hive.reg"
        wine reg export "$hive" "$(winepath -w "$work/$hive.reg")" /y >/dev/null 2>&1
        iconv -f UTF-16LE -t UTF-8 "$work/$hive.reg" | tr -d '\r' | awk '
            BEGIN {
                installer_roots = "\\\\(Classes|CurrentVersion)\\\\Installer(\\\\(Features|Products|" \
                    "UpgradeCodes|Components|Patches|Folders|UserData(\\\\S-1-5-18" \
                    "(\\\\(Components|Products))?)?))?\\]$"
            }
            function flush() {
                if (section != "" && !(empty && section ~ installer_roots))
                    printf "%s", text
                section = ""; text = ""
            }
            /^\[/ {
                flush()
                skip = /\\NetworkCards\\|\\Control\\Video\\|\\Control\\DeviceClasses\\|\\Control\\ServiceCurrent\]/
                if (!skip) { section = $0; empty = 1 }
            }
            skip { next }
            section != "" && !/^\[/ && !/^$/ { empty = 0 }
            section != "" { text = text $0 "\n"; next }
            { print }
            END { flush() }'
    done
}
files_now >"$work/files-before.txt"
registry_now >"$work/registry-before.txt"

# Runs msiexec with these arguments, its log in $work/NAME.log; `status` is its exit status as
# Wine hands it on: the low byte of Windows' (1603, a failed install, arrives as 67).
run_msiexec() {
    local name=$1
    shift
    status=0
    wine msiexec "$@" /l*v "$(winepath -w "$work/$name.log")" >"$work/$name.out" 2>&1 || status=$?
}
expect_status() {
    [ "$status" -eq $(($2 % 256)) ] || fail "$1: msiexec ended with status $status, expected $2"
}

# ---- 2: the install ----------------------------------------------------------------------------

run_msiexec install /i "$(winepath -w "$msi")" /qn
# 0: done, and no reboot asked for (that would be 3010).
expect_status "install" 0

# The three files in the folder and nothing else, each the one the package holds (strip stamps the
# time into a program: the two packages' copies differ in that).
installed_files_are() {
    local expected=$1 staged=$2 file
    [ "$(ls "$folder" | LC_ALL=C sort | tr '\n' ' ')" = "Kalvorn.exe LICENSE.txt kalvorn-key.exe " ] ||
        fail "$expected: C:\\Program Files\\Kalvorn holds: $(ls "$folder" 2>&1 | tr '\n' ' ')"
    for file in Kalvorn.exe kalvorn-key.exe LICENSE.txt; do
        cmp -s "$folder/$file" "$staged/$file" || fail "$expected: the installed $file is not the build's"
    done
}
installed_files_are "install" "$staged"
echo "installed: C:\\Program Files\\Kalvorn\\ Kalvorn.exe kalvorn-key.exe LICENSE.txt"

# Windows Installer resolves ProgramMenuFolder, for a package with ALLUSERS=1, to the all-users
# Start menu (C:\ProgramData\Microsoft\Windows\Start Menu\Programs). Wine 8's msi resolves it to
# the user's Start menu whatever ALLUSERS says (a known gap of Wine's, marked in its source). The
# package asks for ProgramMenuFolder with ALLUSERS=1 (the tables above); here the shortcut must
# be in the folder Wine's installer resolved it to, read from its log, and that folder must be
# one of the two.
menu=$(tr -d '\r' <"$work/install.log" | sed -n 's/^Property(S): ProgramMenuFolder = //p' | head -n 1)
all_users_menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\'
users_menu="C:\\users\\$(tr -d '\r' <"$work/install.log" | sed -n 's/^Property(S): LogonUser = //p' | head -n 1)\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\"
case $menu in
"$all_users_menu") echo "shortcut: Wine put it in the all-users Start menu" ;;
"$users_menu") echo "shortcut: Wine put it in the user's Start menu, $menu (Windows: all users')" ;;
*) fail "the installer's ProgramMenuFolder is \"$menu\", neither Start menu" ;;
esac
shortcut=$(winepath -u "${menu}Kalvorn.lnk")
icon_cache='C:\windows\Installer\'
shortcut_is() {
    local code=$1
    [ -f "$shortcut" ] || fail "no shortcut $menu""Kalvorn.lnk"
    # The link's target, working folder and icon, as the shell link holds them.
    strings -a "$shortcut" | grep -qxF 'C:\Program Files\Kalvorn\Kalvorn.exe' ||
        fail "the shortcut does not point to C:\\Program Files\\Kalvorn\\Kalvorn.exe"
    strings -a -el "$shortcut" | grep -qxF 'C:\Program Files\Kalvorn\' ||
        fail "the shortcut does not start in C:\\Program Files\\Kalvorn"
    local icon="$icon_cache$code\\Kalvorn.ico"
    # (A string in a link follows its length, which may read as a character.)
    strings -a -el "$shortcut" | grep -F "$icon" | grep -q '\\Kalvorn\.ico$' ||
        fail "the shortcut's icon is not $icon"
    cmp -s "$(winepath -u "$icon")" "$staged/Kalvorn.ico" || fail "$icon is not the program's icon"
}
shortcut_is "$product_code"
echo "shortcut: Kalvorn.lnk to C:\\Program Files\\Kalvorn\\Kalvorn.exe, the program's icon"

uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The uninstall entries named Kalvorn, one key name a line.
entries() {
    wine reg query "$uninstall" /s 2>/dev/null | tr -d '\r' | awk '
        /^HKEY_/ { key = $0; sub(/.*\\/, "", key) }
        /^    DisplayName    REG_SZ    Kalvorn$/ { print key }'
}
value() {
    wine reg query "$uninstall\\$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^    $2    REG_[A-Z_]*    //p"
}
entry_is() {
    local expected=$1 code=$2 entry_version=$3 found
    found=$(entries | tr '\n' ' ')
    [ "$found" = "$code " ] || fail "$expected: the uninstall entries named Kalvorn are: $found, expected $code"
    local name expected_value
    for name in DisplayName DisplayVersion Publisher InstallLocation NoModify; do
        case $name in
        DisplayName) expected_value=Kalvorn ;;
        DisplayVersion) expected_value=$entry_version ;;
        Publisher) expected_value=$publisher ;;
        InstallLocation) expected_value='C:\Program Files\Kalvorn\' ;;
        NoModify) expected_value=0x1 ;;
        esac
        [ "$(value "$code" "$name")" = "$expected_value" ] ||
            fail "$expected: the entry's $name is \"$(value "$code" "$name")\", expected \"$expected_value\""
    done
    # Programs and Features takes the product's icon from its Windows Installer registration.
    local products='HKLM\Software\Classes\Installer\Products'
    local icon
    icon=$(wine reg query "$products" /s 2>/dev/null | tr -d '\r' | awk '
        /^HKEY_/ { name = ""; icon = "" }
        /^    ProductName    REG_SZ    Kalvorn$/ { name = 1 }
        /^    ProductIcon    REG_SZ    / { icon = $0; sub(/^    ProductIcon    REG_SZ    /, "", icon) }
        name && icon { print icon; name = "" }')
    [ "$icon" = "$icon_cache$code\\Kalvorn.ico" ] ||
        fail "$expected: the product's icon is \"$icon\", expected $icon_cache$code\\Kalvorn.ico"
    echo "$expected: one entry $code: Kalvorn $entry_version by $publisher, in C:\\Program Files\\Kalvorn, with its icon"
}
entry_is "install" "$product_code" "$version"

# ---- 3: the installed programs -----------------------------------------------------------------

bench_window() {
    bench=$(xdotool search --onlyvisible --name '^Kalvorn$' 2>/dev/null || true)
    why="$(wc -w <<<"$bench") windows titled \"Kalvorn\""
    kill -0 "$app_pid" 2>/dev/null || fail "the installed Kalvorn.exe ended before its bench appeared"
    [ "$(wc -w <<<"$bench")" -eq 1 ]
}
# At start-up the lower mark is black on row 350 from column 120 to 239 and not beside them.
lower_mark_shown() {
    import -window "$bench" "$work/bench.png" 2>/dev/null || {
        why="no capture of the bench"
        return 1
    }
    mark_black "$work/bench.png" 350
}
wine 'C:\Program Files\Kalvorn\Kalvorn.exe' >"$work/Kalvorn.out" 2>&1 &
app_pid=$!
poll 60 bench_window || fail "the installed Kalvorn.exe: the bench did not appear: $why"
poll 10 lower_mark_shown || fail "the installed Kalvorn.exe: $why"
echo "Kalvorn.exe from C:\\Program Files\\Kalvorn: the bench, its lower mark black on row 350"
timeout 10 xdotool windowactivate --sync "$bench" >/dev/null 2>&1 || fail "the bench could not be activated"
xdotool key --clearmodifiers alt+F4
poll 10 program_ended || fail "the installed Kalvorn.exe: Alt+F4 on the bench: $why after 10 s"
app_status=0
wait "$app_pid" || app_status=$?
app_pid=
[ "$app_status" -eq 0 ] || fail "the installed Kalvorn.exe ended with status $app_status"

key_output=$(wine 'C:\Program Files\Kalvorn\kalvorn-key.exe' --starts 1 | tr -d '\r')
grep -qE '^ +1 +2\.77 mm ' <<<"$key_output" ||
    fail "the installed kalvorn-key.exe --starts 1 printed:"$'\n'"$key_output"
echo "kalvorn-key.exe from C:\\Program Files\\Kalvorn --starts 1: $(grep -E '^ +1 ' <<<"$key_output")"

# ---- 4: a higher version over it ---------------------------------------------------------------

run_msiexec upgrade /i "$(winepath -w "$msi_higher")" /qn
expect_status "upgrade to $higher" 0
entry_is "upgrade to $higher" "$product_code_higher" "$higher"
installed_files_are "upgrade to $higher" "$staged_higher"
shortcut_is "$product_code_higher"
[ ! -e "$(winepath -u "$icon_cache$product_code")" ] || fail "the upgrade left $version's icon"
echo "upgrade to $higher: the files and the shortcut in place, $version's registration gone"

# ---- 5: the older one over the higher ----------------------------------------------------------

message='A newer version of Kalvorn is already installed. To install this older one, first remove the newer one.'
run_msiexec downgrade /i "$(winepath -w "$msi")" /qn
expect_status "the downgrade, silently" 1603
# Wine's silent log leaves the launch condition's message out; with its basic interface (/qb)
# the message shows in a box, its text read from Wine's trace of the message boxes.
box_traced() {
    why="no message box traced"
    grep -qs 'trace:msgbox:MSGBOX_OnInit' "$work/downgrade-ui.out"
}
(
    status=0
    WINEDEBUG="${WINEDEBUG:+$WINEDEBUG,}trace+msgbox" wine msiexec /i "$(winepath -w "$msi")" /qb \
        >"$work/downgrade-ui.out" 2>&1 || status=$?
    echo "$status" >"$work/downgrade-ui.status"
) &
ui_pid=$!
poll 30 box_traced || fail "the downgrade with an interface: $why"
text=$(sed -n 's/^.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$work/downgrade-ui.out" | tr -d '\r')
[ "$text" = "$message" ] || fail "the downgrade's message box says \"$text\""
one_box() {
    box=$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r window; do
        [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "Install Failed" ] && echo "$window"
    done || true)
    why="$(wc -w <<<"$box") boxes titled \"Install Failed\""
    [ "$(wc -w <<<"$box")" -eq 1 ]
}
poll 10 one_box || fail "the downgrade's message box: $why"
timeout 10 xdotool windowactivate --sync "$box" >/dev/null 2>&1 || fail "the message box could not be activated"
xdotool key --clearmodifiers Return
ui_ended() {
    why="msiexec still runs"
    [ -s "$work/downgrade-ui.status" ]
}
poll 10 ui_ended || fail "the downgrade's message box: Enter: $why"
wait "$ui_pid"
status=$(cat "$work/downgrade-ui.status")
expect_status "the downgrade with an interface" 1603
entry_is "after the refused downgrade" "$product_code_higher" "$higher"
installed_files_are "after the refused downgrade" "$staged_higher"
echo "downgrade to $version: refused (1603), \"$message\""

# ---- 6: the removal ----------------------------------------------------------------------------

run_msiexec remove /x "$(winepath -w "$msi_higher")" /qn
expect_status "the removal" 0
[ ! -e "$folder" ] || fail "the removal left C:\\Program Files\\Kalvorn: $(ls "$folder" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the removal left the shortcut"
[ -z "$(entries)" ] || fail "the removal left the entries $(entries | tr '\n' ' ')"
files_now >"$work/files-after.txt"
diff -u "$work/files-before.txt" "$work/files-after.txt" >"$work/files.diff" ||
    fail "the removal left the prefix's files changed: $(cat "$work/files.diff")"
registry_now >"$work/registry-after.txt"
diff -u "$work/registry-before.txt" "$work/registry-after.txt" >"$work/registry.diff" ||
    fail "the removal left the registry changed: $(cat "$work/registry.diff")"
echo "removal: no file, shortcut, entry or registry value left"

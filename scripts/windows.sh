#!/usr/bin/env bash
# Cross-builds Kalvorn for 64-bit Windows with mingw-w64 (build/windows/) and proves the build
# under Wine, in a throw-away Wine prefix on a virtual display with a window manager:
#   - the model, number-text, answer-key and toolkit tests, the Windows back end's own tests, and
#     the program's window tests and random user (the same files as on Linux, tests/app/), run by
#     ctest through Wine;
#   - kalvorn-key.exe against the Linux kalvorn-key on a table of settings: standard output,
#     error output and exit status equal byte for byte, line ends aside;
#   - kalvorn-key.exe --spreadsheet in a Slovak and an English region, and the Slovak file in
#     LibreOffice Calc, scripts/windows-key-spreadsheet.sh;
#   - neither program imports a DLL beyond Windows' own;
#   - a smoke test of Kalvorn.exe as a whole process, scripts/windows-e2e.sh: its two windows'
#     client areas, the bench's painted parts read by a screen reader's calls from another process
#     (tests/win32/AccessibleTreeClient.cpp), the marks at start-up, a Start's log line read back through the clipboard,
#     the one error box of a zero diameter, and the end of the program at Alt+F4;
# and leaves build/windows/Kalvorn-<version>-windows-x64.zip (the programs, the licence and how to
# run them).
#
# The Linux kalvorn-key is the one scripts/test.sh built (build/test), brought up to date; where
# there is no such build, a window-less one is made in build/windows-host/.
#
# Environment: KALVORN_WINE_TMP, where the throw-away prefix goes (default: /tmp/kalvorn-wine, a
# suffix added). The virtual display is a free one that Xvfb picks (scripts/x-session.sh); its
# number is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
require_packages "${WINDOWS_PACKAGES[@]}"

step_started=$SECONDS
step_done() {
    echo "== $1 took $((SECONDS - step_started)) s"
    step_started=$SECONDS
}

build=build/windows
version=$(sed -n 's/^project(Kalvorn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mingw=x86_64-w64-mingw32

# The virtual display, its window manager and the Wine prefix, all gone when the script ends.
source scripts/wine-prefix.sh
wine_session_start
step_done "Wine prefix"

# Both programs, whatever an earlier configuration of the folder left in its cache.
configure_windows_build "$build"
cmake --build "$build" -j "$(nproc)"
programs=("$build/Kalvorn.exe" "$build/tools/kalvorn-key/kalvorn-key.exe")
for program in "${programs[@]}"; do
    if [ ! -f "$program" ]; then
        echo "The cross build made no $program" >&2
        exit 1
    fi
done
step_done "cross build"

(cd "$build" && ctest --output-on-failure -j 2)
step_done "tests under Wine"

# The Linux answer key to compare with.
if [ -f build/test/CMakeCache.txt ]; then
    host=build/test
else
    host=build/windows-host
    require_packages build-essential
    cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORN_WERROR=ON \
        -DKALVORN_BUILD_GUI=OFF -DKALVORN_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$host" --target kalvorn-key -j "$(nproc)" >/dev/null
bash scripts/windows-key-agreement.sh "$host/tools/kalvorn-key/kalvorn-key" \
    "$build/tools/kalvorn-key/kalvorn-key.exe"
step_done "kalvorn-key.exe against kalvorn-key"
bash scripts/windows-key-spreadsheet.sh "$host/tools/kalvorn-key/kalvorn-key" \
    "$build/tools/kalvorn-key/kalvorn-key.exe"
step_done "kalvorn-key.exe --spreadsheet in Slovak and English, and in LibreOffice"

# Only Windows' own DLLs: the C++ runtime, libgcc and winpthread are linked in.
system_dlls=" kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll comctl32.dll comdlg32.dll
    shell32.dll ole32.dll oleaut32.dll uxtheme.dll shcore.dll dwmapi.dll imm32.dll winmm.dll
    oleacc.dll "
for program in "${programs[@]}"; do
    dlls=$("$mingw-objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
    for dll in $dlls; do
        if [[ "$system_dlls" != *" $dll "* ]]; then
            echo "$program imports $dll, which Windows does not ship" >&2
            exit 1
        fi
    done
    echo "$(basename "$program") imports only:" "${dlls//$'\n'/ }"
done
step_done "DLL imports"

# On the same display, window manager and prefix; it leaves its captures in $build/e2e/.
bash scripts/windows-e2e.sh "$build/Kalvorn.exe" "$build/tests/AccessibleTreeClient.exe"
step_done "Kalvorn.exe end to end"

# The zip: the programs without their debugging information, the licence and the how-to, the texts
# with Windows line ends; the same bytes from every build of the commit.
bash scripts/windows-zip.sh "$build"
zip_name=Kalvorn-$version-windows-x64
step_done "zip"

# The Windows Installer package beside the zip (cmake/WindowsPackage.cmake), installed, upgraded,
# refused as a downgrade and removed in the same prefix; its logs are left in $build/msi-test/.
cmake --build "$build" --target msi
bash scripts/windows-msi.sh "$build"
step_done "Windows Installer package"
echo "$build/$zip_name.zip"
echo "$build/Kalvorn-$version-x64.msi"

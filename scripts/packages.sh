# Sourced by the project's scripts: installs the Debian packages a step needs, if any is missing.
# As root it runs apt-get itself; otherwise it prints the exact command and stops.

# require_packages [--no-install-recommends] PACKAGE...
require_packages() {
    local missing=() options=()
    local package
    if [ "${1:-}" = --no-install-recommends ]; then
        options+=("$1")
        shift
    fi
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y" \
            "${options[*]}${options[*]:+ }${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..." >&2
    export DEBIAN_FRONTEND=noninteractive
    # The package lists once a run (.ci/run installs in several goes).
    if [ -z "${KALVORN_APT_UPDATED:-}" ]; then
        apt-get update -q >/dev/null
        export KALVORN_APT_UPDATED=1
    fi
    # KALVORN_APT_NO_SYNC (set by .ci/run, whose machine is thrown away after the run): dpkg's
    # syncs to disk, a third of a fresh machine's installing, are left out (eatmydata).
    local wrapper=()
    if [ -n "${KALVORN_APT_NO_SYNC:-}" ]; then
        command -v eatmydata >/dev/null || apt-get install -y -q eatmydata >/dev/null
        wrapper=(eatmydata)
    fi
    "${wrapper[@]}" apt-get install -y -q "${options[@]}" "${missing[@]}" >/dev/null
}

# What building the program needs (fontconfig's headers too: the Qt back end starts fontconfig's
# set-up itself); Qt's platform plugins, its SVG plugin for the window icon and
# the Liberation fonts, whose metrics the layout's Windows fonts are mapped to, are needed to run
# it. fast_float (header-only) reads numbers where the C++ library has no floating from_chars, and
# the model's own tests compare it with the library's everywhere.
BUILD_PACKAGES=(build-essential cmake qt6-base-dev libfontconfig-dev qt6-qpa-plugins libqt6svg6
    fonts-liberation libfast-float-dev)
# The tests make the Slovak and English locales they run the answer key in from locales' sources,
# and icon themes' caches with GTK's tool, as a desktop's themes have them.
TEST_PACKAGES=(libgtest-dev locales gtk-update-icon-cache)
# The fuzz targets need clang and its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The Debian package: its build (debhelper runs `file` on what it strips), its checks, and its
# tests run by autopkgtest in a throw-away Debian root that mmdebstrap makes.
PACKAGE_PACKAGES=(debhelper dpkg-dev file lintian desktop-file-utils appstream mmdebstrap
    autopkgtest)
# The format check uses the clang-format release the committed .clang-format is written for.
FORMAT_PACKAGES=(clang-format-14 git)

# The one instrumented build (clang, AddressSanitizer, LeakSanitizer, UBSan): the whole test suite
# and the fuzz targets, shared by scripts/sanitize.sh and scripts/fuzz.sh.
configure_sanitizer_build() {
    cmake -S . -B build/asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKALVORN_WERROR=ON -DKALVORN_SANITIZE=ON -DKALVORN_FUZZ=ON >/dev/null
}

# A virtual display with a window manager, scripts/x-session.sh; xprop sees the window manager come.
X_SESSION_PACKAGES=(xvfb openbox x11-utils)
# The Windows cross build and its proof under Wine: the mingw-w64 compiler, GoogleTest's sources
# to build for Windows, Wine, the virtual display with a window manager its windows need, the
# Windows Installer package's builder (wixl, with msitools' msibuild) and readers (msiinfo,
# msiextract), and the locales' sources and LibreOffice Calc (about 550 MB, half a minute to
# install) for the answer key's spreadsheet form.
WINDOWS_PACKAGES=(cmake g++-mingw-w64-x86-64-posix googletest wine wine64 xvfb openbox x11-utils
    xdotool xclip imagemagick zip unzip wixl msitools faketime locales libreoffice-calc-nogui
    libfast-float-dev)
# The cross build as scripts/windows.sh makes it and scripts/reproducible.sh makes it again.
configure_windows_build() {
    cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORN_WERROR=ON -DKALVORN_BUILD_GUI=ON \
        -DKALVORN_BUILD_TESTS=ON >/dev/null
}
# The browser build: Debian's Emscripten and node (which runs its tools and the wasm tests),
# fast_float for the numbers libc++ cannot read, GoogleTest's sources to build for WebAssembly,
# and what the page's fonts are made with: fonttools' pyftsubset with Brotli for WOFF2, cut from
# the Liberation 2 fonts.
WEB_PACKAGES=(cmake emscripten nodejs libfast-float-dev googletest fonttools python3-fonttools
    python3-brotli fonts-liberation2)
# The browser build as scripts/web.sh makes it and scripts/reproducible.sh makes it again.
configure_web_build() {
    cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DKALVORN_WERROR=ON >/dev/null
}
# The browser tests: Debian's Chromium and Firefox ESR, and a native compiler for the Linux
# answer key the node one is compared with. (puppeteer-core, which drives the browsers and
# downloads none, comes with npm ci through tests/web/install.sh; npm comes with node.)
WEB_TEST_PACKAGES=(chromium firefox-esr build-essential)
# The proof that a second build of the commit gives the same bytes (scripts/reproducible.sh):
# diffoscope shows what differs, faketime moves the second build's clock, setpriv runs it as
# another user (util-linux, always there). Installed without their recommendations: diffoscope's
# would be some 700 packages, 900 MB, of format readers; without them it still shows where the
# bytes differ.
REPRO_PACKAGES=(diffoscope-minimal faketime)

# Copies the files git tracks, as they are in the working tree (deleted ones left out), into the
# folder DEST: run at a checkout's top.
copy_tracked_files() {
    git ls-files -z --cached |
        while IFS= read -r -d '' file; do
            if [ -e "$file" ] || [ -L "$file" ]; then
                printf '%s\0' "$file"
            fi
        done |
        tar --null --no-recursion --files-from=- -cf - | tar -xf - -C "$1"
}

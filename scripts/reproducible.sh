#!/usr/bin/env bash
# Builds what Kalvorn ships a second time and proves it the same, byte for byte, as the first build
# that CI has made just before:
#   windows  build/windows/Kalvorn-<version>-windows-x64.zip and Kalvorn-<version>-x64.msi
#            (scripts/windows.sh): the Release programs, the zip and the target msi, no tests;
#   web      build/web/Kalvorn.html (scripts/web.sh): the page's target alone, no test pages;
#   debian   build/package/kalvorn_<version>_<arch>.deb with its debug symbols, and the source
#            package build/deb/kalvorn_<version>.dsc with its tarball (scripts/package.sh):
#            dpkg-buildpackage once more.
# The second build differs from the first in what must not matter: another folder (a copy of the
# checkout's files at another path, without git), a later wall clock in another time zone, another
# user (kalvorn-rebuild, made if missing; it takes root to switch) and the umask 0002 (CI's is
# 0022). Its dates come from the same SOURCE_DATE_EPOCH, the commit's time (for the Debian
# package, debian/changelog's, as dpkg takes it). Where a file differs, diffoscope's report of the
# difference is printed, and kept beside the second build, and the script fails.
#
# Usage: scripts/reproducible.sh [--second | --compare] [windows] [web] [debian]
#   (all three without a part; --second makes the second build only, --compare compares one made
#   before with the first; both without either)
# Environment: KALVORN_REPRODUCIBLE_DIR, where the second build goes (default build/reproducible;
# it is emptied first).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

usage="Usage: scripts/reproducible.sh [--second | --compare] [windows] [web] [debian]"
parts=()
phases="second compare"
for argument in "$@"; do
    case "$argument" in
    windows | web | debian) parts+=("$argument") ;;
    --second | --compare) phases=${argument#--} ;;
    -h | --help)
        sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "$usage" >&2
        exit 2
        ;;
    esac
done
[ ${#parts[@]} -gt 0 ] || parts=(windows web debian)
wanted() { [[ " ${parts[*]} " == *" $1 "* ]]; }

require_packages --no-install-recommends "${REPRO_PACKAGES[@]}"
needed=()
! wanted windows || needed+=("${WINDOWS_PACKAGES[@]}")
! wanted web || needed+=("${WEB_PACKAGES[@]}")
! wanted debian || needed+=("${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}")
require_packages "${needed[@]}"

version=$(sed -n 's/^project(Kalvorn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb_version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

# The first build's files, and where the second build puts the same ones.
declare -A first
first[windows]="build/windows/Kalvorn-$version-windows-x64.zip build/windows/Kalvorn-$version-x64.msi"
first[web]="build/web/Kalvorn.html"
first[debian]="build/package/kalvorn_${deb_version}_$arch.deb
    build/package/kalvorn-dbgsym_${deb_version}_$arch.deb build/deb/kalvorn_$deb_version.dsc
    build/deb/kalvorn_$deb_version.tar.xz"
phase() { [[ " $phases " == *" $1 "* ]]; }
for part in "${parts[@]}"; do
    for file in ${first[$part]}; do
        if phase compare && [ ! -f "$file" ]; then
            echo "reproducible: no $file: build it first (scripts/windows.sh, web.sh, package.sh)" >&2
            exit 1
        fi
    done
done

# The second folder: the files git tracks as they are in the working tree, at another path; and
# the second user, where there is root to switch to one.
work=$(realpath -m "${KALVORN_REPRODUCIBLE_DIR:-build/reproducible}")
tree=$work/second/kalvorn-rebuilt
prepare_second() {
    # The folder is emptied: only one this script made (it leaves a mark there), or a new one.
    if [ -e "$work" ] && [ ! -e "$work/.kalvorn-second-build" ] &&
        [ -n "$(ls -A "$work" 2>/dev/null)" ]; then
        echo "reproducible: $work is not empty and no second build made it: choose another" \
            "KALVORN_REPRODUCIBLE_DIR" >&2
        exit 1
    fi
    rm -rf "$work"
    mkdir -p "$tree"
    touch "$work/.kalvorn-second-build"
    copy_tracked_files "$tree"

    rebuilder=kalvorn-rebuild
    if [ "$(id -u)" -eq 0 ]; then
        if ! id -u "$rebuilder" >/dev/null 2>&1; then
            useradd --system --user-group --create-home --home-dir "/var/lib/$rebuilder" \
                --shell /usr/sbin/nologin "$rebuilder"
        fi
        chown -R "$rebuilder:$rebuilder" "$work"
        as_rebuilder=(setpriv "--reuid=$rebuilder" "--regid=$rebuilder" --init-groups)
        home=$(getent passwd "$rebuilder" | cut -d: -f6)
        echo "The second build: $rebuilder in $tree, umask 0002, TZ Pacific/Kiritimati"
    else
        as_rebuilder=()
        home=$HOME
        echo "The second build: $(id -un) as the first one (it takes root to switch the user)," \
            "in $tree, umask 0002, TZ Pacific/Kiritimati"
    fi
}

# Runs COMMANDS (a bash script) in the second folder as the second user, with a clean environment
# of its own: another umask and time zone; the epoch where one is given.
second() {
    local epoch_setting=$1 commands=$2
    (cd "$tree" && "${as_rebuilder[@]}" env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin \
        LANG=C.UTF-8 TZ=Pacific/Kiritimati NODE_PATH=/usr/share/nodejs $epoch_setting \
        bash -c "umask 0002 && set -euo pipefail && source scripts/packages.sh && $commands")
}

differing=()
# Compares the first build's FILE with the second's; a difference goes to diffoscope.
compare() {
    local file=$1 report
    if [ ! -f "$tree/$file" ]; then
        echo "MISSING: the second build made no $tree/$file"
        differing+=("$file")
        return
    fi
    if cmp -s "$file" "$tree/$file"; then
        echo "same: $file $(sha256sum "$file" | cut -d' ' -f1)"
        return
    fi
    report=$work/$(basename "$file").diffoscope.txt
    echo "DIFFERENT: $file and $tree/$file; diffoscope's report ($report):"
    diffoscope --text "$report" "$file" "$tree/$file" >/dev/null 2>&1 || true
    cat "$report"
    differing+=("$file")
}

build_second() {
    if wanted windows; then
        started=$SECONDS
        second "SOURCE_DATE_EPOCH=$epoch" 'configure_windows_build build/windows &&
            cmake --build build/windows --target Kalvorn kalvorn-key msi -j "$(nproc)" >/dev/null &&
            bash scripts/windows-zip.sh build/windows >/dev/null'
        echo "== the second Windows build took $((SECONDS - started)) s"
    fi
    if wanted web; then
        started=$SECONDS
        second "SOURCE_DATE_EPOCH=$epoch" 'configure_web_build build/web &&
            cmake --build build/web --target Kalvorn -j "$(nproc)" >/dev/null'
        echo "== the second browser build took $((SECONDS - started)) s"
    fi
    if wanted debian; then
        started=$SECONDS
        # No epoch given: package.sh takes debian/changelog's, as the first build did.
        second "" 'bash scripts/package.sh --build-only >/dev/null'
        echo "== the second Debian package build took $((SECONDS - started)) s"
    fi
}

if phase second; then
    prepare_second
    build_second
fi
phase compare || exit 0

for part in "${parts[@]}"; do
    for file in ${first[$part]}; do
        compare "$file"
    done
done
if [ ${#differing[@]} -gt 0 ]; then
    echo "reproducible: a second build of the commit differs in ${differing[*]}" >&2
    exit 1
fi
echo "reproducible: the second build gave the same bytes: ${parts[*]}"

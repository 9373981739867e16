#!/usr/bin/env bash
# Builds the Debian package as Debian builds it, from debian/ with dpkg-buildpackage and debhelper,
# and checks it: lintian with no error and no warning, the menu entry and the AppStream
# description, then the package's own tests run by autopkgtest in a throw-away Debian 12 root
# (scripts/autopkgtest.sh).
#
# The build runs in a copy of the source tree under build/deb/, so that neither the checkout nor
# the folder above it collects build files; the .deb files that this build's .changes file lists,
# and only those, end up in build/package/. The test suite is left out of the package build
# (nocheck): scripts/test.sh runs it.
#
# The same commit gives the same bytes, the source package's and the .deb's: every date is
# SOURCE_DATE_EPOCH, by default the time of debian/changelog's latest entry, which is what dpkg
# takes when it builds from the source package alone (there is no git there); the source tree's
# files go in with that date and with the permissions git knows (no group write, whatever the
# umask of the checkout). scripts/reproducible.sh builds both again and compares.
#
# Usage: scripts/package.sh [--no-install-test | --build-only]
#   --no-install-test  stop after the checks of the built files (no autopkgtest run)
#   --build-only       stop once the source package and the .deb files are built (no checks)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

usage="Usage: scripts/package.sh [--no-install-test | --build-only]"
install_test=yes
checks=yes
for argument in "$@"; do
    case "$argument" in
    --no-install-test) install_test=no ;;
    --build-only) checks=no install_test=no ;;
    -h | --help)
        echo "$usage"
        exit 0
        ;;
    *)
        echo "$usage" >&2
        exit 2
        ;;
    esac
done

require_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

step_started=$SECONDS
step_done() {
    echo "== $1 took $((SECONDS - step_started)) s"
    step_started=$SECONDS
}

version=$(dpkg-parsechangelog -S Version)
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -S Timestamp)}
export SOURCE_DATE_EPOCH
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
work=build/deb
source_dir=$work/kalvorn-$version
rm -rf "$work" build/package
mkdir -p "$source_dir" build/package
# The files git tracks, as they are in the working tree (a tracked file deleted there stays out);
# nothing else, so that no scratch file of a checkout ends up in the source package. Outside a
# git checkout, the tree without the build folders.
# The files git tracks, where this folder is a checkout's top; elsewhere (a copy of the tree, even
# one inside another checkout, as the second build of scripts/reproducible.sh) all of it.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    copy_tracked_files "$source_dir"
else
    tar --exclude=./.git --exclude='./build*' --exclude=./out --exclude='./obj-*' -cf - . |
        tar -xf - -C "$source_dir"
fi
# Every file dated SOURCE_DATE_EPOCH, readable by all and writable by its owner alone, the
# programs executable as git has them.
chmod -R u+rw,go-w,a+rX "$source_dir"
find "$source_dir" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
# The source package, for lintian's checks of debian/ itself and for a rebuild elsewhere.
if ! (cd "$work" && dpkg-source -b "kalvorn-$version") >"$work/source.log" 2>&1; then
    cat "$work/source.log" >&2
    exit 1
fi

echo "Building kalvorn $version for $arch (log: $work/build.log) ..."
if ! (cd "$source_dir" && DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc -b -Pnocheck -j"$(nproc)") >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log" >&2
    echo "dpkg-buildpackage failed; the whole log is $work/build.log" >&2
    exit 1
fi
step_done "Package build"

# This build's files, as its .changes file lists them: an older build's or another version's
# .deb can never be picked up.
changes=$work/kalvorn_${version}_${arch}.changes
# (No process substitution: a chroot without /proc has no /dev/fd.)
listed=$(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* \([^ ]*\.deb\)$/\1/p' "$changes")
mapfile -t debs <<<"$listed"
package=kalvorn_${version}_${arch}.deb
if [[ " ${debs[*]} " != *" $package "* || " ${debs[*]} " != *" kalvorn-dbgsym_${version}_${arch}.deb "* ]]; then
    echo "$changes lists ${debs[*]:-nothing}, not $package and its debug symbols" >&2
    exit 1
fi
for deb in "${debs[@]}"; do
    cp "$work/$deb" build/package/
    echo "Built build/package/$deb"
done
dpkg-deb -f "build/package/$package" Package Version Depends
[ "$checks" = yes ] || exit 0

# Every tag shows, info and pedantic included; an error or a warning fails the build. The source
# package goes along for the checks of debian/ (copyright, control, tests).
lintian --fail-on error,warning --display-info --pedantic "$work/kalvorn_$version.dsc" \
    "${debs[@]/#/build/package/}"
echo "lintian: no error and no warning."
step_done "lintian"

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "build/package/$package" "$contents"
for file in usr/bin/Kalvorn usr/bin/kalvorn-key \
    usr/share/man/man1/Kalvorn.1.gz usr/share/man/man1/kalvorn-key.1.gz \
    usr/share/applications/org.kalvorn.Kalvorn.desktop \
    usr/share/icons/hicolor/scalable/apps/org.kalvorn.Kalvorn.svg \
    usr/share/metainfo/org.kalvorn.Kalvorn.metainfo.xml \
    usr/share/doc/kalvorn/copyright; do
    if [ ! -e "$contents/$file" ]; then
        echo "The package lacks /$file" >&2
        exit 1
    fi
done
desktop-file-validate "$contents/usr/share/applications/org.kalvorn.Kalvorn.desktop"
appstreamcli validate --no-net --strict \
    "$contents/usr/share/metainfo/org.kalvorn.Kalvorn.metainfo.xml"
echo "Package contents check passed."
step_done "Contents check"

if [ "$install_test" = yes ]; then
    bash scripts/autopkgtest.sh
    step_done "autopkgtest run"
fi

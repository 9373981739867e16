#!/usr/bin/env bash
# Builds the Debian package and checks what it installs: the programs, a valid menu entry, the
# icon and a valid AppStream description.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
require_packages "${BUILD_PACKAGES[@]}" desktop-file-utils appstream

cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DKALVORN_BUILD_TESTS=OFF >/dev/null
cmake --build build/package -j "$(nproc)" >/dev/null
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls build/package/kalvorn_*.deb)
echo "Built $deb"

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
for file in usr/bin/Kalvorn usr/bin/kalvorn-key \
            usr/share/applications/org.kalvorn.Kalvorn.desktop \
            usr/share/icons/hicolor/scalable/apps/org.kalvorn.Kalvorn.svg \
            usr/share/metainfo/org.kalvorn.Kalvorn.metainfo.xml; do
    if [ ! -e "$contents/$file" ]; then
        echo "The package lacks /$file" >&2
        exit 1
    fi
done
desktop-file-validate "$contents/usr/share/applications/org.kalvorn.Kalvorn.desktop"
appstreamcli validate --no-net "$contents/usr/share/metainfo/org.kalvorn.Kalvorn.metainfo.xml"
dpkg-deb -f "$deb" Package Version Depends
echo "Package contents check passed."

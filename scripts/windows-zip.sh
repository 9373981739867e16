#!/usr/bin/env bash
# Makes BUILD/Kalvorn-<version>-windows-x64.zip from the cross build's programs: the programs
# without their debugging information, the licence and the how-to, the texts with Windows line
# ends. Called by scripts/windows.sh, and by scripts/reproducible.sh for its second build.
#
# The same commit gives the same bytes: every entry dated SOURCE_DATE_EPOCH (by default the
# commit's time), in UTC, in the order of its name, with fixed permissions, and without the Unix
# extra fields (owner, access times).
# Usage: scripts/windows-zip.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: scripts/windows-zip.sh BUILD_FOLDER}
cd "$(dirname "$0")/.."
mingw=x86_64-w64-mingw32
version=$(sed -n 's/^project(Kalvorn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
if [ -z "$epoch" ]; then
    echo "windows-zip: no git checkout: set SOURCE_DATE_EPOCH to the commit's time" >&2
    exit 1
fi

zip_name=Kalvorn-$version-windows-x64
stage=$build/$zip_name
rm -rf "$stage" "$build/$zip_name.zip"
mkdir -p "$stage"
for program in "$build/Kalvorn.exe" "$build/tools/kalvorn-key/kalvorn-key.exe"; do
    # strip stamps the PE header with the time, SOURCE_DATE_EPOCH where it is set (the link
    # leaves a zero there, which strip takes for no time at all).
    SOURCE_DATE_EPOCH=$epoch "$mingw-strip" -o "$stage/$(basename "$program")" "$program"
    chmod 0755 "$stage/$(basename "$program")"
done
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
sed "s/@VERSION@/$version/; s/\$/\r/" docs/windows/README.txt.in >"$stage/README.txt"
chmod 0644 "$stage/LICENSE.txt" "$stage/README.txt"
chmod 0755 "$stage"
touch -d "@$epoch" "$stage"/* "$stage"
# zip writes local times: UTC, whatever the machine's zone.
(cd "$build" && find "$zip_name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$zip_name.zip")
rm -rf "$stage"
unzip -l "$build/$zip_name.zip"

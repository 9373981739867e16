#!/usr/bin/env bash
# Runs the package's tests (debian/tests/control) with Debian's own autopkgtest, the way Debian's
# CI runs them: the source package and the .deb that scripts/package.sh built, in a throw-away
# Debian 12 root. autopkgtest-virt-unshare unpacks that root afresh from a tarball for every test,
# installs the package there with apt (and so with what it depends on, without what it only
# recommends), and runs each test as an ordinary user, with the rules of autopkgtest itself:
# restrictions, output on standard error, AUTOPKGTEST_TMP.
#
# The tarball is made by mmdebstrap (the apt variant) from the Debian mirror that apt-get uses on
# this machine, and kept under build/autopkgtest/ for the next run: it already holds what the
# package depends on, what autopkgtest needs in the root (dpkg-source for the source package,
# apt-ftparchive for the .deb, eatmydata), and, downloaded but not installed, what the tests need
# besides the package, so that each test gets exactly the package and its own needs. A new tarball
# is made when any of that changes, and once a week, so that the root follows the archive.
#
# autopkgtest and its root run without network (and so with no X display but their own), which
# the downloads made up front allow.
#
# Usage: scripts/autopkgtest.sh      (as root, after scripts/package.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

usage="Usage: scripts/autopkgtest.sh      (after scripts/package.sh)"
if [ $# -eq 1 ] && { [ "$1" = --help ] || [ "$1" = -h ]; }; then
    echo "$usage"
    exit 0
fi
if [ $# -ne 0 ]; then
    echo "$usage" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "The package's autopkgtest run makes a Debian root and a namespace over /etc/subuid: run" \
        "it as root (scripts/package.sh --no-install-test leaves it out)." >&2
    exit 1
fi
require_packages "${PACKAGE_PACKAGES[@]}"

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
dsc=build/deb/kalvorn_$version.dsc
deb=build/package/kalvorn_${version}_$arch.deb
# The tree the source package was made from: its tests are the ones autopkgtest runs.
tests_control=build/deb/kalvorn-$version/debian/tests/control
for file in "$dsc" "$deb" "$tests_control"; do
    if [ ! -f "$file" ]; then
        echo "$file is missing: scripts/package.sh builds it." >&2
        exit 1
    fi
done

suite=bookworm # Debian 12, the release the package is built for
cache=build/autopkgtest
mkdir -p "$cache"
step_started=$SECONDS
step_done() {
    echo "== $1 took $((SECONDS - step_started)) s"
    step_started=$SECONDS
}

# The Debian sources apt-get uses here for the suite, as one-line entries, so that the root comes
# from the same mirror. Without them (no lists fetched yet, or another system), mmdebstrap's own
# choice: deb.debian.org with the updates and the security archive.
# shellcheck disable=SC2016 # apt's own placeholders
sources=$(apt-get indextargets --format '$(ORIGIN)|$(REPO_URI)|$(RELEASE)|$(COMPONENT)' \
    'Identifier: Packages' | awk -F'|' -v suite="$suite" '
    $1 == "Debian" && ($3 == suite || index($3, suite "-") == 1) {
        key = $2 " " $3
        if (!(key in components)) order[++n] = key
        if (index(components[key] " ", " " $4 " ") == 0) components[key] = components[key] " " $4
    }
    END { for (i = 1; i <= n; i++) print "deb " order[i] components[order[i]] }')
mapfile -t mirrors <<<"$sources"
[ -n "$sources" ] || mirrors=()
# A proxy that apt's configuration names (one in the environment reaches mmdebstrap's apt as it is).
apt_http_proxy='' apt_https_proxy=''
eval "$(apt-config shell apt_http_proxy Acquire::http::Proxy apt_https_proxy Acquire::https::Proxy)"
proxy_options=()
[ -z "$apt_http_proxy" ] || proxy_options+=(--aptopt="Acquire::http::Proxy \"$apt_http_proxy\"")
[ -z "$apt_https_proxy" ] || proxy_options+=(--aptopt="Acquire::https::Proxy \"$apt_https_proxy\"")

# What the package depends on, by name (apt picks the first of alternatives, as it would for the
# .deb; the versions are the suite's).
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/[[:space:]]//g' |
    grep -v '^$' | paste -sd,)
# What the tests need besides the package ("@"): the Depends fields of their control file, with
# their continuation lines, as one dependency list for apt-get satisfy.
test_depends=$(awk '
    /^#/ { next }
    /^[ \t]*$/ { depends = 0; next }
    /^[ \t]/ { if (depends) print; next }
    { depends = tolower($0) ~ /^depends[ \t]*:/; if (depends) { sub(/^[^:]*:/, ""); print } }
    ' "$tests_control" | tr ',' '\n' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' |
    grep -v -e '^@' -e '^$' | sort -u | paste -sd, | sed 's/,/, /g')

# shellcheck disable=SC2016 # the hooks' $1 is the root, given by mmdebstrap
mmdebstrap_options=(--variant=apt --include="eatmydata,dpkg-dev,apt-utils,$depends"
    --hook-dir=/usr/share/mmdebstrap/hooks/eatmydata "${proxy_options[@]}"
    # The package lists stay, for autopkgtest's apt; the cache keeps only the tests' downloads.
    --skip=cleanup/apt --customize-hook='chroot "$1" apt-get clean')
if [ -n "$test_depends" ]; then
    mmdebstrap_options+=(--customize-hook="chroot \"\$1\" apt-get satisfy --download-only -y -q '$test_depends'")
fi
key=$(printf '%s\n' "$suite" "${mirrors[@]}" "${mmdebstrap_options[@]}" | sha256sum | cut -c1-16)
tarball=$cache/$suite-$key.tar

if [ -f "$tarball" ] && [ -n "$(find "$tarball" -mtime -7)" ]; then
    echo "Reusing the Debian $suite root $tarball"
else
    echo "Making a Debian $suite root with mmdebstrap (into $tarball) ..."
    rm -f "$cache"/*.tar "$cache"/*.tar.partial
    # Written under another name first: an interrupted run leaves no tarball that looks whole.
    if ! mmdebstrap --quiet --mode=root --format=tar "${mmdebstrap_options[@]}" "$suite" \
        "$tarball.partial" "${mirrors[@]}" >"$cache/mmdebstrap.log" 2>&1; then
        cat "$cache/mmdebstrap.log" >&2
        rm -f "$tarball.partial"
        exit 1
    fi
    mv "$tarball.partial" "$tarball"
    echo "$(du -m "$tarball" | cut -f1) MB; the tests' needs downloaded: $test_depends"
    step_done "The root"
fi

# autopkgtest-virt-unshare maps the root's users to the subordinate ids of the user who runs it
# (unshare --map-auto). Debian's useradd gives a range to each ordinary user it makes; root has
# none. Rather than give root a range on the machine for good, the run sees /etc/subuid and
# /etc/subgid with one added, past every range already given, in a mount namespace of its own.
for ids in subuid subgid; do
    if [ ! -f "/etc/$ids" ]; then
        echo "/etc/$ids is missing (the passwd package makes it): autopkgtest's unshare server" \
            "needs it." >&2
        exit 1
    fi
    awk -F: '
        $1 == "root" || $1 == "0" { root = 1 }
        NF == 3 && $2 + $3 > next_free { next_free = $2 + $3 }
        { print }
        END { if (!root) print "root:" (next_free > 100000 ? next_free : 100000) ":65536" }
        ' "/etc/$ids" >"$cache/$ids"
done

rm -rf "$cache/out"
status=0
# shellcheck disable=SC2016 # the arguments are given after the script
unshare --mount --net -- sh -c '
    mount --bind "$1/subuid" /etc/subuid
    mount --bind "$1/subgid" /etc/subgid
    shift
    exec "$@"
    ' _ "$cache" autopkgtest --output-dir "$cache/out" --timeout-test=300 "$dsc" "$deb" -- \
    unshare --tarball "$tarball" --prefix "$PWD/$cache/testbed-" || status=$?
step_done "autopkgtest"

# Every status but 0 fails: 2 (a test skipped) means a check did not run, 8 that none did.
case "$status" in
0)
    echo "The installed package passed every test of debian/tests/control (log: $cache/out/log)."
    exit 0
    ;;
2) reason="a test was skipped" ;;
4 | 6) reason="a test failed" ;;
8) reason="there was no test to run" ;;
12 | 14) reason="the package could not be installed or its tests not set up" ;;
16) reason="the throw-away root failed" ;;
*) reason="autopkgtest itself failed" ;;
esac
echo "autopkgtest ended with status $status: $reason (log: $cache/out/log)." >&2
exit 1

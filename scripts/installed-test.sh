#!/usr/bin/env bash
# Installs the package in a throw-away Debian 12 root as a user would, `apt-get install
# ./kalvorn_….deb`, which has to fetch everything the package depends on, and runs the checks of
# debian/tests/control there, as autopkgtest runs them: from the source tree, as an ordinary user,
# with AUTOPKGTEST_TMP, failing on a non-zero status or on output to standard error unless the
# test allows it.
#
# The root comes from mmdebstrap (the apt variant: only what apt needs). Every process runs in
# namespaces of its own: its mounts (/proc, /tmp) vanish with it, so nothing of the machine is
# ever mounted into the root, and the tests have no network, which also keeps their X displays
# apart from any other on the machine. The root is removed at the end.
#
# Usage: scripts/installed-test.sh PACKAGE.deb      (as root; needs the Debian mirror)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "Usage: scripts/installed-test.sh PACKAGE.deb" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "The installed-package test makes a Debian root and enters it: run it as root" \
        "(scripts/package.sh --no-install-test leaves it out)." >&2
    exit 1
fi
if ! unshare --mount --pid --net --fork true 2>/dev/null; then
    echo "This machine lets no process make mount, process and network namespaces of its own" \
        "(unshare), which the installed-package test needs (scripts/package.sh" \
        "--no-install-test leaves it out)." >&2
    exit 1
fi
require_packages mmdebstrap

deb=$(realpath "$1")
suite=bookworm # Debian 12, the release the package is built for
root=$PWD/build/installed-root
tests=debian/tests
started=$SECONDS

# Never descend into a mount point: there should be none, but a root is not worth a risk.
remove_root() { rm -rf --one-file-system "$root"; }
remove_root
trap remove_root EXIT

# A command in the root with its own mounts and processes, the network still there (through the
# machine's proxy, if it names one).
in_root() {
    unshare --mount --pid --fork --kill-child --root="$root" --mount-proc \
        env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive ${http_proxy:+http_proxy="$http_proxy"} \
        ${https_proxy:+https_proxy="$https_proxy"} "$@"
}

echo "Making a throw-away Debian $suite root with mmdebstrap ..."
unshare --mount --fork mmdebstrap --quiet --mode=root --variant=apt --include=passwd \
    "$suite" "$root"
echo "== Root made in $((SECONDS - started)) s"

# The package as a user installs it: the archive's lists, then the file; without the packages it
# only recommends, so that what it depends on is shown to be enough.
mkdir -p "$root/srv/package"
cp "$deb" "$root/srv/package/"
before=$(in_root dpkg-query -W -f='${Package}\n' | wc -l)
in_root apt-get update -q >/dev/null
in_root sh -c "cd /srv/package && apt-get install -y -q --no-install-recommends ./$(basename "$deb")" \
    >"$root/srv/install.log" 2>&1 || {
    cat "$root/srv/install.log" >&2
    exit 1
}
after=$(in_root dpkg-query -W -f='${Package}\n' | wc -l)
echo "apt-get install --no-install-recommends ./$(basename "$deb"): kalvorn and" \
    "$((after - before - 1)) packages it needs, into a root of $before"
in_root dpkg-query -W -f='${Package} ${Version} ${db:Status-Abbrev}\n' kalvorn
echo "== Installed in $((SECONDS - started)) s"

# The tests' control file: stanzas of "Tests", "Depends" and "Restrictions", fields possibly
# continued on indented lines. Each stanza becomes one line: tests|depends|restrictions.
stanzas=$(awk '
    function flush() { if (t != "") print t "|" d "|" r; t = d = r = "" }
    /^#/ { next }
    /^[ \t]*$/ { flush(); field = ""; next }
    /^[ \t]/ { v = $0; if (field == "t") t = t " " v; else if (field == "d") d = d " " v;
               else if (field == "r") r = r " " v; next }
    {
        name = tolower(substr($0, 1, index($0, ":") - 1)); v = substr($0, index($0, ":") + 1)
        if (name == "tests") { field = "t"; t = v }
        else if (name == "depends") { field = "d"; d = v }
        else if (name == "restrictions") { field = "r"; r = v }
        else { print "unsupported field " name > "/dev/stderr"; exit 1 }
    }
    END { flush() }' "$tests/control")

# What the tests need besides the package itself ("@").
test_depends=$(printf '%s\n' "$stanzas" | cut -d'|' -f2 | tr ',' '\n' |
    sed 's/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v -e '^@$' -e '^$' | sort -u | tr '\n' ' ')
if [ -n "$test_depends" ]; then
    # shellcheck disable=SC2086 # one package name per word
    in_root apt-get install -y -q --no-install-recommends $test_depends >"$root/srv/install-tests.log" 2>&1 || {
        cat "$root/srv/install-tests.log" >&2
        exit 1
    }
    echo "The tests' own needs: $test_depends"
fi

mkdir -p "$root/srv/source/debian"
cp -r "$tests" "$root/srv/source/debian/"
in_root useradd --create-home tester
uid=$(in_root id -u tester)
gid=$(in_root id -g tester)

failed=0
while IFS='|' read -r names _ restrictions; do
    allow_stderr=no
    for restriction in ${restrictions//,/ }; do
        case "$restriction" in
        allow-stderr) allow_stderr=yes ;;
        *)
            echo "The restriction $restriction is not supported here." >&2
            exit 1
            ;;
        esac
    done
    for name in ${names//,/ }; do
        echo "-- $name"
        status=0
        # A fresh /tmp and process tree, and no network. The test's processes end with it.
        unshare --mount --pid --net --ipc --uts --fork --kill-child bash -c '
            root=$1 uid=$2 gid=$3 name=$4
            mount -t proc proc "$root/proc"
            mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
            mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
            mkdir "$root/tmp/autopkgtest"
            chown "$uid:$gid" "$root/tmp/autopkgtest"
            chroot --userspec="$uid:$gid" "$root" env -i \
                PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/tester USER=tester LANG=C.UTF-8 \
                AUTOPKGTEST_TMP=/tmp/autopkgtest \
                sh -c "cd /srv/source && exec debian/tests/$name" 2>"$root/srv/$name.stderr"
        ' _ "$root" "$uid" "$gid" "$name" || status=$?
        if [ -s "$root/srv/$name.stderr" ]; then
            sed 's/^/   stderr: /' "$root/srv/$name.stderr"
        fi
        if [ "$status" -ne 0 ]; then
            echo "-- $name FAILED with status $status" >&2
            failed=1
        elif [ -s "$root/srv/$name.stderr" ] && [ "$allow_stderr" = no ]; then
            echo "-- $name FAILED: it wrote to standard error" >&2
            failed=1
        else
            echo "-- $name PASS"
        fi
    done
done <<<"$stanzas"
echo "== Tests run in $((SECONDS - started)) s"
if [ "$failed" -ne 0 ]; then
    echo "The installed package failed its tests." >&2
    exit 1
fi
echo "The installed package passed every test of $tests/control."

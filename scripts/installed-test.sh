#!/usr/bin/env bash
# Installs the package in a throw-away Debian 12 root as a user would, `apt-get install
# ./kalvorn_….deb`, which has to fetch everything the package depends on, and runs the checks of
# debian/tests/control there, as autopkgtest runs them: from the source tree, as an ordinary user,
# with AUTOPKGTEST_TMP, failing on a non-zero status or on output to standard error unless the
# test allows it.
#
# The root comes from mmdebstrap (the apt variant: only what apt needs). Every process in it runs
# in a process namespace of its own, which ends them all when its first process ends, and the
# tests in a network namespace without network, which also keeps their X displays apart from any
# other on the machine. Where the machine allows it, each also gets a mount namespace, so that its
# mounts (/proc, /tmp, /dev/shm in the root) vanish with it. A plain chroot does not allow that:
# its / is no mount point, so no new mount namespace can be made private, and with the
# propagation left unchanged the mounts would spread to the machine's namespace unseen. There the
# mounts are made in this namespace instead and taken down after each command and on every exit,
# as pbuilder does. Nothing of the machine is ever mounted into the root, and the root is removed
# at the end.
#
# Usage: scripts/installed-test.sh PACKAGE.deb      (as root; needs the Debian mirror)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

usage="Usage: scripts/installed-test.sh PACKAGE.deb"
if [ $# -eq 1 ] && { [ "$1" = --help ] || [ "$1" = -h ]; }; then
    echo "$usage"
    exit 0
fi
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "$usage" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "The installed-package test makes a Debian root and enters it: run it as root" \
        "(scripts/package.sh --no-install-test leaves it out)." >&2
    exit 1
fi
# Mount namespaces where they can be made; otherwise mounts in this namespace, taken down again.
if mount_error=$(unshare --mount --pid --net --fork true 2>&1); then
    mount_namespace=(--mount)
elif process_error=$(unshare --pid --net --ipc --uts --fork true 2>&1); then
    mount_namespace=()
    echo "No mount namespace here (unshare --mount says \"$mount_error\"; a plain chroot, whose /" \
        "is no mount point, allows none): the root's /proc, /tmp and /dev/shm are mounted in this" \
        "namespace for each command and unmounted after it."
else
    echo "This machine lets no process make process and network namespaces of its own, which the" \
        "installed-package test needs: unshare --pid --net says \"${process_error:-nothing}\"" \
        "(and unshare --mount \"${mount_error:-nothing}\"). scripts/package.sh" \
        "--no-install-test leaves the test out." >&2
    exit 1
fi
require_packages mmdebstrap

deb=$(realpath "$1")
suite=bookworm # Debian 12, the release the package is built for
root=$PWD/build/installed-root
tests=debian/tests
started=$SECONDS
step_started=$SECONDS
step_done() {
    echo "== $1 in $((SECONDS - step_started)) s"
    step_started=$SECONDS
}

# What a command mounted in the root, when it had no mount namespace of its own: the directory
# is on another file system than the one it is in. /proc is not needed to see that, so this works
# in a chroot without one too.
unmount_root() {
    local dir status=0
    for dir in "$root/dev/shm" "$root/tmp" "$root/proc"; do
        if [ -d "$dir" ] && [ "$(stat -c %d "$dir")" != "$(stat -c %d "$dir/..")" ]; then
            umount "$dir" || status=1
        fi
    done
    return "$status"
}
# Never descend into a mount point: rm fails on one rather than empty what is mounted there.
remove_root() {
    unmount_root && rm -rf --one-file-system "$root"
}
remove_root
trap 'remove_root || { echo "$root could not be removed: see above." >&2; exit 1; }' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a command in its own process namespace with the root's /proc showing only its processes,
# then takes down what it mounted. The first argument is more namespaces for unshare; the rest,
# the command, which starts as root outside the root with the root's path as $1.
isolated() {
    local namespaces=$1 status=0
    shift
    # shellcheck disable=SC2086 # one option per word
    unshare "${mount_namespace[@]}" $namespaces --pid --fork --kill-child "$@" || status=$?
    unmount_root || status=1
    return "$status"
}

# A command in the root, the network still there (through the machine's proxy, if it names one).
in_root() {
    isolated "" sh -c '
        root=$1
        shift
        mount -t proc proc "$root/proc" || {
            echo "Could not mount /proc in $root (scripts/package.sh --no-install-test leaves" \
                "the installed-package test out)." >&2
            exit 1
        }
        exec chroot "$root" "$@"
    ' _ "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive ${http_proxy:+http_proxy="$http_proxy"} \
        ${https_proxy:+https_proxy="$https_proxy"} "$@"
}

echo "Making a throw-away Debian $suite root with mmdebstrap ..."
if [ ${#mount_namespace[@]} -gt 0 ]; then
    unshare --mount --fork mmdebstrap --quiet --mode=root --variant=apt --include=passwd \
        "$suite" "$root"
else
    # mmdebstrap's own mounts of /dev, /proc and /sys would be in the machine's namespace: the
    # root gets its device files from mknod, and apt's maintainer scripts need no more.
    mmdebstrap --quiet --mode=root --variant=apt --include=passwd --skip=chroot/mount \
        "$suite" "$root"
fi
step_done "Root made"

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
step_done "Installed"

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
    step_done "The tests' needs installed"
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
        isolated "--net --ipc --uts" bash -c '
            set -e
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
step_done "Tests run"
echo "== Installed-package test: $((SECONDS - started)) s in all"
if [ "$failed" -ne 0 ]; then
    echo "The installed package failed its tests." >&2
    exit 1
fi
echo "The installed package passed every test of $tests/control."

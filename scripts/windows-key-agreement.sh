#!/usr/bin/env bash
# Runs the Windows kalvorn-key.exe under Wine and the Linux kalvorn-key on the same table of
# settings and fails on the first difference in standard output, error output or exit status
# (a Windows program's CR LF line ends read as LF). Called by scripts/windows.sh, which sets up
# the Wine prefix.
# Usage: scripts/windows-key-agreement.sh LINUX_KALVORN_KEY WINDOWS_KALVORN_KEY_EXE
set -euo pipefail
linux=$1
windows=$2
# shellcheck source=scripts/key-agreement.sh
source "$(dirname "$0")/key-agreement.sh"

key_agreement_run Windows 1 "$linux" wine "$windows" -- "${key_agreement_common_cases[@]}"
exit "$key_agreement_failed"

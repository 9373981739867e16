#!/usr/bin/env bash
# Formats the C++ sources with the committed .clang-format (clang-format 14), or with --check only
# lists the files that differ from it and fails, changing nothing (as CI runs it).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

usage="usage: scripts/format.sh [--check]"
check=false
case "${1:-}" in
"") ;;
--check) check=true ;;
-h | --help) echo "$usage"; exit 0 ;;
*) echo "$usage" >&2; exit 2 ;;
esac

require_packages "${FORMAT_PACKAGES[@]}"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! $check; then
    clang-format-14 -i "${files[@]}"
    exit 0
fi
unformatted=()
for file in "${files[@]}"; do
    clang-format-14 --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted as .clang-format says (run bash scripts/format.sh):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"

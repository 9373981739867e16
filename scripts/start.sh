#!/usr/bin/env bash
# Builds Kalvorn and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Kalvorn needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    exit 1
fi

require_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKALVORN_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target Kalvorn -j "$(nproc)" >/dev/null
exec build/release/Kalvorn

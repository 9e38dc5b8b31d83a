#!/usr/bin/env bash
# Configures and builds into build/ (or $KEDO_BUILD_DIR), with $KEDO_JOBS jobs (default: one per
# core). Extra arguments go to cmake.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KEDO_BUILD_DIR:-$root/build}"
werror=OFF
if [ -n "${CI:-}" ]; then
    werror=ON
fi
cmake -S "$root" -B "$build" -DKEDO_WERROR="$werror" "$@"
cmake --build "$build" -j"${KEDO_JOBS:-$(nproc)}"

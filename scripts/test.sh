#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: offscreen Qt (set by CTest for each
# test), inside a private D-Bus session; the tests labelled "tree" check the sources' format and
# file names (scripts/check-tree.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${KEDO_BUILD_DIR:-$root/build}"
exec dbus-run-session -- ctest --test-dir "$build" --output-on-failure -j"${KEDO_JOBS:-$(nproc)}" --timeout 300

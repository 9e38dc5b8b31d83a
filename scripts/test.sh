#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: offscreen Qt (set by CTest for each
# test), inside a private D-Bus session.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${KEDO_BUILD_DIR:-$root/build}"
exec dbus-run-session -- ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300

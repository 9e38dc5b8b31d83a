#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: offscreen Qt (set by CTest for each
# test), inside a private D-Bus session; the tests labelled "tree" check the sources' format and
# file names (scripts/check-tree.sh). Then the fuzz test (label "fuzz"), built apart with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/ (or
# $KEDO_SANITIZE_BUILD_DIR): only it and the libraries it needs are built there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${KEDO_BUILD_DIR:-$root/build}"
sanitize="${KEDO_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
werror=OFF
if [ -n "${CI:-}" ]; then
    werror=ON
fi
cmake -S "$root" -B "$sanitize" -DKEDO_SANITIZE=ON -DKEDO_WERROR="$werror"
cmake --build "$sanitize" -j"${KEDO_JOBS:-$(nproc)}" --target test_fuzz
status=0
dbus-run-session -- ctest --test-dir "$build" --output-on-failure -j"${KEDO_JOBS:-$(nproc)}" \
    --timeout 300 || status=$?
dbus-run-session -- ctest --test-dir "$sanitize" -L fuzz --output-on-failure \
    -j"${KEDO_JOBS:-$(nproc)}" --timeout 300 || status=$?
exit "$status"

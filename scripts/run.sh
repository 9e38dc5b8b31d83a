#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the editor; arguments go to the editor (files to
# open). When nothing the editor is built from changed since the last build that this script
# made, it starts the editor at once: checking the packages and configuring the build again
# takes seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KEDO_BUILD_DIR:-$root/build}"
kedo="$build/bin/kedo"
stamp="$build/.run-built"
changed() {
    [ -x "$kedo" ] && [ -f "$stamp" ] || return 0
    # Tests and benchmarks do not go into the editor.
    [ -n "$(find "$root" \( -path "$build" -o -path "$root/build*" -o -path "$root/.git" \
        -o -path "$root/tests" -o -path "$root/bench" \) -prune -o -newer "$stamp" -print -quit)" ]
}
if changed; then
    "$root/scripts/deps.sh"
    "$root/scripts/build.sh"
    touch "$stamp"
fi
exec "$kedo" "$@"

#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the editor.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
exec "${KEDO_BUILD_DIR:-$root/build}/bin/kedo"

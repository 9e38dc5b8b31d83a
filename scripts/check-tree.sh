#!/usr/bin/env bash
# Checks the source tree itself.
#   scripts/check-tree.sh format   every C++ file as clang-format 14 writes it (.clang-format)
#   scripts/check-tree.sh names    no two paths that differ only in letter case, since a
#                                  case-insensitive file system keeps only one of them
#   scripts/check-tree.sh includes no two headers of one name anywhere in the tree: every folder
#                                  is an include path of its own, so a bare #include must
#                                  name one file wherever it stands
# Exit status 0 when the check passes, 1 when it fails, 77 when it cannot run here.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# The files of the tree: those git knows, and new ones not yet added; without git, what the
# folder holds outside the build folders.
tree_files() {
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$root" ls-files -z --cached --others --exclude-standard
    else
        find . -path './build*' -prune -o -path './.git' -prune -o -type f -print0 |
            sed -z 's|^\./||'
    fi
}

check_format() {
    local cf=""
    for c in clang-format-14 clang-format; do
        if command -v "$c" >/dev/null && "$c" --version | grep -q 'version 14\.'; then
            cf="$c"
            break
        fi
    done
    if [ -z "$cf" ]; then
        echo "clang-format 14 is not installed (scripts/deps.sh installs it)" >&2
        return 77
    fi
    local files=()
    while IFS= read -r -d '' f; do
        case "$f" in
        *.cpp | *.h) [ -f "$f" ] && files+=("$f") ;;
        esac
    done < <(tree_files)
    if [ ${#files[@]} -eq 0 ]; then
        echo "no C++ files found" >&2
        return 1
    fi
    # Its diagnostics name each file and line that differs.
    printf '%s\0' "${files[@]}" | xargs -0 -P4 -n24 "$cf" --dry-run --Werror
    echo "${#files[@]} files formatted as .clang-format says"
}

check_names() {
    # Every path and each of its folders, so that a file and a folder are compared as well.
    local clashes
    clashes="$(tree_files | tr '\0' '\n' |
        awk -F/ '{ p = $1; print p; for (i = 2; i <= NF; i++) { p = p "/" $i; print p } }' |
        sort -u | awk '{ k = tolower($0); if (k in seen) { print seen[k] " / " $0 } else seen[k] = $0 }')"
    if [ -n "$clashes" ]; then
        echo "paths that differ only in letter case:" >&2
        echo "$clashes" >&2
        return 1
    fi
    echo "no two paths differ only in letter case"
}

check_includes() {
    local clashes
    clashes="$(tree_files | tr '\0' '\n' | grep '\.h$' |
        awk -F/ '{ n = $NF; if (n in seen) { print n ": " seen[n] " and " $0 } else seen[n] = $0 }')"
    if [ -n "$clashes" ]; then
        echo "headers of one name:" >&2
        echo "$clashes" >&2
        return 1
    fi
    echo "no two headers share a name"
}

case "${1:-}" in
format) check_format ;;
names) check_names ;;
includes) check_includes ;;
*)
    echo "usage: $0 format|names|includes" >&2
    exit 2
    ;;
esac

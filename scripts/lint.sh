#!/bin/sh
# Lint: every C++ source formatted as .clang-format says, clang-tidy (.clang-tidy) with no
# warning, and no include in src/ from a layer above (scripts/check-layers.sh). Needs a
# configured build folder for the compile commands.
# usage: scripts/lint.sh BUILD_DIR
set -eu
build=${1:-build}
# The fixtures are data the tests read (a tree for the layering check), not sources.
sources=$(find src tests tools bench fuzz -path tests/fixtures -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -print 2>/dev/null | sort)
units=$(echo "$sources" | grep '\.cpp$')

echo "lint: layers"
scripts/check-layers.sh src || { echo "lint: an include goes up a layer" >&2; exit 1; }

echo "lint: clang-format"
# shellcheck disable=SC2086
clang-format --dry-run --Werror $sources

echo "lint: clang-tidy"
log=$(mktemp)
status=0
# shellcheck disable=SC2086
echo $units | tr ' ' '\n' | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet >"$log" 2>&1 ||
    status=$?
# Drop the count of warnings clang-tidy found (and ignored) in system headers.
grep -v 'warnings\? generated\.$' "$log" || true
rm -f "$log"
[ "$status" -eq 0 ] || { echo "lint: clang-tidy found problems" >&2; exit 1; }
echo "lint: clean"

#!/bin/sh
# The layering of the sources: every #include "..." in a C++ file under SRC_DIR names a file
# of its own folder or of a folder below it in the order src/layers.txt gives. Prints
# FILE:LINE and why for each include that goes up (or into a folder the order leaves out) and
# fails; silent and status 0 when there is none.
# Shell and awk rather than a tool built by CMake: lint runs it before anything is built, and
# an include line is plain text.
# usage: scripts/check-layers.sh [SRC_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
order="$here/../src/layers.txt"
src=${1:-src}
[ -d "$src" ] || { echo "check-layers: no folder $src" >&2; exit 2; }
[ -r "$order" ] || { echo "check-layers: cannot read $order" >&2; exit 2; }
src=${src%/}

files=$(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
[ -n "$files" ] || exit 0
# shellcheck disable=SC2086
awk -v src="$src/" '
    FNR == NR {
        if ($0 !~ /^[ \t]*(#|$)/) { rank[$1] = ++layers; names = names " " $1 }
        next
    }
    FNR == 1 {
        path = substr(FILENAME, length(src) + 1)
        here = path ~ /\// ? substr(path, 1, index(path, "/") - 1) : ""
        if (!(here in rank)) {
            printf "%s:1: the folder %s is not a layer (%s:%s)\n", FILENAME,
                (here == "" ? "src/ itself" : here "/"), "src/layers.txt", names
            bad = 1
            nextfile
        }
    }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
        target = $0
        sub(/^[^"]*"/, "", target)
        sub(/".*$/, "", target)
        while (target ~ /^\.\.\//) target = substr(target, 4)
        if (target !~ /\//) next # the own folder
        to = substr(target, 1, index(target, "/") - 1)
        if (!(to in rank)) {
            printf "%s:%d: includes \"%s\": %s/ is not a layer (src/layers.txt:%s)\n",
                FILENAME, FNR, target, to, names
            bad = 1
        } else if (rank[to] < rank[here]) {
            printf "%s:%d: includes \"%s\": %s/ may not include from %s/, a layer above it\n",
                FILENAME, FNR, target, here, to
            bad = 1
        }
    }
    END { exit bad }
' "$order" $files

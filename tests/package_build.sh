#!/bin/sh
# Builds the Debian package twice from this source, as `make package` does, for the package
# tests: the second time from a fresh copy of the source at another path (new file times
# too), into another build folder, with another umask, time zone and language, so that
# whatever lets the source's or the build's place, the files' times or the builder's
# settings into the .deb shows up as a difference between the two.
# usage: tests/package_build.sh SOURCE_DIR WORK_DIR JOBS
set -eu
source=$1
work=$2
jobs=$3
rm -rf "$work"
mkdir -p "$work"
"$source/scripts/package.sh" "$work/first" "$jobs"

# The copy: every file but git's and those of build folders (any holding a CMake cache,
# this one's among them).
copy="$work/elsewhere/source"
mkdir -p "$copy"
(cd "$source" && find . -name .git -prune -o -type d -exec test -e '{}/CMakeCache.txt' ';' -prune \
    -o -type f -print) | while IFS= read -r file; do
    mkdir -p "$copy/${file%/*}"
    cp "$source/$file" "$copy/$file"
done
(
    umask 077
    TZ=Pacific/Kiritimati LC_ALL=POSIX \
        "$copy/scripts/package.sh" "$work/elsewhere/second" "$jobs"
)

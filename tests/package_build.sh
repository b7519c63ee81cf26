#!/bin/sh
# Builds the Debian package twice from this source, as `make package` does, for the package
# tests: at two different paths and the second time with another umask, time zone and
# language, so that whatever lets the build's place or the builder's settings into the .deb
# shows up as a difference between the two.
# usage: tests/package_build.sh SOURCE_DIR WORK_DIR JOBS
set -eu
source=$1
work=$2
jobs=$3
rm -rf "$work"
mkdir -p "$work"
"$source/scripts/package.sh" "$work/first" "$jobs"
(
    umask 077
    TZ=Pacific/Kiritimati LC_ALL=POSIX \
        "$source/scripts/package.sh" "$work/elsewhere/second" "$jobs"
)

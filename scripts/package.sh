#!/bin/sh
# Builds the Debian package as a Debian package build would: a build folder of its own, no
# tests, Debian's compiler and linker flags with all hardening on, and every time stamp in the
# .deb taken from the changelog's last entry, so that the same source gives the same .deb
# byte for byte wherever and by whomever it is built.
# usage: scripts/package.sh BUILD_DIR [JOBS]
set -eu
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}

# Neither the tools' output (dates, sorting, messages) nor the rights of the files and folders
# that CPack writes may depend on the builder's settings.
export LC_ALL=C.UTF-8 TZ=UTC
umask 022
unset LANGUAGE
# dpkg-buildflags maps the folder it runs in out of the debug information and __FILE__.
cd "$source"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l docs/changelog -S Timestamp)
export SOURCE_DATE_EPOCH

# The build folder is mapped too, wherever it is: the stripped binary keeps no debug
# information, but its build ID is a hash of the binary before stripping.
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -ffile-prefix-map=$build=."
ldflags=$(dpkg-buildflags --get LDFLAGS)

# The build type None adds no flags of its own to Debian's.
# The prefix is the package's, /usr, so that the manual page names the examples' folder there.
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF -DSV_BENCH=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j "$jobs"
cd "$build"
cpack -G DEB

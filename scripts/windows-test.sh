#!/bin/sh
# The Windows suite: the end-to-end tests of BUILD_DIR (ctest label e2e) run against the
# shader-viewer.exe unpacked from the zip that scripts/windows.sh left in WINDOWS_DIR, through
# wine, and the checks of the zip itself (label windows). Run it on a virtual display
# (scripts/xvfb.sh). wine gets a home and a prefix of its own, made once before any test, and
# one server for the whole run, ended at the end.
# usage: scripts/windows-test.sh BUILD_DIR WINDOWS_DIR [CTEST OPTION...]
set -eu
build=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
zip=$(find "$windows" -maxdepth 1 -name 'shader-viewer-*-win64.zip')
[ -f "$zip" ] || { echo "windows-test: no single shader-viewer-*-win64.zip in $2" >&2; exit 1; }
shift 2

run=$(mktemp -d "${TMPDIR:-/tmp}/sv-windows-XXXXXX")
export HOME="$run/home" WINEPREFIX="$run/prefix"
# No .NET or HTML engine to install, no desktop menu entries; wine's own messages off, so
# the tests see only what the viewer writes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEDEBUG=-all
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir -p "$HOME" "$WINEPREFIX"

unzip -q "$zip" -d "$run/unzipped"
SV_WINDOWS_EXE=$(find "$run/unzipped" -name shader-viewer.exe)
# The build folder too, for the checks of how the .exe was built.
export SV_WINDOWS_EXE SV_WINDOWS_ZIP="$zip" SV_WINDOWS_DIR="$windows"

# A first start makes the prefix, which takes a while: done here once, so that no two tests
# race to make it.
started=$(date +%s)
wineserver -p
wine wineboot --init >"$run/wineboot.log" 2>&1 || { cat "$run/wineboot.log"; exit 1; }
echo "windows-test: wine prefix made in $(($(date +%s) - started)) s"

cd "$build"
ctest -L 'e2e|windows' --output-on-failure "$@"

#!/bin/sh
# Cross-builds the viewer for 64-bit Windows and packs it: DIR/shader-viewer-VERSION-win64.zip
# holds shader-viewer.exe (static: it needs only Windows' own DLLs), the examples, the README
# with the pages of docs/ and their pictures, and the licence. The static libraries come from
# scripts/windows-deps.sh, kept in DIR/deps.
# usage: scripts/windows.sh DIR [CMAKE OPTION...]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)
shift
jobs=${JOBS:-$(nproc)}

"$top/scripts/windows-deps.sh" "$dir/deps"
cmake -S "$top" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DSV_WINDOWS_PREFIX="$dir/deps/prefix" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DSV_BENCH=OFF "$@" >"$dir/configure.log" ||
    { cat "$dir/configure.log"; exit 1; }
cmake --build "$dir" -j "$jobs" --target shader-viewer

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
name="shader-viewer-$version-win64"
stage="$dir/stage/$name"
rm -rf "$dir/stage" "$dir"/shader-viewer-*-win64.zip
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/shader-viewer.exe" "$dir/shader-viewer.exe"
cp -R "$top/examples" "$stage/examples"
cp "$top/README.md" "$stage/README.md"
# The pages and pictures the README's links open.
mkdir -p "$stage/docs"
cp "$top"/docs/*.md "$top"/docs/*.png "$stage/docs/"
cp "$top/LICENSE" "$stage/LICENSE.txt"
(cd "$dir/stage" && zip -q -r -X "../$name.zip" "$name")
echo "windows: $dir/$name.zip"

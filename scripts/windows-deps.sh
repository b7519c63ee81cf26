#!/bin/sh
# Builds the libraries the Windows viewer links, as static MinGW-w64 libraries, from Debian's
# own source packages: freeglut, GLEW, and zlib and libpng for writing pictures; stb's headers
# come from Debian's libstb-dev as installed. The sources
# come through a private apt configuration (its own sources list, lists and cache), so the
# machine's apt set-up is left as it is. The result is kept: a rerun with the same package
# versions and this same script does nothing.
# usage: scripts/windows-deps.sh DIR    (installs into DIR/prefix)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)
prefix="$dir/prefix"
toolchain="$top/cmake/mingw-w64-x86_64.cmake"
jobs=${JOBS:-$(nproc)}
packages="freeglut glew zlib libpng1.6"
# JPEG images for textures: libjpeg-turbo.
packages="$packages libjpeg-turbo"
# --mesh: assimp for the model files, and minizip, which Debian's repack of it leaves out.
packages="$packages assimp minizip"

# apt-get or apt-cache with its own sources list, lists and cache under $dir/apt.
apt="$dir/apt"
private_apt() {
    command=$1
    shift
    "$command" -q -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/none" \
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" \
        -o APT::Sandbox::User="$(id -un)" "$@"
}

# The source side of the Debian archives this machine installs its packages from. Only the
# release and its updates: the security archive's fixes reach them with each point release,
# and its pool is not served by every mirror set-up.
. /etc/os-release
sources_list() {
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
        awk -v c="$VERSION_CODENAME" '$3 == "main" && ($2 == c || $2 == c "-updates")' |
        sort -u |
        while read -r uri release component; do
            echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $release $component"
        done
}
mkdir -p "$apt/none" "$apt/lists/partial" "$apt/cache/archives/partial"
sources_list >"$apt/sources.list"
if [ ! -s "$apt/sources.list" ]; then
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $VERSION_CODENAME main" >"$apt/sources.list"
fi
if ! private_apt apt-get -qq update; then
    if [ -f "$prefix/.stamp" ]; then
        echo "windows-deps: Debian's archive cannot be reached; keeping the libraries in $prefix"
        exit 0
    fi
    echo "windows-deps: cannot fetch the source packages ($packages) from Debian's archive" >&2
    exit 1
fi

# What the libraries are built from: the source package versions, this script and the
# toolchain file. Unchanged, the libraries already built stand.
versions=$(for p in $packages; do private_apt apt-cache -qq showsrc "$p" 2>/dev/null |
    awk -v p="$p" '$1 == "Version:" { print p, $2; exit }'; done)
stamp=$(printf '%s\n' "$versions" | cat - "$0" "$toolchain" | sha256sum | cut -d' ' -f1)
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; then
    echo "windows-deps: up to date in $prefix"
    exit 0
fi
echo "windows-deps: building" $versions

rm -rf "$dir/src" "$dir/build" "$prefix"
mkdir -p "$dir/src" "$dir/build" "$prefix"
(cd "$dir/src" && private_apt apt-get -qq source $packages >/dev/null)
source_dir() { find "$dir/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1; }

# cmake_configure NAME SOURCE_DIR [CMAKE OPTION...]; cmake_build NAME ... configures, builds
# and installs.
cmake_configure() {
    name=$1
    src=$2
    shift 2
    cmake -S "$src" -B "$dir/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DSV_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@" >"$dir/build/$name.log" 2>&1 ||
        { cat "$dir/build/$name.log"; exit 1; }
}
cmake_build() {
    cmake_configure "$@"
    cmake --build "$dir/build/$1" -j "$jobs" >>"$dir/build/$1.log" 2>&1 &&
        cmake --install "$dir/build/$1" >>"$dir/build/$1.log" ||
        { tail -n 40 "$dir/build/$1.log"; exit 1; }
}

# zlib's CMake build always makes the DLL too, whose resource file Debian's source leaves
# out, and calls the static library zlibstatic: build that alone and install it under the
# name every FindZLIB looks for.
zlib=$(source_dir zlib)
cmake_configure zlib "$zlib"
cmake --build "$dir/build/zlib" -j "$jobs" --target zlibstatic >>"$dir/build/zlib.log" 2>&1 ||
    { tail -n 40 "$dir/build/zlib.log"; exit 1; }
mkdir -p "$prefix/include" "$prefix/lib"
cp "$zlib/zlib.h" "$dir/build/zlib/zconf.h" "$prefix/include/"
cp "$dir/build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"

cmake_build libpng "$(source_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF

# The warnings off: under wine freeglut warns about a display device it does not need.
cmake_build freeglut "$(source_dir freeglut)" -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
    -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_PRINT_WARNINGS=OFF

cmake_build glew "$(source_dir glew)/build/cmake" -DBUILD_UTILS=OFF

# libjpeg-turbo's static library alone, with the libjpeg API the viewer calls (not the
# TurboJPEG one). Its SIMD code needs nasm, which the cross build does without: the viewer
# decodes each image once, at start-up or on a change.
cmake_build libjpeg-turbo "$(source_dir libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JPEG8=OFF
# --mesh: assimp with only the four importers the viewer reads (OBJ, PLY, STL, glTF 2.0), no
# exporters or tools. Debian's repack leaves out the bundled minizip, zlib and utf8cpp, and its
# patch for the system's draco makes draco required: that patch is taken back (glTF's draco
# compression is not read), minizip is built here (its Debian source builds with autotools
# only; assimp needs its unzip part, three files), zlib is the one above, and utf8cpp, headers
# only, comes from Debian's libutfcpp-dev (WINDOWS_PACKAGES).
minizip=$(source_dir minizip)
mkdir -p "$dir/build/minizip" "$prefix/include/minizip" "$prefix/lib/pkgconfig"
for file in ioapi unzip iowin32; do
    x86_64-w64-mingw32-gcc -O2 -I"$prefix/include" -c "$minizip/$file.c" \
        -o "$dir/build/minizip/$file.o"
done
x86_64-w64-mingw32-ar rcs "$prefix/lib/libminizip.a" "$dir/build/minizip"/*.o
cp "$minizip/ioapi.h" "$minizip/unzip.h" "$minizip/iowin32.h" "$minizip/crypt.h" \
    "$prefix/include/minizip/"
printf '%s\n' "prefix=$prefix" "Name: minizip" "Description: minizip's unzip part" \
    "Version: 1.1" 'Libs: -L${prefix}/lib -lminizip' 'Libs.private: -lz' \
    'Cflags: -I${prefix}/include/minizip' >"$prefix/lib/pkgconfig/minizip.pc"
cp -R /usr/include/utf8cpp/. "$prefix/include/"
# The other image formats and the noise volume (stb_image, stb_perlin): stb is headers only,
# which the viewer compiles in; the cross build takes the ones Debian's libstb-dev installs
# (WINDOWS_PACKAGES), the very headers the Linux build uses, rather than a second copy from
# the source package.
mkdir -p "$prefix/include/stb"
cp /usr/include/stb/stb_image.h /usr/include/stb/stb_perlin.h "$prefix/include/stb/"
assimp=$(source_dir assimp)
patch -s -R -p1 -d "$assimp" <"$assimp/debian/patches/use-system-libdraco.patch"
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake_build assimp "$assimp" \
    -DASSIMP_BUILD_ALL_IMPORTERS_BY_DEFAULT=OFF -DASSIMP_BUILD_OBJ_IMPORTER=ON \
    -DASSIMP_BUILD_PLY_IMPORTER=ON -DASSIMP_BUILD_STL_IMPORTER=ON \
    -DASSIMP_BUILD_GLTF_IMPORTER=ON -DASSIMP_NO_EXPORT=ON -DASSIMP_BUILD_TESTS=OFF \
    -DASSIMP_BUILD_ASSIMP_TOOLS=OFF -DASSIMP_BUILD_SAMPLES=OFF -DASSIMP_BUILD_ZLIB=OFF \
    -DASSIMP_BUILD_DRACO=OFF -DASSIMP_WARNINGS_AS_ERRORS=OFF -DASSIMP_INSTALL_PDB=OFF \
    -DASSIMP_INJECT_DEBUG_POSTFIX=OFF

echo "$stamp" >"$prefix/.stamp"
echo "windows-deps: installed in $prefix"

# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, so
# std::thread works), for the viewer and for the libraries scripts/windows-deps.sh builds.
# SV_WINDOWS_PREFIX, where those libraries are installed, is searched like the toolchain's
# own sysroot; nothing of the build machine's own libraries is ever found.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SV_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SV_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SV_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SV_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SV_MINGW})
if(SV_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${SV_WINDOWS_PREFIX})
endif()
# try_compile runs in a fresh project: hand it the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SV_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: the C and C++ runtimes and winpthread linked in, so it needs only
# Windows' own DLLs. Without -static the linker also prefers a DLL's import library to the
# static library next to it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

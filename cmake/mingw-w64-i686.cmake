# Cross-building the Win32 program for 32-bit x86 (i686) with Debian's MinGW-w64 compilers; tests
# run under Wine's 32-bit side (wine32:i386), in a 64-bit prefix as on a 64-bit Windows.
#   cmake -S . -B build-win32-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(mingw_triplet i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Cross-building the Linux program for aarch64 with Debian's cross compiler and the arm64
# multiarch libraries (dpkg --add-architecture arm64); tests run under qemu-user.
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The arm64 libraries sit beside the host's in /usr/lib/aarch64-linux-gnu, which CMake searches
# for this compiler; pkg-config must look there alone, not at the host's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# No -L: the programs find the arm64 loader and libraries of libc6:arm64 where the kernel would
# on a device. The cross toolchain's own copies (/usr/aarch64-linux-gnu) mixed with those hang
# every program that starts a thread.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

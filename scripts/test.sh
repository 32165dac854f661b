#!/bin/sh
# Builds and tests the four targets: x86-64 Linux with AddressSanitizer and
# UndefinedBehaviorSanitizer; aarch64 Linux, cross-built, its suite under qemu-user; the Win32
# program for x86-64, its suite and its per-user MSI under Wine; and for i686, whose suite runs
# under Wine's 32-bit side where the machine can run 32-bit x86 code at all.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh
jobs=$(nproc)

# Each step's wall time, summed up at the end, so a slow run shows where its time went.
times=""
timed() {
  step=$1
  shift
  began=$(date +%s)
  "$@"
  times="$times$(printf '%-34s %4d s' "$step" "$(($(date +%s) - began))")
"
}

cmake -S . -B build -DPELMORAND_SANITIZE=ON -DPELMORAND_WARNINGS_AS_ERRORS=ON >/dev/null
timed "x86-64 Linux: build" cmake --build build -j "$jobs"
timed "x86-64 Linux: suite" ctest --test-dir build --output-on-failure -j "$jobs"

# aarch64, where char is unsigned. No sanitizers: their runtimes do not run under qemu-user.
cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DPELMORAND_WARNINGS_AS_ERRORS=ON >/dev/null
timed "aarch64 Linux: build" cmake --build build-aarch64 -j "$jobs"
timed "aarch64 Linux: suite under qemu" sh cmake/run-with-aarch64-binfmt.sh \
  ctest --test-dir build-aarch64 --output-on-failure -j "$jobs"

# Making a Wine prefix takes about a minute, so the Windows suites and the MSI test share one.
wine_prefix=$(pwd)/build-win32/wine-prefix
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DPELMORAND_WARNINGS_AS_ERRORS=ON >/dev/null
timed "x86-64 Windows: build" cmake --build build-win32 -j "$jobs"
timed "x86-64 Windows: suite under Wine" \
  ctest --test-dir build-win32 --output-on-failure -j "$jobs"
timed "x86-64 Windows: MSI" \
  sh tests/install/msi_test.sh build-win32 "$wine_prefix" build/bin/pelmorand-reference-server

# i686 in the Release build (-O3), with warnings as errors as everywhere.
cmake -S . -B build-win32-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DPELMORAND_WARNINGS_AS_ERRORS=ON \
  -DPELMORAND_WINE_PREFIX="$wine_prefix" >/dev/null
timed "i686 Windows: build" cmake --build build-win32-i686 -j "$jobs"
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  timed "i686 Windows: suite under Wine" \
    ctest --test-dir build-win32-i686 --output-on-failure -j "$jobs"
else
  echo "i686: built and not run: this machine does not run 32-bit x86 programs" \
    "(the kernel refuses Wine's 32-bit loader, /usr/lib/wine/wine)"
fi
printf '\nWhere the time went:\n%s' "$times"

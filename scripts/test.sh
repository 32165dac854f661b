#!/bin/sh
# Builds and tests the targets: x86-64 Linux with AddressSanitizer and
# UndefinedBehaviorSanitizer; aarch64 Linux, cross-built, its suite under qemu-user; then the
# Win32 program for x86-64, its suite under Wine.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh
jobs=$(nproc)

cmake -S . -B build -DPELMORAND_SANITIZE=ON -DPELMORAND_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# aarch64, where char is unsigned. No sanitizers: their runtimes do not run under qemu-user.
cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DPELMORAND_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-aarch64 -j "$jobs"
sh cmake/run-with-aarch64-binfmt.sh ctest --test-dir build-aarch64 --output-on-failure -j "$jobs"

cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DPELMORAND_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-win32 -j "$jobs"
# A Wine process now and then fails to start on a busy machine, before the test's own code runs
# (no output at all); a test that fails again on its second run is a real failure.
ctest --test-dir build-win32 --output-on-failure -j "$jobs" --repeat until-pass:2

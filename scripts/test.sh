#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole suite;
# then cross-builds the Win32 program with MinGW-w64 and runs its suite under Wine.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh
cmake -S . -B build -DPELMORAND_SANITIZE=ON -DPELMORAND_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"

cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DPELMORAND_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-win32 -j "$(nproc)"
# A Wine process now and then fails to start on a busy machine, before the test's own code runs
# (no output at all); a test that fails again on its second run is a real failure.
ctest --test-dir build-win32 --output-on-failure -j "$(nproc)" --repeat until-pass:2

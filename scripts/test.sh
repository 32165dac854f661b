#!/bin/sh
# Builds and tests the four targets: x86-64 Linux with AddressSanitizer and
# UndefinedBehaviorSanitizer; aarch64 Linux, cross-built, its suite under qemu-user; the Win32
# program for x86-64, its suite and its per-user MSI under Wine; and for i686, whose suite runs
# under Wine's 32-bit side where the machine can run 32-bit x86 code at all.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-dependencies.sh
jobs=$(nproc)

# Each step's wall time, listed at the end, so a slow run shows where its time went.
times=""
record() {
  times="$times$(printf '%-44s %4d s' "$1" "$2")
"
}
timed() {
  step=$1
  shift
  began=$(date +%s)
  "$@"
  record "$step" "$(($(date +%s) - began))"
}

# The suites mostly wait (on the program's own time bounds, on emulated programs starting) while
# the builds compute, so each suite runs beside the next build. A suite's output goes to a log,
# shown whole once the suite has ended; the first failure, of a build or a suite, ends the run.
suite_log=$(mktemp)
suite_pid=""
start_suite() {
  suite_step=$1
  shift
  suite_began=$(date +%s)
  (
    ran=0
    "$@" >"$suite_log" 2>&1 || ran=$?
    echo "$ran $(date +%s)" >"$suite_log.end"
  ) &
  suite_pid=$!
}
finish_suite() {
  wait "$suite_pid"
  suite_pid=""
  cat "$suite_log"
  read -r suite_status suite_ended <"$suite_log.end"
  record "$suite_step" "$((suite_ended - suite_began))"
  return "$suite_status"
}
# A build that fails while a suite runs still shows that suite's outcome.
on_exit() {
  exit_status=$?
  if [ -n "$suite_pid" ]; then
    finish_suite || true
  fi
  rm -f "$suite_log" "$suite_log.end"
  exit "$exit_status"
}
trap on_exit EXIT

# The trees with debugging information carry line tables only: enough for the sanitizers' reports
# and a crash's stack, and a quarter less compile time than full debugging information.
line_tables="-O2 -g1 -DNDEBUG"

began_all=$(date +%s)
cmake -S . -B build -DPELMORAND_SANITIZE=ON -DPELMORAND_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$line_tables" \
  >/dev/null
timed "x86-64 Linux: build" cmake --build build -j "$jobs"
start_suite "x86-64 Linux: suite" ctest --test-dir build --output-on-failure -j "$jobs"

# Making a Wine prefix takes about a minute, so the Windows suites and the MSI test share one.
# Wine's test runs stop every program of the prefix when they end, so nothing else runs under
# Wine beside them: the Windows builds run their resource compiler there.
wine_prefix=$(pwd)/build-win32/wine-prefix
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DPELMORAND_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$line_tables" \
  >/dev/null
timed "x86-64 Windows: build" cmake --build build-win32 -j "$jobs"
finish_suite
windows_suite_and_msi() {
  ctest --test-dir build-win32 --output-on-failure -j "$jobs" &&
    sh tests/install/msi_test.sh build-win32 "$wine_prefix" build/bin/pelmorand-reference-server
}
start_suite "x86-64 Windows: suite and MSI under Wine" windows_suite_and_msi

# aarch64, where char is unsigned. No sanitizers: their runtimes do not run under qemu-user.
cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DPELMORAND_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$line_tables" \
  >/dev/null
timed "aarch64 Linux: build" cmake --build build-aarch64 -j "$jobs"
finish_suite
# The last suite has only the i686 build beside it, and many of its tests wait out the program's
# time bounds: it runs twice as many tests at once as there are processors.
start_suite "aarch64 Linux: suite under qemu" sh cmake/run-with-aarch64-binfmt.sh \
  ctest --test-dir build-aarch64 --output-on-failure -j "$((jobs * 2))"

# i686 in the Release build (-O3), with warnings as errors as everywhere. Where the machine cannot
# run 32-bit x86 programs, only the programs are built: their tests could not run.
cmake -S . -B build-win32-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DPELMORAND_WARNINGS_AS_ERRORS=ON \
  -DPELMORAND_WINE_PREFIX="$wine_prefix" >/dev/null
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  timed "i686 Windows: build" cmake --build build-win32-i686 -j "$jobs"
  finish_suite
  timed "i686 Windows: suite under Wine" \
    ctest --test-dir build-win32-i686 --output-on-failure -j "$jobs"
else
  timed "i686 Windows: build of the programs" \
    cmake --build build-win32-i686 -j "$jobs" --target pelmorand-updater pelmorand-reg
  finish_suite
  echo "i686: the programs built, the suite neither built nor run: this machine does not run" \
    "32-bit x86 programs (the kernel refuses Wine's 32-bit loader, /usr/lib/wine/wine)"
fi
record "Whole run (suites beside builds)" "$(($(date +%s) - began_all))"
printf '\nWhere the time went:\n%s' "$times"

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

# Each suite runs in the background from the moment its build has ended, beside the builds and
# suites after it, so that neither processor idles while one suite waits out the program's time
# bounds. A suite's output goes to a log, shown whole once every build has ended and the suite
# too; a failed build ends the run at once (after the suites already running), a failed suite
# after the other suites.
logs=$(mktemp -d)
running=""
start_suite() {
  suite=$1
  step=$2
  shift 2
  (
    began=$(date +%s)
    ran=0
    "$@" >"$logs/$suite.log" 2>&1 || ran=$?
    echo "$ran $began $(date +%s)" >"$logs/$suite.end"
  ) &
  echo "$!" >"$logs/$suite.pid"
  echo "$step" >"$logs/$suite.step"
  running="$running $suite"
}
finish_suite() {
  suite=$1
  wait "$(cat "$logs/$suite.pid")" || true
  running=$(echo "$running" | sed "s/ $suite\b//")
  cat "$logs/$suite.log"
  read -r suite_status suite_began suite_ended <"$logs/$suite.end"
  record "$(cat "$logs/$suite.step")" "$((suite_ended - suite_began))"
  return "$suite_status"
}
finish_suites() {
  failed=0
  for suite in $running; do
    finish_suite "$suite" || failed=1
  done
  return "$failed"
}
on_exit() {
  exit_status=$?
  finish_suites || true
  rm -rf "$logs"
  exit "$exit_status"
}
trap on_exit EXIT

# Ninja, where a tree is new: beside make it spends about a tenth less processor time on a build
# (no shell and cmake runs of make's for each step), and the processors are what bound the run.
export CMAKE_GENERATOR=Ninja

# The trees with debugging information carry line tables only: enough for the sanitizers' reports
# and a crash's stack, and a quarter less compile time than full debugging information.
line_tables="-O2 -g1 -DNDEBUG"

began_all=$(date +%s)
cmake -S . -B build -DPELMORAND_SANITIZE=ON -DPELMORAND_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$line_tables" \
  >/dev/null
timed "x86-64 Linux: build" cmake --build build -j "$jobs"
# Most of the Linux and aarch64 cases wait (on the program's time bounds, on servers that
# trickle), so those suites run twice as many tests at once as there are processors.
start_suite linux "x86-64 Linux: suite" ctest --test-dir build --output-on-failure -j "$((jobs * 2))"

# Making a Wine prefix takes about a minute, so the Windows suites and the MSI test share one.
# Wine's test runs stop every program of the prefix when they end, so no other suite runs under
# Wine beside them.
wine_prefix=$(pwd)/build-win32/wine-prefix
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DPELMORAND_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$line_tables" \
  >/dev/null
timed "x86-64 Windows: build" cmake --build build-win32 -j "$jobs"
windows_suite_and_msi() {
  ctest --test-dir build-win32 --output-on-failure -j "$jobs" &&
    sh tests/install/msi_test.sh build-win32 "$wine_prefix" build/bin/pelmorand-reference-server
}
start_suite windows "x86-64 Windows: suite and MSI under Wine" windows_suite_and_msi

# aarch64, where char is unsigned. No sanitizers: their runtimes do not run under qemu-user.
cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DPELMORAND_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$line_tables" \
  >/dev/null
timed "aarch64 Linux: build" cmake --build build-aarch64 -j "$jobs"
start_suite aarch64 "aarch64 Linux: suite under qemu" sh cmake/run-with-aarch64-binfmt.sh \
  ctest --test-dir build-aarch64 --output-on-failure -j "$((jobs * 2))"

# i686 in the Release build (-O3), with warnings as errors as everywhere. Where the machine cannot
# run 32-bit x86 programs, only the programs are built: their tests could not run.
cmake -S . -B build-win32-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DPELMORAND_WARNINGS_AS_ERRORS=ON \
  -DPELMORAND_WINE_PREFIX="$wine_prefix" >/dev/null
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  timed "i686 Windows: build" cmake --build build-win32-i686 -j "$jobs"
  # Its suite shares the x86-64 suite's prefix.
  finish_suite windows
  timed "i686 Windows: suite under Wine" \
    ctest --test-dir build-win32-i686 --output-on-failure -j "$jobs"
else
  timed "i686 Windows: build of the programs" \
    cmake --build build-win32-i686 -j "$jobs" --target pelmorand-updater pelmorand-reg
  echo "i686: the programs built, the suite neither built nor run: this machine does not run" \
    "32-bit x86 programs (the kernel refuses Wine's 32-bit loader, /usr/lib/wine/wine)"
fi
finish_suites
record "Whole run (suites beside builds)" "$(($(date +%s) - began_all))"
printf '\nWhere the time went:\n%s' "$times"

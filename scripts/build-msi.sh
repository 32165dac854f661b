#!/bin/sh
# Builds the per-user Windows package of a Win32 build tree with wixl:
#   sh scripts/build-msi.sh [BUILD_DIR]      (default build-win32)
# writes BUILD_DIR/pelmorand-updater-ARCH.msi (x64 or x86, as the tree was built). The
# programs are taken from `cmake --install` into BUILD_DIR/msi-stage, so the package holds what
# an install holds.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-win32}

arch=$(sed -n 's/^PELMORAND_MSI_ARCH:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ -z "$arch" ]; then
  echo "build-msi.sh: $build is not a Win32 build tree" >&2
  exit 2
fi

cmake --build "$build" --target pelmorand-updater pelmorand-reg >/dev/null
stage=$build/msi-stage
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null
msi=$build/pelmorand-updater-$arch.msi
wixl --arch "$arch" -D "ProgramFolder=$stage" -D "Version=$version" -o "$msi" installer/pelmorand.wxs
echo "$msi"

#!/bin/sh
# Installs, as root on Debian 12, the packages the build, the tests and the demo need; does nothing
# when they are all present. Ninja runs the test command's builds. The MinGW-w64 compilers,
# GoogleTest's sources and Wine are for the Win32 builds and their tests (wine32 from the i386
# architecture for the i686 build); wixl builds the per-user MSI. The aarch64 cross compiler, the
# arm64 multiarch libraries and qemu-user are for the aarch64 build and its suite. Xvfb, xdotool
# and ImageMagick for windows shown, driven and pictured on a virtual screen, matchbox and xprop
# for the Linux dialog's picture under a phone's window manager; GTK 3, Xlib, AT-SPI and D-Bus for
# the desktop message boxes and the tests that read them; man for the check of the installed man
# pages; OpenSSL's command, Python and util-linux's unshare and mount for the test authority, its
# certificates and the TLS fronts of the HTTPS tests and demo. libcurl is the GnuTLS build: most
# devices speak plain HTTP, and the OpenSSL build would load and initialise OpenSSL's TLS library
# at every start for nothing; GnuTLS costs little until a TLS run uses it. zlib decodes compressed
# answers on every target (libz-mingw-w64-dev for the Win32 builds) and makes the tests' own.
set -eu
packages="cmake make ninja-build g++ pkg-config git ca-certificates \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libsqlite3-dev libcurl4-gnutls-dev libcpp-httplib-dev zlib1g-dev libz-mingw-w64-dev \
  clang libclang-rt-14-dev curl time procps hyperfine \
  g++-mingw-w64-x86-64-posix googletest wine wine64 xvfb xdotool imagemagick \
  libgtk-3-0 libx11-dev at-spi2-core dbus python3-pyatspi man-db \
  matchbox-window-manager x11-utils openssl python3 util-linux mount \
  g++-mingw-w64-i686-posix wine32:i386 wixl \
  g++-aarch64-linux-gnu qemu-user libstdc++6:arm64 libsqlite3-dev:arm64 \
  libcurl4-gnutls-dev:arm64 zlib1g-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libcpp-httplib-dev:arm64"
missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages:$missing (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  for architecture in arm64 i386; do
    if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
      dpkg --add-architecture "$architecture"
    fi
  done
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi

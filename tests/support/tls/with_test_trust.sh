#!/bin/sh
# Runs COMMAND where the system trusts a test authority made for this run, and nowhere else:
#   with_test_trust.sh COMMAND [ARGUMENT...]
# The certificates of make_test_certificates.sh are made in a folder of their own; a copy of the
# system's bundle with the test authority added is bind-mounted over the bundle in a private mount
# namespace (as root; otherwise in an unprivileged user and mount namespace), so the machine's
# own store never changes. TLS fronts for the command's loopback servers are served there too.
# COMMAND learns of them through the environment:
#   PELMORAND_TEST_TLS_FRONTS   the control port of tls_fronts.py
#   PELMORAND_TEST_TLS_SKIP     why there are none: the machine allows no such namespace
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bundle=/etc/ssl/certs/ca-certificates.crt

if [ "${PELMORAND_TEST_TRUST_INSIDE:-}" != 1 ]; then
  folder=$(mktemp -d "${TMPDIR:-/tmp}/pelmorand-tls.XXXXXX")
  trap 'rm -rf "$folder"' EXIT
  sh "$here/make_test_certificates.sh" "$folder/certificates"
  if [ -f "$bundle" ]; then
    cat "$bundle" "$folder/certificates/ca.crt" >"$folder/bundle.crt"
  else
    cp "$folder/certificates/ca.crt" "$folder/bundle.crt"
  fi
  if [ "$(id -u)" = 0 ]; then
    namespace="unshare --mount --propagation private"
  else
    namespace="unshare --user --map-root-user --mount --propagation private"
  fi
  export PELMORAND_TEST_TRUST_INSIDE=1 PELMORAND_TEST_TRUST_FOLDER="$folder"
  if $namespace true 2>/dev/null; then
    status=0
    $namespace sh "$here/with_test_trust.sh" "$@" || status=$?
    exit $status
  fi
  unset PELMORAND_TEST_TRUST_INSIDE PELMORAND_TEST_TRUST_FOLDER
  export PELMORAND_TEST_TLS_SKIP="this machine allows no private mount namespace ($namespace)"
  exec "$@"
fi

folder=$PELMORAND_TEST_TRUST_FOLDER
unset PELMORAND_TEST_TRUST_INSIDE PELMORAND_TEST_TRUST_FOLDER
mkdir -p "$(dirname "$bundle")"
[ -e "$bundle" ] || : >"$bundle" 2>/dev/null || true
if ! mount --bind "$folder/bundle.crt" "$bundle" 2>/dev/null; then
  export PELMORAND_TEST_TLS_SKIP="the trust store could not be replaced in the namespace"
  exec "$@"
fi
python3 "$here/tls_fronts.py" "$folder/certificates" "$folder/fronts.port" &
fronts=$!
trap 'kill $fronts 2>/dev/null' EXIT
while [ ! -s "$folder/fronts.port" ]; do
  kill -0 $fronts
  sleep 0.05
done
PELMORAND_TEST_TLS_FRONTS=$(cat "$folder/fronts.port")
export PELMORAND_TEST_TLS_FRONTS
status=0
"$@" || status=$?
exit $status

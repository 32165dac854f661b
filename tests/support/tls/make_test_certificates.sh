#!/bin/sh
# Makes the certificates of the TLS tests in FOLDER, new on every call:
#   make_test_certificates.sh FOLDER
#   ca.crt              the test authority, which the tests trust in a namespace of their own
#   good.*              localhost and 127.0.0.1, from the test authority
#   wrong_name.*        another host's name, from the test authority
#   expired.*           localhost, from the test authority, no longer in date
#   untrusted.*         localhost, from an authority nobody trusts
#   self_signed.*       localhost, signed by its own key
set -eu
folder=$1
mkdir -p "$folder"
cd "$folder"

cat >openssl.cnf <<'CONF'
[ca]
default_ca = test_ca
[test_ca]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = anything
copy_extensions = none
unique_subject = no
[anything]
commonName = supplied
[authority]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[localhost]
basicConstraints = CA:false
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost, IP:127.0.0.1
[wrong_name]
basicConstraints = CA:false
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:wrong-name.example
CONF
: >index.txt
echo 01 >serial

quiet() { "$@" >/dev/null 2>&1 || { "$@"; exit 1; }; }

authority() {  # NAME SUBJECT
  quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.crt" -days 30 \
    -subj "/CN=$2" -config openssl.cnf -extensions authority
}
# NAME AUTHORITY COMMON_NAME EXTENSIONS [START END]
leaf() {
  quiet openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=$3" \
    -config openssl.cnf
  dates="-days 30"
  if [ $# -ge 6 ]; then
    dates="-startdate $5 -enddate $6"
  fi
  # shellcheck disable=SC2086
  quiet openssl ca -batch -config openssl.cnf -cert "$2.crt" -keyfile "$2.key" -in "$1.csr" \
    -out "$1.crt" -extensions "$4" -notext $dates
}

authority ca "Pelmorand Test Authority"
authority stranger "Pelmorand Stranger Authority"
leaf good ca localhost localhost
leaf wrong_name ca wrong-name.example wrong_name
leaf expired ca localhost localhost 20200101000000Z 20200201000000Z
leaf untrusted stranger localhost localhost
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout self_signed.key -out self_signed.crt \
  -days 30 -subj /CN=localhost -config openssl.cnf -extensions localhost
rm -f ./*.csr ./*.pem index.txt* serial* openssl.cnf ca.key stranger.key

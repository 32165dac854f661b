// A TLS front for a loopback server of the test, served by tests/support/tls/tls_fronts.py on
// the test machine's own TLS library. Tests that use one run through
// tests/support/tls/with_test_trust.sh, where the system trusts the authority of the "good",
// "wrong_name" and "expired" certificates for that run alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/loopback_sockets.h"

namespace pelmorand::test {

// Why no front can be had (the test is to be skipped), or nothing when fronts are served.
std::optional<std::string> WhyNoTlsFronts();

class TlsFront {
 public:
  // TLS on the certificate `kind` ("good", "untrusted", "self_signed", "wrong_name", "expired"),
  // relayed to 127.0.0.1:`backendPort`; "tls1_0" or "tls1_1" for TLS on the good certificate in
  // that version alone; "plain" for a plain HTTP server that answers anything with 400, as one
  // answers a TLS handshake. Ends the test program when no front can be had.
  TlsFront(const char* kind, uint16_t backendPort);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  uint16_t Port() const { return port_; }
  // "localhost:PORT": the name the certificates carry; Wine is known to refuse 127.0.0.1 against
  // a certificate.
  std::u16string HostText() const;

 private:
  sockets::Socket control_ = sockets::kNoSocket;
  uint16_t port_ = 0;
};

}  // namespace pelmorand::test

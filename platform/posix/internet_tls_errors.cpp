#include "platform/posix/internet_tls_errors.h"

#include "platform/error.h"

namespace platform::http {
namespace {

// The bits of GnuTLS's certificate status (gnutls_certificate_status_t), which libcurl's GnuTLS
// build reports as its verify result.
constexpr long kRevoked = 1L << 5;
constexpr long kSignerNotFound = 1L << 6;
constexpr long kSignerNotCa = 1L << 7;
constexpr long kInsecureAlgorithm = 1L << 8;
constexpr long kNotActivated = 1L << 9;
constexpr long kExpired = 1L << 10;
constexpr long kUnexpectedOwner = 1L << 14;

// WinINet names the dates before the chain when a certificate fails both ways; the chain then
// comes before anything else.
uint32_t CertificateErrorFor(long status) {
  if ((status & (kExpired | kNotActivated)) != 0) {
    return error_code::kInternetSecCertDateInvalid;
  }
  if ((status & kRevoked) != 0) {
    return error_code::kInternetSecCertRevoked;
  }
  if ((status & (kSignerNotFound | kSignerNotCa | kInsecureAlgorithm)) != 0) {
    return error_code::kInternetInvalidCa;
  }
  // libcurl checks the host name itself, once the chain has passed: a failure with a clean status
  // is the name.
  if (status == 0 || (status & kUnexpectedOwner) != 0) {
    return error_code::kInternetSecCertCnInvalid;
  }
  return error_code::kInternetInvalidCa;
}

}  // namespace

uint32_t TlsErrorFor(CURLcode code, long certificateStatus) {
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
      return CertificateErrorFor(certificateStatus);
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return error_code::kInternetInvalidCa;
    case CURLE_SSL_INVALIDCERTSTATUS:
      return error_code::kInternetSecCertRevFailed;
    // A server that does not speak TLS, or none that both ends share.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
      return error_code::kInternetSecurityChannelError;
    default:
      return error_code::kSuccess;
  }
}

}  // namespace platform::http

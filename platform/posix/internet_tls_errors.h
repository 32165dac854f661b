// The internet error number a user of the Windows platform would see for a TLS connection that
// failed, from libcurl's result and the certificate checks' status bits of its TLS library.
#pragma once

#include <curl/curl.h>

#include <cstdint>

namespace platform::http {

// 0 when `code` is no failure of TLS. `certificateStatus` is CURLINFO_SSL_VERIFYRESULT.
uint32_t TlsErrorFor(CURLcode code, long certificateStatus);

}  // namespace platform::http

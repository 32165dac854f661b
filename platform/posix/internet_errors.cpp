#include "platform/posix/internet_errors.h"

#include "platform/error.h"

namespace platform::http {

uint32_t InternetErrorFor(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return error_code::kSuccess;
    case CURLE_URL_MALFORMAT:
      return error_code::kInternetInvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
      return error_code::kInternetNameNotResolved;
    case CURLE_COULDNT_CONNECT:
      return error_code::kInternetCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return error_code::kInternetTimeout;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return error_code::kInternetConnectionReset;
    case CURLE_PARTIAL_FILE:
      return error_code::kInternetConnectionAborted;
    // A connection closed before any answer, an answer that is not HTTP (curl takes it for
    // HTTP/0.9, which it refuses) and a malformed status line are all invalid answers.
    case CURLE_GOT_NOTHING:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
      return error_code::kHttpInvalidServerResponse;
    case CURLE_OUT_OF_MEMORY:
      return error_code::kNotEnoughMemory;
    default:
      return error_code::kInternetInternalError;
  }
}

}  // namespace platform::http

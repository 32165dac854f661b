// The internet error number a user of the Windows platform would see for a libcurl failure.
#pragma once

#include <curl/curl.h>

#include <cstdint>

namespace platform::http {

uint32_t InternetErrorFor(CURLcode code);

}  // namespace platform::http

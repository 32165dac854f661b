// Where the system keeps its trusted certificate authorities as one bundle file.
#pragma once

namespace platform::http {

// The first bundle of the distributions' places that can be read; null when there is none, and
// libcurl's own default then applies.
const char* SystemTrustBundle();

}  // namespace platform::http

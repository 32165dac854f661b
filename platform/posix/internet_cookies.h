// The cookies servers set, kept as the Windows platform's WinINet keeps them: every request of
// the process sends back what earlier answers set for its host and path; cookies with an expiry
// date also outlive the process, in a file of the user's own beside the registry hive. libcurl's
// cookie engine reads the Set-Cookie lines and writes the Cookie line.
#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::http {

// Lets the transfer on `easy` send the stored cookies and store those its answer sets. False
// when libcurl refuses.
bool AttachCookieStore(CURL* easy);

// True when the store holds a cookie that a request to `host` and `path` sends (`overTls` for
// one over TLS, which also sends the cookies marked secure). The program's
// own Cookie line then goes out no more: WinINet puts the stored cookies in its place.
bool HasCookiesFor(std::string_view host, std::string_view path, bool overTls);

// Writes the cookies that carry an expiry date to the user's cookie file when they changed.
void SavePersistentCookies();

}  // namespace platform::http

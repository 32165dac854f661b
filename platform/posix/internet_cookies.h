// The cookies servers set, kept as the Windows platform's WinINet keeps them: every request of
// the process sends back what earlier answers set for its host and path; cookies with an expiry
// date also outlive the process, in a file of the user's own beside the registry hive. libcurl's
// cookie engine reads the Set-Cookie lines; the request writes the Cookie line itself, so that the
// caller's own cookies come first and nothing the caller did not allow goes out.
#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::http {

// Lets the transfer on `easy` read the cookies its answer sets, into an engine of its own that
// starts empty, so libcurl adds no Cookie line to the request. False when libcurl refuses.
bool CollectAnswerCookies(CURL* easy);

// Keeps in the store what the answer on `easy` has set so far. Called after each Set-Cookie line:
// libcurl keeps an expired cookie, which removes its stored namesake, only until the next one
// arrives. Without `overTls` a cookie marked secure is refused, as browsers refuse it.
void KeepAnswerCookies(CURL* easy, bool overTls);

// The "name=value" of each stored cookie that a request to `host` and `path` sends, the longer
// paths first; one marked secure only `overTls`.
std::vector<std::string> CookiesFor(std::string_view host, std::string_view path, bool overTls);

// Writes the cookies that carry an expiry date to the user's cookie file when they changed.
void SavePersistentCookies();

}  // namespace platform::http

// URLs built part by part with libcurl's URL API, so that a host or object name read from a
// file or a server can only ever be that host or that path: whatever would change the scheme,
// the user, the host or the port, or add a query, is refused.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::http {

struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, UrlCleanup>;

// "http://HOST:PORT/" for a server name "HOST" or "HOST:PORT" (PORT 1 to 65535, which then
// replaces `port`; port 0 stands for 80). Null when the name cannot be a host.
CurlUrl ServerUrl(std::string_view serverName, uint16_t port);

// One part of the URL (CURLUPART_HOST, ...); nothing when the URL has none.
std::optional<std::string> UrlPart(CURLU& url, CURLUPart part);

// The server's URL with `objectName` as its path, "https" for a request over TLS; null when the
// name cannot be a path.
CurlUrl RequestUrl(CURLU& server, std::string_view objectName, bool secure);

}  // namespace platform::http

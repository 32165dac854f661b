// Where a redirect's location sends the one redirected request.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exchange/server_address.h"

namespace pelmorand {

// The limits of the server address the program is configured with (its host and path fields);
// a redirect may not name a longer one.
inline constexpr size_t kLongestServerHost = 127;
inline constexpr size_t kLongestServerPath = 15;

struct RedirectTarget {
  // "host" or "host:port", as a server name for the connection.
  std::u16string host;
  // Nothing when the request keeps its own path.
  std::optional<std::u16string> path;
  bool secure = false;
};

// The target a location names, from the request that was redirected (its server):
//   "host" or "host:port"           that host, with the request's own path and scheme
//   "http://host[:port][/path]"     that host and path ("/" when it names none) in the clear;
//   "https://host[:port][/path]"    the same over TLS; the scheme in any case
//   "/path"                         the request's server with that path
// Nothing for every other form (another scheme, user information, a query or fragment, "//host"),
// for a host or path beyond the configured limits, and for "http://" from a server reached over
// TLS, which would send in the clear what the operator chose to protect: the redirect is not
// followed and nothing is sent. A bare name is handed on unchanged; whether it can be a host is
// the connection's to say.
std::optional<RedirectTarget> ResolveRedirect(std::u16string_view location,
                                              const ServerAddress& request);

}  // namespace pelmorand

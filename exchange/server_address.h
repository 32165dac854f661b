// The server a host token of the address file names, and whether the exchange speaks TLS to it.
#pragma once

#include <string>
#include <string_view>

namespace pelmorand {

struct ServerAddress {
  // "host" or "host:port", as a server name for the connection.
  std::u16string host;
  // TLS with the server's certificate and name checked; the default port is then 443.
  bool secure = false;
};

// "https://host[:port]" opts into TLS; "http://host[:port]" is the same as the bare host, which
// every address file written before TLS holds. The scheme may be written in any case. Anything
// else is handed on unchanged: whether it can be a host is the connection's to say.
ServerAddress ServerAddressOf(std::u16string_view hostToken);

// True when `text` begins with `scheme` ("http://"), the scheme in any case.
bool StartsWithScheme(std::u16string_view text, std::u16string_view scheme);

inline constexpr std::u16string_view kHttpScheme = u"http://";
inline constexpr std::u16string_view kHttpsScheme = u"https://";

}  // namespace pelmorand

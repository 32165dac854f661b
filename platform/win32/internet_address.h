// The server and object names a request is made of, checked so that a host or path read from a
// file or sent by a server can only ever be that host or that path: whatever could change the
// user, the host, the port or the path, or add a query, is refused, as on the program's other
// platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::win32::internet_address {

struct ServerAddress {
  std::u16string host;
  uint16_t port = 0;
};

// The host of a server name "HOST" or "HOST:PORT" (PORT 1 to 65535, which then replaces
// `port`); nullopt when the name cannot be a host.
std::optional<ServerAddress> ServerAddressOf(const char16_t* serverName, uint16_t port);

// The object name as a path starting with "/"; nullopt when it cannot be a path alone.
std::optional<std::u16string> ObjectPathOf(const char16_t* objectName);

}  // namespace platform::win32::internet_address

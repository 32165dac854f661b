#include "platform/win32/internet_address.h"

#include <algorithm>
#include <string_view>

namespace platform::win32::internet_address {
namespace {

constexpr uint16_t kLastPort = 65535;
constexpr size_t kLongestPort = 5;
// Printable ASCII that still cannot stand in a host name without changing the URL's meaning.
constexpr std::u16string_view kNotInHost = u"/:#?!@{}[]\\$'\"^`*<>=;,+&()%";

std::u16string_view TextOf(const char16_t* text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

// Outside visible ASCII a character would reach the network through a code page conversion,
// where one it cannot encode turns into "?".
bool IsVisibleAscii(char16_t c) {
  return c > u' ' && c < 0x7F;
}

bool IsHost(std::u16string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char16_t c) {
    return IsVisibleAscii(c) && kNotInHost.find(c) == std::u16string_view::npos;
  });
}

// The number after the last ":" when all of it is digits; nullopt when the name ends in no port.
std::optional<uint32_t> PortSuffix(std::u16string_view name, std::u16string_view* host) {
  const size_t colon = name.rfind(u':');
  if (colon == std::u16string_view::npos) {
    return std::nullopt;
  }
  const std::u16string_view digits = name.substr(colon + 1);
  if (digits.empty() || digits.size() > kLongestPort ||
      !std::all_of(digits.begin(), digits.end(),
                   [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    return std::nullopt;
  }
  uint32_t value = 0;
  for (char16_t digit : digits) {
    value = value * 10 + (digit - u'0');
  }
  *host = name.substr(0, colon);
  return value;
}

}  // namespace

std::optional<ServerAddress> ServerAddressOf(const char16_t* serverName, uint16_t port) {
  std::u16string_view host = TextOf(serverName);
  if (const std::optional<uint32_t> suffix = PortSuffix(host, &host)) {
    if (*suffix == 0 || *suffix > kLastPort) {
      return std::nullopt;
    }
    port = static_cast<uint16_t>(*suffix);
  }
  if (!IsHost(host)) {
    return std::nullopt;
  }
  return ServerAddress{std::u16string(host), port};
}

std::optional<std::u16string> ObjectPathOf(const char16_t* objectName) {
  const std::u16string_view name = TextOf(objectName);
  const bool isPath = std::all_of(name.begin(), name.end(), [](char16_t c) {
    return IsVisibleAscii(c) && c != u'?' && c != u'#';
  });
  if (!isPath) {
    return std::nullopt;
  }
  return name.starts_with(u'/') ? std::u16string(name) : u"/" + std::u16string(name);
}

}  // namespace platform::win32::internet_address

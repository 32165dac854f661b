#include "platform/posix/internet_cookie_fields.h"

#include <array>
#include <charconv>

namespace platform::http {
namespace {

constexpr size_t kFields = 7;
constexpr std::string_view kHttpOnlyMark = "#HttpOnly_";

}  // namespace

std::optional<CookieFields> ParseCookieFields(std::string_view line) {
  std::array<std::string_view, kFields> fields;
  size_t start = 0;
  for (size_t i = 0; i < kFields; ++i) {
    const size_t tab = line.find('\t', start);
    if ((tab == std::string_view::npos) != (i == kFields - 1)) {
      return std::nullopt;
    }
    fields[i] = line.substr(start, tab - start);
    start = tab + 1;
  }
  CookieFields cookie;
  const std::string_view expiry = fields[4];
  const auto [end, failure] =
      std::from_chars(expiry.data(), expiry.data() + expiry.size(), cookie.expires);
  if (failure != std::errc() || end != expiry.data() + expiry.size()) {
    return std::nullopt;
  }
  std::string_view domain = fields[0];
  if (domain.starts_with(kHttpOnlyMark)) {
    domain.remove_prefix(kHttpOnlyMark.size());
  } else if (domain.starts_with('#')) {
    return std::nullopt;
  }
  if (domain.starts_with('.')) {
    domain.remove_prefix(1);
  }
  if (domain.empty()) {
    return std::nullopt;
  }
  cookie.domain = domain;
  cookie.subdomains = fields[1] == "TRUE";
  cookie.path = fields[2];
  cookie.secure = fields[3] == "TRUE";
  cookie.name = fields[5];
  cookie.value = fields[6];
  return cookie;
}

}  // namespace platform::http

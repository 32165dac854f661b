// One line of libcurl's cookie file format, which is also how its engine lists the cookies it
// holds: domain, whether subdomains match, path, secure, expiry, name and value, tab-separated.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::http {

struct CookieFields {
  // Without libcurl's "#HttpOnly_" mark and the leading "." of a domain cookie.
  std::string domain;
  bool subdomains = false;
  std::string path;
  bool secure = false;
  // Seconds since the epoch; 0 for a cookie of the session.
  long long expires = 0;
  std::string name;
  std::string value;
};

// Nothing for a line that is no cookie: not seven fields, a comment, an expiry that is not a
// number, no domain.
std::optional<CookieFields> ParseCookieFields(std::string_view line);

}  // namespace platform::http

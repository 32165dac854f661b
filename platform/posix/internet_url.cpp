#include "platform/posix/internet_url.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace platform::http {
namespace {

constexpr uint16_t kDefaultHttpPort = 80;

struct CurlTextFree {
  void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextFree>;

struct Expected {
  std::string scheme;
  std::string host;
  std::string port;
  std::string path;
};

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// libcurl writes the hex digits of a percent escape in lower case (`%2F` becomes `%2f`), and
// either case names the same character, so escapes are compared without regard to it.
std::string EscapesInLowerCase(std::string_view path) {
  std::string folded(path);
  for (size_t i = 0; i + 2 < folded.size(); ++i) {
    if (folded[i] == '%' && IsHexDigit(folded[i + 1]) && IsHexDigit(folded[i + 2])) {
      for (size_t digit = i + 1; digit <= i + 2; ++digit) {
        folded[digit] = static_cast<char>(std::tolower(static_cast<unsigned char>(folded[digit])));
      }
      i += 2;
    }
  }
  return folded;
}

bool SamePath(const std::optional<std::string>& path, const std::string& expected) {
  return path && EscapesInLowerCase(*path) == EscapesInLowerCase(expected);
}

// libcurl turns the URL back into text and parses that text again before it connects, so the
// parts are checked the same way: the text must give back exactly the parts that were set.
bool ReadsBackAs(CURLU& url, const Expected& expected) {
  const std::optional<std::string> text = UrlPart(url, CURLUPART_URL);
  CurlUrl parsed(curl_url());
  if (!text || parsed == nullptr ||
      curl_url_set(parsed.get(), CURLUPART_URL, text->c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) {
    return false;
  }
  CURLU& reparsed = *parsed;
  return UrlPart(reparsed, CURLUPART_SCHEME) == expected.scheme &&
         UrlPart(reparsed, CURLUPART_HOST) == expected.host &&
         UrlPart(reparsed, CURLUPART_PORT) == expected.port &&
         SamePath(UrlPart(reparsed, CURLUPART_PATH), expected.path) &&
         !UrlPart(reparsed, CURLUPART_USER) && !UrlPart(reparsed, CURLUPART_PASSWORD) &&
         !UrlPart(reparsed, CURLUPART_OPTIONS) && !UrlPart(reparsed, CURLUPART_QUERY) &&
         !UrlPart(reparsed, CURLUPART_FRAGMENT);
}

// The port the server name ends in: nullopt when it names none, 0 when it names one that is out
// of range.
std::optional<uint16_t> PortSuffix(std::string_view serverName, std::string_view* host) {
  const size_t colon = serverName.rfind(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view digits = serverName.substr(colon + 1);
  unsigned int value = 0;
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || digits.size() > 5 || failure != std::errc() ||
      end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  *host = serverName.substr(0, colon);
  return value <= 65535 ? static_cast<uint16_t>(value) : 0;
}

// As the Windows layer takes them: a character outside visible ASCII has come through the code
// page (one it cannot encode as "?"), and libcurl would read brackets as an IPv6 address.
bool IsVisibleAsciiName(std::string_view host) {
  return std::all_of(host.begin(), host.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte < 0x7f && c != '[' && c != ']';
  });
}

}  // namespace

std::optional<std::string> UrlPart(CURLU& url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(&url, part, &text, 0) != CURLUE_OK) {
    return std::nullopt;
  }
  CurlText owned(text);
  return std::string(owned.get());
}

CurlUrl ServerUrl(std::string_view serverName, uint16_t port) {
  std::string_view host = serverName;
  if (const std::optional<uint16_t> suffix = PortSuffix(serverName, &host)) {
    if (*suffix == 0) {
      return nullptr;
    }
    port = *suffix;
  }
  if (!IsVisibleAsciiName(host)) {
    return nullptr;
  }
  const Expected expected{"http", std::string(host),
                          std::to_string(port == 0 ? kDefaultHttpPort : port), "/"};
  CurlUrl url(curl_url());
  if (url == nullptr || curl_url_set(url.get(), CURLUPART_SCHEME, "http", 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_HOST, expected.host.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PORT, expected.port.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PATH, expected.path.c_str(), 0) != CURLUE_OK ||
      !ReadsBackAs(*url, expected)) {
    return nullptr;
  }
  return url;
}

CurlUrl RequestUrl(CURLU& server, std::string_view objectName, bool secure) {
  std::string path(objectName);
  if (path.empty() || path.front() != '/') {
    path.insert(path.begin(), '/');
  }
  const std::optional<std::string> host = UrlPart(server, CURLUPART_HOST);
  const std::optional<std::string> port = UrlPart(server, CURLUPART_PORT);
  const std::string scheme = secure ? "https" : "http";
  CurlUrl url(curl_url_dup(&server));
  if (!host || !port || url == nullptr ||
      curl_url_set(url.get(), CURLUPART_SCHEME, scheme.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK ||
      !ReadsBackAs(*url, {scheme, *host, *port, path})) {
    return nullptr;
  }
  return url;
}

}  // namespace platform::http

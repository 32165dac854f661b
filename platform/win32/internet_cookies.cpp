#include "platform/win32/internet_cookies.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/internet_api.h"
#include "platform/win32/internet_header_text.h"

namespace platform::win32::internet_cookies {
namespace {

using internet_api::ApiText;

constexpr size_t kLongestCookie = 4096;
constexpr std::u16string_view kStart = u"Cookie: ";

std::u16string_view Trimmed(std::u16string_view text) {
  const size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

std::u16string_view NameOf(std::u16string_view pair) {
  return Trimmed(pair.substr(0, pair.find(u'=')));
}

// The parts of a text between its semicolons, each trimmed, the empty ones left out.
std::vector<std::u16string_view> PartsOf(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  while (!text.empty()) {
    const size_t end = text.find(u';');
    const std::u16string_view part = Trimmed(text.substr(0, end));
    if (!part.empty()) {
      parts.push_back(part);
    }
    text.remove_prefix(end == std::u16string_view::npos ? text.size() : end + 1);
  }
  return parts;
}

bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; };
           return lower(x) == lower(y);
         });
}

bool IsFitToGoBack(std::u16string_view setCookie) {
  if (!internet_header_text::FitsOneHeaderLine(setCookie)) {
    return false;
  }
  const std::vector<std::u16string_view> parts = PartsOf(setCookie);
  if (parts.empty() || !internet_header_text::IsToken(NameOf(parts.front())) ||
      parts.front().size() > kLongestCookie) {
    return false;
  }
  return std::none_of(parts.begin() + 1, parts.end(),
                      [](std::u16string_view attribute) { return SameText(attribute, u"Secure"); });
}

// The text of the `index`th header of `level`; nullopt when there is none.
std::optional<std::u16string> HeaderAt(HINTERNET request, DWORD level, DWORD index) {
  DWORD size = 0;
  DWORD at = index;
  if (HttpQueryInfoW(request, level, nullptr, &size, &at)) {
    return std::u16string();
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return std::nullopt;
  }
  std::u16string text(size / sizeof(char16_t) + 1, u'\0');
  size = static_cast<DWORD>(text.size() * sizeof(char16_t));
  at = index;
  if (!HttpQueryInfoW(request, level, ApiText(text.data()), &size, &at)) {
    return std::nullopt;
  }
  text.resize(size / sizeof(char16_t));
  return text;
}

std::vector<std::u16string> AllHeaders(HINTERNET request, DWORD level) {
  std::vector<std::u16string> values;
  for (DWORD index = 0;; ++index) {
    std::optional<std::u16string> value = HeaderAt(request, level, index);
    if (!value) {
      return values;
    }
    values.push_back(std::move(*value));
  }
}

std::optional<std::u16string> UrlOf(HINTERNET request) {
  DWORD size = 0;
  InternetQueryOptionW(request, INTERNET_OPTION_URL, nullptr, &size);
  if (size == 0) {
    return std::nullopt;
  }
  std::u16string url(size / sizeof(char16_t) + 1, u'\0');
  size = static_cast<DWORD>(url.size() * sizeof(char16_t));
  if (!InternetQueryOptionW(request, INTERNET_OPTION_URL, ApiText(url.data()), &size)) {
    return std::nullopt;
  }
  url.resize(std::u16string_view(url.c_str()).size());
  return url;
}

// What the store keeps for `url` as "name=value; ...": empty when it keeps nothing.
std::u16string StoredCookies(const std::u16string& url) {
  DWORD size = 0;
  if (!InternetGetCookieExW(ApiText(url.c_str()), nullptr, nullptr, &size, INTERNET_COOKIE_HTTPONLY,
                            nullptr) ||
      size == 0) {
    return {};
  }
  std::u16string cookies(size + 1, u'\0');
  size = static_cast<DWORD>(cookies.size());
  if (!InternetGetCookieExW(ApiText(url.c_str()), nullptr, ApiText(cookies.data()), &size,
                            INTERNET_COOKIE_HTTPONLY, nullptr)) {
    return {};
  }
  cookies.resize(std::u16string_view(cookies.c_str()).size());
  return cookies;
}

std::u16string CookieLine(const std::vector<std::u16string>& callerValues,
                          std::u16string_view stored) {
  std::u16string line(kStart);
  std::vector<std::u16string_view> callerNames;
  auto append = [&line](std::u16string_view pair) {
    line.append(line.size() > kStart.size() ? u"; " : u"").append(pair);
  };
  for (const std::u16string& value : callerValues) {
    for (const std::u16string_view pair : PartsOf(value)) {
      callerNames.push_back(NameOf(pair));
      append(pair);
    }
  }
  for (const std::u16string_view pair : PartsOf(stored)) {
    const std::u16string_view name = NameOf(pair);
    const bool taken = std::find(callerNames.begin(), callerNames.end(), name) != callerNames.end();
    if (!taken && !name.empty() && internet_header_text::FitsOneHeaderLine(pair) &&
        line.size() + 2 + pair.size() <= kLongestCookieLine) {
      append(pair);
    }
  }
  return line.size() > kStart.size() ? line : std::u16string();
}

}  // namespace

void KeepAnswerCookies(HINTERNET request) {
  const std::optional<std::u16string> url = UrlOf(request);
  if (!url) {
    return;
  }
  for (const std::u16string& setCookie : AllHeaders(request, HTTP_QUERY_SET_COOKIE)) {
    if (IsFitToGoBack(setCookie)) {
      InternetSetCookieExW(ApiText(url->c_str()), nullptr, ApiText(setCookie.c_str()),
                           INTERNET_COOKIE_HTTPONLY, 0);
    }
  }
}

bool JoinStoredCookies(HINTERNET request) {
  const std::optional<std::u16string> url = UrlOf(request);
  const std::u16string stored = url ? StoredCookies(*url) : std::u16string();
  const std::vector<std::u16string> callerValues =
      AllHeaders(request, HTTP_QUERY_COOKIE | HTTP_QUERY_FLAG_REQUEST_HEADERS);
  for (size_t removed = 0; removed < callerValues.size(); ++removed) {
    HttpAddRequestHeadersW(request, L"Cookie:", static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_REPLACE);
  }
  const std::u16string line = CookieLine(callerValues, stored);
  if (line.empty()) {
    return true;
  }
  const std::u16string block = line + u"\r\n";
  return HttpAddRequestHeadersW(request, ApiText(block.c_str()), static_cast<DWORD>(block.size()),
                                HTTP_ADDREQ_FLAG_ADD) ||
         internet_api::FailAsTheApiDid();
}

}  // namespace platform::win32::internet_cookies

#include "platform/posix/internet_cookie_jar.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/posix/internet_cookie_fields.h"

namespace platform::http {
namespace {

constexpr std::string_view kFileHeader = "# Netscape HTTP Cookie File\n";

}  // namespace

std::optional<LastingCookie> ParseLastingCookie(std::string_view line, long long now) {
  const std::optional<CookieFields> fields = ParseCookieFields(line);
  if (!fields || fields->expires <= now) {
    return std::nullopt;
  }
  LastingCookie cookie;
  cookie.host.reserve(fields->domain.size());
  for (const char c : fields->domain) {
    cookie.host.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  cookie.key = cookie.host + '\t' + fields->path + '\t' + fields->name;
  cookie.line = line;
  return cookie;
}

std::vector<LastingCookie> ParseLastingCookies(std::string_view text, long long now) {
  std::vector<LastingCookie> cookies;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (std::optional<LastingCookie> cookie = ParseLastingCookie(line, now)) {
      cookies.push_back(std::move(*cookie));
    }
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return cookies;
}

std::vector<LastingCookie> WithinBounds(const std::vector<LastingCookie>& cookies) {
  std::vector<const LastingCookie*> kept;
  std::unordered_set<std::string_view> keys;
  std::unordered_map<std::string_view, size_t> perHost;
  size_t bytes = kFileHeader.size();
  for (auto cookie = cookies.rbegin(); cookie != cookies.rend(); ++cookie) {
    const size_t lineBytes = cookie->line.size() + 1;
    if (kept.size() == kMostCookies || keys.contains(cookie->key) ||
        perHost[cookie->host] == kMostCookiesPerHost || bytes + lineBytes > kMostCookieFileBytes) {
      continue;
    }
    keys.insert(cookie->key);
    ++perHost[cookie->host];
    bytes += lineBytes;
    kept.push_back(&*cookie);
  }
  std::vector<LastingCookie> bounded;
  bounded.reserve(kept.size());
  for (auto cookie = kept.rbegin(); cookie != kept.rend(); ++cookie) {
    bounded.push_back(**cookie);
  }
  return bounded;
}

std::string CookieFileText(const std::vector<LastingCookie>& cookies) {
  std::string text(kFileHeader);
  for (const LastingCookie& cookie : cookies) {
    text += cookie.line;
    text += '\n';
  }
  return text;
}

CookieChanges ChangesBetween(const std::vector<LastingCookie>& before,
                             const std::vector<LastingCookie>& after) {
  std::unordered_map<std::string_view, std::string_view> earlier;
  for (const LastingCookie& cookie : before) {
    earlier.emplace(cookie.key, cookie.line);
  }
  CookieChanges changes;
  std::unordered_set<std::string_view> still;
  for (const LastingCookie& cookie : after) {
    still.insert(cookie.key);
    const auto found = earlier.find(cookie.key);
    if (found == earlier.end() || found->second != cookie.line) {
      changes.set.push_back(cookie);
    }
  }
  for (const LastingCookie& cookie : before) {
    if (!still.contains(cookie.key)) {
      changes.removedKeys.push_back(cookie.key);
    }
  }
  return changes;
}

std::vector<LastingCookie> WithChanges(const std::vector<LastingCookie>& stored,
                                       const CookieChanges& changes) {
  std::unordered_set<std::string_view> replaced(changes.removedKeys.begin(),
                                                changes.removedKeys.end());
  for (const LastingCookie& cookie : changes.set) {
    replaced.insert(cookie.key);
  }
  std::vector<LastingCookie> merged;
  merged.reserve(stored.size() + changes.set.size());
  for (const LastingCookie& cookie : stored) {
    if (!replaced.contains(cookie.key)) {
      merged.push_back(cookie);
    }
  }
  merged.insert(merged.end(), changes.set.begin(), changes.set.end());
  return merged;
}

}  // namespace platform::http

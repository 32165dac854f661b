#include "exchange/redirect_target.h"

#include <algorithm>

namespace pelmorand {
namespace {

char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// "scheme://" at the start, the scheme as URLs spell one: a letter, then letters, digits, "+",
// "-" or ".".
bool HasScheme(std::u16string_view text) {
  const size_t separator = text.find(u"://");
  if (separator == std::u16string_view::npos || separator == 0) {
    return false;
  }
  const auto isLetter = [](char16_t c) { return AsciiLower(c) >= u'a' && AsciiLower(c) <= u'z'; };
  const std::u16string_view scheme = text.substr(0, separator);
  return isLetter(scheme.front()) &&
         std::all_of(scheme.begin(), scheme.end(), [&isLetter](char16_t c) {
           return isLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
         });
}

bool WithinLimits(const RedirectTarget& target) {
  return !target.host.empty() && target.host.size() <= kLongestServerHost &&
         (!target.path || target.path->size() <= kLongestServerPath);
}

}  // namespace

std::optional<RedirectTarget> ResolveRedirect(std::u16string_view location,
                                              const ServerAddress& request) {
  RedirectTarget target;
  if (location.starts_with(u'/')) {
    if (location.starts_with(u"//")) {
      return std::nullopt;
    }
    target = {request.host, std::u16string(location), request.secure};
  } else if (HasScheme(location)) {
    const bool secure = StartsWithScheme(location, kHttpsScheme);
    if (!secure && (request.secure || !StartsWithScheme(location, kHttpScheme))) {
      return std::nullopt;
    }
    const std::u16string_view rest =
        location.substr(secure ? kHttpsScheme.size() : kHttpScheme.size());
    const size_t pathStart = std::min(rest.find(u'/'), rest.size());
    const std::u16string_view authority = rest.substr(0, pathStart);
    const std::u16string_view path = rest.substr(pathStart);
    if (authority.find(u'@') != std::u16string_view::npos) {
      return std::nullopt;
    }
    target = {std::u16string(authority), path.empty() ? u"/" : std::u16string(path), secure};
  } else {
    target = {std::u16string(location), std::nullopt, request.secure};
  }
  if (location.find_first_of(u"?#") != std::u16string_view::npos || !WithinLimits(target)) {
    return std::nullopt;
  }
  return target;
}

}  // namespace pelmorand

#include "exchange/server_address.h"

#include <algorithm>

namespace pelmorand {
namespace {

char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

bool StartsWithScheme(std::u16string_view text, std::u16string_view scheme) {
  return text.size() >= scheme.size() &&
         std::equal(scheme.begin(), scheme.end(), text.begin(),
                    [](char16_t a, char16_t b) { return a == AsciiLower(b); });
}

ServerAddress ServerAddressOf(std::u16string_view hostToken) {
  if (StartsWithScheme(hostToken, kHttpsScheme)) {
    return {std::u16string(hostToken.substr(kHttpsScheme.size())), true};
  }
  if (StartsWithScheme(hostToken, kHttpScheme)) {
    return {std::u16string(hostToken.substr(kHttpScheme.size())), false};
  }
  return {std::u16string(hostToken), false};
}

}  // namespace pelmorand

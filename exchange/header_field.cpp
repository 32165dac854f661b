#include "exchange/header_field.h"

#include <algorithm>

namespace pelmorand {
namespace {

char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool NameMatches(std::u16string_view text, std::u16string_view name) {
  return text.size() >= name.size() &&
         std::equal(name.begin(), name.end(), text.begin(),
                    [](char16_t a, char16_t b) { return AsciiLower(a) == AsciiLower(b); });
}

}  // namespace

size_t FindFieldValue(std::u16string_view headers, std::u16string_view name) {
  for (size_t lineStart = 0; lineStart < headers.size();) {
    const std::u16string_view rest = headers.substr(lineStart);
    if (NameMatches(rest, name) && rest.substr(name.size(), 1) == u":") {
      return lineStart + name.size() + 1;
    }
    const size_t lineEnd = headers.find(u'\n', lineStart);
    if (lineEnd == std::u16string_view::npos) {
      break;
    }
    lineStart = lineEnd + 1;
  }
  return std::u16string_view::npos;
}

}  // namespace pelmorand

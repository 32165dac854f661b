// The character classes and the text comparison that StringValue and its transformations share.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/text_length.h"

namespace pelmorand::text {

inline constexpr char16_t kSpace = u' ';
inline constexpr char16_t kDoubleQuote = u'"';
inline constexpr char16_t kSingleQuote = u'\'';

inline bool IsAsciiUpper(char16_t c) {
  return c >= u'A' && c <= u'Z';
}
inline bool IsAsciiLower(char16_t c) {
  return c >= u'a' && c <= u'z';
}
inline bool IsAsciiLetter(char16_t c) {
  return IsAsciiUpper(c) || IsAsciiLower(c);
}
inline bool IsAsciiDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
inline char16_t ToAsciiUpper(char16_t c) {
  return IsAsciiLower(c) ? static_cast<char16_t>(c - 0x20) : c;
}
inline char16_t ToAsciiLower(char16_t c) {
  return IsAsciiUpper(c) ? static_cast<char16_t>(c + 0x20) : c;
}

// The class's character comparison: ordinal, by UTF-16 unit, letter case significant.
inline int32_t CompareTexts(std::u16string_view left, std::u16string_view right) {
  int result = left.compare(right);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace pelmorand::text

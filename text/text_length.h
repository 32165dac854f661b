// How long a text is: up to its zero, or up to a zero within a known room. Large responses
// pass through here.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace pelmorand::text {

// Characters before the text's zero; null counts as the empty text.
inline uint32_t TextLength(const char16_t* text) {
  return text == nullptr ? 0 : static_cast<uint32_t>(std::char_traits<char16_t>::length(text));
}

// Characters before the first zero among the first `limit`, or `limit` when there is none.
// Responses of megabytes pass through here, so the text is looked at four characters at a time:
// (x - 0x0001...) & ~x & 0x8000... is non-zero exactly when one of the four is zero. Only those
// last four are then searched one by one.
inline uint32_t LengthWithin(const char16_t* text, uint32_t limit) {
  uint32_t start = 0;
  for (; limit - start >= 4; start += 4) {
    uint64_t four = 0;
    std::memcpy(&four, text + start, sizeof four);
    if (((four - 0x0001000100010001u) & ~four & 0x8000800080008000u) != 0) {
      break;
    }
  }
  const char16_t* found = std::char_traits<char16_t>::find(text + start, limit - start, u'\0');
  return found == nullptr ? limit : static_cast<uint32_t>(found - text);
}

}  // namespace pelmorand::text

#include "platform/win32/internet_header_text.h"

#include <algorithm>

namespace platform::win32::internet_header_text {

bool FitsOneHeaderLine(std::u16string_view text) {
  return std::none_of(text.begin(), text.end(),
                      [](char16_t c) { return (c < u' ' && c != u'\t') || c == 0x7F; });
}

bool IsToken(std::u16string_view text) {
  constexpr std::u16string_view kSymbols = u"!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [&](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           kSymbols.find(c) != std::u16string_view::npos;
  });
}

bool IsHeaderBlock(std::u16string_view block) {
  while (!block.empty()) {
    const size_t end = block.find(u"\r\n");
    const std::u16string_view line = block.substr(0, end);
    block.remove_prefix(end == std::u16string_view::npos ? block.size() : end + 2);
    if (line.empty()) {
      continue;
    }
    const size_t colon = line.find(u':');
    if (colon == std::u16string_view::npos || !IsToken(line.substr(0, colon)) ||
        !FitsOneHeaderLine(line)) {
      return false;
    }
  }
  return true;
}

}  // namespace platform::win32::internet_header_text

#include "platform/posix/internet_text.h"

#include <strings.h>

#include <algorithm>

#include "platform/code_page.h"

namespace platform::http {

std::string AnsiText(const char16_t* text, size_t length) {
  if (text == nullptr) {
    return {};
  }
  if (length == std::u16string_view::npos) {
    length = std::u16string_view(text).size();
  }
  if (length == 0) {
    return {};
  }
  const auto units = static_cast<uint32_t>(length);
  std::string bytes(WideToAnsi(text, units, nullptr, 0), '\0');
  bytes.resize(WideToAnsi(text, units, bytes.data(), static_cast<uint32_t>(bytes.size())));
  return bytes;
}

std::u16string WideText(std::string_view bytes) {
  if (bytes.empty()) {
    return {};
  }
  const auto units = static_cast<uint32_t>(bytes.size());
  std::u16string text(AnsiToWide(bytes.data(), units, nullptr, 0), u'\0');
  text.resize(AnsiToWide(bytes.data(), units, text.data(), static_cast<uint32_t>(text.size())));
  return text;
}

bool FitsOneHeaderLine(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7f;
  });
}

bool IsHeaderNamed(std::string_view line, std::string_view name) {
  return line.size() > name.size() && line[name.size()] == ':' &&
         strncasecmp(line.data(), name.data(), name.size()) == 0;
}

}  // namespace platform::http
